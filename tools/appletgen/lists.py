"""The pieces the applets' lists are made of (applets/shared/sdk_lists.toml
and design_lists.toml): each applet names pieces in order, and its list is
their names, each piece keeping only the groups whose `when` holds for the
applet.

Imports only checks.py.
"""

from __future__ import annotations

import dataclasses
from pathlib import Path

from checks import APPLET_WORDS, DescriptionError, check_when, meets, read_toml, string_list

SDK_LISTS_FILE = "sdk_lists.toml"
DESIGN_LISTS_FILE = "design_lists.toml"


@dataclasses.dataclass(frozen=True)
class Group:
    when: tuple[str, ...]
    names: tuple[str, ...]


def load_pieces(path: Path) -> dict[str, tuple[Group, ...]]:
    data = read_toml(path)
    unknown = set(data) - {"piece"}
    if unknown or not isinstance(data.get("piece"), dict):
        raise DescriptionError(path, "top level: [piece.<name>] tables expected")
    pieces = {}
    for name, entry in data["piece"].items():
        where = f"[piece.{name}]"
        if not isinstance(entry, dict) or set(entry) not in ({"names"}, {"group"}):
            raise DescriptionError(path, f"{where}: holds either 'names' or [[group]] tables")
        raw = entry["group"] if "group" in entry else [{"names": entry["names"]}]
        groups = []
        for i, group in enumerate(raw):
            gwhere = where if "names" in entry else f"{where} group {i}"
            if not isinstance(group, dict) or set(group) - {"when", "names"}:
                raise DescriptionError(path, f"{gwhere}: holds 'names' and 'when'")
            groups.append(Group(check_when(path, group, gwhere, APPLET_WORDS),
                                tuple(string_list(path, group, "names", gwhere))))
        pieces[name] = tuple(groups)
    return pieces


def expand(path: Path, table: dict, section: str, pieces: dict[str, tuple[Group, ...]],
           pieces_path: Path, words: frozenset[str]) -> list[tuple[str, str]]:
    """The applet's list as (name, piece) pairs, from [section] pieces."""
    out = []
    for piece in string_list(path, table, "pieces", f"[{section}]"):
        if piece not in pieces:
            raise DescriptionError(path, f"[{section}] pieces: '{piece}' is no piece of "
                                   f"{pieces_path}")
        names = [name for group in pieces[piece] if meets(group.when, words)
                 for name in group.names]
        if not names:
            raise DescriptionError(path, f"[{section}] pieces: '{piece}' of {pieces_path} holds "
                                   "no name for the applet (" + ", ".join(sorted(words)) + ")")
        out += [(name, piece) for name in names]
    return out
