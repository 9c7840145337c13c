// SPDX-License-Identifier: GPL-3.0-or-later
// What the server answers about a place in a source: hover, completion and
// semantic tokens.
#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstring>

#include "core/optable.h"
#include "core/scan.h"
#include "core/words.h"
#include "lsp/expansion.h"
#include "lsp/json_text.h"
#include "lsp/mnemonics.h"
#include "lsp/server.h"
#include "lsp/source_map.h"
#include "lsp/symbols.h"
#include "lsp/tokens.h"
#include "lsp/utf8.h"

namespace {

std::string value_text(std::int16_t value)
{
    // The unsigned copy keeps the bit pattern in 16 bits. A negative value passed to %X directly
    // would be widened to int and print eight digits. For -1 the text is "$FFFF = -1 (65535) =
    // %1111111111111111"; for 65 it is "$0041 = 65 = %0000000001000001".
    const auto bits = static_cast<std::uint16_t>(value);
    char text[96];
    if (value < 0)
        std::snprintf(text, sizeof text, "$%04X = %d (%u) = %%%s", bits, value, bits,
                      std::bitset<16>(bits).to_string().c_str());
    else
        std::snprintf(text, sizeof text, "$%04X = %d = %%%s", bits, value, std::bitset<16>(bits).to_string().c_str());
    return text;
}

// The value of a number or character constant as the CPU's assembler reads
// it: asm68hc11 sign-extends a character above $7F.
std::int16_t constant_value(std::string_view text, engine::Cpu cpu)
{
    char term[LINE_SIZE];
    const std::size_t n = std::min(text.size(), sizeof term - 1);
    std::memcpy(term, text.data(), n);
    term[n] = '\0';
    const Term t = scan_term(term);
    return t.kind == TermKind::CHARACTER ? character_value(description(cpu).char_signed, t.value) : t.value;
}

// What the statement of the line at offset placed, as the listing would
// show it, also where the listing is off.
std::string line_bytes(const Assembly& a, const OpenDoc& doc, std::size_t offset)
{
    if (!a.pass2)
        return "this line: the bytes are not known (an error in pass 1 stopped the assembly before pass 2)";
    const int file = file_of_doc(a, doc);
    const SourceLine* line = nullptr;
    for (const SourceLine& l : a.map(std::max(file, 0)).lines())
        if (offset < l.end || &l == &a.map(std::max(file, 0)).lines().back()) {
            line = &l;
            break;
        }
    for (const Placed& p : a.statements)
        if (line != nullptr && p.file == file && p.last_line == line->number) {
            char head[16];
            std::snprintf(head, sizeof head, "$%04X:", p.address);
            std::string text = std::string("this line: ") + head;
            for (std::uint32_t i = 0; i < p.listed; ++i) {
                char hex[4];
                std::snprintf(hex, sizeof hex, " %02X", a.bytes[p.first_byte + i]);
                text += hex;
            }
            if (p.size > p.listed)
                text += " ... (" + std::to_string(p.size) + " bytes)";
            return text + ", " + std::to_string(p.cycles) + " cycles";
        }
    return "this line: no bytes";
}

// The comment of the line that defines a symbol, on a line of its own: a
// register's full name in a part's include file ("SCI baud rate control").
std::string defining_comment(const Assembly& a, const Defined& d)
{
    const std::string& all = a.docs[static_cast<std::size_t>(d.file)].text();
    const std::size_t start = std::min(a.offset(d.file, d.line, 0), all.size());
    const std::string_view line = std::string_view(all).substr(start, all.find('\n', start) - start);
    const std::size_t semi = line.find(" ;");
    if (semi == std::string_view::npos || line.find_first_of("'\"") < semi)
        return {};
    std::string_view comment = line.substr(semi + 2);
    while (!comment.empty() && (comment.front() == ' ' || comment.front() == '\t'))
        comment.remove_prefix(1);
    while (!comment.empty() && (comment.back() == ' ' || comment.back() == '\r' || comment.back() == '\t'))
        comment.remove_suffix(1);
    return comment.empty() ? std::string() : "\n\n" + std::string(comment);
}

// A symbol's value in hex and decimal, and where it is defined.
std::string symbol_text(const Assembly& a, const Defined& d)
{
    const auto bits = static_cast<std::uint16_t>(d.value);
    char value[48];
    if (d.value < 0)
        std::snprintf(value, sizeof value, "$%04X = %u (%d)", bits, bits, d.value);
    else
        std::snprintf(value, sizeof value, "$%04X = %u", bits, bits);
    std::string text = "`" + d.name + "` = " + value;
    if (d.file >= 0) {
        const std::string& path = a.program.sources[static_cast<std::size_t>(d.file)];
        const Position at = a.docs[static_cast<std::size_t>(d.file)].position(a.offset(d.file, d.line, 0));
        text += ", defined at " + path.substr(path.rfind('/') + 1) + ":" + std::to_string(at.line + 1);
        text += defining_comment(a, d);
    }
    return text;
}

json markdown(const std::string& text) { return {{"contents", {{"kind", "markdown"}, {"value", text}}}}; }

enum class Field : std::uint8_t { label, mnemonic, operand, comment };

// The field a column of a physical line is in, as the assembler parts a
// statement: a label from the first column, then words parted by blanks. A
// column just past blanks begins the next field.
Field field_at(std::string_view line, std::size_t column)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (!line.empty() && (line[0] == '*' || line[0] == ';'))
        return Field::comment;
    const std::string_view before = line.substr(0, std::min(column, line.size()));
    std::size_t field = 0;
    for (std::size_t i = 1; i <= before.size(); ++i)
        if (blank(before[i - 1]) && (i == before.size() || !blank(before[i])))
            ++field;
    return static_cast<Field>(std::min<std::size_t>(field, 3));
}

// A macro call's expansion, or null where the offset is on no call.
json call_hover(const Assembly& a, const OpenDoc& doc, std::size_t offset)
{
    const Defined* m = macro_call_at(a, doc.doc, offset);
    const int file = file_of_doc(a, doc);
    if (m == nullptr || file < 0)
        return nullptr;
    const auto& lines = a.map(file).lines();
    const auto at = std::upper_bound(lines.begin(), lines.end(), offset,
                                     [](std::size_t o, const SourceLine& l) { return o < l.end; });
    if (at == lines.end())
        return nullptr;
    const std::size_t line = doc.doc.position(offset).line;
    const std::string_view text = doc.doc.line(line);
    std::size_t start = std::min(offset - doc.doc.line_start(line), text.size());
    while (start > 0 && text[start - 1] != ' ' && text[start - 1] != '\t')
        --start;
    json hover = markdown(expansion_text(a, *m, file, at->number));
    const std::size_t from = doc.doc.line_start(line) + start;
    hover["range"] = range_json(doc.doc.position(from), doc.doc.position(from + m->name.size()));
    return hover;
}

}  // namespace

json on_hover(Server& server, const json& params)
{
    OpenDoc& doc = document_of(server, params);
    const Program program = program_for(server, doc);
    const std::size_t offset = doc.doc.offset(need_position(params, "position"));
    if (json call = call_hover(assembly_for(server, doc), doc, offset); !call.is_null())
        return call;
    Token t{};
    if (!token_at(doc.doc, program.cpu, offset, t, kept_map(assembly_for(server, doc), doc)))
        return nullptr;
    // A character constant takes one byte: of a character of several
    // UTF-8 bytes, the hover shows and covers the whole character.
    const std::string_view all(doc.doc.text());
    if (t.type == T_STRING && t.length == 2 && static_cast<unsigned char>(all[t.offset + 1]) >= 0xC0)
        if (const Utf8Char c = utf8_char(all, t.offset + 1); c.valid)
            t.length = 1 + c.bytes;
    const std::string_view text = all.substr(t.offset, t.length);
    std::string answer;
    if (t.type == T_KEYWORD || t.type == T_MACRO) {
        const OpEntry* row = find_mnemonic(program.cpu, text);
        if (row == nullptr)
            return nullptr;
        answer = describe_mnemonic(program.cpu, *row);
        if (row->op_class != CL_PSEUDO)
            answer += "\n\n" + line_bytes(assembly_for(server, doc), doc, t.offset);
    } else if (t.type == T_NUMBER || (t.type == T_STRING && !text.empty() && text[0] == '\'')) {
        answer = "`" + std::string(text) + "` = " + value_text(constant_value(text, program.cpu));
    } else if (t.type == T_FUNCTION || t.type == T_VARIABLE) {
        const Assembly& a = assembly_for(server, doc);
        const Defined* d = a.symbol(text);
        if (d == nullptr)
            return nullptr;
        answer = symbol_text(a, *d);
    } else {
        return nullptr;
    }
    json hover = markdown(answer);
    hover["range"] = range_json(doc.doc.position(t.offset), doc.doc.position(t.offset + t.length));
    return hover;
}

json on_completion(Server& server, const json& params)
{
    OpenDoc& doc = document_of(server, params);
    const Program program = program_for(server, doc);
    const Position at = need_position(params, "position");
    const std::size_t offset = doc.doc.offset(at);
    const std::size_t line = doc.doc.position(offset).line;
    const Field field = field_at(doc.doc.line(line), offset - doc.doc.line_start(line));
    json items = json::array();
    constexpr int KEYWORD = 14;
    const auto add = [&](const OpEntry& row) {
        items.push_back({{"label", row.mnemonic}, {"kind", KEYWORD}, {"detail", mnemonic_summary(program.cpu, row)}});
    };
    if (field == Field::mnemonic) {
        for (const OpEntry& row : opcode_table(program.cpu))
            add(row);
        for (const OpEntry& row : pseudo)
            add(row);
        // asm6801's words, and the program's macros.
        for (const WordRow& w : words)
            items.push_back({{"label", w.name}, {"kind", KEYWORD}, {"detail", w.meaning}});
        for (const Defined& m : assembly_for(server, doc).macros)
            items.push_back({{"label", m.name}, {"kind", 3}, {"detail", "macro"}});
    }
    if (field != Field::label && field != Field::operand)
        return {{"isIncomplete", false}, {"items", std::move(items)}};
    // The protocol's CompletionItemKind of each symbol kind.
    const Assembly& a = assembly_for(server, doc);
    for (const Defined& d : a.symbols) {
        const SymbolKind kind = symbol_kind(a, d);
        char value[8];
        std::snprintf(value, sizeof value, "$%04X", static_cast<std::uint16_t>(d.value));
        items.push_back({{"label", d.name},
                         {"kind", kind == KIND_FUNCTION   ? 3
                                  : kind == KIND_CONSTANT ? 21
                                                          : 6},
                         {"detail", value}});
    }
    return {{"isIncomplete", false}, {"items", std::move(items)}};
}

std::string on_semantic_tokens(Server& server, const json& params)
{
    OpenDoc& doc = document_of(server, params);
    const Program program = program_for(server, doc);
    // The code labels of the whole program, so that a name defined in
    // another file shows as what it is.
    const Assembly& a = assembly_for(server, doc);
    Names labels;
    for (const Defined& d : a.symbols)
        if (symbol_kind(a, d) == KIND_FUNCTION)
            labels.insert(d.name);
    const Language language = language_of(a);
    const auto tokens = source_tokens(doc.doc, program.cpu, labels, &language);
    JsonText data;
    return data.raw("{\"data\":[").numbers(encode_tokens(doc.doc, tokens)).raw("]}").take();
}
