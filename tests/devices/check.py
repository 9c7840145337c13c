#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The parts' register maps as the build writes them (one include file per
part, from the one table) against the manufacturers' register summaries,
and each include file assembled by asm6801 as a program's first file.

    check.py BUILD_DIR
"""
import os
import re
import subprocess
import sys
import tempfile

# Address and name of every register, from the register summaries:
# M68HC11RM rev 3 appendix "Register and Control Bit Assignments" and the
# MC68HC11A8, E9 and F1 technical data "Register Map"; the HD6301V1 data
# sheet's "Internal Register Area" (the HD6303R's table 4 leaves out ports
# 3 and 4) and the HD6301X0/HD6303X data sheets' table of the same name.
HC11_COMMON = ('100B CFORC 100C OC1M 100D OC1D 100E TCNT 1010 TIC1 1012 TIC2 1014 TIC3 1016 TOC1 1018 TOC2 '
               '101A TOC3 101C TOC4 1020 TCTL1 1021 TCTL2 1022 TMSK1 1023 TFLG1 1024 TMSK2 1025 TFLG2 '
               '1026 PACTL 1027 PACNT 1028 SPCR 1029 SPSR 102A SPDR 102B BAUD 102C SCCR1 102D SCCR2 '
               '102E SCSR 102F SCDR 1030 ADCTL 1031 ADR1 1032 ADR2 1033 ADR3 1034 ADR4 1039 OPTION '
               '103A COPRST 103B PPROG 103C HPRIO 103D INIT 103E TEST1 103F CONFIG')
HC11_PORTS = '1000 PORTA 1002 PIOC 1003 PORTC 1004 PORTB 1005 PORTCL 1007 DDRC 1008 PORTD 1009 DDRD 100A PORTE'
HC11A = HC11_PORTS + ' 101E TOC5 ' + HC11_COMMON
HC11E = HC11_PORTS + ' 101E TI4O5 1035 BPROT ' + HC11_COMMON
HC11F = ('1000 PORTA 1001 DDRA 1002 PORTG 1003 DDRG 1004 PORTB 1005 PORTF 1006 PORTC 1007 DDRC 1008 PORTD '
         '1009 DDRD 100A PORTE 101E TI4O5 1035 BPROT 1038 OPT2 105C CSSTRH 105D CSCTL 105E CSGADR 105F CSGSIZ '
         + HC11_COMMON)
HD6301_SCI = '0008 TCSR 0009 FRC 000B OCR 000D ICR 0010 RMCR 0011 TRCSR 0012 RDR 0013 TDR 0014 RAMCR'
HD6303R = '0000 P1DDR 0001 P2DDR 0002 PORT1 0003 PORT2 ' + HD6301_SCI
HD6301V1 = HD6303R + ' 0004 P3DDR 0005 P4DDR 0006 PORT3 0007 PORT4 000F P3CSR'
HD6301X = ('0001 P2DDR 0002 PORT1 0003 PORT2 0004 P3DDR 0005 P4DDR 0006 PORT3 0007 PORT4 0008 TCSR1 0009 FRC '
           '000B OCR1 000D ICR 000F TCSR2 0010 RMCR 0011 TRCSR1 0012 RDR 0013 TDR 0014 RP5CR 0015 PORT5 '
           '0016 P6DDR 0017 PORT6 0018 PORT7 0019 OCR2 001B TCSR3 001C TCONR 001D T2CNT')
# The HD6303X has no single-chip mode: ports 1, 3, 4 and 7 are its bus.
HD6303X = ('0001 P2DDR 0003 PORT2 0008 TCSR1 0009 FRC 000B OCR1 000D ICR 000F TCSR2 0010 RMCR 0011 TRCSR1 '
           '0012 RDR 0013 TDR 0014 RP5CR 0015 PORT5 0016 P6DDR 0017 PORT6 0019 OCR2 001B TCSR3 001C TCONR '
           '001D T2CNT')
PARTS = {'68hc11a1': HC11A, '68hc11a8': HC11A, '68hc11e1': HC11E, '68hc11e9': HC11E, '68hc11f1': HC11F,
         'hd6301v1': HD6301V1, 'hd6303r': HD6303R, 'hd6301x0': HD6301X, 'hd6303x': HD6303X}

LINE = re.compile(r'(\w+) +equ +\$([0-9A-F]{4}) +; (\S.*)')


def summary(text):
    words = text.split()
    return {int(words[i], 16): words[i + 1] for i in range(0, len(words), 2)}


def main():
    build = sys.argv[1]
    faults = []
    with tempfile.TemporaryDirectory() as work:
        program = os.path.join(work, 'use.asm')
        for part, expected in sorted(PARTS.items()):
            path = os.path.join(build, 'share', 'asm6801', 'devices', part + '.inc')
            with open(path) as f:
                lines = f.read().splitlines()
            found = {}
            for line in lines[1:]:
                m = LINE.fullmatch(line)
                if not m:
                    faults.append('%s: not an equ with its full name: %r' % (part, line))
                    continue
                found[int(m[2], 16)] = m[1]
            want = summary(expected)
            for a in sorted(set(want) | set(found)):
                if want.get(a) != found.get(a):
                    faults.append('%s: $%04X is %s in the data sheet, %s in the table' % (part, a, want.get(a), found.get(a)))
            # Every register used once, by name, after the include file.
            cpu = 'hd6301' if part.startswith('hd') else '68hc11'
            with open(program, 'w') as f:
                f.write('        org  $E000\n' + ''.join('        ldaa %s\n' % n for n in found.values()))
            p = subprocess.run([os.path.join(build, 'asm6801'), '-m', cpu, '-Werror', '-o', os.path.join(work, 'use.s19'),
                                path, program], capture_output=True, text=True)
            if p.returncode != 0:
                faults.append('%s: asm6801 -Werror exit %d: %s' % (part, p.returncode, p.stderr[:300]))
    for fault in faults:
        print('FAIL: ' + fault)
    if not faults:
        print('%d parts: their registers as the data sheets have them' % len(PARTS))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
