#!/usr/bin/env python3
"""Every file a test writes lies in a folder of its own: CTest runs many test
programs, and every instance of a parameterised test, at once, so a fixed
name in the machine's one temporary folder is a file two tests share.

Fails when a test source (below tests/ and bench/, whose smoke runs are tests
too) names the shared temporary folder: GoogleTest's TempDir(), the standard
library's temp_directory_path(), the system's GetTempPath or Python's
gettempdir(). The support library's TempDir, which makes a new folder for each
use, and the fuzz targets' work paths, named by the process id, are where
that folder may be named; they must name it, as a check that the pattern
still finds what it looks for. Argument: the source root.
"""

import re
import sys
from pathlib import Path

SCANNED = ["tests", "bench"]
CHECKS = "tests/layout/"
CPP_SOURCES = {".h", ".hpp", ".cpp", ".cc", ".c"}
# Where a name must be made unique from the shared folder, and is.
ALLOWED = ["tests/support/TempDir.cpp", "tests/fuzz/FuzzSupport.h"]
SHARED_FOLDER = re.compile(r"\btesting::TempDir\b|\btemp_directory_path\b|\bGetTempPath\w*"
                           r"|\bgettempdir\b")
# A line's code without its comment.
COMMENT = {".py": re.compile(r"#.*")} | {suffix: re.compile(r"//.*") for suffix in CPP_SOURCES}


def main() -> int:
    root = Path(sys.argv[1])
    faults = []
    seen_allowed = set()
    for top in SCANNED:
        for path in sorted((root / top).rglob("*")):
            relative = path.relative_to(root).as_posix()
            # The checks of the tree name what they look for.
            if not path.is_file() or path.suffix not in COMMENT or relative.startswith(CHECKS):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                if not SHARED_FOLDER.search(COMMENT[path.suffix].sub("", line)):
                    continue
                if relative in ALLOWED:
                    seen_allowed.add(relative)
                elif not relative.startswith("tests/support/"):
                    faults.append(f"{relative}:{number} names the shared temporary folder; "
                                  "use a folder of its own (qvex::test::TempDir)")
    for relative in ALLOWED:
        if relative not in seen_allowed:
            faults.append(f"{relative} no longer names the temporary folder: the check looks "
                          "for the wrong names, or the list of allowed files is stale")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
