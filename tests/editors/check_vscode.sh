#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The VS Code extension, as far as it runs without VS Code (which cannot be
# downloaded here): its client in Node.js with a stand-in for VS Code, its
# grammar in VS Code's TextMate engine on the annotated sources of both
# CPUs, and the .vsix that the build made: what it holds, and that it holds
# the files of the tree as they are.
#
# Usage: check_vscode.sh client|grammar|package [VSIX VERSION]
# (exit status 77, skipped, without node, without the tools that npm ci
# installs in editors/vscode, or without a .vsix, unless ASM_REQUIRE_PEERS=1)
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/require.sh"
ext=$root/editors/vscode
require_tools node

case ${1:?usage: check_vscode.sh client|grammar|package [VSIX VERSION]} in
client)
    exec node --test "$ext/test/extension.test.js"
    ;;
grammar)
    unit=$ext/node_modules/vscode-tmgrammar-test/dist/unit.js
    [ -f "$unit" ] || unavailable "vscode-tmgrammar-test is not installed (npm ci in editors/vscode)"
    cd "$ext" || exit 1
    exec node "$unit" -g syntaxes/asm6801.tmLanguage.json test/68hc11.s11 test/hd6301.s01
    ;;
package)
    vsix=${2:-}
    [ -n "$vsix" ] || unavailable "the .vsix was not built (npm ci in editors/vscode, then configure again)"
    [ -f "$vsix" ] || { echo "FAIL: $vsix is missing: build it first (cmake --build)"; exit 1; }
    require_tools python3
    exec python3 - "$vsix" "${3:?the project version}" "$root" <<'PYEOF'
import json, re, struct, subprocess, sys, tempfile, zipfile
vsix, version, root = sys.argv[1:]
failures = []
with zipfile.ZipFile(vsix) as z:
    names = set(z.namelist())
    # vsce names the changelog in lower case, as it does the readme.
    shipped = {'extension/' + f: f for f in [
        'package.json', 'language-configuration.json', 'icon.png', 'syntaxes/asm6801.tmLanguage.json']}
    shipped['extension/changelog.md'] = 'CHANGELOG.md'
    for name, source in shipped.items():
        if name not in names:
            failures.append(f'{name} is missing')
        elif z.read(name) != open(f'{root}/editors/vscode/{source}', 'rb').read():
            failures.append(f'{name} is not the file of the tree')
    if z.read('extension/LICENSE.txt') != open(f'{root}/LICENSE', 'rb').read():
        failures.append('extension/LICENSE.txt is not the licence')
    for name in ['extension/readme.md', 'extension/dist/extension.js']:
        if name not in names:
            failures.append(f'{name} is missing')
    # The bundle stands for the sources and the libraries; tests, tools and
    # the build's files stay out.
    if 'extension/dist/extension.js' in names:
        bundle = z.read('extension/dist/extension.js')
        if b'require("vscode-languageclient' in bundle or b'require("./settings' in bundle:
            failures.append('dist/extension.js is no whole bundle')
    for name in sorted(names):
        if (name.startswith(('extension/test/', 'extension/node_modules/'))
                or name in ('extension/extension.js', 'extension/settings.js', 'extension/build.js',
                            'extension/icon.py')
                or name.endswith(('.vsix', 'package-lock.json', 'CMakeLists.txt'))):
            failures.append(f'{name} is packaged')
    # Unbundled, the language client alone was 300 files.
    if len(names) > 16:
        failures.append(f'{len(names)} files in the package')
    manifest = json.loads(z.read('extension/package.json'))
    tags = re.search(r'<Tags>([^<]*)</Tags>', z.read('extension.vsixmanifest').decode()).group(1).split(',')
    icon = z.read('extension/' + manifest['icon']) if 'icon' in manifest else b''
    bundle = z.read('extension/dist/extension.js') if 'extension/dist/extension.js' in names else b''
# What VS Code loads by the manifest's names is in the package.
loaded = [manifest['main']] + [entry[key] for section, key in
          [('languages', 'configuration'), ('grammars', 'path')]
          for entry in manifest['contributes'][section]]
for name in loaded:
    if 'extension/' + name.removeprefix('./') not in names:
        failures.append(f'the manifest names {name}, which is not packaged')
if manifest['version'] != version:
    failures.append(f"the extension's version {manifest['version']} is not the project's {version}")
# .asm is every assembler's: it comes by a setting, never by the manifest.
if manifest['contributes']['languages'][0]['extensions'] != ['.s11', '.s01']:
    failures.append('the language is not that of .s11 and .s01')
events = manifest['activationEvents']
if 'onStartupFinished' in events or '*' in events or 'onLanguage:asm6801' not in events:
    failures.append(f'the extension starts on {events}, not on the language')
# The Marketplace's tags: the keywords and the language's names, none run
# together from a name with punctuation (vsce adds each alias with it
# squeezed out).
language = manifest['contributes']['languages'][0]
words = sorted(t for t in tags if not t.startswith('__'))
if words != sorted(set(manifest['keywords']) | set(language['aliases']) | {language['id']}):
    failures.append(f'the tags are {words}')
# A PNG of at least 128 by 128, as the Marketplace asks.
if icon[:8] != b'\x89PNG\r\n\x1a\n' or icon[12:16] != b'IHDR' or min(struct.unpack('>II', icon[16:24])) < 128:
    failures.append(f"the icon {manifest.get('icon')} is not a PNG of 128 by 128")
# The bundle loads with nothing from outside but VS Code's own module (and
# Node.js's), so the language client is in it.
loader = r"""
const Module = require('module');
const builtins = new Set(Module.builtinModules);
const editor = new Proxy(function () {}, { get: (t, k) => k === Symbol.toPrimitive ? () => '' : editor,
                                           apply: () => editor, construct: () => editor });
const original = Module._load;
Module._load = function (request, ...rest) {
    if (request === 'vscode') return editor;
    if (request !== process.argv[1] && !builtins.has(request.replace(/^node:/, ''))) throw new Error('the bundle requires ' + request);
    return original.call(this, request, ...rest);
};
const extension = require(process.argv[1]);
if (typeof extension.activate !== 'function' || typeof extension.deactivate !== 'function')
    throw new Error('the bundle exports no activate and deactivate');
"""
with tempfile.NamedTemporaryFile(suffix='.js') as f:
    f.write(bundle)
    f.flush()
    run = subprocess.run(['node', '-e', loader, f.name], capture_output=True, text=True)
    if run.returncode != 0:
        failures.append('dist/extension.js does not load: ' + ' '.join(
            line for line in run.stderr.splitlines() if line.startswith('Error'))[:200])
for name in ['asm6801/cycles', 'asm6801-lsp']:
    if name.encode() not in bundle:
        failures.append(f'dist/extension.js is not the client: no {name!r} in it')
for failure in failures:
    print('FAIL:', failure)
if failures:
    sys.exit(1)
print(f'{vsix}: {len(names)} files, as the tree has them')
PYEOF
    ;;
*)
    echo "check_vscode.sh: no part '$1'" >&2
    exit 2
    ;;
esac
