// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// What the extension's settings mean: the server to start, the CPU of a
// program that no .asm6801 file names, and the file extensions that the
// user adds to the language. Each function takes get(key), the reader of
// the "asm6801" section, so that it runs without VS Code.
const path = require('path');

const LANGUAGE = 'asm6801';
const CPUS = ['68hc11', 'hd6301'];
// The list of a folder's programs and the listings are no sources, even
// when a user adds their extensions.
const REFUSED = ['.asm6801', '.lst'];

// A bare name is looked up on PATH; a relative path with a folder in it
// belongs to the workspace, as a tool path in a project's settings does.
function serverCommand(get, workspaceFolder) {
    const value = get('server.path');
    const command = typeof value === 'string' && value.trim() !== '' ? value.trim() : 'asm6801-lsp';
    if (workspaceFolder && !path.isAbsolute(command) && command.includes('/')) {
        return path.join(workspaceFolder, command);
    }
    return command;
}

function initializationOptions(get) {
    const cpu = get('cpu');
    return { cpu: CPUS.includes(cpu) ? cpu : CPUS[0], cycleHints: get('cycleHints') !== false };
}

// Extensions as ".a11": one dot, then no dot, slash or blank.
function extraExtensions(get) {
    const value = get('fileExtensions');
    if (!Array.isArray(value)) {
        return [];
    }
    return value
        .filter(ext => typeof ext === 'string' && /^\.[^./\\\s]+$/.test(ext))
        .map(ext => ext.toLowerCase())
        .filter(ext => !REFUSED.includes(ext));
}

// Case-insensitive, as VS Code matches the extensions a language declares.
function claims(get, fileName) {
    const base = path.basename(fileName).toLowerCase();
    if (REFUSED.some(ext => base.endsWith(ext))) {
        return false;
    }
    return extraExtensions(get).some(ext => base.length > ext.length && base.endsWith(ext));
}

module.exports = { LANGUAGE, CPUS, serverCommand, initializationOptions, extraExtensions, claims };
