#!/usr/bin/env python3
"""Reads tests/support/money_texts.json, the texts a player might type into "Change Money", for
the shell's random players: with --nul it writes them NUL-terminated, leaving out those that hold
a NUL byte (a shell cannot keep one); without, it prints them byte for byte, one a line in
hexadecimal, for the check that every random player reads the same ones."""
import json
import os
import sys

FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'money_texts.json')


def part_bytes(part, where):
    """The bytes of one part of a text (the forms are described in the file's "about")."""
    if isinstance(part, str):
        if '\0' in part:
            raise ValueError(f'{where}: a NUL belongs in a "bytes" part')
        return part.encode('utf-8')
    if isinstance(part, dict) and set(part) == {'repeat', 'times'}:
        times = part['times']
        if not isinstance(times, int) or isinstance(times, bool) or not 1 <= times <= 1000000:
            raise ValueError(f'{where}: "times" wants a count from 1 to 1000000')
        return part_bytes(part['repeat'], where) * times
    if isinstance(part, dict) and set(part) == {'bytes'}:
        if not all(isinstance(b, int) and not isinstance(b, bool) and 0 <= b <= 255
                   for b in part['bytes']):
            raise ValueError(f'{where}: "bytes" wants numbers from 0 to 255')
        return bytes(part['bytes'])
    raise ValueError(f'{where}: a part is a string, a "repeat" or "bytes"')


def read_texts(path=FILE):
    """The file's texts as bytes, in order; raises ValueError, naming the text, on anything else."""
    with open(path, encoding='utf-8') as f:
        groups = json.load(f)['groups']
    texts = []
    for g in groups:
        for t in g['texts']:
            where = f'money texts, text {len(texts) + 1}'
            parts = t if isinstance(t, list) else [t]
            texts.append(b''.join(part_bytes(p, where) for p in parts))
    return texts


def main():
    out = sys.stdout.buffer
    for t in read_texts():
        if len(sys.argv) > 1 and sys.argv[1] == '--nul':
            if b'\0' not in t:
                out.write(t + b'\0')
        else:
            out.write(t.hex().encode() + b'\n')


if __name__ == '__main__':
    main()
