#!/usr/bin/env python3
"""start-order.py [--add] CALLGRIND-OUT PROGRAM MAP LINKER-SCRIPT: writes into
the linker script, between its two marker lines, the sections of each
function the program ran in CALLGRIND-OUT (a callgrind dump with
--dump-instr=yes --compress-pos=no --compress-strings=no), found by address
in the link MAP; with --add, beside those listed already, as for a second
build whose compiler inlined otherwise."""

import bisect
import re
import subprocess
import sys

BEGIN = "/* The functions a start runs (scripts/start-order.sh): */"
END = "/* End of the functions a start runs. */"


def executed(dump, program):
    """The program's functions by name, each with the addresses it ran; the
    addresses of code of no known object come too, and only those inside
    the program's sections count."""
    runs = {}
    in_program = False
    function = None
    for line in open(dump, errors="replace"):
        if line.startswith("ob="):
            # Code run before valgrind reads the program's symbols (static
            # initialisers' callees) has no object.
            in_program = line[3:].strip() in (program, "???")
        elif line.startswith("fn="):
            function = line[3:].strip()
        elif in_program and function and line.startswith("0x"):
            runs.setdefault(function, []).append(int(line.split()[0], 16))
    return runs


def symbols(program):
    table = {}
    listing = subprocess.run(["nm", "--defined-only", program], capture_output=True, text=True,
                             check=True).stdout
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in "tTwW":
            table.setdefault(fields[2], int(fields[0], 16))
    return table


def input_sections(link_map):
    """Each code input section: (start, end, name)."""
    sections = []
    lines = open(link_map).read().split("\n")
    for i, line in enumerate(lines):
        match = re.match(r"^ (\.text\S*)(?:\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+\S+)?\s*$", line)
        if not match:
            continue
        if match.group(2) is None:
            follow = re.match(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+\S+", lines[i + 1])
            if not follow:
                continue
            start, size = int(follow.group(1), 16), int(follow.group(2), 16)
        else:
            start, size = int(match.group(2), 16), int(match.group(3), 16)
        if start and size:
            sections.append((start, start + size, match.group(1)))
    sections.sort()
    return sections


def main():
    add = sys.argv[1:2] == ["--add"]
    dump, program, link_map, script = sys.argv[1 + add:5 + add]
    runs = executed(dump, program)
    table = symbols(program)
    # Where valgrind loaded the program: a function's first address against its own.
    offsets = [min(addresses) - table[name] for name, addresses in runs.items() if name in table]
    if not offsets:
        sys.exit("start-order: no function of the program in the dump")
    base = max(set(offsets), key=offsets.count)
    sections = input_sections(link_map)
    starts = [start for start, _, _ in sections]
    names = set()
    for function, addresses in runs.items():
        # A few come as the program's own addresses, not where it was loaded.
        own = function in table and min(addresses) == table[function]
        offset = 0 if own else base
        for address in addresses:
            i = bisect.bisect_right(starts, address - offset) - 1
            if i >= 0 and address - offset < sections[i][1]:
                names.add(sections[i][2])
    # Whole-file .text and the static initialisers are no one function's.
    names = {name for name in names if name != ".text" and not name.startswith(".text.startup")}
    text = open(script).read()
    head, rest = text.split(BEGIN + "\n", 1)
    listed, tail = rest.split(END, 1)
    if add:
        names |= set(re.findall(r"\*\((\S+)\)", listed))
    names = sorted(names)
    indent = re.search(r"([ \t]*)$", head).group(1)
    body = "".join(f"{indent}*({name})\n" for name in names)
    open(script, "w").write(head + BEGIN + "\n" + body + indent + END + tail)
    print(f"start-order: {len(names)} functions")


if __name__ == "__main__":
    main()
