// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The client of asm6801-lsp: started once a source of the language is open,
// started again when its path or the default CPU changes, and stopped with
// the window. Files of the extensions added in the settings are given the
// language as they open. The status bar shows the cycles of the lines the
// selection touches.
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');
const settings = require('./settings');

let client = null;
let cycles = null;  // the status bar item

function reader() {
    const section = vscode.workspace.getConfiguration(settings.LANGUAGE);
    return key => section.get(key);
}

function workspaceFolder() {
    const folders = vscode.workspace.workspaceFolders;
    return folders && folders.length > 0 ? folders[0].uri.fsPath : undefined;
}

function startClient() {
    if (client) {
        return;
    }
    const get = reader();
    const command = settings.serverCommand(get, workspaceFolder());
    // TransportKind.stdio adds --stdio to the arguments.
    const server = { command, args: [], transport: TransportKind.stdio };
    const options = {
        documentSelector: [{ scheme: 'file', language: settings.LANGUAGE }],
        initializationOptions: settings.initializationOptions(get),
        // asm6801.cycleHints and the rest reach the server as they change.
        // The server reads each folder's .asm6801 again when told it changed,
        // and asm6801.cycleHints as it changes.
        synchronize: {
            fileEvents: vscode.workspace.createFileSystemWatcher('**/.asm6801'),
            configurationSection: settings.LANGUAGE,
        },
    };
    client = new LanguageClient(settings.LANGUAGE, 'asm6801-lsp', server, options);
    client.start().catch(err => {
        vscode.window.showErrorMessage(
            `asm6801: cannot start the language server "${command}" (${err && err.message}); ` +
            'install asm6801-lsp or set asm6801.server.path.');
    });
}

async function stopClient() {
    const running = client;
    client = null;
    if (running) {
        try {
            await running.stop();
        } catch {
            // A server that never started has nothing to stop.
        }
    }
}

// The sum over the lines of the selection, as asm6801 --cycles counts it.
async function selectionChanged(event) {
    const editor = event.textEditor;
    if (!client || !cycles || editor.document.languageId !== settings.LANGUAGE) {
        if (cycles) {
            cycles.hide();
        }
        return;
    }
    const s = editor.selection;
    const position = p => ({ line: p.line, character: p.character });
    try {
        const sum = await client.sendRequest('asm6801/cycles', {
            textDocument: { uri: editor.document.uri.toString() },
            range: { start: position(s.start), end: position(s.end) },
        });
        cycles.text = `${sum.cycles} cycles, ${sum.bytes} bytes`;
        cycles.tooltip = `asm6801: ${sum.statements} statements on the selected lines`;
        cycles.show();
    } catch {
        // An error of pass 1: no cycles are known.
        cycles.hide();
    }
}

function opened(document) {
    if (document.languageId === settings.LANGUAGE) {
        startClient();
    } else if (settings.claims(reader(), document.fileName)) {
        // The document opens again in the language, which starts the client.
        vscode.languages.setTextDocumentLanguage(document, settings.LANGUAGE).then(undefined, () => {});
    }
}

async function configurationChanged(event) {
    const affects = key => event.affectsConfiguration(`${settings.LANGUAGE}.${key}`);
    if (affects('fileExtensions')) {
        vscode.workspace.textDocuments.forEach(opened);
    }
    if (client && (affects('server.path') || affects('cpu'))) {
        await stopClient();
        startClient();
    }
}

function activate(context) {
    cycles = vscode.window.createStatusBarItem(vscode.StatusBarAlignment.Right, 100);
    context.subscriptions.push(
        cycles,
        vscode.workspace.onDidOpenTextDocument(opened),
        vscode.workspace.onDidChangeConfiguration(configurationChanged),
        vscode.window.onDidChangeTextEditorSelection(selectionChanged));
    vscode.workspace.textDocuments.forEach(opened);
}

function deactivate() {
    return stopClient();
}

module.exports = { activate, deactivate };
