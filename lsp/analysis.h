// SPDX-License-Identifier: GPL-3.0-or-later
// One assembly of a program by the engine, kept for the answers that follow
// it: its messages, each statement's bytes and cycles, every symbol with
// where it is defined, and every symbol term the evaluator read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/engine.h"
#include "lsp/document.h"
#include "lsp/programs.h"
#include "lsp/source_map.h"
#include "traps/traps.h"

struct Message {
    int file;  // -1: no file
    std::int64_t line;
    int pass;
    engine::Severity severity;
    std::string text;
    // What asm6801 adds: the byte column (1-based, 0: none) and length the
    // message is about, a note, the note's spelling as an edit; and the
    // notes of the errors of the line that only follow from this one.
    int column = 0;
    int length = 0;
    std::string note = {};
    std::optional<Fix> fix = {};
    std::vector<std::string> follow_ons = {};
    bool follows = false;              // told as a note of the line's first error
    std::vector<TrapStep> chain = {};  // the includes and calls that led to its line
};

struct Placed {
    int file;
    std::int64_t first_line;
    std::int64_t last_line;
    std::uint16_t address;
    std::uint32_t first_byte;  // in Assembly::bytes
    std::uint32_t listed;      // bytes kept there: at most 64, none in pass 1
    std::uint32_t size;
    int cycles;
};

struct Defined {
    std::string name;
    std::int16_t value;
    int file;
    std::int64_t line;
};

struct Used {
    std::string name;
    int file;
    std::int64_t line;
    std::size_t column;            // byte offset in the logical line's text
    std::ptrdiff_t expanded = -1;  // the line of Assembly::expanded it was read in
};

// A line of pass 2 that a macro's expansion made: the body's line it came
// from, its text as assembled, the calls and includes that led to it
// (outermost first), and its statement in Assembly::statements, -1 for none.
struct Expanded {
    int file;
    std::int64_t line;
    struct Step {
        engine::Step::Kind kind;
        int file;
        std::int64_t line;
    };
    std::vector<Step> chain;
    std::string text;
    std::ptrdiff_t statement;
};

// A statement of the last pass by the physical lines it stands on.
struct Span {
    std::size_t first;
    std::size_t last;
    const Placed* placed;
};

// The statements first to end (indexes of Assembly::statements) that an
// include, a macro call or a rept on a line made: those a line leads to,
// beside the statements that stand on it.
struct Led {
    int file;
    std::int64_t line;
    std::uint32_t first;
    std::uint32_t end;
};

// The same by the physical line of the include, call or rept.
struct LedSpan {
    std::size_t row;
    std::uint32_t first;
    std::uint32_t end;
};

struct Assembly {
    Program program;
    std::vector<Document> docs;  // the bytes of each source, as assembled
    std::vector<bool> readable;  // false: the engine was given the name alone
    std::vector<bool> not_utf8;  // read from disk and not valid UTF-8
    // Where the assembler's lines of a file lie, made when first asked for:
    // a program without a message needs none after a change.
    const SourceMap& map(int file) const
    {
        auto& slot = maps_[static_cast<std::size_t>(file)];
        if (slot == nullptr)
            slot = std::make_unique<SourceMap>(docs[static_cast<std::size_t>(file)].text());
        return *slot;
    }
    mutable std::vector<std::unique_ptr<SourceMap>> maps_;
    // The statements of a file in line order, made when first asked for:
    // the cycle answers read them, and no keystroke pays for them.
    const std::vector<Span>& spans(int file) const;
    mutable std::vector<std::unique_ptr<std::vector<Span>>> spans_;
    // The runs of statements the lines of a file lead to, by line.
    const std::vector<LedSpan>& leads(int file) const;
    mutable std::vector<std::unique_ptr<std::vector<LedSpan>>> leads_;
    int status = 0;
    bool pass2 = false;               // false: a pass-1 error stopped it, nothing was placed
    std::vector<Message> messages;    // each once
    std::vector<Placed> statements;   // of the last pass, in order
    std::vector<Led> led;             // in the order their runs begin
    std::vector<std::uint8_t> bytes;  // of all statements, one after another
    std::vector<Defined> symbols;     // sorted by name in byte order
    std::vector<Defined> macros;      // in the order defined; value 0
    std::vector<Used> references;     // of the last pass, in source order
    std::vector<Expanded> expanded;   // kept only where the program has a macro
    std::vector<SourceTraps> traps;   // of each source
    // The statements by file and last line, none made by an include, a
    // call or a rept: each stands on its own line's text.
    bool line_order = false;
    // The statement whose last line is line of file, where line_order.
    const Placed* placed_at(int file, std::int64_t line) const;
    int file_of(const std::string& path) const;
    const Defined* symbol(std::string_view name) const;
    // The document row where an assembler line of a file begins.
    std::size_t row(int file, std::int64_t line) const;
    // The document offset of a byte column of an assembler line of a file.
    std::size_t offset(int file, std::int64_t line, std::size_t column) const { return map(file).offset(line, column); }
};

// Adds to the messages what asm6801 adds to them (see frontend/explain.h),
// with the assembly's symbols.
void explain_messages(Assembly& a, std::span<const engine::Symbol> symbols);

// The buffer of a source open in the editor, or null to read it from disk.
using OpenText = const Document* (*)(const void* context, const std::string& path);

// Assembles a program: an open buffer's text in place of its file.
std::unique_ptr<Assembly> assemble_program(const Program& program, OpenText open, const void* context);

// The bytes of a regular file of at most 64 MiB; false for anything else,
// which could block or exhaust the server.
bool read_source(const std::string& path, std::string& text);
