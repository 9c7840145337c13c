// SPDX-License-Identifier: GPL-3.0-or-later
// The language server's state and its reading of each message: the
// lifecycle (initialize, shutdown, exit), JSON-RPC's rules for what may come
// when, and the dispatch to the handlers of each method.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lsp/analysis.h"
#include "lsp/document.h"
#include "lsp/framing.h"
#include "lsp/programs.h"
#include "lsp/protocol.h"
#include "traps/traps.h"

struct OpenDoc {
    std::string uri;
    std::string path;  // normal absolute path, empty for a URI that names no file
    Document doc;
    std::int64_t version = 0;
};

enum class Phase : std::uint8_t { starting, running, shut_down, exited };

struct Server {
    std::function<void(const std::string&)> send;  // one framed message
    Phase phase = Phase::starting;
    int exit_status = 1;
    long parent_pid = 0;                  // the client's process, 0 when not told
    engine::Cpu cpu = engine::Cpu::hc11;  // of a file that no program names
    bool related_information = false;
    bool watch_program_files = false;  // the client watches files when asked
    bool cycle_hints = true;           // asm6801.cycleHints
    bool inlay_refresh = false;        // the client asks for hints again when told
    bool document_changes = false;     // the client takes edits as documentChanges
    std::vector<std::string> roots;    // workspace folders, normal paths
    std::string home;
    std::map<std::string, OpenDoc> docs;  // by URI
    ProgramFiles program_files{roots};
    // The last assembly of each program, by program_key.
    std::map<std::string, std::unique_ptr<Assembly>> assemblies;
};

// Handles one event of the message reader; a large body is given back
// once read.
void on_framed(Server& server, Framed event, std::string& body);
// The end of the input: the status is 0 only after shutdown.
void on_end_of_input(Server& server);

void send_message(Server& server, const json& message);
void log_message(Server& server, int type, const std::string& text);

// The handlers, each in the file of its concern.
json on_initialize(Server& server, const json& params);
void on_did_open(Server& server, const json& params);
void on_did_change(Server& server, const json& params);
void on_did_close(Server& server, const json& params);
void on_did_save(Server& server, const json& params);
void on_watched_files(Server& server, const json& params);
json on_hover(Server& server, const json& params);
json on_completion(Server& server, const json& params);
std::string on_semantic_tokens(Server& server, const json& params);
json on_definition(Server& server, const json& params);
std::string on_references(Server& server, const json& params);
json on_prepare_rename(Server& server, const json& params);
json on_rename(Server& server, const json& params);
std::string on_document_symbol(Server& server, const json& params);
json on_workspace_symbol(Server& server, const json& params);
std::string on_inlay_hint(Server& server, const json& params);
std::string on_code_lens(Server& server, const json& params);
json on_cycles(Server& server, const json& params);
json on_code_action(Server& server, const json& params);
json on_formatting(Server& server, const json& params);
json on_folding_range(Server& server, const json& params);
json on_document_highlight(Server& server, const json& params);
json on_range_formatting(Server& server, const json& params);
void on_configuration(Server& server, const json& params);
void read_cycle_setting(Server& server, const json& options);

// The open document a request names; throws INVALID_PARAMS for a URI that
// is not open.
OpenDoc& document_of(Server& server, const json& params);
// The program of a document's file.
Program program_for(Server& server, const OpenDoc& doc);
std::string program_key(const Program& program);
// The last assembly of a document's program, made now if there is none.
const Assembly& assembly_for(Server& server, const OpenDoc& doc);
// The index of a document's file among its assembly's sources, -1 if none.
inline int file_of_doc(const Assembly& a, const OpenDoc& doc)
{
    return a.file_of(doc.path.empty() ? doc.uri : doc.path);
}
// The open document of a file, or null.
const OpenDoc* open_doc(const Server& server, const std::string& path);
// Publishes the diagnostics of every file of the program of doc.
void publish_program(Server& server, const OpenDoc& doc);
void publish_all(Server& server);
bool is_program_file(const std::string& path);
