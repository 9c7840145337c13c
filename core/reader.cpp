// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "core/asm.h"
#include "core/bounds.h"
#include "core/lex.h"
#include "core/lines.h"
#include "core/observe.h"
#include "core/spellings.h"
#include "core/split.h"

ASM_BEGIN

namespace {

// Source bytes are read from the file in large blocks, and the line cutter
// cuts pieces of lines from them.
char in_buf[1 << 16];
bool refill(LineReader& reader);
void continuation_too_long() { warn("Continuation too long"); }
constexpr LineReader file_reader{.refill = refill, .too_long = continuation_too_long};
LineReader reader = file_reader;

// A source that is not a regular file (a pipe, a FIFO, a terminal) cannot be
// read a second time: pass 1 keeps its text, by file number, and pass 2
// reads that instead of the name. A kept text holds at most INPUT_BOUND
// bytes: a device that never ends (/dev/zero) ends the run with a message
// rather than exhaust the memory. The bare programs open regular files by
// name in both passes. The engine holds each regular file open from pass 1
// to pass 2 instead, so that one removed or renamed over between the passes
// cannot change the program, and pass 2 rereads it only if its size and
// times are still those pass 1 saw: a file written to in between ends the
// run rather than give pass 2 other lines. Past Held_max sources the rest
// are opened again by name, with the same check.
struct Stamp {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;
};
struct KeptText {
    char* text;
    std::size_t len;
    std::size_t room;
    bool kept;
    bool bounded;
    bool stamped;       // a regular file: stamp is what pass 1 saw
    std::FILE* opened;  // held open for pass 2, or null
    Stamp stamp;
};
constexpr int Held_max = 64;
int held_open = 0;
KeptText* kept = nullptr;          // N_files + 1 entries, made when first needed
KeptText* keeping = nullptr;       // pass 1: the current source's text is kept here
const KeptText* replay = nullptr;  // pass 2: the current source is this kept text
std::size_t replay_pos = 0;
const char* source_name = "";

[[noreturn]] void cant_read(const char* reason = "") { fatal(joined("as: can't read ", source_name, reason)); }

KeptText* entry() { return kept != nullptr && Cfn >= 1 && Cfn <= N_files ? &kept[Cfn] : nullptr; }

// The current file's kept text, or null when it has none.
KeptText* kept_text()
{
    KeptText* k = entry();
    return k != nullptr && k->kept ? k : nullptr;
}

// The current file's entry, made with the table when first needed.
KeptText* kept_slot()
{
    if (Cfn < 1 || Cfn > N_files)
        return nullptr;
    if (kept == nullptr) {
        kept = static_cast<KeptText*>(std::calloc(static_cast<std::size_t>(N_files) + 1, sizeof(KeptText)));
        if (kept == nullptr)
            cant_read();
    }
    return &kept[Cfn];
}

void keep(const char* bytes, std::size_t n)
{
    if (keeping->bounded && n > INPUT_BOUND - keeping->len)
        cant_read(": more than 64 MiB from a source that is not a regular file");
    if (keeping->room - keeping->len < n) {
        std::size_t room = keeping->room == 0 ? sizeof in_buf : keeping->room;
        while (room - keeping->len < n)
            room *= 2;
        // Text that does not fit in memory cannot be read for pass 2.
        auto* text = static_cast<char*>(std::realloc(keeping->text, room));
        if (text == nullptr)
            cant_read();
        keeping->text = text;
        keeping->room = room;
    }
    std::memcpy(keeping->text + keeping->len, bytes, n);
    keeping->len += n;
}

Stamp stamp_of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim}; }

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool same_stamp(const Stamp& a, const Stamp& b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size && same_time(a.modified, b.modified) &&
           same_time(a.changed, b.changed);
}

// Pass 2 reads the file pass 1 read only while it is as pass 1 saw it.
void check_stamp()
{
    const KeptText* k = entry();
    struct stat st;
    if (k == nullptr || !k->stamped)
        return;
    if (fstat(fileno(Fd), &st) != 0 || !same_stamp(stamp_of(st), k->stamp))
        cant_read(": it changed after the first pass read it");
}

// A read error is never taken for the end of the file. Pass 2 reads a kept
// text where it lies, as one block.
bool refill(LineReader& r)
{
    if (replay != nullptr) {
        set_block(r, replay->text + replay_pos, replay->len - replay_pos);
        replay_pos = replay->len;
        seen_bytes(r.block, r.len);
    } else {
        const std::size_t len = std::fread(in_buf, 1, sizeof in_buf, Fd);
        if (len < sizeof in_buf && std::ferror(Fd) != 0)
            cant_read();
        if (len == 0 && Pass == 2)
            check_stamp();
        if (keeping != nullptr && len != 0)
            keep(in_buf, len);
        set_block(r, in_buf, len);
        seen_bytes(in_buf, len);
    }
    return r.len != 0;
}

// mapdn as one table load per byte, for the mnemonic's copy.
constexpr auto lower_case = [] {
    struct {
        char of[256];
    } t{};
    for (int c = 0; c < 256; ++c)
        t.of[c] = static_cast<char>(mapdn(c));
    return t;
}();

}  // namespace

LineReader& source_reader() { return reader; }

LineReader held_reader(std::string_view text)
{
    LineReader r = memory_reader(text);
    r.too_long = continuation_too_long;
    return r;
}

bool source_open(const char* name)
{
    source_name = name;
    if (Held != nullptr && Held[Cfn].data() != nullptr) {
        reader = held_reader(Held[Cfn]);
        seen_bytes(Held[Cfn].data(), Held[Cfn].size());
        return true;
    }
    if (Pass == 2 && kept_text() != nullptr) {
        replay = kept_text();
        replay_pos = 0;
        return true;
    }
    if (Pass == 2 && entry() != nullptr && entry()->opened != nullptr) {
        Fd = entry()->opened;
        std::rewind(Fd);
        check_stamp();
        return true;
    }
    Fd = std::fopen(name, "r");
    if (Fd == nullptr)
        return false;
    struct stat st;
    // A directory opens, but holds no text: it counts as unopenable.
    if (fstat(fileno(Fd), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(Fd);
        Fd = nullptr;
        return false;
    }
    if (Pass == 2) {
        check_stamp();
        return true;
    }
    KeptText* k = watching || !S_ISREG(st.st_mode) ? kept_slot() : nullptr;
    if (k != nullptr && !S_ISREG(st.st_mode)) {
        keeping = k;
        keeping->kept = true;
        keeping->bounded = true;
    } else if (k != nullptr) {
        k->stamped = true;
        k->stamp = stamp_of(st);
        if (held_open < Held_max) {
            k->opened = Fd;
            ++held_open;
        }
    }
    return true;
}

void source_close()
{
    const KeptText* k = entry();
    if (Fd != nullptr && (k == nullptr || k->opened != Fd))
        std::fclose(Fd);
    Fd = nullptr;
    keeping = nullptr;
    replay = nullptr;
    reader = file_reader;
}

void source_release()
{
    source_close();
    if (kept != nullptr)
        for (int i = 0; i <= N_files; ++i) {
            std::free(kept[i].text);
            if (kept[i].opened != nullptr)
                std::fclose(kept[i].opened);
        }
    held_open = 0;
    std::free(kept);
    kept = nullptr;
    source_name = "";
}

int getaline()
{
    if constexpr (watching) {
        ++Line_seq;
        const LineReader* from = &reader;
        // The file's lines are cut here; the reader of includes and
        // expansions hands back to here whenever the lines come from a file
        // again (-1), at an included file's end too.
        for (;;) {
            if (Reading_plain) {
                Line_assembled = true;
                if (cut_line_pieces(reader, Line, Line_num))
                    break;
            }
            const int got = expand_getaline(reader, from);
            if (got == 0)
                return 0;
            if (got > 0)
                break;
        }
        seen_line(*from);
        return 1;
    }
    return cut_line(reader, Line, Line_num) ? 1 : 0;
}

int parse_line()
{
    Fields fields;
    if (!split_line(Line, fields))
        return 0;

    std::size_t len = fields.label.size();
    if (len > label_max()) {
        error("Label too long");
        len = 0;
    }
    for (std::size_t k = 0; k < len; ++k)
        Label[k] = fields.label[k];
    Label[len] = '\0';

    len = fields.op.size() < OP_SIZE - 1 ? fields.op.size() : OP_SIZE - 1;
    for (std::size_t k = 0; k < len; ++k)
        Op[k] = lower_case.of[static_cast<unsigned char>(fields.op[k])];
    Op[len] = '\0';

    seen_fields(fields);
    std::memcpy(Operand, fields.operand.data(), fields.operand.size());
    Operand[fields.operand.size()] = '\0';
    return 1;
}

void process()
{
    Old_pc = Pc;
    Optr = Operand;
    if (Op[0] == '\0') {
        seen_row(nullptr);
        if (Label[0] != '\0')
            install(Label, Pc);
        return;
    }
    const OpEntry* entry = mne_look(Op);
    seen_row(entry);
    if (entry == nullptr) {
        if (!language_word())
            error(MSG_UNRECOGNIZED);
        return;
    }
    if (entry->op_class == CL_PSEUDO) {
        do_pseudo(entry->opcode);
        return;
    }
    // The label takes the instruction's address before its operand is read,
    // so an instruction may name its own label without a forward reference.
    if (Label[0] != '\0')
        install(Label, Pc);
    // Counted whether or not the listing shows them: the engine reports
    // every statement's cycles.
    Cycles = entry->cycles;
    do_op(entry->opcode, entry->op_class);
    if (Cflag)
        Ctotal += Cycles;
}

ASM_END
