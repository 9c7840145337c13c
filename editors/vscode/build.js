// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// Bundles the client and the language client library into one file, so that
// the .vsix carries no node_modules. vscode is the editor's own module.
const esbuild = require('esbuild');
const path = require('path');

try {
    esbuild.buildSync({
        entryPoints: [path.join(__dirname, 'extension.js')],
        outfile: path.join(__dirname, 'dist', 'extension.js'),
        bundle: true,
        platform: 'node',
        format: 'cjs',
        // The Node.js of VS Code 1.82, the oldest the manifest allows.
        target: 'node18',
        external: ['vscode'],
        minify: true,
        logLevel: 'warning',
    });
} catch {
    // esbuild has printed the errors.
    process.exit(1);
}
