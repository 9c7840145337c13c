// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "core/asm.h"
#include "core/lex.h"
#include "core/split.h"

namespace {

// Source bytes are read in large blocks; pieces of lines are cut from them.
// in_nul is where the next NUL byte of the block lies, at or after in_pos,
// or in_len when there is none: a line's text ends at a NUL, and a block
// rarely holds one, so it is searched for once per block rather than once
// per line.
char in_buf[1 << 16];
std::size_t in_pos = 0;
std::size_t in_len = 0;
std::size_t in_nul = 0;

std::size_t nul_from(std::size_t from)
{
    const void* nul = std::memchr(in_buf + from, '\0', in_len - from);
    return nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - in_buf) : in_len;
}

// A source that is not a regular file (a pipe, a FIFO, a terminal) cannot be
// read a second time: pass 1 keeps its text, by file number, and pass 2
// reads that instead of the name. Regular files are read from disk in both
// passes.
struct KeptText {
    char* text;
    std::size_t len;
    std::size_t room;
    bool kept;
};
KeptText* kept = nullptr;          // N_files + 1 entries, made when first needed
KeptText* keeping = nullptr;       // pass 1: the current source's text is kept here
const KeptText* replay = nullptr;  // pass 2: the current source is this kept text
std::size_t replay_pos = 0;
const char* source_name = "";

[[noreturn]] void cant_read()
{
    char message[4200];
    std::snprintf(message, sizeof message, "as: can't read %s", source_name);
    fatal(message);
}

// The current file's entry, or null when it has none.
KeptText* kept_text()
{
    return kept != nullptr && Cfn >= 1 && Cfn <= N_files && kept[Cfn].kept ? &kept[Cfn] : nullptr;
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

// A read error is never taken for the end of the file.
bool refill()
{
    in_pos = 0;
    if (replay != nullptr) {
        const std::size_t left = replay->len - replay_pos;
        in_len = left < sizeof in_buf ? left : sizeof in_buf;
        if (in_len != 0)
            std::memcpy(in_buf, replay->text + replay_pos, in_len);
        replay_pos += in_len;
    } else {
        in_len = std::fread(in_buf, 1, sizeof in_buf, Fd);
        if (in_len < sizeof in_buf && std::ferror(Fd) != 0)
            cant_read();
        if (keeping != nullptr && in_len != 0)
            keep(in_buf, in_len);
    }
    in_nul = nul_from(0);
    return in_len != 0;
}

// True, and steps past it, when the next source byte is a line feed.
bool take_line_feed()
{
    if (in_pos == in_len && !refill())
        return false;
    if (in_buf[in_pos] != '\n')
        return false;
    ++in_pos;
    return true;
}

// Reads at most room - 1 characters into dst, up to and including a newline,
// and terminates them; text is set to the length of the piece as a string,
// which a NUL byte read cuts short. A carriage return right before a line
// feed is not part of the text, so CR LF sources read exactly like LF
// sources; the pair takes one character of the room. Fails only at end of
// file with nothing read; a room of 1 reads nothing and succeeds.
bool read_piece(char* dst, int room, std::size_t& text)
{
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    text = none;
    std::size_t n = 0;
    const std::size_t limit = room > 1 ? static_cast<std::size_t>(room - 1) : 0;
    while (n < limit) {
        if (in_pos == in_len && !refill())
            break;
        const char* src = in_buf + in_pos;
        const std::size_t avail = in_len - in_pos;
        const std::size_t take = avail < limit - n ? avail : limit - n;
        const auto* nl = static_cast<const char*>(std::memchr(src, '\n', take));
        const std::size_t len = nl != nullptr ? static_cast<std::size_t>(nl - src) + 1 : take;
        std::memcpy(dst + n, src, len);
        if (in_nul < in_pos + len) {
            if (text == none)
                text = n + (in_nul - in_pos);
            in_nul = nul_from(in_pos + len);
        }
        n += len;
        in_pos += len;
        if (nl != nullptr) {
            if (n >= 2 && dst[n - 2] == '\r') {
                --n;
                dst[n - 1] = '\n';
            }
            break;
        }
    }
    // The room ran out on a carriage return: its line feed takes its place.
    if (n == limit && n > 0 && dst[n - 1] == '\r' && take_line_feed())
        dst[n - 1] = '\n';
    dst[n] = '\0';
    if (text == none)
        text = n;
    return n > 0 || limit == 0;
}

// mapdn as one table load per byte, for the mnemonic's copy.
constexpr auto lower_case = [] {
    struct { char of[256]; } t{};
    for (int c = 0; c < 256; ++c)
        t.of[c] = static_cast<char>(mapdn(c));
    return t;
}();

}  // namespace

bool source_open(const char* name)
{
    source_name = name;
    if (Pass == 2 && kept_text() != nullptr) {
        replay = kept_text();
        replay_pos = 0;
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
    if (!S_ISREG(st.st_mode) && Pass == 1) {
        keeping = kept_slot();
        if (keeping != nullptr)
            keeping->kept = true;
    }
    return true;
}

void source_close()
{
    if (Fd != nullptr)
        std::fclose(Fd);
    Fd = nullptr;
    keeping = nullptr;
    replay = nullptr;
    in_pos = in_len = in_nul = 0;
}

int getaline()
{
    char* at = Line;
    int room = LINE_ROOM;
    for (;;) {
        std::size_t text;
        if (!read_piece(at, room, text))
            return 0;
        ++Line_num;
        const int n = static_cast<int>(text);
        if (n <= 2 || at[n - 2] != '\\')
            return 1;
        // The next piece overwrites the backslash: it and the newline vanish.
        at += n - 2;
        room -= n;
        if (room < 3)
            warn("Continuation too long");
    }
}

int parse_line()
{
    Fields fields;
    if (!split_line(Line, fields))
        return 0;

    std::size_t len = fields.label.size();
    if (len > LABEL_SIZE - 1) {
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

    std::memcpy(Operand, fields.operand.data(), fields.operand.size());
    Operand[fields.operand.size()] = '\0';
    return 1;
}

void process()
{
    Old_pc = Pc;
    Optr = Operand;
    if (Op[0] == '\0') {
        if (Label[0] != '\0')
            install(Label, Pc);
        return;
    }
    const OpEntry* entry = mne_look(Op);
    if (entry == nullptr) {
        error("Unrecognized Mnemonic");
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
    if (Cflag)
        Cycles = entry->cycles;
    do_op(entry->opcode, entry->op_class);
    if (Cflag)
        Ctotal += Cycles;
}
