// SPDX-License-Identifier: GPL-3.0-or-later
// JSON-RPC as the language server speaks it: reading the members of a
// message safely, and the shapes of its answers.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "lsp/document.h"

using json = nlohmann::json;

// The error codes of JSON-RPC and of the protocol.
enum ErrorCode : int {
    PARSE_ERROR = -32700,
    INVALID_REQUEST = -32600,
    METHOD_NOT_FOUND = -32601,
    INVALID_PARAMS = -32602,
    INTERNAL_ERROR = -32603,
    SERVER_NOT_INITIALIZED = -32002,
    REQUEST_FAILED = -32803,
};

// Thrown by a handler whose request cannot be answered as asked.
struct RequestError : std::runtime_error {
    RequestError(int code, const std::string& message) : std::runtime_error(message), code(code) {}
    int code;
};

// The member of an object, or null when j is no object or has none.
const json* member(const json& j, const char* key);
// The members a handler needs: each throws INVALID_PARAMS when it is
// missing or of another type.
const json& need_object(const json& j, const char* key);
std::string need_string(const json& j, const char* key);
Position need_position(const json& j, const char* key);

// The lines first to last that the member "range" touches: a range that
// ends at the start of a later line, as a selection of whole lines does,
// leaves that line out.
struct Lines {
    std::size_t first;
    std::size_t last;
};
Lines need_lines(const json& j);

json position_json(Position p);
json range_json(Position from, Position to);

// A message's text: invalid UTF-8 in a string is sent as U+FFFD.
std::string message_text(const json& message);
json response(const json& id, json result);
json error_response(const json& id, int code, const std::string& message);
json notification(const char* method, json params);
