#!/usr/bin/env python3
"""Asks the build tool what an unchanged build would run and fails when that
includes a generator command. Arguments: the cmake program, the build folder
and its CMake generator.

Works with Ninja and Make alike: both dry-run with -n, Ninja printing each
command's comment, Make the comment's echo and the command itself. As a
control, one applet's stamp is set aside for a moment: the dry run must then
show that applet's generator exactly once, and nothing of the others, so a
dry run that shows nothing at all cannot pass for an up-to-date build.
"""

import os
import re
import subprocess
import sys
from pathlib import Path

GENERATOR_LINE = re.compile(r"Generating|Copying the image|appletgen")
CONTROL_APPLET = "Tarvik"


def dry_run_options(build: Path, generator: str) -> list[str]:
    if "Ninja" in generator:
        # A dry run of Ninja's stops at rebuilding its manifest, which the
        # build's CONFIGURE_DEPENDS globs make due every time. Named by its
        # absolute path, the manifest is not the file its rebuild rule names,
        # so Ninja goes on to the build itself.
        return ["-f", str(build.resolve() / "build.ninja"), "-n"]
    return ["-n"]


def generator_lines(cmake: str, build: Path, options: list[str]) -> list[str]:
    result = subprocess.run([cmake, "--build", str(build), "--", *options],
                            capture_output=True, text=True)
    if result.returncode != 0:
        print(result.stdout, result.stderr)
        sys.exit(1)
    return [line for line in result.stdout.splitlines() if GENERATOR_LINE.search(line)]


def main() -> int:
    cmake, build, generator = sys.argv[1], Path(sys.argv[2]), sys.argv[3]
    options = dry_run_options(build, generator)
    failures = []

    unchanged = generator_lines(cmake, build, options)
    if unchanged:
        failures.append("an unchanged build would run:\n" + "\n".join(unchanged))

    stamp = build / "generated" / CONTROL_APPLET / "applet.stamp"
    aside = stamp.with_name("applet.stamp.aside")
    os.replace(stamp, aside)
    try:
        stale = generator_lines(cmake, build, options)
    finally:
        os.replace(aside, stamp)
    counts = {comment: sum(comment in line for line in stale)
              for comment in (f"Generating the description, tables and image of {CONTROL_APPLET}",
                              f"Copying the image of {CONTROL_APPLET}")}
    others = [line for line in stale if CONTROL_APPLET not in line]
    if any(count != 1 for count in counts.values()) or others:
        failures.append(f"without {CONTROL_APPLET}'s stamp the build would not run its "
                        "generator once and nothing else:\n" + "\n".join(stale))

    if failures:
        print("\n\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
