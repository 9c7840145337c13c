# SPDX-License-Identifier: GPL-3.0-or-later
"""S-records for the tools around the assemblers: the cross-check, the fuzz
corpus check and the benchmark read object files through this module.

Our object files hold S1 records of 1 to 32 data bytes, each on its own line
in upper-case hex, none running past address FFFF, then the trailer
S9030000FC; a run with errors in pass 1 leaves the file empty.
"""

TRAILER = 'S9030000FC'
MAX_DATA = 32

# Address bytes of each record type.
ADDRESS_SIZE = {'0': 2, '1': 2, '2': 3, '3': 4, '5': 2, '6': 3, '7': 4, '8': 3, '9': 2}
HEX = frozenset('0123456789ABCDEF')


def checksum(body):
    """Ones' complement of the low byte of the sum of count, address and data."""
    return ~sum(body) & 0xFF


def parse(line):
    """(type, address, data) of one record line without its line end, when its
    hex is upper case and its count and checksum agree; None otherwise."""
    kind = line[1:2]
    if line[:1] != 'S' or kind not in ADDRESS_SIZE or len(line) % 2 or not set(line[2:]) <= HEX:
        return None
    body = bytes.fromhex(line[2:])
    size = ADDRESS_SIZE[kind]
    if len(body) < size + 2 or body[0] != len(body) - 1 or checksum(body[:-1]) != body[-1]:
        return None
    return kind, int.from_bytes(body[1:1 + size], 'big'), body[1 + size:-1]


def format_record(kind, address, data):
    """One record line, without its line end."""
    body = bytes([ADDRESS_SIZE[kind] + len(data) + 1]) + address.to_bytes(ADDRESS_SIZE[kind], 'big') + bytes(data)
    return 'S' + kind + body.hex().upper() + '%02X' % checksum(body)


def object_faults(text):
    """What breaks the form of one of our object files, given its whole text:
    a list of messages, empty when the file is well formed."""
    if text == '':
        return []
    lines = text.split('\n')
    if lines.pop() != '':
        return ['last line has no line end']
    if lines[-1] != TRAILER:
        return ['the last record is %r, not the trailer %s' % (lines[-1][:80], TRAILER)]
    faults = []
    for n, line in enumerate(lines[:-1], 1):
        record = parse(line)
        if record is None or record[0] != '1' or not 1 <= len(record[2]) <= MAX_DATA:
            faults.append('line %d is not an S1 record of 1 to %d data bytes: %r' % (n, MAX_DATA, line[:80]))
        elif record[1] + len(record[2]) > 0x10000:
            faults.append('line %d runs past address FFFF: %s' % (n, line))
    return faults


def object_records(text):
    """The (address, data) of each S1 record of a well-formed object file, in
    file order; raises ValueError naming the first fault otherwise."""
    faults = object_faults(text)
    if faults:
        raise ValueError(faults[0])
    return [parse(line)[1:] for line in text.split('\n')[:-2]]


def image(path):
    """Address -> byte for the S1 records of any S-record file, ours or a
    peer's (other records ignored); raises ValueError on a malformed S1
    record."""
    memory = {}
    with open(path) as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip('\r\n')
            if not line.startswith('S1'):
                continue
            record = parse(line)
            if record is None:
                raise ValueError('%s:%d: malformed record %r' % (path, n, line[:80]))
            for k, b in enumerate(record[2]):
                memory[(record[1] + k) & 0xFFFF] = b
    return memory
