// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/server.h"

#include <algorithm>
#include <cstdlib>

#include "lsp/tokens.h"
#include "lsp/uri.h"

namespace {

json on_shutdown(Server& server, const json&)
{
    server.phase = Phase::shut_down;
    return nullptr;
}

void on_exit(Server& server, const json&)
{
    server.exit_status = server.phase == Phase::shut_down ? 0 : 1;
    server.phase = Phase::exited;
}

// A client that can watch files for the server is asked to report changes
// of program files; others are covered by their modification times.
void on_initialized(Server& server, const json&)
{
    if (!server.watch_program_files)
        return;
    const json watcher = {{"globPattern", "**/.asm6801"}};
    send_message(server, {{"jsonrpc", "2.0"},
                          {"id", "watch-program-files"},
                          {"method", "client/registerCapability"},
                          {"params",
                           {{"registrations", json::array({{{"id", "program-files"},
                                                            {"method", "workspace/didChangeWatchedFiles"},
                                                            {"registerOptions", {{"watchers", {watcher}}}}}})}}}});
}

struct Method {
    std::string_view name;
    json (*request)(Server&, const json&);
    void (*notify)(Server&, const json&);
    std::string (*written)(Server&, const json&) = nullptr;  // a request answered in JSON text
};

// clang-format off
// method                                  request             notification   written
constexpr Method methods[] = {
    {"asm6801/cycles",                     on_cycles,          nullptr},
    {"exit",                               nullptr,            on_exit},
    {"initialize",                         on_initialize,      nullptr},
    {"initialized",                        nullptr,            on_initialized},
    {"shutdown",                           on_shutdown,        nullptr},
    {"textDocument/codeAction",            on_code_action,     nullptr},
    {"textDocument/codeLens",              nullptr,            nullptr,       on_code_lens},
    {"textDocument/completion",            on_completion,      nullptr},
    {"textDocument/definition",            on_definition,      nullptr},
    {"textDocument/didChange",             nullptr,            on_did_change},
    {"textDocument/didClose",              nullptr,            on_did_close},
    {"textDocument/didOpen",               nullptr,            on_did_open},
    {"textDocument/didSave",               nullptr,            on_did_save},
    {"textDocument/documentHighlight",     on_document_highlight, nullptr},
    {"textDocument/documentSymbol",        nullptr,            nullptr,       on_document_symbol},
    {"textDocument/foldingRange",          on_folding_range,   nullptr},
    {"textDocument/formatting",            on_formatting,      nullptr},
    {"textDocument/hover",                 on_hover,           nullptr},
    {"textDocument/inlayHint",             nullptr,            nullptr,       on_inlay_hint},
    {"textDocument/prepareRename",         on_prepare_rename,  nullptr},
    {"textDocument/rangeFormatting",       on_range_formatting, nullptr},
    {"textDocument/references",            nullptr,            nullptr,       on_references},
    {"textDocument/rename",                on_rename,          nullptr},
    {"textDocument/semanticTokens/full",   nullptr,            nullptr,       on_semantic_tokens},
    {"workspace/didChangeConfiguration",   nullptr,            on_configuration},
    {"workspace/didChangeWatchedFiles",    nullptr,            on_watched_files},
    {"workspace/symbol",                   on_workspace_symbol, nullptr},
};
// clang-format on
static_assert(std::is_sorted(std::begin(methods), std::end(methods),
                             [](const Method& a, const Method& b) { return a.name < b.name; }),
              "the methods are bisected: rows ascend by name");

const Method* find_method(std::string_view name)
{
    const auto at = std::lower_bound(std::begin(methods), std::end(methods), name,
                                     [](const Method& m, std::string_view n) { return m.name < n; });
    return at != std::end(methods) && at->name == name ? at : nullptr;
}

void answer_error(Server& server, const json& id, int code, const std::string& message)
{
    send_message(server, error_response(id, code, message));
}

void run_request(Server& server, const json& id, const Method* method, std::string_view name, const json& params)
{
    if (server.phase == Phase::starting && name != "initialize")
        return answer_error(server, id, SERVER_NOT_INITIALIZED, "the server is not initialized yet");
    if (server.phase == Phase::shut_down)
        return answer_error(server, id, INVALID_REQUEST, "the server is shut down");
    if (server.phase == Phase::running && name == "initialize")
        return answer_error(server, id, INVALID_REQUEST, "the server is initialized already");
    if (method == nullptr || (method->request == nullptr && method->written == nullptr))
        return answer_error(server, id, METHOD_NOT_FOUND, "no method " + std::string(name));
    try {
        if (method->written != nullptr)
            return server.send(frame("{\"jsonrpc\":\"2.0\",\"id\":" + message_text(id) +
                                     ",\"result\":" + method->written(server, params) + "}"));
        send_message(server, response(id, method->request(server, params)));
    } catch (const RequestError& e) {
        answer_error(server, id, e.code, e.what());
    } catch (const json::exception& e) {
        answer_error(server, id, INVALID_PARAMS, e.what());
    }
}

void run_notification(Server& server, const Method* method, std::string_view name, const json& params)
{
    if (method == nullptr || method->notify == nullptr)
        return;
    // Before initialize only exit counts, after shutdown too.
    if (name != "exit" && server.phase != Phase::running)
        return;
    try {
        method->notify(server, params);
    } catch (const std::exception& e) {
        log_message(server, 1, std::string(name) + ": " + e.what());
    }
}

bool valid_id(const json& id) { return id.is_string() || id.is_number_integer(); }

void on_message(Server& server, const json& message)
{
    const json* method = member(message, "method");
    const json* id = member(message, "id");
    if (!message.is_object() || member(message, "jsonrpc") == nullptr || *member(message, "jsonrpc") != "2.0")
        return answer_error(server, id != nullptr && valid_id(*id) ? *id : json(nullptr), INVALID_REQUEST,
                            "not a JSON-RPC 2.0 message");
    if (method == nullptr) {
        // A response to a request of ours: nothing waits for one.
        if (id != nullptr && (member(message, "result") != nullptr || member(message, "error") != nullptr))
            return;
        return answer_error(server, id != nullptr && valid_id(*id) ? *id : json(nullptr), INVALID_REQUEST,
                            "a message needs a method");
    }
    // "params": null is no params: some clients send shutdown and exit so.
    const json* params = member(message, "params");
    if (params != nullptr && params->is_null())
        params = nullptr;
    static const json none = json::object();
    const json& p = params != nullptr ? *params : none;
    const bool bad = !method->is_string() || (params != nullptr && !params->is_object() && !params->is_array());
    if (id != nullptr) {
        if (bad || !valid_id(*id))
            return answer_error(server, valid_id(*id) ? *id : json(nullptr), INVALID_REQUEST,
                                "a request needs a string method, an id and structured params");
        const std::string name = method->get<std::string>();
        return run_request(server, *id, find_method(name), name, p);
    }
    if (bad)
        return log_message(server, 1, "a notification with a bad method or params was dropped");
    const std::string name = method->get<std::string>();
    run_notification(server, find_method(name), name, p);
}

// What the client can do that changes what the server sends.
void read_capabilities(Server& server, const json& caps)
{
    const auto on = [](const json* j, std::initializer_list<const char*> path) {
        for (const char* key : path)
            j = j != nullptr ? member(*j, key) : nullptr;
        return j != nullptr && *j == true;
    };
    server.watch_program_files = on(&caps, {"workspace", "didChangeWatchedFiles", "dynamicRegistration"});
    server.inlay_refresh = on(&caps, {"workspace", "inlayHint", "refreshSupport"});
    server.document_changes = on(&caps, {"workspace", "workspaceEdit", "documentChanges"});
    server.related_information = on(&caps, {"textDocument", "publishDiagnostics", "relatedInformation"});
}

}  // namespace

void send_message(Server& server, const json& message) { server.send(frame(message_text(message))); }

void log_message(Server& server, int type, const std::string& text)
{
    send_message(server, notification("window/logMessage", {{"type", type}, {"message", text}}));
}

void on_framed(Server& server, Framed event, std::string& body)
{
    switch (event) {
    case Framed::none: return;
    case Framed::bad_header: return log_message(server, 1, "a header without a valid Content-Length was skipped");
    case Framed::too_large: return answer_error(server, nullptr, INVALID_REQUEST, "a message above 64 MiB was dropped");
    case Framed::too_deep:
        return answer_error(server, nullptr, INVALID_REQUEST, "a message nested deeper than 256 levels was dropped");
    case Framed::message: break;
    }
    const json message = json::parse(body, nullptr, false);
    // A large body's storage goes back before the message is handled: an
    // opened file's text would be held once more while it is assembled.
    if (body.capacity() > (1u << 20))
        std::string().swap(body);
    if (message.is_discarded())
        return answer_error(server, nullptr, PARSE_ERROR, "the message is no valid JSON");
    on_message(server, message);
}

void on_end_of_input(Server& server)
{
    if (server.phase != Phase::exited) {
        server.exit_status = server.phase == Phase::shut_down ? 0 : 1;
        server.phase = Phase::exited;
    }
}

json on_initialize(Server& server, const json& params)
{
    if (const json* pid = member(params, "processId"); pid != nullptr && pid->is_number_integer() &&
                                                       pid->get<std::int64_t>() > 0 &&
                                                       pid->get<std::int64_t>() < (1ll << 31))
        server.parent_pid = static_cast<long>(pid->get<std::int64_t>());
    if (const json* options = member(params, "initializationOptions")) {
        if (const json* cpu = member(*options, "cpu"); cpu != nullptr && *cpu == "hd6301")
            server.cpu = engine::Cpu::hd6301;
        read_cycle_setting(server, *options);
    }
    std::string path;
    if (const json* folders = member(params, "workspaceFolders"); folders != nullptr && folders->is_array()) {
        for (const json& folder : *folders)
            if (const json* uri = member(folder, "uri");
                uri != nullptr && uri->is_string() && uri_to_path(uri->get<std::string>(), path))
                server.roots.push_back(path);
    } else if (const json* root = member(params, "rootUri");
               root != nullptr && root->is_string() && uri_to_path(root->get<std::string>(), path)) {
        server.roots.push_back(path);
    } else if (const json* old = member(params, "rootPath");
               old != nullptr && old->is_string() && old->get<std::string>().starts_with('/')) {
        // Older clients name the workspace by its path alone.
        server.roots.push_back(normal_path(old->get<std::string>()));
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        server.home = normal_path(home);
    if (const json* caps = member(params, "capabilities"))
        read_capabilities(server, *caps);
    server.phase = Phase::running;
    json legend = {{"tokenTypes", json::array()}, {"tokenModifiers", json::array()}};
    for (const char* type : token_types)
        legend["tokenTypes"].push_back(type);
    return {
        {"capabilities",
         {{"positionEncoding", "utf-16"},
          {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
          {"hoverProvider", true},
          {"completionProvider", json::object()},
          {"definitionProvider", true},
          {"referencesProvider", true},
          {"renameProvider", {{"prepareProvider", true}}},
          {"documentSymbolProvider", true},
          {"workspaceSymbolProvider", true},
          {"semanticTokensProvider", {{"legend", legend}, {"full", true}}},
          {"inlayHintProvider", true},
          {"documentFormattingProvider", true},
          {"foldingRangeProvider", true},
          {"documentHighlightProvider", true},
          {"documentRangeFormattingProvider", true},
          {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
          {"codeLensProvider", {{"resolveProvider", false}}}}},
        {"serverInfo", {{"name", "asm6801-lsp"}, {"version", ASM6801_VERSION}}},
    };
}
