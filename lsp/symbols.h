// SPDX-License-Identifier: GPL-3.0-or-later
// The symbols of an assembly as the editor sees them: where a name is
// defined and used, and what kind of name it is.
#pragma once

#include <optional>
#include <string>

#include "lsp/server.h"
#include "lsp/tokens.h"

// The symbol under a position of a document: a label or a name in an
// operand, with its token.
struct SymbolAt {
    std::string name;
    Token token;
};
std::optional<SymbolAt> symbol_at(Server& server, OpenDoc& doc, Position position);

// The token at or right before a byte offset of a document, on its line;
// map, where given, is the document's, kept from its assembly; language,
// where given, the program's words and macros.
bool token_at(const Document& doc, engine::Cpu cpu, std::size_t offset, Token& found, const SourceMap* map = nullptr,
              const Language* language = nullptr);
// The words and macros of an assembly's program, for its tokens.
Language language_of(const Assembly& a);
// The macro that a call at a byte offset of a document names: the word
// there, past the label field, named like a macro of the program; or null.
const Defined* macro_call_at(const Assembly& a, const Document& doc, std::size_t offset);
// The source map of the last assembly where it was made of the document's
// text as it is now, else null.
const SourceMap* kept_map(const Assembly& a, const OpenDoc& doc);

// The kind of symbol the protocol names: a code label, an equ, or another.
enum SymbolKind : int { KIND_FUNCTION = 12, KIND_VARIABLE = 13, KIND_CONSTANT = 14 };
SymbolKind symbol_kind(const Assembly& a, const Defined& d);

// A range of length bytes at a byte column of an assembler line.
json location(const Server& server, const Assembly& a, int file, std::int64_t line, std::size_t column,
              std::size_t length);
std::string uri_of_file(const Server& server, const Assembly& a, int file);
