#!/usr/bin/env python3
"""The folders of the libraries include each other in one direction only, and
only the core's own sources include the applet class's header.

Reads every C++ source and header below the top folders (tests, examples and
benchmarks aside), maps each quoted include of "<folder>/..." to that folder,
and fails on a cycle of the folder graph or on a stray include of the applet
class. Argument: the source root.
"""

import re
import sys
from pathlib import Path

FOLDERS = ["platform", "persistence", "registry", "handlers", "info", "linescan", "core", "sim"]
APPLET_CLASS = "core/FgQdxWrapperImpl.h"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main() -> int:
    root = Path(sys.argv[1])
    edges: dict[str, dict[str, str]] = {f: {} for f in FOLDERS}  # folder -> folder -> example
    faults = []
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".hpp", ".cpp", ".cc"):
                continue
            relative = path.relative_to(root).as_posix()
            for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                top = target.split("/", 1)[0]
                if target == APPLET_CLASS and folder != "core":
                    faults.append(f"{relative} includes {APPLET_CLASS}")
                if top in edges and top != folder:
                    edges[folder].setdefault(top, f"{relative} includes {target}")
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
