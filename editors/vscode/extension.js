// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The client of asm6801-lsp: started once a source of the language is open,
// started again when its path or the default CPU changes, and stopped with
// the window. Files of the extensions added in the settings are given the
// language as they open.
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');
const settings = require('./settings');

let client = null;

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
        // The server reads each folder's .asm6801 again when told it changed.
        synchronize: { fileEvents: vscode.workspace.createFileSystemWatcher('**/.asm6801') },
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
    context.subscriptions.push(
        vscode.workspace.onDidOpenTextDocument(opened),
        vscode.workspace.onDidChangeConfiguration(configurationChanged));
    vscode.workspace.textDocuments.forEach(opened);
}

function deactivate() {
    return stopClient();
}

module.exports = { activate, deactivate };
