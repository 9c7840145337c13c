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
import json, sys, zipfile
vsix, version, root = sys.argv[1:]
failures = []
with zipfile.ZipFile(vsix) as z:
    names = set(z.namelist())
    shipped = {'extension/' + f: f for f in [
        'package.json', 'language-configuration.json', 'syntaxes/asm6801.tmLanguage.json', 'icon.png']}
    shipped['extension/changelog.md'] = 'CHANGELOG.md'  # vsce lowers the name, as readme.md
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
    # The client is one bundle, which needs nothing but VS Code, and neither
    # its sources nor node_modules go beside it.
    if 'extension/dist/extension.js' in names:
        bundle = z.read('extension/dist/extension.js')
        if b'require("vscode-languageclient' in bundle or b'require("./settings' in bundle:
            failures.append('dist/extension.js is no whole bundle')
    for name in sorted(names):
        if name.startswith('extension/node_modules/') or name in ('extension/extension.js', 'extension/settings.js'):
            failures.append(f'{name} is packaged beside the bundle')
            break
    # Tests, tools and the build's files stay out.
    for name in sorted(names):
        if (name.startswith(('extension/test/', 'extension/node_modules/@vscode/vsce/',
                             'extension/node_modules/vscode-tmgrammar-test/'))
                or name.endswith(('.vsix', 'package-lock.json', 'CMakeLists.txt'))):
            failures.append(f'{name} is packaged')
    manifest = json.loads(z.read('extension/package.json'))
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
if 'onStartupFinished' in manifest['activationEvents'] or '*' in manifest['activationEvents']:
    failures.append('the extension starts with every window')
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
