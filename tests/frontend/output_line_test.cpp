// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting the assembler's standard output into listing lines and diagnostics,
// and finding where pass 2 begins.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/output_line.h"
#include "frontend/transcript.h"

namespace {

// Works on two levels. Single lines go through read_output_line, which sorts them by kind with the
// help of the source names. Whole runs go through take_line, which gathers a Transcript line by
// line, and final_diagnostics then picks the messages to show. Line order matters on the second
// level, because the marker line decides which pass a message belongs to.
struct SplitCase {
    const char* line;
    LineKind kind;
    // An index into the names passed in, or -1 when the line belongs to no file.
    int file;
    // The source line for a diagnostic, the count for an error total, otherwise 0.
    long long number;
    // What is left after the position, the warning prefix or the file name is taken off; a fatal
    // line is kept whole.
    const char* text;
};

// With a single name, diagnostics start with just the line number, as in "12: "; with several they
// start with "name,12: ".
const std::vector<std::string> one = {"prog.asm"};
// Two of the names contain a comma, a number and a colon themselves, to mislead a search for the
// first such pattern.
const std::vector<std::string> several = {"/w/start.asm", "/w/a.asm", "/w/a b,7: c.asm", "/w/x,1: y.asm"};

void expect(const SplitCase& c, const std::vector<std::string>& names)
{
    const OutputLine o = read_output_line(c.line, names);
    EXPECT_EQ(o.kind, c.kind) << c.line;
    EXPECT_EQ(o.file, c.file) << c.line;
    EXPECT_EQ(o.number, c.number) << c.line;
    // The text is compared just for the other kinds, as the kind is what matters for a listing
    // line.
    if (c.kind != LineKind::listing) {
        EXPECT_EQ(o.text, c.text) << c.line;
    }
}

TEST(SplitLine, ListingLines)
{
    // These lines start with four hex digits or with blanks. The last would be a diagnostic but
    // for its leading blanks, so the number has to stand in the first column.
    for (const char* line : {
             "e000 86 41              start   ldaa #$41",
             "                        * a comment",
             "                        ",
             "0005                    later equ 5",
             "     0d 0e",                                  // bytes beyond the sixth
             "f000 86 01              [ 2 -       2]   ldaa #1",
             "0000 00 00 00 00 00 00   zmb 200",
             "                        12: looks like a diagnostic",
         }) {
        EXPECT_EQ(read_output_line(line, one).kind, LineKind::listing) << line;
        EXPECT_EQ(read_output_line(line, several).kind, LineKind::listing) << line;
    }
}

TEST(SplitLine, OneFile)
{
    // The number needs a colon and a blank after it and no sign before it, else the line falls
    // through to fatal with its text intact. An empty message is still an error, and 70000 shows
    // that line numbers may pass 16 bits.
    const SplitCase cases[] = {
        {"12: Unrecognized Mnemonic", LineKind::error, 0, 12, "Unrecognized Mnemonic"},
        {"3: Warning --- Value truncated", LineKind::warning, 0, 3, "Value truncated"},
        {"1234: Phasing Error", LineKind::error, 0, 1234, "Phasing Error"},
        {"70000: Branch out of Range", LineKind::error, 0, 70000, "Branch out of Range"},
        {"5: ", LineKind::error, 0, 5, ""},
        {"as: can't open prog.asm", LineKind::file_failure, 0, 0, "can't open"},
        {"Errors: 2", LineKind::error_count, -1, 2, ""},
        {"Errors: 0", LineKind::error_count, -1, 0, ""},
        {"Can't create object file", LineKind::fatal, -1, 0, "Can't create object file"},
        {"No mem for fwd refs", LineKind::fatal, -1, 0, "No mem for fwd refs"},
        {"bitop", LineKind::fatal, -1, 0, "bitop"},
        {"-5: not a line number", LineKind::fatal, -1, 0, "-5: not a line number"},
        {"12:no blank", LineKind::fatal, -1, 0, "12:no blank"},
        {"Errors: many", LineKind::fatal, -1, 0, "Errors: many"},
    };
    for (const SplitCase& c : cases)
        expect(c, one);
}

TEST(SplitLine, SeveralFiles)
{
    const SplitCase cases[] = {
        {"/w/a.asm,7: Symbol Redefined", LineKind::error, 1, 7, "Symbol Redefined"},
        {"/w/a.asm,2: Warning --- Value truncated", LineKind::warning, 1, 2, "Value truncated"},
        // A name that holds ",N: " itself is still taken whole.
        {"/w/a b,7: c.asm,9: Label too long", LineKind::error, 2, 9, "Label too long"},
        {"/w/x,1: y.asm,4: Warning --- Indexed Addressing Assumed", LineKind::warning, 3, 4,
         "Indexed Addressing Assumed"},
        {"as: can't open /w/a.asm", LineKind::file_failure, 1, 0, "can't open"},
        {"as: can't read /w/x,1: y.asm", LineKind::file_failure, 3, 0, "can't read"},
        {"Errors: 1", LineKind::error_count, -1, 1, ""},
        {"Pseudo error", LineKind::fatal, -1, 0, "Pseudo error"},
        // The one-file form does not occur with several files, nor unknown names.
        {"12: Unrecognized Mnemonic", LineKind::fatal, -1, 0, "12: Unrecognized Mnemonic"},
        {"/w/other.asm,3: Phasing Error", LineKind::fatal, -1, 0, "/w/other.asm,3: Phasing Error"},
        {"as: can't open /w/other.asm", LineKind::fatal, -1, 0, "as: can't open /w/other.asm"},
    };
    for (const SplitCase& c : cases)
        expect(c, several);
}

// The assembler's output line by line; the marker is names[0].
Transcript read(const std::vector<std::string>& lines, std::vector<std::string>* listing = nullptr)
{
    // Name 0 is the marker's file, not a source of the user's, so diagnostics come out numbered
    // one lower: /w/a.asm is 1 here and file 0 in the results.
    const std::vector<std::string> names = {"/w/start.asm", "/w/a.asm", "/w/b.asm"};
    Transcript t;
    // take_line returns true for a line that belongs in the listing; diagnostics, the marker and
    // the error total are absorbed into the transcript.
    for (const std::string& line : lines)
        if (take_line(t, line, names) && listing != nullptr)
            listing->push_back(line);
    return t;
}

// Flattens each diagnostic to "file:line:e:message", or w for a warning, so that a mismatch prints
// readably.
std::vector<std::string> texts(const std::vector<Diagnostic>& ds)
{
    std::vector<std::string> out;
    for (const Diagnostic& d : ds)
        out.push_back(std::to_string(d.file) + ":" + std::to_string(d.line) + ":" +
                      (d.severity == Severity::error ? "e:" : "w:") + d.message);
    return out;
}

TEST(Transcript, PassOneOnly)
{
    // No marker line appears, so pass 2 didn't begin and the messages of pass 1 stand as final.
    const Transcript t = read({
        "/w/a.asm,2: Unrecognized Mnemonic",
        "/w/a.asm,3: Warning --- Value truncated",
        "/w/b.asm,1: Symbol Redefined",
        "Errors: 2",
    });
    EXPECT_FALSE(t.pass2_ran);
    // Set by the "Errors: 2" line; a run that stops before printing its total leaves it false.
    EXPECT_TRUE(t.counted);
    EXPECT_EQ(t.errors, 2);
    EXPECT_EQ(texts(final_diagnostics(t)),
              (std::vector<std::string>{"0:2:e:Unrecognized Mnemonic", "0:3:w:Value truncated",
                                        "1:1:e:Symbol Redefined"}));
}

TEST(Transcript, PassTwoMessagesReplacePassOnes)
{
    std::vector<std::string> listing;
    // The first "* asm6801" line is the marker. The three warnings before it are dropped, while
    // the two identical ones after it both stay, since repeats within a pass are real.
    const Transcript t = read(
        {
            // fcb 300,400 warns twice in each pass; fcb 256-later only in pass 1.
            "/w/a.asm,1: Warning --- Value truncated",
            "/w/a.asm,1: Warning --- Value truncated",
            "/w/a.asm,2: Warning --- Value truncated",
            "                        * asm6801",
            "/w/a.asm,1: Warning --- Value truncated",
            "/w/a.asm,1: Warning --- Value truncated",
            "0000 2c 90                      fcb 300,400",
            "0002 fb                         fcb 256-later",
            "                        * asm6801",
            "/w/b.asm,1: Branch out of Range",
            "0003 20 fe              x bra y",
            "Errors: 1",
        },
        &listing);
    EXPECT_TRUE(t.pass2_ran);
    EXPECT_EQ(t.errors, 1);
    EXPECT_EQ(texts(final_diagnostics(t)),
              (std::vector<std::string>{"0:1:w:Value truncated", "0:1:w:Value truncated",
                                        "1:1:e:Branch out of Range"}));
    // Only the marker's own line is dropped, not a line that reads the same.
    EXPECT_EQ(listing, (std::vector<std::string>{"0000 2c 90                      fcb 300,400",
                                                 "0002 fb                         fcb 256-later",
                                                 "                        * asm6801",
                                                 "0003 20 fe              x bra y"}));
}

TEST(Transcript, FailuresFromEitherPass)
{
    // The failure comes before the marker, yet it survives the switch to pass 2, which would
    // discard an ordinary diagnostic. It is reported even though the total is 0.
    const Transcript missing = read({"as: can't open /w/b.asm", "                        * asm6801", "Errors: 0"});
    EXPECT_EQ(texts(final_diagnostics(missing)), (std::vector<std::string>{"1:0:e:can't open"}));

    // A fatal line belongs to no file and keeps -1, without the shift by one that real files get.
    // The warning before it is kept, as no pass 2 replaced it.
    const Transcript fatal = read({"/w/a.asm,3: Warning --- Value truncated", "No mem for fwd refs"});
    EXPECT_FALSE(fatal.counted);
    EXPECT_EQ(texts(final_diagnostics(fatal)),
              (std::vector<std::string>{"0:3:w:Value truncated", "-1:0:e:No mem for fwd refs"}));
}

}  // namespace
