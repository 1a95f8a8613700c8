"""Start values of an applet's simulated design image: the entries the
applets share (applets/shared/image.toml), then the applet's own
[[image.param]] tables.

An entry whose name is in the applet's design list gives that entry's start
value; any other is an image-only parameter, written after the list in the
order the entries come. Imports checks.py and design.py.
"""

from __future__ import annotations

import dataclasses
from pathlib import Path

from checks import APPLET_WORDS, DescriptionError, check_when, meets, read_toml, require
from design import DESIGN_PREFIX, REGISTER_BITS

IMAGE_FILE = "image.toml"
CAMERA = "{c}"
PARAM_KEYS = {"name", "value", "type", "length"}


@dataclasses.dataclass(frozen=True)
class ImageParam:
    name: str
    type: str
    value: str  # as written after the type on the image's param line


@dataclasses.dataclass(frozen=True)
class Entry:
    """A param table as written; its name may hold {c}."""
    table: dict
    when: tuple[str, ...]
    where: str


@dataclasses.dataclass(frozen=True)
class Group:
    """Entries in image order; with {c} in their names, the group stands for
    each camera's process in turn, whole."""
    entries: tuple[Entry, ...]
    each_camera: bool


def read_entry(path: Path, table, where: str, keys: set[str]) -> Entry:
    if not isinstance(table, dict):
        raise DescriptionError(path, f"{where}: not a table")
    unknown = set(table) - keys
    if unknown:
        raise DescriptionError(path, f"{where}: unknown keys {sorted(unknown)}")
    where += f" '{require(path, table, 'name', str, where)}'"
    return Entry(table, check_when(path, table, where, APPLET_WORDS), where)


def make_group(path: Path, entries: list[Entry], where: str) -> Group:
    each_camera = any(CAMERA in e.table["name"] for e in entries)
    if each_camera and not all(CAMERA in e.table["name"] for e in entries):
        raise DescriptionError(path, f"{where}: a group with {CAMERA} in a name repeats for each "
                               f"camera; every name of it holds {CAMERA}")
    return Group(tuple(entries), each_camera)


def load_shared_groups(path: Path) -> list[Group]:
    data = read_toml(path)
    if set(data) != {"group"} or not isinstance(data["group"], list):
        raise DescriptionError(path, "top level: [[group]] tables expected")
    groups = []
    for i, group in enumerate(data["group"]):
        where = f"[[group]] {i}"
        if not isinstance(group, dict) or set(group) != {"params"}:
            raise DescriptionError(path, f"{where}: holds 'params' only")
        params = require(path, group, "params", list, where)
        groups.append(make_group(path, [read_entry(path, p, f"{where} params[{j}]",
                                                   PARAM_KEYS | {"when"})
                                        for j, p in enumerate(params)], where))
    return groups


def applet_groups(path: Path, image) -> list[Group]:
    """[[image.param]]: each table its own group (repeated for each camera with {c})."""
    if not isinstance(image, dict) or set(image) - {"param"} \
            or not isinstance(image.get("param", []), list):
        raise DescriptionError(path, "[image]: a table holding [[image.param]] tables expected")
    return [make_group(path, [read_entry(path, p, f"[[image.param]] {i}", PARAM_KEYS)],
                       f"[[image.param]] {i}")
            for i, p in enumerate(image.get("param", []))]


def image_value(path: Path, where: str, image_type: str, value) -> str:
    """The value text of a param line, checked against its type."""
    if image_type in ("int32", "int64", "int32array"):
        bits = 64 if image_type == "int64" else 32
        if isinstance(value, bool) or not isinstance(value, int) \
                or not -(1 << (bits - 1)) <= value < (1 << (bits - 1)):
            raise DescriptionError(path, f"{where}: value {value!r} is not a {bits}-bit integer")
        return str(value)
    if image_type == "double":
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            raise DescriptionError(path, f"{where}: value {value!r} is not a number")
        return repr(float(value))
    if not isinstance(value, str) or "\n" in value or "\r" in value:
        raise DescriptionError(path, f"{where}: value {value!r} is not a one-line text")
    return value


def image_params(sources: list[tuple[Path, list[Group]]], listed: dict[str, str], ports: int,
                 words: frozenset[str]) -> tuple[dict[str, str], list[ImageParam]]:
    """The start values of design-list entries (listed: name to image type) and
    the image-only parameters in order, from each file's groups in turn."""
    values: dict[str, str] = {}
    extras: list[ImageParam] = []
    seen: set[str] = set()
    for path, groups in sources:
        for group in groups:
            for camera in range(ports) if group.each_camera else (None,):
                for entry in group.entries:
                    if not meets(entry.when, words):
                        continue
                    name = entry.table["name"]
                    if camera is not None:
                        name = name.replace(CAMERA, str(camera))
                    where = entry.where if camera is None else f"{entry.where} as '{name}'"
                    if name in seen:
                        raise DescriptionError(path, f"{where}: given twice")
                    seen.add(name)
                    param = image_param(path, where, entry.table, name, listed.get(name))
                    if param is None:
                        values[name] = image_value(path, where, listed[name],
                                                   require(path, entry.table, "value", object,
                                                           where))
                    else:
                        extras.append(param)
    return values, extras


def image_param(path: Path, where: str, table: dict, name: str,
                listed_type: str | None) -> ImageParam | None:
    """An image-only parameter; None for a design-list entry (listed_type)."""
    given_type = table.get("type")
    if listed_type is not None:
        if given_type is not None and given_type != listed_type:
            raise DescriptionError(
                path, f"{where}: type '{given_type}', the design list makes it '{listed_type}'")
        return None
    if not DESIGN_PREFIX.match(name):
        raise DescriptionError(path, f"{where}: does not start with Device1_Process<n>_")
    image_type = require(path, table, "type", str, where)
    if image_type not in REGISTER_BITS:
        raise DescriptionError(path, f"{where}: type '{image_type}' is not one of "
                               + ", ".join(REGISTER_BITS))
    value = image_value(path, where, image_type, require(path, table, "value", object, where))
    if image_type == "int32array":
        length = require(path, table, "length", int, where)
        if length < 1:
            raise DescriptionError(path, f"{where}: length {length} below 1")
        value = f"{length} {value}"
    return ImageParam(name, image_type, value)
