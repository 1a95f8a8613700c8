#!/usr/bin/env python3
"""Checks that each applet library exports exactly the applet interface.

Usage: check_exports.py <nm> <library>...

The SDK runtime resolves the interface by name; anything else the library
exported could interpose on the host's or the runtime's own symbols.
"""
import subprocess
import sys

INTERFACE = {
    "Std_entry",
    "Fg_setParameterWithType",
    "Fg_getParameterWithType",
    "Fg_freeParameterStringWithType",
    "Fg_getNrOfParameter",
    "Fg_getParameterName",
    "Fg_getParameterId",
    "Fg_getParameterIdByName",
    "Fg_getParameterInfo",
    "Fg_getParameterInfoXML",
    "Fg_saveConfig",
    "Fg_loadConfig",
    "Fg_getAppletId",
    "Fg_getStatusEx",
    "Fg_AcquireEx",
    "Fg_stopAcquireEx",
    "Fg_getLastPicNumberEx",
    "Fg_getLastPicNumberBlockingEx",
    "Fg_FreeGrabber",
    "Fg_getLastErrorNumber",
    "Fg_AllocShading",
    "Fg_FreeShading",
    "Shad_SetSubValueLine",
    "Shad_SetMultValueLine",
    "Shad_SetFixedPatternNoiseLine",
    "Shad_GetMaxLine",
    "Shad_GetAccess",
    "Shad_FreeAccess",
    "Shad_WriteActLine",
    "Fg_getEventMask",
    "Fg_getEventName",
    "Info",
}


def defined_dynamic_symbols(nm, library):
    """Name -> symbol type letter of every defined dynamic symbol."""
    output = subprocess.run(
        [nm, "-D", "--defined-only", "--format=posix", library],
        check=True, capture_output=True, text=True).stdout
    symbols = {}
    for line in output.splitlines():
        fields = line.split()
        if len(fields) >= 2:
            symbols[fields[0]] = fields[1]
    return symbols


def problems_of(nm, library):
    symbols = defined_dynamic_symbols(nm, library)
    problems = []
    for name in sorted(INTERFACE - symbols.keys()):
        problems.append(f"missing export {name}")
    for name in sorted(symbols.keys() - INTERFACE):
        problems.append(f"unexpected export {name} ({symbols[name]})")
    for name in sorted(INTERFACE & symbols.keys()):
        if symbols[name] != "T":
            problems.append(f"export {name} is of type {symbols[name]}, not a function")
    return problems


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    nm, libraries = argv[1], argv[2:]
    failed = False
    for library in libraries:
        for problem in problems_of(nm, library):
            print(f"{library}: {problem}")
            failed = True
    if not failed:
        print(f"{len(libraries)} libraries export exactly the {len(INTERFACE)} functions")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
