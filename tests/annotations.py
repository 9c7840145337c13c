#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the annotations of the end-to-end sources against the listing.

    annotations.py LISTING SOURCE...

A source line may end in an annotation that says what the line assembles to:

    <statement>   ; <bytes> [<cycles>] <remark>

- <bytes>: one or more bytes, two hex digits each, separated by single blanks,
  in the order the listing shows them (all of them, continuation lines too);
- [<cycles>]: optional; the cycle count the listing's cycle field shows for
  the line (the listing must have that field, "opt c");
- <remark>: optional free text after a blank, not checked ("error: ...").

The comment is the text after the first ';' that starts the line or follows
a blank or tab. A line whose comment does not have this form (";$40", "; count from here") is not checked. Every
annotated line must appear in the listing, in source order, files in the
order given; its listing line is found by its text, which the listing repeats.
Prints one line per fault and exits 1 when there is any.
"""
import os
import re
import sys

COMMENT = re.compile(r'(?:^|[ \t]);')
ANNOTATION = re.compile(r'[ \t]*(?P<bytes>[0-9a-fA-F]{2}(?: [0-9a-fA-F]{2})*)'
                        r'(?: \[(?P<cycles>\d+)\])?(?:[ \t]+\S.*)?[ \t]*')

# Listing layout: address, six byte slots, two blanks, then the optional cycle
# field; bytes beyond the sixth follow on lines of four blanks and six slots.
HEAD = re.compile(r'([0-9a-f]{4}| {4})((?: [0-9a-f]{2}| {3}){6})  ')
CYCLES = re.compile(r'\[ ?(\d+) -\s*\d+\]  ')
MORE = re.compile(r'    ((?: [0-9a-f]{2}){1,6})$')


def read_lines(path):
    with open(path, 'rb') as f:
        return f.read().decode('latin-1').split('\n')


def annotated(paths):
    """(where, text, bytes, cycles) of every annotated source line."""
    found = []
    for path in paths:
        for n, line in enumerate(read_lines(path), 1):
            line = line.rstrip('\r')
            comment = COMMENT.search(line)
            m = comment and ANNOTATION.fullmatch(line, comment.end())
            if m:
                cycles = int(m['cycles']) if m['cycles'] else None
                found.append(('%s:%d' % (path, n), line, bytes.fromhex(m['bytes']), cycles))
    return found


def listed(lines):
    """(first line, bytes, cycles or None) of every listing line."""
    entries = []
    for line in lines:
        more = MORE.match(line)
        if more and entries:
            entries[-1][1].extend(bytes.fromhex(more[1]))
            continue
        head = HEAD.match(line)
        if head:
            cycles = CYCLES.match(line, head.end())
            entries.append((line, bytearray(bytes.fromhex(head[2])), int(cycles[1]) if cycles else None))
    return entries


def spell(bs, cycles):
    return ' '.join('%02x' % b for b in bs) + ('' if cycles is None else ' [%d]' % cycles)


def faults(listing_path, source_paths):
    entries = listed(read_lines(listing_path))
    at = 0
    found = []
    for where, text, want, want_cycles in annotated(p for p in source_paths if os.path.isfile(p) and os.access(p, os.R_OK)):
        k = next((k for k in range(at, len(entries)) if entries[k][0].endswith(text)), None)
        if k is None:
            found.append('%s: annotated line not in the listing: %s' % (where, text))
            continue
        at = k + 1
        _, got, got_cycles = entries[k]
        if bytes(got) != want or (want_cycles is not None and got_cycles != want_cycles):
            found.append('%s: annotated %s, listed %s' % (
                where, spell(want, want_cycles), spell(got, got_cycles if want_cycles is not None else None)))
    return found


def main():
    if len(sys.argv) < 2:
        sys.exit('usage: annotations.py LISTING SOURCE...')
    found = faults(sys.argv[1], sys.argv[2:])
    for fault in found:
        print(fault)
    sys.exit(1 if found else 0)


if __name__ == '__main__':
    main()
