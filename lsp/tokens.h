// SPDX-License-Identifier: GPL-3.0-or-later
// Semantic tokens of a source, from the assembler's own line cutter, field
// splitter and expression scanner: what shows as a comment is what the
// assembler passes over.
#pragma once

#include <cstdint>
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
using Names = std::unordered_set<std::string_view>;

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
