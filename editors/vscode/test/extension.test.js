// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The extension in Node.js, with stand-ins for the vscode module and the
// language client: which server it starts with which options, when, and
// which files it gives the language.
const test = require('node:test');
const assert = require('node:assert');
const Module = require('node:module');
const path = require('node:path');

// One window: its settings, open documents, listeners and messages.
function makeWindow(config, documents, failStart) {
    const w = { config, documents, listeners: {}, errors: [], clients: [], relabelled: [], requests: [] };
    w.bar = { text: '', tooltip: '', shown: false, show() { this.shown = true; }, hide() { this.shown = false; } };
    w.vscode = {
        workspace: {
            getConfiguration: section => {
                assert.strictEqual(section, 'asm6801');
                return { get: key => w.config[key] };
            },
            workspaceFolders: [{ uri: { fsPath: '/home/me/rom' } }],
            get textDocuments() { return w.documents; },
            onDidOpenTextDocument: f => { w.listeners.open = f; return {}; },
            onDidChangeConfiguration: f => { w.listeners.config = f; return {}; },
            createFileSystemWatcher: glob => ({ glob }),
        },
        languages: {
            setTextDocumentLanguage: (document, language) => {
                w.relabelled.push(`${path.basename(document.fileName)} ${language}`);
                return Promise.resolve(document);
            },
        },
        window: {
            showErrorMessage: message => { w.errors.push(message); },
            createStatusBarItem: (alignment, priority) => Object.assign(w.bar, { alignment, priority }),
            onDidChangeTextEditorSelection: f => { w.listeners.selection = f; return {}; },
        },
        StatusBarAlignment: { Left: 1, Right: 2 },
    };
    class LanguageClient {
        constructor(id, name, server, options) {
            Object.assign(this, { id, name, server, options, stopped: false });
            w.clients.push(this);
        }
        start() { return failStart ? Promise.reject(new Error('spawn ENOENT')) : Promise.resolve(); }
        stop() { this.stopped = true; return Promise.resolve(); }
        sendRequest(method, params) {
            w.requests.push({ method, params });
            return w.answer instanceof Error ? Promise.reject(w.answer) : Promise.resolve(w.answer);
        }
    }
    w.client = { LanguageClient, TransportKind: { stdio: 0 } };
    return w;
}

// A fresh copy of the extension bound to the window's stand-ins.
function load(w) {
    const original = Module._load;
    Module._load = function (request, ...rest) {
        if (request === 'vscode') return w.vscode;
        if (request === 'vscode-languageclient/node') return w.client;
        return original.call(this, request, ...rest);
    };
    try {
        const file = require.resolve('../extension.js');
        delete require.cache[file];
        const extension = require(file);
        extension.activate({ subscriptions: [] });
        return extension;
    } finally {
        Module._load = original;
    }
}

const doc = (fileName, languageId) => ({ fileName, languageId });
const settle = () => new Promise(resolve => setImmediate(resolve));

test('an open source starts asm6801-lsp on stdio with the default CPU', () => {
    const w = makeWindow({}, [doc('/home/me/rom/main.asm', 'asm6801')]);
    load(w);
    assert.strictEqual(w.clients.length, 1);
    const c = w.clients[0];
    assert.strictEqual(c.id, 'asm6801');
    assert.deepStrictEqual(c.server, { command: 'asm6801-lsp', args: [], transport: 0 });
    assert.deepStrictEqual(c.options.documentSelector, [{ scheme: 'file', language: 'asm6801' }]);
    assert.deepStrictEqual(c.options.initializationOptions, { cpu: '68hc11', cycleHints: true });
    assert.deepStrictEqual(c.options.synchronize.fileEvents, { glob: '**/.asm6801' });
    assert.strictEqual(c.options.synchronize.configurationSection, 'asm6801');
});

test('the settings name the server and the CPU', () => {
    const cases = [
        [{ 'server.path': '/opt/bin/asm6801-lsp', cpu: 'hd6301' }, '/opt/bin/asm6801-lsp', 'hd6301', true],
        [{ 'server.path': 'build/asm6801-lsp', cpu: '68hc11', cycleHints: false },
            '/home/me/rom/build/asm6801-lsp', '68hc11', false],
        [{ 'server.path': '  ', cpu: 'z80' }, 'asm6801-lsp', '68hc11', true],
    ];
    for (const [config, command, cpu, cycleHints] of cases) {
        const w = makeWindow(config, [doc('/home/me/rom/a.s01', 'asm6801')]);
        load(w);
        assert.strictEqual(w.clients[0].server.command, command);
        assert.deepStrictEqual(w.clients[0].options.initializationOptions, { cpu, cycleHints });
    }
});

test('no server until a source opens, then one for all of them', () => {
    const w = makeWindow({}, [doc('/home/me/notes.txt', 'plaintext')]);
    load(w);
    assert.strictEqual(w.clients.length, 0);
    w.listeners.open(doc('/home/me/rom/a.asm', 'asm6801'));
    w.listeners.open(doc('/home/me/rom/b.asm', 'asm6801'));
    assert.strictEqual(w.clients.length, 1);
});

test('added extensions get the language; .asm6801 and listings never', () => {
    const config = { fileExtensions: ['.A11', '.asm6801', '.lst', 'x', '.a.b', 7] };
    const w = makeWindow(config, [
        doc('/home/me/rom/boot.a11', 'plaintext'),
        doc('/home/me/rom/.asm6801', 'plaintext'),
        doc('/home/me/rom/rom.lst', 'plaintext'),
        doc('/home/me/rom/a.b', 'plaintext'),
        doc('/home/me/rom/.a11', 'plaintext'),
    ]);
    load(w);
    assert.deepStrictEqual(w.relabelled, ['boot.a11 asm6801']);
    assert.strictEqual(w.clients.length, 0);
});

test('a new CPU or server path restarts the server; other settings do not', async () => {
    const w = makeWindow({ cpu: '68hc11' }, [doc('/home/me/rom/a.asm', 'asm6801')]);
    load(w);
    const change = key => ({ affectsConfiguration: name => name === key });
    await w.listeners.config(change('asm6801.trace.server'));
    assert.strictEqual(w.clients.length, 1);
    w.config.cpu = 'hd6301';
    await w.listeners.config(change('asm6801.cpu'));
    assert.strictEqual(w.clients.length, 2);
    assert.strictEqual(w.clients[0].stopped, true);
    assert.deepStrictEqual(w.clients[1].options.initializationOptions, { cpu: 'hd6301', cycleHints: true });
    w.config['server.path'] = '/usr/local/bin/asm6801-lsp';
    await w.listeners.config(change('asm6801.server.path'));
    assert.strictEqual(w.clients.length, 3);
    assert.strictEqual(w.clients[2].server.command, '/usr/local/bin/asm6801-lsp');
});

test('a newly added extension takes effect on the open files', async () => {
    const w = makeWindow({}, [doc('/home/me/rom/boot.a11', 'plaintext')]);
    load(w);
    w.config.fileExtensions = ['.a11'];
    await w.listeners.config({ affectsConfiguration: name => name === 'asm6801.fileExtensions' });
    assert.deepStrictEqual(w.relabelled, ['boot.a11 asm6801']);
});

test('a server that cannot start is reported once, with the setting to fix', async () => {
    const w = makeWindow({ 'server.path': '/nowhere/asm6801-lsp' }, [doc('/home/me/a.asm', 'asm6801')], true);
    load(w);
    await settle();
    assert.strictEqual(w.errors.length, 1);
    assert.match(w.errors[0], /"\/nowhere\/asm6801-lsp" \(spawn ENOENT\).*asm6801\.server\.path/);
});

test('deactivation stops the server', async () => {
    const w = makeWindow({}, [doc('/home/me/a.asm', 'asm6801')]);
    const extension = load(w);
    await extension.deactivate();
    assert.strictEqual(w.clients[0].stopped, true);
});

test('the status bar shows the cycles of the selected lines', async () => {
    const source = { fileName: '/home/me/rom/a.asm', languageId: 'asm6801', uri: { toString: () => 'file:///home/me/rom/a.asm' } };
    const w = makeWindow({}, [source]);
    load(w);
    assert.strictEqual(w.bar.alignment, 2);
    const select = (document, start, end) => w.listeners.selection({
        textEditor: { document, selection: { start, end } } });
    w.answer = { cycles: 12, bytes: 7, statements: 4 };
    await select(source, { line: 2, character: 0 }, { line: 5, character: 3 });
    assert.deepStrictEqual(w.requests, [{ method: 'asm6801/cycles', params: {
        textDocument: { uri: 'file:///home/me/rom/a.asm' },
        range: { start: { line: 2, character: 0 }, end: { line: 5, character: 3 } } } }]);
    assert.deepStrictEqual([w.bar.text, w.bar.tooltip, w.bar.shown],
        ['12 cycles, 7 bytes', 'asm6801: 4 statements on the selected lines', true]);
    // An error of pass 1, and another language: nothing shown.
    w.answer = new Error('an error in pass 1 stopped the assembly: no cycles are known');
    await select(source, { line: 0, character: 0 }, { line: 0, character: 0 });
    assert.strictEqual(w.bar.shown, false);
    w.answer = { cycles: 1, bytes: 1, statements: 1 };
    await select(source, { line: 0, character: 0 }, { line: 0, character: 0 });
    await select({ fileName: '/home/me/notes.txt', languageId: 'plaintext' }, { line: 0, character: 0 },
        { line: 0, character: 0 });
    assert.strictEqual(w.bar.shown, false);
    assert.strictEqual(w.requests.length, 3);
});

test('a word is a symbol or a number as the assembler reads them', () => {
    const config = require('../language-configuration.json');
    const word = new RegExp(config.wordPattern, 'g');
    const words = text => text.match(word);
    assert.deepStrictEqual(words('loop:   ldaa abc$1+$FF,x'), ['loop', 'ldaa', 'abc$1', '$FF', 'x']);
    assert.deepStrictEqual(words(' fcb %101,@17,_a.b,10'), ['fcb', '%101', '@17', '_a.b', '10']);
    assert.strictEqual(config.comments.lineComment.comment, '*');
    assert.strictEqual(config.comments.lineComment.noIndent, true);
});
