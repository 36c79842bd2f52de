#!/usr/bin/env python3
"""Writes a KdTqB parameter set (first ROM version, Full mode, capacity code 2)
whose values are the definition file's defaults, with names for the first P
registers, as the console saves it.

  sampleset.py <KdTqB01-A1.cpf> <set file>
"""
import csv
import sys

lines = open(sys.argv[1], encoding='cp932', newline='').read().split('\r\n')
values = []
for n in range(500):
    f = next(csv.reader([lines[2 + n]]))
    try:
        values.append(round(float(f[4]) * 10 ** int(f[5])))
    except ValueError:
        values.append(0)
out = ['[info]', 'Machine=1', 'Apply=1', 'CMode1=0', 'CMode2=0', 'Cap1=2', 'ROM=0']
for block in (1, 2):
    out.append('[Parameter%d]' % block)
    out += ['%d=%d' % (n, v) for n, v in enumerate(values)]
out.append('[P_INFO]')
out += ['0=Line speed', '1=Tension reference', '2=Dancer position']
open(sys.argv[2], 'w', encoding='cp932', newline='').write('\r\n'.join(out) + '\r\n')
