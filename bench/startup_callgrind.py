#!/usr/bin/env python3
"""Instructions of one start-up pair per applet, counted by callgrind.

A pair is Std_entry with flags 0 (the defaults included) followed by
Fg_FreeGrabber, on the quiet simulated board (bench/StartupPair.cpp). Only
the program's function measuredPair is collected (--toggle-collect), after
one unmeasured pair, and the total is divided by the number of pairs.

The total splits in two: what the simulated board does when the applet
calls it (the runtime, the image service, the board access, the logging
relay: parsing the image, building its tree, keeping design values), and
the rest, which is the applet's: its own code and the C and C++ library
work it asks for (allocation, copies, the loader's look-ups). The board's
part is the inclusive cost of every call that enters a board library from
outside one.

    bench/startup_callgrind.py [--build build/default] [--pairs 3] [Applet ...]
"""

from __future__ import annotations

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

APPLETS = ["Tarvik", "Selmor", "Dunvel", "Harlox", "Pernid",
           "Quobel", "Ristan", "Velmok", "Zandor", "Fennic"]
# The simulated board's libraries (the peers of the applet).
BOARD_LIBRARIES = ("libgrablib5.so", "libhapsvc.so", "libqvex_hw.so", "libshared-log-relay.so")
BUDGET = 1_500_000


def is_board(obj: str) -> bool:
    return os.path.basename(obj).startswith(BOARD_LIBRARIES)


class Names:
    """callgrind's name compression: "(id) name" defines, "(id)" refers."""

    def __init__(self) -> None:
        self.table: dict[str, str] = {}

    def read(self, text: str) -> str:
        m = re.match(r"\((\d+)\)(?: (.*))?$", text.strip())
        if not m:
            return text.strip()
        if m.group(2) is not None:
            self.table[m.group(1)] = m.group(2)
        return self.table.get(m.group(1), "")


def split_costs(path: Path) -> tuple[int, int]:
    """The collected total and the board's part of it."""
    objects = Names()
    total = 0
    board = 0
    current_object = ""
    call_object = None  # cob of the next call, when named
    take_call_cost = False
    call_enters_board = False
    with path.open() as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("summary:") or line.startswith("totals:"):
                total = int(line.split()[1])
            elif line.startswith("ob="):
                current_object = objects.read(line[3:])
                call_object = None
            elif line.startswith("cob="):
                call_object = objects.read(line[4:])
            elif line.startswith(("fn=", "fl=", "fi=", "fe=")):
                call_object = None
            elif line.startswith("calls="):
                callee = call_object if call_object is not None else current_object
                call_enters_board = is_board(callee) and not is_board(current_object)
                take_call_cost = True
            elif take_call_cost and line and (line[0].isdigit() or line[0] in "+-*"):
                # The line after calls= holds the call's inclusive cost.
                if call_enters_board:
                    board += int(line.split()[1])
                take_call_cost = False
                call_object = None
    return total, board


def measure(binary: Path, applet: str, pairs: int, keep: Path | None) -> tuple[int, int]:
    with tempfile.TemporaryDirectory() as tmp:
        out = Path(tmp) / f"callgrind.{applet}"
        command = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                   "--toggle-collect=measuredPair", str(binary), applet, str(pairs)]
        run = subprocess.run(command, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{applet}: {' '.join(command)} failed:\n{run.stderr[-2000:]}")
        total, board = split_costs(out)
        if keep is not None:
            shutil.copy(out, keep / out.name)
    return total // pairs, board // pairs


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("applets", nargs="*", default=APPLETS)
    parser.add_argument("--build", default="build/default", type=Path,
                        help="build folder with bin/startup_pair (default: build/default)")
    parser.add_argument("--pairs", default=3, type=int, help="measured pairs per applet")
    parser.add_argument("--keep", type=Path,
                        help="folder to keep the callgrind files in, for callgrind_annotate")
    args = parser.parse_args()
    if args.pairs < 1:
        parser.error("--pairs must be at least 1")
    if shutil.which("valgrind") is None:
        sys.exit("valgrind is not installed (apt-get install valgrind)")
    binary = args.build / "bin" / "startup_pair"
    if not binary.exists():
        sys.exit(f"{binary} is missing: cmake --build --preset default --target startup_pair")
    if args.keep is not None:
        args.keep.mkdir(parents=True, exist_ok=True)

    print(f"instructions per pair (Std_entry flags 0 + Fg_FreeGrabber), {args.pairs} pairs each")
    print(f"{'applet':<8} {'applet part':>12} {'board part':>12} {'whole pair':>12}")
    over = []
    for applet in args.applets:
        total, board = measure(binary, applet, args.pairs, args.keep)
        own = total - board
        print(f"{applet:<8} {own:>12,} {board:>12,} {total:>12,}", flush=True)
        if total >= BUDGET:
            over.append(applet)
    if over:
        print(f"over {BUDGET:,} a pair: {', '.join(over)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
