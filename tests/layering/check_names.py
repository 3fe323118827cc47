#!/usr/bin/env python3
"""Fails when a C++ name mixes scripts: a Han character and a Latin letter
in one identifier (m_暂停, k朗读). Strings and comments do not count.
  check_names.py --allowed <list> <folder>...
Files on the list (one path a line, from the repository's top) are left out
until their names are put right; an entry that no longer mixes fails too,
so the list only shrinks."""

import argparse
import pathlib
import re
import sys

_HAN = re.compile('[\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff]')
_LATIN = re.compile('[A-Za-z]')
_NAME = re.compile('[A-Za-z_0-9\u0080-\U0010ffff]+')
# What is not code: comments, raw strings, strings and characters.
_NOT_CODE = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def mixed_names(source):
    """(line, name) of every name in `source` that mixes scripts."""
    # Blanked rather than dropped, so that line numbers still hold.
    code = _NOT_CODE.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), source)
    found = []
    for number, line in enumerate(code.split('\n'), 1):
        for name in _NAME.findall(line):
            if _HAN.search(name) and _LATIN.search(name):
                found.append((number, name))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--allowed', type=pathlib.Path, required=True)
    parser.add_argument('--top', type=pathlib.Path, required=True)
    parser.add_argument('folders', nargs='+')
    args = parser.parse_args()
    allowed = set()
    for line in args.allowed.read_text(encoding='utf-8').splitlines():
        line = line.strip()
        if line and not line.startswith('#'):
            allowed.add(line)

    faults = []
    mixing = set()
    count = 0
    for folder in args.folders:
        for path in sorted((args.top / folder).rglob('*')):
            if path.suffix not in ('.h', '.cpp'):
                continue
            count += 1
            name = path.relative_to(args.top).as_posix()
            found = mixed_names(path.read_text(encoding='utf-8'))
            if found:
                mixing.add(name)
            if name not in allowed:
                faults += [f'{name}:{line}: {mixed} mixes Chinese and Latin letters' for line, mixed in found]
    for name in sorted(allowed - mixing):
        faults.append(f'{args.allowed.name}: {name} mixes no names (any more): take it off the list')
    if faults:
        print('\n'.join(faults))
        return 1
    print(f'Names: {count} files checked, none mixes scripts')
    return 0


if __name__ == '__main__':
    sys.exit(main())
