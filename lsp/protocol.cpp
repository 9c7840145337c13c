// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/protocol.h"

#include <algorithm>
#include <limits>

const json* member(const json& j, const char* key)
{
    if (!j.is_object())
        return nullptr;
    const auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

const json& need_object(const json& j, const char* key)
{
    const json* m = member(j, key);
    if (m == nullptr || !m->is_object())
        throw RequestError(INVALID_PARAMS, std::string("'") + key + "' must be an object");
    return *m;
}

std::string need_string(const json& j, const char* key)
{
    const json* m = member(j, key);
    if (m == nullptr || !m->is_string())
        throw RequestError(INVALID_PARAMS, std::string("'") + key + "' must be a string");
    return m->get<std::string>();
}

namespace {

std::size_t need_count(const json& j, const char* key)
{
    const json* m = member(j, key);
    if (m == nullptr || !m->is_number_unsigned())
        throw RequestError(INVALID_PARAMS, std::string("'") + key + "' must be a whole number, at least 0");
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(m->get<std::uint64_t>(), std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

Position need_position(const json& j, const char* key)
{
    const json& p = need_object(j, key);
    return {need_count(p, "line"), need_count(p, "character")};
}

Lines need_lines(const json& j)
{
    const json& range = need_object(j, "range");
    const Position from = need_position(range, "start");
    const Position to = need_position(range, "end");
    const std::size_t last = to.line > from.line && to.character == 0 ? to.line - 1 : to.line;
    return {from.line, std::max(from.line, last)};
}

json position_json(Position p) { return {{"line", p.line}, {"character", p.character}}; }

json range_json(Position from, Position to) { return {{"start", position_json(from)}, {"end", position_json(to)}}; }

std::string message_text(const json& message) { return message.dump(-1, ' ', false, json::error_handler_t::replace); }

json response(const json& id, json result) { return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}; }

json error_response(const json& id, int code, const std::string& message)
{
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

json notification(const char* method, json params)
{
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}
