#!/usr/bin/env python3
"""The folders of the libraries include each other in one direction only;
nothing below the core reaches up into it (no include of a core header, no
name of the applet class), and the core includes no handler family's header:
it only wires the exports, start-up and the lock to what handlers/ offers.

Reads every C++ source and header below the top folders (tests, examples and
benchmarks aside), maps each quoted include of "<folder>/..." to that folder,
and fails on a cycle of the folder graph or on any of the above. Argument:
the source root.
"""

import re
import sys
from pathlib import Path

FOLDERS = ["platform", "persistence", "registry", "handlers", "info", "linescan", "core", "sim"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# The applet class and its interface, by name.
APPLET_CLASS = re.compile(r"\bFgQdxWrapper(Impl)?\b")
# A family's folder: handlers/<family>/..., or the line trigger's linescan/.
FAMILY_HEADER = re.compile(r"^(handlers/[^/]+/|linescan/)")


def main() -> int:
    root = Path(sys.argv[1])
    edges: dict[str, dict[str, str]] = {f: {} for f in FOLDERS}  # folder -> folder -> example
    faults = []
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".hpp", ".cpp", ".cc"):
                continue
            relative = path.relative_to(root).as_posix()
            text = path.read_text(encoding="utf-8", errors="replace")
            for target in INCLUDE.findall(text):
                top = target.split("/", 1)[0]
                if top == "core" and folder != "core":
                    faults.append(f"{relative} includes {target}")
                if folder == "core" and FAMILY_HEADER.match(target):
                    faults.append(f"{relative} includes the family header {target}")
                if top in edges and top != folder:
                    edges[folder].setdefault(top, f"{relative} includes {target}")
            if folder not in ("core", "sim"):
                for number, line in enumerate(text.splitlines(), 1):
                    code = line.split("//", 1)[0]
                    if APPLET_CLASS.search(code):
                        faults.append(f"{relative}:{number} names the applet class")
    # Depth-first search for a cycle.
    state: dict[str, int] = {}
    stack: list[str] = []

    def visit(node: str) -> list[str] | None:
        state[node] = 1
        stack.append(node)
        for nxt in edges[node]:
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                cycle = visit(nxt)
                if cycle:
                    return cycle
        stack.pop()
        state[node] = 2
        return None

    for folder in FOLDERS:
        if folder not in state:
            cycle = visit(folder)
            if cycle:
                faults.append("folders include each other in a circle: " + " -> ".join(cycle))
                for a, b in zip(cycle, cycle[1:]):
                    faults.append(f"  {edges[a][b]}")
                break
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
