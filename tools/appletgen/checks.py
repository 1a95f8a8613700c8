"""What every reader of applets/ shares: where the files lie, the error that
names a file and an entry, typed look-ups, and the `when` conditions.

The lowest module of the generator: it imports none of the others.
"""

from __future__ import annotations

import tomllib
from pathlib import Path

SHARED = "shared"
APPLET_FILE = "applet.toml"

SCANS = ("area", "line")
COLOURS = ("bayer", "rgb", "gray")
# The words a `when` condition may name: an applet holds its scan, its colour
# and, with two ports, two_cameras.
APPLET_WORDS = frozenset(SCANS + COLOURS + ("two_cameras",))


def applet_words(scan: str, colour: str, ports: int) -> frozenset[str]:
    """The words of an applet that its `when` conditions test."""
    return frozenset({scan, colour} | ({"two_cameras"} if ports == 2 else set()))


class DescriptionError(Exception):
    """A description that breaks an invariant; the text names file and entry."""

    def __init__(self, path: Path | str, message: str):
        super().__init__(f"{path}: {message}")


def read_toml(path: Path) -> dict:
    try:
        with path.open("rb") as f:
            return tomllib.load(f)
    except FileNotFoundError:
        raise DescriptionError(path, "file not found") from None
    except tomllib.TOMLDecodeError as e:
        raise DescriptionError(path, f"not valid TOML: {e}") from None


def require(path: Path, table: dict, key: str, kind: type | tuple, where: str):
    if key not in table:
        raise DescriptionError(path, f"{where}: missing key '{key}'")
    value = table[key]
    # bool is an int in Python; no field here takes a bool.
    if isinstance(value, bool) or not isinstance(value, kind):
        raise DescriptionError(path, f"{where}: '{key}' has the wrong type ({value!r})")
    return value


def string_list(path: Path, table: dict, key: str, where: str) -> list[str]:
    values = require(path, table, key, list, where)
    for i, v in enumerate(values):
        if not isinstance(v, str):
            raise DescriptionError(path, f"{where}.{key}[{i}]: not a text ({v!r})")
    return values


def latin1(path: Path, where: str, text: str) -> bytes:
    try:
        return text.encode("latin-1")
    except UnicodeEncodeError:
        raise DescriptionError(path, f"{where}: text {text!r} is not Latin-1") from None


def check_when(path: Path, entry: dict, where: str, allowed) -> tuple[str, ...]:
    when = entry.get("when", [])
    if not isinstance(when, list) or ("when" in entry and not when):
        raise DescriptionError(path, f"{where}: 'when' must be a list of words")
    for word in when:
        if word not in allowed:
            raise DescriptionError(path, f"{where}: 'when' word '{word}' is not one of "
                                   + ", ".join(sorted(allowed)))
    return tuple(when)


def meets(when: tuple[str, ...], words: frozenset[str] | set[str]) -> bool:
    """No condition, or one of its words holds."""
    return not when or any(word in words for word in when)
