#!/usr/bin/env python3
"""Asks the build tool what an unchanged build would run and fails when that
includes a generator command. Arguments: the cmake program and the build folder.
"""

import subprocess
import sys


def main() -> int:
    cmake, build = sys.argv[1], sys.argv[2]
    result = subprocess.run([cmake, "--build", build, "--", "-n"], capture_output=True, text=True)
    if result.returncode != 0:
        print(result.stdout, result.stderr)
        return 1
    generating = [line for line in result.stdout.splitlines()
                  if "Generating" in line or "appletgen" in line]
    if generating:
        print("an unchanged build would run:")
        print("\n".join(generating))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
