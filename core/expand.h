// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's reader and asm6801's language words: the state they share
// between the reader (expand.cpp), which hands the core its lines, and the
// words (words.cpp), which change where the next line comes from. Engine
// build only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/lines.h"
#include "core/ns.h"
#include "core/split.h"
#include "core/state.h"

// The reader and the words cut, split and look up lines with the shared
// lexical library's functions, not this copy's: the copy's have the one
// pass loop as their only caller, which keeps them inlined there.
bool cut_line_pieces(LineReader& reader, char* line, std::int64_t& number);
bool split_line(const char* line, Fields& fields);
const OpEntry* mne_look_in(std::span<const OpEntry> rows, const char* name);

ASM_BEGIN

// The limits of the language: includes and expansions nest 64 deep,
// conditionals 255; the run's Language bounds the lines expanded.
inline constexpr std::size_t NEST_MAX = 64;
inline constexpr std::size_t COND_MAX = 255;

// A line of a macro's or rept's body, as read, with where it stands.
struct BodyLine {
    std::string text;
    int file;
    std::int64_t line;
    bool inner = false;  // inside a rept of the body: that rept numbers its \@
};

struct Macro {
    std::string name;
    std::vector<std::string> params;
    std::vector<BodyLine> body;
    BodyLine end{};  // the label on endm, alone: empty text when none
};

// Where the reader reads from, beyond the source itself: an included file,
// an expansion of a macro, or a rept's repetitions.
struct Frame {
    engine::Step::Kind kind;
    // The line that opened the frame, and its mnemonic's column.
    int at_file = 0;
    std::int64_t at_line = 0;
    int at_column = 0;
    // Where the file being read stood; an include's file, and the reader
    // of the file that includes it while the included text is read.
    int saved_file = 0;
    std::int64_t saved_line = 0;
    int file = 0;
    LineReader reader;
    // An expansion: its body, the next line of it, the arguments, the
    // number \@ stands for, how many repetitions are left.
    const Macro* macro = nullptr;
    std::vector<BodyLine> rept_body;
    BodyLine rept_end{};  // the label on endr, as Macro::end
    std::size_t pos = 0;
    // The arguments view the call's operand as the frame keeps it: a
    // reused frame keeps its room, and a call makes no string per argument.
    std::string call;
    std::vector<std::string_view> args;
    std::uint64_t unique = 0;
    std::uint32_t left = 0;
    // The conditionals open when it began.
    std::size_t conds = 0;
    // A body line after substitution, cut as a source's text is.
    std::string text;
    LineReader pending;
    bool has_pending = false;
    int origin_file = 0;
    std::int64_t origin_line = 0;
};

// An open conditional: where its if stands, whether a branch was taken,
// whether the lines now read are assembled, whether its else was read.
struct Cond {
    int file;
    std::int64_t line;
    bool taken;
    bool active;
    bool in_else;
};

// A body being defined: a macro's up to its endm, a rept's up to its endr.
struct Collect {
    bool on = false;
    bool is_macro = false;
    int file = 0;
    std::int64_t line = 0;
    int nest = 0;            // repts open inside the body
    std::size_t frames = 0;  // open where it began: it ends in the same file or expansion
    Macro macro;
    std::uint32_t count = 0;
    bool keep = false;  // pass 2 reads a macro's body again, and keeps none
};

// A file's bytes as read: not a string, which would fill its room with
// zeros before the read writes it.
struct FileBytes {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::string_view view() const { return {bytes.get(), size}; }
};

// An included file, read once.
struct Included {
    std::string path;
    FileBytes text;
};

struct Expander {
    const engine::Language* language = nullptr;
    std::vector<std::unique_ptr<Frame>> frames;
    std::vector<std::unique_ptr<Frame>> spare;  // popped, kept for reuse
    std::vector<Cond> conds;
    int skip_nest = 0;  // conditionals opened inside the lines skipped
    Collect collect;
    std::vector<std::unique_ptr<Macro>> macros;
    // file N_files + 1 + i; a deque, as the chain and the readers hold
    // views of its paths and texts that a push must not move.
    std::deque<Included> included;
    // What pass 1 decided, replayed by pass 2 in the same order: each
    // condition's truth and each rept's count, each include's file.
    std::vector<std::uint32_t> decisions;
    std::size_t decided = 0;
    std::vector<int> includes;
    std::size_t included_next = 0;
    int base_file = 0;  // the source the outermost frame was opened in
    std::uint64_t unique = 0;
    std::uint64_t expanded = 0;
    bool line_expanded = false;
    int column = 0;       // of the message being reported, when set
    bool at_line = true;  // the message is the current line's
    std::vector<engine::Step> chain;
};

inline Expander X;

// The state back to its start; at a pass's start, what that pass needs.
void expand_reset(const engine::Language* language);
void expand_pass_start();
// The lifted limits for a run (lifted.cpp).
void lift_limits(bool lifted);
// The chain of the current line, outermost first.
std::span<const engine::Step> current_chain();
int file_count();
const std::string& file_path(int file);

// The reader's own steps, for the words.
std::unique_ptr<Frame> new_frame();
void push_frame(std::unique_ptr<Frame> frame);
void pop_frame();
void update_plain();
// The sinks learn an included file's name (engine_bind.cpp).
void seen_include(int file, const std::string& path);
// ... and a macro defined at file's line (engine_bind.cpp).
void seen_macro(const std::string& name, int file, std::int64_t line);
// An error at the given file and line (and column), not the current line's.
void error_at(int file, std::int64_t line, int column, const char* message);
// A word of the line in Line (its mnemonic field folded), for the reader's
// checks of lines it does not assemble.
std::string line_word(const char* line);

ASM_END
