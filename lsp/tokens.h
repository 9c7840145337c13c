// SPDX-License-Identifier: GPL-3.0-or-later
// Semantic tokens of a source, from the assembler's own line cutter, field
// splitter and expression scanner: what shows as a comment is what the
// assembler passes over.
#pragma once

#include <cstdint>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "lsp/document.h"
#include "traps/traps.h"

// The legend, in the order of the token type numbers.
enum TokenType : std::uint32_t {
    T_KEYWORD,
    T_MACRO,
    T_FUNCTION,
    T_VARIABLE,
    T_NUMBER,
    T_STRING,
    T_COMMENT,
    T_OPERATOR
};
extern const std::span<const char* const> token_types;

struct Token {
    std::size_t offset;  // in the document's bytes
    std::size_t length;
    TokenType type;
};

// What asm6801's language adds to the bare one's tokens: its words (off
// with --no-extensions) and the program's macros, whose calls it marks.
struct Language {
    bool words;
    std::set<std::string, std::less<>> macros;
};

// Names looked up often: by hash, viewing strings that outlive the set.
// The hash mixes a name's length and last 8 bytes, where names made in
// series differ: every symbol of a file is looked up.
struct NameHash {
    std::size_t operator()(std::string_view name) const
    {
        std::uint64_t tail = 0;
        if (name.size() >= sizeof tail)
            std::memcpy(&tail, name.data() + name.size() - sizeof tail, sizeof tail);
        else
            for (const char c : name)
                tail = tail << 8 | static_cast<unsigned char>(c);
        return static_cast<std::size_t>(((tail ^ name.size()) * 0x9E3779B97F4A7C15U) >> 32);
    }
};
using Names = std::unordered_set<std::string_view, NameHash>;

// The tokens in document order; a name in code_labels, or given in this
// source to an instruction or to a line without a mnemonic, is a code
// label.
std::vector<Token> source_tokens(const Document& doc, engine::Cpu cpu, const Names& code_labels,
                                 const Language* language = nullptr);

struct SourceLine;
// The tokens of one logical line of doc.
void line_tokens(const Document& doc, const SourceLine& line, engine::Cpu cpu, const Names& code_labels,
                 std::vector<Token>& out, const Language* language = nullptr);

// The protocol's relative encoding of tokens: five numbers per token.
std::vector<std::uint32_t> encode_tokens(const Document& doc, const std::vector<Token>& tokens);
