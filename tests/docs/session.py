#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a shell session shown in a Markdown file and compares each output.

    session.py FILE HEADING BINARY_DIR

The session is the first ``` block after the line "## HEADING". A line that
starts with "$ " is a command; the lines up to the next command are what it
prints, standard output and standard error together. "$ cat NAME" for a file
that does not exist yet creates it with the text shown. The commands run
with bash in a fresh directory, BINARY_DIR first on PATH.
"""
import difflib
import os
import subprocess
import sys
import tempfile
import time


def session(path, heading):
    lines = open(path, encoding="utf-8").read().split("\n")
    start = lines.index("## " + heading)
    first = next(i for i in range(start, len(lines)) if lines[i].startswith("```"))
    last = next(i for i in range(first + 1, len(lines)) if lines[i].startswith("```"))
    steps = []
    for line in lines[first + 1:last]:
        if line.startswith("$ "):
            steps.append((line[2:], []))
        elif steps:
            steps[-1][1].append(line)
    return steps


def main():
    path, heading, bindir = sys.argv[1:4]
    env = dict(os.environ, PATH=os.path.abspath(bindir) + os.pathsep + os.environ["PATH"], LC_ALL="C")
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for command, shown in session(path, heading):
            expected = "".join(line + "\n" for line in shown)
            words = command.split()
            if len(words) == 2 and words[0] == "cat" and not os.path.exists(os.path.join(work, words[1])):
                with open(os.path.join(work, words[1]), "w", encoding="utf-8") as f:
                    f.write(expected)
                continue
            # A moment apart, as typed: file times have a coarse clock, and make
            # must see a file edited after a build as newer than the build.
            time.sleep(0.02)
            run = subprocess.run(["bash", "-c", command], cwd=work, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True)
            if run.stdout != expected:
                failures += 1
                print(f"FAIL: {path}, session '{heading}': $ {command}")
                sys.stdout.writelines(difflib.unified_diff(expected.splitlines(True), run.stdout.splitlines(True),
                                                           "shown", "printed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
