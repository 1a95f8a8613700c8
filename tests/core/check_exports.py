#!/usr/bin/env python3
"""Checks that each applet library exports exactly the applet interface.

Usage: check_exports.py --nm <nm> <library>...
       check_exports.py --pe-machine {i386,x86_64} <dll>...

The SDK runtime resolves the interface by name; anything else the library
exported could interpose on the host's or the runtime's own symbols.

A Linux library is read through nm's list of its dynamic symbols. A Windows
DLL is read directly: its export table must name exactly the interface, each
name plain (no calling-convention decoration), each a function of the DLL
(no data, no forwarder, nothing exported by ordinal alone); the DLL must be
built for the given machine and import nothing but the system's libraries
and the two platform libraries (the language runtime is linked in, and the
SDK runtime is loaded by name, never imported).
"""
import argparse
import struct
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



# What a DLL may import: the system's own libraries and the platform libraries
# the applets link (names compared without regard to case, as Windows does).
PE_IMPORTS = {"kernel32.dll", "msvcrt.dll", "hapsvc.dll", "qvex_hw.dll"}
PE_MACHINES = {"i386": 0x14C, "x86_64": 0x8664}
IMAGE_FILE_DLL = 0x2000
IMAGE_SCN_MEM_EXECUTE = 0x20000000


class PeImage:
    """The parts of a PE file the check reads: header, sections, exports, imports."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        if self.data[:2] != b"MZ":
            raise ValueError("not a PE file (no MZ header)")
        pe = self.u32(0x3C)
        if self.data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file (no PE signature)")
        self.machine, sections, _, _, _, optional_size, self.characteristics = struct.unpack_from(
            "<HHIIIHH", self.data, pe + 4)
        optional = pe + 24
        magic = self.u16(optional)
        if magic == 0x10B:
            directories = optional + 96
        elif magic == 0x20B:
            directories = optional + 112
        else:
            raise ValueError(f"unknown optional header magic {magic:#x}")
        self.count_of_directories = self.u32(directories - 4)
        self.directories = directories
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            entry = table + 40 * i
            virtual_size, address, raw_size, raw_pointer = struct.unpack_from(
                "<IIII", self.data, entry + 8)
            flags = self.u32(entry + 36)
            self.sections.append((address, max(virtual_size, raw_size), raw_pointer, flags))

    def u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def directory(self, index):
        """(RVA, size) of a data directory, (0, 0) when absent."""
        if index >= self.count_of_directories:
            return 0, 0
        return struct.unpack_from("<II", self.data, self.directories + 8 * index)

    def section_of(self, rva):
        for address, size, raw_pointer, flags in self.sections:
            if address <= rva < address + size:
                return address, raw_pointer, flags
        raise ValueError(f"RVA {rva:#x} lies in no section")

    def offset(self, rva):
        address, raw_pointer, _ = self.section_of(rva)
        return raw_pointer + rva - address

    def text(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("latin-1")

    def exports(self):
        """(name -> RVA of the named entry, count of entries in the address table)."""
        rva, size = self.directory(0)
        if rva == 0:
            return {}, 0, (0, 0)
        d = self.offset(rva)
        base, functions, names, functions_rva, names_rva, ordinals_rva = struct.unpack_from(
            "<IIIIII", self.data, d + 16)
        table = [self.u32(self.offset(functions_rva) + 4 * i) for i in range(functions)]
        named = {}
        for i in range(names):
            name = self.text(self.u32(self.offset(names_rva) + 4 * i))
            index = self.u16(self.offset(ordinals_rva) + 2 * i)
            named[name] = table[index]
        used = sum(1 for entry in table if entry != 0)
        return named, used, (rva, rva + size)

    def imports(self):
        rva, _ = self.directory(1)
        libraries = []
        if rva == 0:
            return libraries
        entry = self.offset(rva)
        while True:
            fields = struct.unpack_from("<IIIII", self.data, entry)
            if not any(fields):
                return libraries
            libraries.append(self.text(fields[3]))
            entry += 20


def pe_problems_of(machine, library):
    try:
        image = PeImage(library)
        named, used, export_range = image.exports()
        imports = image.imports()
    except (OSError, ValueError, struct.error) as error:
        return [f"cannot read: {error}"]
    problems = []
    if image.machine != PE_MACHINES[machine]:
        problems.append(f"built for machine {image.machine:#x}, not {machine}")
    if not image.characteristics & IMAGE_FILE_DLL:
        problems.append("not a DLL")
    for name in sorted(INTERFACE - named.keys()):
        problems.append(f"missing export {name}")
    for name in sorted(named.keys() - INTERFACE):
        problems.append(f"unexpected export {name}")
    if used != len(named):
        problems.append(f"{used - len(named)} entries exported by ordinal alone")
    for name in sorted(INTERFACE & named.keys()):
        rva = named[name]
        if export_range[0] <= rva < export_range[1]:
            problems.append(f"export {name} is forwarded to another library")
        elif not image.section_of(rva)[2] & IMAGE_SCN_MEM_EXECUTE:
            problems.append(f"export {name} is not a function")
    for imported in imports:
        if imported.lower() not in PE_IMPORTS:
            problems.append(f"imports {imported}")
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    form = parser.add_mutually_exclusive_group(required=True)
    form.add_argument("--nm", help="nm of the build, for Linux libraries")
    form.add_argument("--pe-machine", choices=sorted(PE_MACHINES),
                      help="the machine Windows DLLs are built for")
    parser.add_argument("libraries", nargs="+")
    args = parser.parse_args(argv[1:])
    failed = False
    for library in args.libraries:
        if args.nm:
            problems = problems_of(args.nm, library)
        else:
            problems = pe_problems_of(args.pe_machine, library)
        for problem in problems:
            print(f"{library}: {problem}")
            failed = True
    if not failed:
        print(f"{len(args.libraries)} libraries export exactly the {len(INTERFACE)} functions")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
