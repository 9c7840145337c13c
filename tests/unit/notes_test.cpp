// SPDX-License-Identifier: GPL-3.0-or-later
// The notes added to the assembler's messages: one table of lines, each
// with its message, CPU and what the assembly knew, and the note, column
// and fix each gets (or none).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "traps/notes.h"

namespace {

constexpr auto hc11 = engine::Cpu::hc11;
constexpr auto hd6301 = engine::Cpu::hd6301;

// The symbols of every case, sorted by name.
const engine::Symbol symbols[] = {
    {"PORTB", 0x1004, 0, 1},
    {"far", 0x00D6, 0, 2},
    {"loop", 0x0005, 0, 3},
    {"putc", 0x0100, 0, 4},
};

struct NoteCase {
    engine::Cpu cpu;
    const char* line;
    const char* message;
    int address;  // where the statement was placed; -1: not placed
    int size;
    int column;  // 0: no note
    int length;
    const char* note;
    const char* fixed;  // the line with the fix applied; null: no fix
};

const NoteCase cases[] = {
    // An undefined name: its column, and a defined name within two edits.
    {hc11, " jsr putx", "Symbol Undefined on Pass 2", 0, 3, 6, 4, "'putx' is not defined; did you mean 'putc'?",
     " jsr putc"},
    {hc11, " ldaa #PORTB+offset", "Symbol Undefined on Pass 2", 0, 2, 14, 6, "'offset' is not defined", nullptr},
    {hc11, " ldaa 0,x", "Symbol Undefined on Pass 2", 0, 2, 0, 0, nullptr, nullptr},
    {hc11, " brset 0,x $01 loopy", "Symbol Undefined on Pass 2", 0, 4, 16, 5,
     "'loopy' is not defined; did you mean 'loop'?", " brset 0,x $01 loop"},
    {hc11, " bset 0,x $01 set the flag", "Symbol Undefined on Pass 2", 0, 3, 0, 0, nullptr, nullptr},
    {hd6301, " aim #1,portb,x", "Symbol Undefined on Pass 2", 0, 3, 9, 5, "'portb' is not defined", nullptr},
    {hc11, " ldaa #'x ; count", "Symbol Undefined on Pass 2", 0, 2, 0, 0, nullptr, nullptr},

    // An unrecognized mnemonic: another assembler's word, the other CPU's
    // instruction, a label after a blank, a near mnemonic.
    {hc11, " staaa $10", "Unrecognized Mnemonic", -1, 0, 2, 5, "did you mean 'staa'?", " staa $10"},
    {hc11, " LDAAA #1", "Unrecognized Mnemonic", -1, 0, 2, 5, "did you mean 'ldaa'?", " ldaa #1"},
    {hc11, " .org $E000", "Unrecognized Mnemonic", -1, 0, 2, 4, "'.org' is GNU as's spelling: write org", " org $E000"},
    {hc11, " .byte 1,2", "Unrecognized Mnemonic", -1, 0, 2, 5, "'.byte' is GNU as's spelling: write fcb", " fcb 1,2"},
    {hc11, " .word 1", "Unrecognized Mnemonic", -1, 0, 2, 5, "'.word' is GNU as's spelling: write fdb", " fdb 1"},
    {hc11, " .equ 1", "Unrecognized Mnemonic", -1, 0, 2, 4, "'.equ' is GNU as's spelling: write equ", " equ 1"},
    {hc11, " db 1", "Unrecognized Mnemonic", -1, 0, 2, 2, "'db' is other assemblers' spelling: write fcb", " fcb 1"},
    {hc11, " DW 1", "Unrecognized Mnemonic", -1, 0, 2, 2, "'DW' is other assemblers' spelling: write fdb", " fdb 1"},
    {hc11, " dc.b 1", "Unrecognized Mnemonic", -1, 0, 2, 4, "'dc.b' is dasm's spelling: write fcb", " fcb 1"},
    {hc11, " dc.w 1", "Unrecognized Mnemonic", -1, 0, 2, 4, "'dc.w' is dasm's spelling: write fdb", " fdb 1"},
    {hc11, "buf ds 8", "Unrecognized Mnemonic", -1, 0, 5, 2, "'ds' is other assemblers' spelling: write rmb",
     "buf rmb 8"},
    {hd6301, "N = 3", "Unrecognized Mnemonic", -1, 0, 3, 1, "'=' is other assemblers' spelling: write equ", "N equ 3"},
    {hc11, " aim #1,$10", "Unrecognized Mnemonic", -1, 0, 2, 3,
     "'aim' is an instruction of the HD6301, not of the 68HC11: assemble for the HD6301 with -m hd6301", nullptr},
    {hd6301, " idiv", "Unrecognized Mnemonic", -1, 0, 2, 4,
     "'idiv' is an instruction of the 68HC11, not of the HD6301: assemble for the 68HC11 with -m 68hc11", nullptr},
    {hd6301, " ldy #1", "Unrecognized Mnemonic", -1, 0, 2, 3,
     "'ldy' is an instruction of the 68HC11, not of the HD6301: assemble for the 68HC11 with -m 68hc11", nullptr},
    {hc11, "  loop ldaa #1", "Unrecognized Mnemonic", -1, 0, 3, 4,
     "'loop' is read as the mnemonic: a label starts in column 1, with no blank before it", "loop ldaa #1"},
    {hc11, " qqqqqq", "Unrecognized Mnemonic", -1, 0, 0, 0, nullptr, nullptr},
    // asm6801's words, refused only by a run that turns them off: no "did
    // you mean 'end'?" for endm.
    {hc11, " endm", "Unrecognized Mnemonic", -1, 0, 2, 4,
     "'endm' is a word of asm6801's language, which --no-extensions turns off", nullptr},
    {hd6301, "x REPT 2", "Unrecognized Mnemonic", -1, 0, 3, 4,
     "'REPT' is a word of asm6801's language, which --no-extensions turns off", nullptr},
    // A comment in the mnemonic field is the comment warning's to tell.
    {hc11, " nop;x", "Unrecognized Mnemonic", -1, 0, 0, 0, nullptr, nullptr},
    {hc11, " *nop", "Unrecognized Mnemonic", -1, 0, 0, 0, nullptr, nullptr},

    // A branch out of range: how far, from where, and how far it reaches.
    {hc11, " bra far", "Branch out of Range", 0x000C, 2, 6, 3,
     "the target $00D6 is 200 bytes after the end of the branch at $000E; a branch reaches from 128 bytes "
     "before its end to 127 after it",
     nullptr},
    {hd6301, " bne loop", "Branch out of Range", 0x0200, 2, 6, 4,
     "the target $0005 is 509 bytes before the end of the branch at $0202; a branch reaches from 128 bytes "
     "before its end to 127 after it",
     nullptr},
    {hc11, " brclr 0,x $80 *+200", "Branch out of Range", 0x0010, 4, 16, 5,
     "the target $00D8 is 196 bytes after the end of the branch at $0014; a branch reaches from 128 bytes "
     "before its end to 127 after it",
     nullptr},
    {hc11, " bra far", "Branch out of Range", -1, 0, 0, 0, nullptr, nullptr},

    // The HD6301 has no Y.
    {hd6301, " ldaa 0,y", "Indexed Addressing Assumed", 0, 2, 9, 1,
     "the HD6301 has no Y register: this is indexed by X", " ldaa 0,x"},
    {hc11, " ldaa 0,z", "Indexed Addressing Assumed", 0, 2, 0, 0, nullptr, nullptr},
    {hc11, " ldaa #1", "Syntax", 0, 2, 0, 0, nullptr, nullptr},
};

TEST(MessageNotes, EachMessageGetsItsNote)
{
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.line);
        MessageLine line{c.cpu, c.line, symbols};
        line.placed = c.address >= 0;
        line.address = static_cast<std::uint16_t>(c.address < 0 ? 0 : c.address);
        line.size = static_cast<std::uint32_t>(c.size);
        const std::optional<MessageNote> note = message_note(c.message, line);
        if (c.note == nullptr) {
            EXPECT_FALSE(note) << note->note;
            continue;
        }
        ASSERT_TRUE(note);
        EXPECT_EQ(note->note, c.note);
        EXPECT_EQ(note->column, c.column);
        EXPECT_EQ(note->length, c.length);
        ASSERT_EQ(note->fix.has_value(), c.fixed != nullptr);
        if (!note->fix)
            continue;
        std::string fixed = c.line;
        fixed.replace(static_cast<std::size_t>(note->fix->column - 1), static_cast<std::size_t>(note->fix->length),
                      note->fix->text);
        EXPECT_EQ(fixed, c.fixed);
    }
}

TEST(MessageNotes, NoLikelyNameWhenNotAsked)
{
    MessageLine line{hc11, " jsr putx", symbols};
    line.suggest = false;
    const std::optional<MessageNote> note = message_note("Symbol Undefined on Pass 2", line);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->note, "'putx' is not defined");
    EXPECT_FALSE(note->fix);
}

TEST(MessageNotes, ABranchToAnUndefinedNameFollowsFromIt)
{
    EXPECT_TRUE(follows_from("Symbol Undefined on Pass 2", "Branch out of Range"));
    EXPECT_FALSE(follows_from("Branch out of Range", "Symbol Undefined on Pass 2"));
    EXPECT_FALSE(follows_from("Symbol Undefined on Pass 2", "Syntax"));
}

// Of one run's messages, an error that follows from its line's first is a
// note of it; the first hundred undefined names get a likely name.
TEST(MessageNotes, ARunsNotes)
{
    RunNotes notes;
    EXPECT_FALSE(notes.follows(0, 2, true, "Symbol Undefined on Pass 2"));
    EXPECT_TRUE(notes.follows(0, 2, true, "Branch out of Range"));
    EXPECT_FALSE(notes.follows(0, 2, false, "Value Truncated"));
    EXPECT_FALSE(notes.follows(0, 3, true, "Branch out of Range"));
    EXPECT_FALSE(notes.follows(1, 3, true, "Branch out of Range"));
    const MessageLine line{hc11, " jsr putx", symbols};
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(notes.note("Symbol Undefined on Pass 2", line)->note, "'putx' is not defined; did you mean 'putc'?");
    EXPECT_EQ(notes.note("Symbol Undefined on Pass 2", line)->note, "'putx' is not defined");
}

// The assembler gives one message for each undefined name of a line, in
// order: each note names its own, and the next line starts over.
TEST(MessageNotes, EachUndefinedNameOfALineHasItsNote)
{
    RunNotes notes;
    const MessageLine line{hc11, " fdb putx,zz", symbols};
    const struct {
        std::int64_t line;
        int column;
        const char* note;
    } told[] = {
        {2, 6, "'putx' is not defined; did you mean 'putc'?"},
        {2, 11, "'zz' is not defined"},
        {3, 6, "'putx' is not defined; did you mean 'putc'?"},
    };
    for (const auto& t : told) {
        ASSERT_FALSE(notes.follows(0, t.line, true, "Symbol Undefined on Pass 2"));
        const std::optional<MessageNote> note = notes.note("Symbol Undefined on Pass 2", line);
        ASSERT_TRUE(note);
        EXPECT_EQ(note->column, t.column);
        EXPECT_EQ(note->note, t.note);
    }
}

}  // namespace
