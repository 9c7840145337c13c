// SPDX-License-Identifier: GPL-3.0-or-later
// What the server answers about a place in a source: hover, completion and
// semantic tokens.
#include <bitset>
#include <cstdio>
#include <cstring>

#include "core/optable.h"
#include "core/scan.h"
#include "lsp/mnemonics.h"
#include "lsp/server.h"
#include "lsp/source_map.h"
#include "lsp/tokens.h"

namespace {

// The token at or right before a byte offset of the document, on its line.
bool token_at(const OpenDoc& doc, Cpu cpu, std::size_t offset, Token& found)
{
    const SourceMap map(doc.doc.text());
    for (const SourceLine& line : map.lines()) {
        // The end of the text belongs to the last line.
        if (offset >= line.end && &line != &map.lines().back())
            continue;
        std::vector<Token> tokens;
        line_tokens(doc.doc, line, cpu, {}, tokens);
        // A token the offset lies in, else one that ends right there.
        bool any = false;
        for (const Token& t : tokens) {
            if (offset >= t.offset && offset < t.offset + t.length) {
                found = t;
                return true;
            }
            if (offset == t.offset + t.length) {
                found = t;
                any = true;
            }
        }
        return any;
    }
    return false;
}

std::string value_text(std::int16_t value)
{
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
std::int16_t constant_value(std::string_view text, Cpu cpu)
{
    char term[LINE_SIZE];
    const std::size_t n = std::min(text.size(), sizeof term - 1);
    std::memcpy(term, text.data(), n);
    term[n] = '\0';
    const Term t = scan_term(term);
    if (t.kind == TermKind::CHARACTER && cpu == Cpu::HC11 && t.value > 0x7F)
        return static_cast<std::int16_t>(t.value - 0x100);
    return t.value;
}

json markdown(const std::string& text) { return {{"contents", {{"kind", "markdown"}, {"value", text}}}}; }

}  // namespace

json on_hover(Server& server, const json& params)
{
    OpenDoc& doc = document_of(server, params);
    const Program program = program_for(server, doc);
    const std::size_t offset = doc.doc.offset(need_position(params, "position"));
    Token t{};
    if (!token_at(doc, program.cpu, offset, t))
        return nullptr;
    const std::string_view text = std::string_view(doc.doc.text()).substr(t.offset, t.length);
    json answer;
    if (t.type == T_KEYWORD || t.type == T_MACRO) {
        const OpEntry* row = find_mnemonic(program.cpu, text);
        if (row == nullptr)
            return nullptr;
        answer = markdown(describe_mnemonic(program.cpu, *row));
    } else if (t.type == T_NUMBER || (t.type == T_STRING && !text.empty() && text[0] == '\'')) {
        answer = markdown("`" + std::string(text) + "` = " + value_text(constant_value(text, program.cpu)));
    } else {
        return nullptr;
    }
    answer["range"] = range_json(doc.doc.position(t.offset), doc.doc.position(t.offset + t.length));
    return answer;
}

json on_completion(Server& server, const json& params)
{
    OpenDoc& doc = document_of(server, params);
    const Program program = program_for(server, doc);
    json items = json::array();
    constexpr int KEYWORD = 14;
    const auto add = [&](const OpEntry& row) {
        items.push_back({{"label", row.mnemonic}, {"kind", KEYWORD}, {"detail", describe_mnemonic(program.cpu, row)}});
    };
    for (const OpEntry& row : opcode_table(program.cpu))
        add(row);
    for (const OpEntry& row : pseudo)
        add(row);
    return {{"isIncomplete", false}, {"items", std::move(items)}};
}

json on_semantic_tokens(Server& server, const json& params)
{
    OpenDoc& doc = document_of(server, params);
    const Program program = program_for(server, doc);
    const auto tokens = source_tokens(doc.doc, program.cpu, code_labels_of(doc.doc, program.cpu));
    return {{"data", encode_tokens(doc.doc, tokens)}};
}
