// SPDX-License-Identifier: GPL-3.0-or-later
// What asm6801 takes from one assembly: the diagnostics in parts, the
// listing as it is made, the object code (S-records written to their output
// as they come, as the bare program writes m.out, or an image for the other
// formats), and the statements whose bytes the counter placed past $FFFF.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/engine.h"
#include "frontend/explain.h"
#include "frontend/options.h"
#include "frontend/report.h"
#include "frontend/rom.h"
#include "frontend/symmap.h"
#include "frontend/trap_run.h"
#include "image/image.h"
#include "output/output.h"

class FrontSinks final : public engine::Sinks {
public:
    // listing: the file the listing goes to, or null; to_stdout: it goes to
    // standard output instead.
    FrontSinks(TrapRun& traps, output::File* listing, bool to_stdout, bool references);
    // The S-records go to object as they come; without it, into the image.
    void stream_object(output::File* object) { object_ = object; }
    // A byte placed where rom does not take one is an error at its statement.
    void place_in(const Rom* rom) { rom_ = rom; }
    bool misplaced() const { return misplaced_; }

    void pass_start(int pass) override;
    void diagnostic(const engine::Diagnostic& d) override;
    void listing_line(std::string_view text) override;
    void record(std::uint16_t address, std::span<const std::uint8_t> bytes) override;
    void object_end() override;
    void line(const engine::LogicalLine& l) override;
    void source_bytes(int file, std::string_view bytes) override;
    void statement(const engine::Statement& s) override;
    void reference(const engine::SymbolReference& r) override;
    void file(int index, std::string_view name) override;

    // The diagnostics to show: pass 2's when it ran (a pass-1 warning may
    // come from a forward reference that was still 0), else pass 1's; and a
    // fatal message.
    std::vector<Diagnostic> final_diagnostics() const;
    bool pass2_ran() const { return pass2_ran_; }
    bool fatal() const { return !fatal_.empty(); }
    // Every byte of the object code, the last one placed at each address.
    const Image& image() const { return image_; }

    // A symbol term of pass 2, in the order the evaluator read them.
    struct Reference {
        std::string name;
        int file;
        std::int64_t line;
    };
    const std::vector<Reference>& references() const { return references_; }
    // Each label of pass 2 on a macro's line, with the call that expanded it.
    const std::vector<Reference>& calls() const { return calls_; }
    // The statements of pass 2 that have a message.
    const std::vector<Placement>& placed() const { return placed_; }
    // Every statement of pass 2 that placed bytes, for --noice's LINE
    // commands, when asked for.
    void keep_source_lines() { keep_lines_ = true; }
    const std::vector<SourceLine>& source_lines() const { return source_lines_; }
    // The files the program included, by index from the last source's on.
    const std::vector<std::string>& included() const { return included_; }

    // The statements of pass 2 on some lines of a file, summed.
    struct CycleSum {
        long long cycles = 0;
        long long bytes = 0;
        long long statements = 0;
    };
    void count_cycles(const CycleQuery& query) { query_ = query; }
    const CycleSum& cycle_sum() const { return sum_; }

private:
    void check_placement(const engine::Statement& s);
    void note_call(const engine::LogicalLine& l);
    bool in_query(const engine::Statement& s) const;

    TrapRun& traps_;
    output::File* listing_;
    bool to_stdout_;
    int pass_ = 0;
    bool pass2_ran_ = false;
    std::vector<Diagnostic> pass1_;
    std::vector<Diagnostic> pass2_;
    std::vector<Diagnostic> fatal_;
    output::File* object_ = nullptr;
    Image image_;
    const Rom* rom_ = nullptr;
    bool misplaced_ = false;
    bool keep_lines_ = false;
    std::vector<SourceLine> source_lines_;
    std::vector<Reference> references_;
    std::vector<Reference> calls_;
    std::vector<Placement> placed_;
    CycleQuery query_;
    CycleSum sum_;
    std::vector<std::string> included_;
};
