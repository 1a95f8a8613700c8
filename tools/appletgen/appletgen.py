#!/usr/bin/env python3
"""Turns the applet descriptions in applets/ into C++ tables and images.

Commands:
  applet --applets-dir DIR --name NAME --out-dir OUT
      OUT/description.cpp: the applet's AppletDescription (core/AppletDescription.h)
      OUT/NAME.hap:        the simulated hardware-applet image of the applet
  keys --applets-dir DIR --out FILE
      FILE: the header core/DesignKey.h, one DesignKey per design-parameter
      template of all applets

Every description is checked before anything is written; a broken invariant
ends the run with status 1 and a message naming the file and the entry.
Standard library only.
"""

from __future__ import annotations

import argparse
import dataclasses
import re
import sys
import tomllib
from pathlib import Path

import behaviour as behaviour_module

SHARED = "shared"
CATALOGUE_FILE = "sdk_parameters.toml"
EVENTS_FILE = "events.toml"
ACCESS_FILE = "design_access.toml"
APPLET_FILE = "applet.toml"

SDK_ID_MIN = 90
SDK_ID_MAX = 900013
MAX_EVENTS = 64  # one bit of a 64-bit event mask each

SCANS = {"area": "ScanType::Area", "line": "ScanType::Line"}
COLOURS = {"bayer": "ColourMode::Bayer", "rgb": "ColourMode::Rgb", "gray": "ColourMode::Gray"}
ACCESS_BITS = {"read": 1, "write": 2, "readwrite": 3}
ACCESS_CPP = {1: "DesignRead", 2: "DesignWrite", 3: "DesignRead | DesignWrite"}

# Image value type of each design type code.
IMAGE_TYPES = {1: "int32", 2: "int32", 3: "int64", 4: "int64", 5: "double", 6: "string",
               4096: "int32array"}
# Register width by image type: 64-bit values take a 64-bit register.
REGISTER_BITS = {"int32": 32, "int64": 64, "double": 64, "string": 64, "int32array": 32}
REGISTER_BASE = 4096
REGISTER_STRIDE = 8

DESIGN_PREFIX = re.compile(r"^Device1_Process(\d+)_(.+)$")
BOARD_PATHS = ("AppletProperties_", "BoardStatus_")
# Camera numbers inside a design path (the trigger process names its per-camera
# units after the camera).
CAMERA_IN_PATH = re.compile(r"(CameraControl|CamTrigger|Cam)(\d+)")


class DescriptionError(Exception):
    """A description that breaks an invariant; the text names file and entry."""

    def __init__(self, path: Path | str, message: str):
        super().__init__(f"{path}: {message}")


# ---------------------------------------------------------------------------
# Reading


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


@dataclasses.dataclass(frozen=True)
class CatalogueEntry:
    id: int
    description: str | dict[str, str]  # a dict holds one text per variant


def load_catalogue(path: Path) -> dict[str, CatalogueEntry]:
    data = read_toml(path)
    params = require(path, data, "parameter", dict, "top level")
    catalogue = {}
    for name, entry in params.items():
        where = f"[parameter.{name}]"
        if not isinstance(entry, dict):
            raise DescriptionError(path, f"{where}: not a table")
        pid = require(path, entry, "id", int, where)
        if not SDK_ID_MIN <= pid <= SDK_ID_MAX:
            raise DescriptionError(
                path, f"{where}: id {pid} outside {SDK_ID_MIN} to {SDK_ID_MAX}")
        text = require(path, entry, "description", (str, dict), where)
        if isinstance(text, dict):
            for variant, t in text.items():
                if not isinstance(t, str):
                    raise DescriptionError(path, f"{where}: description.{variant} is not a text")
        catalogue[name] = CatalogueEntry(pid, text)
    return catalogue


def placeholder_regex(pattern: str, cameras: int, trigger_process: int) -> re.Pattern:
    """A design-name pattern as a regular expression for one applet."""
    camera = "(?:" + "|".join(str(c) for c in range(cameras)) + ")"
    out = []
    for part in re.split(r"(\{[a-z]\})", pattern):
        if part == "{c}":
            out.append(camera)
        elif part == "{t}":
            out.append(str(trigger_process))
        elif re.fullmatch(r"\{[a-z]\}", part):
            out.append(r"\d+")
        else:
            out.append(re.escape(part))
    return re.compile("".join(out))


@dataclasses.dataclass(frozen=True)
class AccessRule:
    access: int  # DesignAccess bits
    type_code: int
    patterns: tuple[str, ...]


def parse_access(path: Path, table: dict, where: str) -> tuple[int, int]:
    access = require(path, table, "access", str, where)
    if access not in ACCESS_BITS:
        raise DescriptionError(path, f"{where}: access '{access}' is not one of "
                               + ", ".join(ACCESS_BITS))
    type_code = require(path, table, "type", int, where)
    if type_code not in IMAGE_TYPES:
        raise DescriptionError(path, f"{where}: type code {type_code} is not one of "
                               + ", ".join(str(t) for t in IMAGE_TYPES))
    return ACCESS_BITS[access], type_code


def load_access_rules(path: Path) -> tuple[tuple[int, int], list[AccessRule]]:
    data = read_toml(path)
    default = parse_access(path, require(path, data, "default", dict, "top level"), "[default]")
    rules = []
    for i, rule in enumerate(data.get("rule", [])):
        where = f"[[rule]] {i}"
        access, type_code = parse_access(path, rule, where)
        rules.append(AccessRule(access, type_code, tuple(string_list(path, rule, "names", where))))
    return default, rules


@dataclasses.dataclass(frozen=True)
class ImageParam:
    name: str
    type: str
    value: str  # as written after the type on the image's param line


@dataclasses.dataclass
class Applet:
    name: str
    version: str
    ports: int
    trigger_process: int
    scan: str
    colour: str
    lut_in_bits: int
    sdk: list[tuple[str, int, str]]  # name, id, description
    design: list[tuple[str, int, int]]  # name, type code, access bits
    event_pairs: list[tuple[str, str]]  # design event, SDK event
    image_values: dict[str, str]  # value overrides of design-list entries
    image_extras: list[ImageParam]  # image-only parameters, after the list
    behaviour: behaviour_module.Behaviour | None = None

    @property
    def lut_length(self) -> int:
        return 1 << self.lut_in_bits


def event_name_for(name: str, port: int, trigger_process: int) -> str:
    """A name of the shared pair tables (port 0, trigger process 2) for one port."""
    if port == 1:
        name = (name.replace("Device1_Process0_", "Device1_Process1_")
                .replace("Cam0", "Cam1").replace("CAM0", "CAM1").replace("PORT_0", "PORT_1"))
    return name.replace("Device1_Process2_Trigger_", f"Device1_Process{trigger_process}_Trigger_")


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


def load_applet(applets_dir: Path, name: str) -> Applet:
    shared = applets_dir / SHARED
    catalogue = load_catalogue(shared / CATALOGUE_FILE)
    default_access, rules = load_access_rules(shared / ACCESS_FILE)
    events = read_toml(shared / EVENTS_FILE)

    path = applets_dir / name / APPLET_FILE
    data = read_toml(path)
    head = require(path, data, "applet", dict, "top level")
    if require(path, head, "name", str, "[applet]") != name:
        raise DescriptionError(path, f"[applet] name '{head['name']}' is not the folder's '{name}'")
    version = require(path, head, "version", str, "[applet]")
    ports = require(path, head, "ports", int, "[applet]")
    if ports not in (1, 2):
        raise DescriptionError(path, f"[applet] ports {ports}: 1 or 2 expected")
    trigger = require(path, head, "trigger_process", int, "[applet]")
    if trigger != ports:
        raise DescriptionError(
            path, f"[applet] trigger_process {trigger}: the process after the {ports} camera "
            f"process(es) is {ports}")
    scan = require(path, head, "scan", str, "[applet]")
    if scan not in SCANS:
        raise DescriptionError(path, f"[applet] scan '{scan}' is not one of " + ", ".join(SCANS))
    colour = require(path, head, "colour", str, "[applet]")
    if colour not in COLOURS:
        raise DescriptionError(path, f"[applet] colour '{colour}' is not one of "
                               + ", ".join(COLOURS))
    lut_in_bits = require(path, require(path, data, "lut", dict, "top level"), "in_bits", int,
                          "[lut]")
    if not 1 <= lut_in_bits <= 24:
        raise DescriptionError(path, f"[lut] in_bits {lut_in_bits} outside 1 to 24")

    sdk = read_sdk_list(path, require(path, data, "sdk", dict, "top level"), catalogue,
                        shared / CATALOGUE_FILE)
    design = read_design_list(path, require(path, data, "design", dict, "top level"), ports,
                              trigger, default_access, rules, shared / ACCESS_FILE)

    pairs = require(shared / EVENTS_FILE, events, scan, dict, "top level")
    table = require(shared / EVENTS_FILE, pairs, "pairs", list, f"[{scan}]")
    event_pairs = []
    for port in range(ports):
        for i, pair in enumerate(table):
            if (not isinstance(pair, list) or len(pair) != 2
                    or not all(isinstance(p, str) for p in pair)):
                raise DescriptionError(shared / EVENTS_FILE,
                                       f"[{scan}] pairs[{i}]: two texts expected")
            event_pairs.append((event_name_for(pair[0], port, trigger),
                                event_name_for(pair[1], port, trigger)))
    distinct_events = dict.fromkeys(d for d, _ in event_pairs)
    if len(distinct_events) > MAX_EVENTS:
        raise DescriptionError(shared / EVENTS_FILE, f"[{scan}]: {len(distinct_events)} design "
                               f"events, more than the {MAX_EVENTS} bits of an event mask")

    applet = Applet(name, version, ports, trigger, scan, colour, lut_in_bits, sdk, design,
                    event_pairs, {}, [])
    read_image_params(path, data.get("image", {}), applet)
    applet.behaviour = behaviour_module.Behaviour(
        behaviour_module.load_dispatch(DescriptionError, read_toml, shared, sdk),
        behaviour_module.load_record_starts(DescriptionError, path, data.get("record", {}), ports),
        behaviour_module.load_info(DescriptionError, read_toml, shared, path,
                                   require(path, data, "info", dict, "top level"), scan),
        behaviour_module.load_geometry(DescriptionError, path, data),
        behaviour_module.load_camera_simulator(DescriptionError, path, data))
    design_key_slots(applet, path)  # every entry must be reachable through its key
    return applet


def read_name_list(path: Path, table: dict, section: str) -> list[str]:
    """A list's names, as many as its count says and none twice."""
    names = string_list(path, table, "parameters", f"[{section}]")
    count = require(path, table, "count", int, f"[{section}]")
    if len(names) != count:
        raise DescriptionError(
            path, f"[{section}] parameters: {len(names)} names, count says {count}")
    first = {}
    for i, name in enumerate(names):
        if name in first:
            raise DescriptionError(
                path, f"[{section}] parameters[{i}] '{name}': also at index {first[name]}")
        first[name] = i
    return names


def read_sdk_list(path: Path, table: dict, catalogue: dict[str, CatalogueEntry],
                  catalogue_path: Path) -> list[tuple[str, int, str]]:
    names = read_name_list(path, table, "sdk")
    variants = string_list(path, table, "description_variants", "[sdk]")
    by_id, out = {}, []
    for i, name in enumerate(names):
        where = f"[sdk] parameters[{i}] '{name}'"
        entry = catalogue.get(name)
        if entry is None:
            raise DescriptionError(path, f"{where}: not in {catalogue_path}")
        if entry.id in by_id:
            raise DescriptionError(
                path, f"{where}: id {entry.id} is also the id of index {by_id[entry.id]} "
                f"'{names[by_id[entry.id]]}'")
        by_id[entry.id] = i
        text = entry.description
        if isinstance(text, dict):
            chosen = [v for v in variants if v in text]
            if len(chosen) != 1:
                raise DescriptionError(
                    path, f"{where}: description_variants {variants} must pick exactly one of "
                    f"its variants {sorted(text)} in {catalogue_path}")
            text = text[chosen[0]]
        out.append((name, entry.id, text))
    return out


def read_design_list(path: Path, table: dict, ports: int, trigger: int,
                     default_access: tuple[int, int], rules: list[AccessRule],
                     rules_path: Path) -> list[tuple[str, int, int]]:
    names = read_name_list(path, table, "design")
    compiled = [(rule, [(p, placeholder_regex(p, ports, trigger)) for p in rule.patterns])
                for rule in rules]
    out = []
    for i, name in enumerate(names):
        where = f"[design] parameters[{i}] '{name}'"
        m = DESIGN_PREFIX.match(name)
        if not m or int(m.group(1)) > trigger:
            raise DescriptionError(
                path, f"{where}: does not start with Device1_Process<n>_, n at most {trigger}")
        matches = [(rule, p) for rule, regexes in compiled for p, rx in regexes
                   if rx.fullmatch(name)]
        if len(matches) > 1:
            raise DescriptionError(
                path, f"{where}: matched by several access patterns of {rules_path}: "
                + ", ".join(p for _, p in matches))
        access, type_code = (matches[0][0].access, matches[0][0].type_code) if matches \
            else default_access
        out.append((name, type_code, access))
    return out


def read_image_params(path: Path, image: dict, applet: Applet) -> None:
    """[[image.param]]: start values of design-list entries and image-only parameters."""
    if not isinstance(image, dict) or not isinstance(image.get("param", []), list):
        raise DescriptionError(path, "[image]: a table holding [[image.param]] tables expected")
    listed = {name: IMAGE_TYPES[code] for name, code, _ in applet.design}
    seen = set()
    for i, param in enumerate(image.get("param", [])):
        where = f"[[image.param]] {i}"
        if not isinstance(param, dict):
            raise DescriptionError(path, f"{where}: not a table")
        name = require(path, param, "name", str, where)
        where += f" '{name}'"
        if name in seen:
            raise DescriptionError(path, f"{where}: given twice")
        seen.add(name)
        given_type = param.get("type")
        if name in listed:
            image_type = listed[name]
            if given_type is not None and given_type != image_type:
                raise DescriptionError(
                    path, f"{where}: type '{given_type}', the design list makes it '{image_type}'")
            applet.image_values[name] = image_value(path, where, image_type,
                                                    require(path, param, "value", object, where))
            continue
        if not DESIGN_PREFIX.match(name):
            raise DescriptionError(path, f"{where}: does not start with Device1_Process<n>_")
        image_type = require(path, param, "type", str, where)
        if image_type not in REGISTER_BITS:
            raise DescriptionError(path, f"{where}: type '{image_type}' is not one of "
                                   + ", ".join(REGISTER_BITS))
        value = image_value(path, where, image_type, require(path, param, "value", object, where))
        if image_type == "int32array":
            length = require(path, param, "length", int, where)
            if length < 1:
                raise DescriptionError(path, f"{where}: length {length} below 1")
            value = f"{length} {value}"
        applet.image_extras.append(ImageParam(name, image_type, value))


def applet_names(applets_dir: Path) -> list[str]:
    return sorted(p.parent.name for p in applets_dir.glob(f"*/{APPLET_FILE}")
                  if p.parent.name != SHARED)


# ---------------------------------------------------------------------------
# Design keys


def design_key_template(name: str, trigger_process: int) -> str:
    """The port-independent form of a design-parameter name.

    Camera processes become {c} and the trigger process {t}; inside the
    trigger process the camera numbers of "Cam<d>", "CamTrigger<d>" and
    "CameraControl<d>" become {c} too. Board parameters stay on process 0.
    """
    m = DESIGN_PREFIX.match(name)
    process, path = int(m.group(1)), m.group(2)
    if process == 0 and path.startswith(BOARD_PATHS):
        return name
    path = CAMERA_IN_PATH.sub(r"\1{c}", path)
    marker = "{t}" if process == trigger_process else "{c}"
    return f"Device1_Process{marker}_{path}"


def instantiate(template: str, port: int, trigger_process: int) -> str:
    return template.replace("{c}", str(port)).replace("{t}", str(trigger_process))


def enumerator_name(template: str) -> str:
    path = template.split("_", 2)[2].replace("{c}", "").replace("{t}", "")
    parts = []
    for part in path.split("_"):
        part = part.replace("Hysteresis", "Hyst")
        if part.isupper():
            part = part[0] + part[1:].lower()
        parts.append(part[:1].upper() + part[1:])
    return "".join(parts)


def design_keys(templates, path: Path | str) -> dict[str, str]:
    """Enumerator name to template, sorted by name; refuses two templates on one name."""
    keys: dict[str, str] = {}
    for template in templates:
        key = enumerator_name(template)
        if keys.get(key, template) != template:
            raise DescriptionError(
                path, f"design key {key} would stand for both '{keys[key]}' and '{template}'")
        keys[key] = template
    return dict(sorted(keys.items()))


def design_key_slots(applet: Applet, path: Path | str) -> dict[str, tuple[int, int]]:
    """For each key of the applet, the list index of its name on port 0 and port 1 (-1: none)."""
    index = {name: i for i, (name, _, _) in enumerate(applet.design)}
    keys = design_keys((design_key_template(n, applet.trigger_process) for n, _, _ in applet.design),
                       path)
    slots, reached = {}, set()
    for key, template in keys.items():
        slot = tuple(index.get(instantiate(template, port, applet.trigger_process), -1)
                     if port < applet.ports else -1 for port in (0, 1))
        reached.update(slot)
        slots[key] = slot
    for i, (name, _, _) in enumerate(applet.design):
        if i not in reached:
            raise DescriptionError(
                path, f"[design] parameters[{i}] '{name}': no port reaches it through its design "
                f"key {enumerator_name(design_key_template(name, applet.trigger_process))}")
    return slots


# ---------------------------------------------------------------------------
# Output


def render_image(applet: Applet) -> str:
    lines = ["QVEXHAP 1", f"# generated from applets/{applet.name}", f"applet {applet.name}"]
    registers = []
    for position, (name, type_code, access) in enumerate(applet.design):
        image_type = IMAGE_TYPES[type_code]
        value = applet.image_values.get(name)
        if value is None:
            value = {"double": "0.0", "string": ""}.get(image_type, "0")
        if image_type == "int32array":
            value = f"{applet.lut_length} {value}"
        lines.append(f"param {name} {image_type} {value}")
        registers.append(f"register {name} {REGISTER_BASE + REGISTER_STRIDE * position} "
                         f"{REGISTER_BITS[image_type]} {1 if access & 2 else 0}")
    lines += [f"param {p.name} {p.type} {p.value}" for p in applet.image_extras]
    lines += registers
    lines += [f"event {name} 0" for name in dict.fromkeys(d for d, _ in applet.event_pairs)]
    return "\n".join(lines) + "\n"


def cpp_string(text: str, encoding: str = "utf-8") -> str:
    """A C++ literal of the text's bytes in the encoding."""
    out = []
    for byte in text.encode(encoding):
        ch = chr(byte)
        if ch in '"\\':
            out.append("\\" + ch)
        elif 0x20 <= byte < 0x7F:
            out.append(ch)
        else:
            out.append(f"\\{byte:03o}")
    return '"' + "".join(out) + '"'


def render_description(applet: Applet, image: bytes) -> str:
    sdk = "\n".join(f"    {{{cpp_string(n)}, {i}, {cpp_string(d)}}},  // {k}"
                    for k, (n, i, d) in enumerate(applet.sdk))
    design = "\n".join(f"    {{{cpp_string(n)}, {t}, {ACCESS_CPP[a]}}},  // {k}"
                       for k, (n, t, a) in enumerate(applet.design))
    events = "\n".join(f"    {{{cpp_string(d)}, {cpp_string(s)}}},"
                       for d, s in applet.event_pairs)
    slots = "\n".join(
        f"    slots[static_cast<std::size_t>(DesignKey::{key})] = DesignKeySlot{{{{{p0}, {p1}}}}};"
        for key, (p0, p1) in design_key_slots(applet, applet.name).items())
    icon = behaviour_module.render_icon(applet.name, applet.scan, applet.colour)
    image_rows = "\n".join(
        "    " + " ".join(f"0x{b:02x}," for b in image[i:i + 16]) for i in range(0, len(image), 16))
    return f"""\
// Generated by tools/appletgen/appletgen.py from applets/{applet.name}/{APPLET_FILE}
// and applets/{SHARED}/; edit those, not this file.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/AppletDescription.h"
#include "handlers/Handlers.h"

namespace qvex::applet {{
namespace {{

constexpr SdkParameterDef sdkParameters[] = {{
{sdk}
}};

constexpr DesignParameterDef designParameters[] = {{
{design}
}};

constexpr EventPairDef eventPairs[] = {{
{events}
}};

constexpr std::array<DesignKeySlot, designKeyCount> designKeySlots = [] {{
    std::array<DesignKeySlot, designKeyCount> slots{{}};
    for (auto& slot : slots) {{
        slot = DesignKeySlot{{{{-1, -1}}}};
    }}
{slots}
    return slots;
}}();

constexpr std::uint8_t image[] = {{
{image_rows}
}};

{behaviour_module.render_tables(applet.behaviour, icon, cpp_string)}
constexpr AppletDescription description{{
    {cpp_string(applet.name)},
    {cpp_string(applet.version)},
    {applet.ports},
    {applet.trigger_process},
    {SCANS[applet.scan]},
    {COLOURS[applet.colour]},
    sdkParameters,
    designParameters,
    eventPairs,
    designKeySlots,
    image,
{behaviour_module.render_fields(applet.behaviour, applet.lut_length, cpp_string)}
}};

}}  // namespace

const AppletDescription& appletDescription() {{ return description; }}

}}  // namespace qvex::applet
"""


def render_keys_header(keys: dict[str, str]) -> str:
    enumerators = "\n".join(f"    {key},  // {template}" for key, template in keys.items())
    templates = "\n".join(f"    {cpp_string(template)}," for template in keys.values())
    return f"""\
// Generated by tools/appletgen/appletgen.py from the design-parameter lists in
// applets/; edit those, not this file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qvex::applet {{

// A design parameter named without its port, so that code shared by all
// ports and applets can ask for "this port's Buffer_0_XLength": each applet's
// designKeys table gives the list index for port 0 and port 1. In the
// templates {{c}} is the port's camera (process, or number inside the trigger
// process) and {{t}} the trigger process; board parameters stay on process 0.
enum class DesignKey : std::uint16_t {{
{enumerators}
}};

inline constexpr std::size_t designKeyCount = {len(keys)};

inline constexpr std::array<const char*, designKeyCount> designKeyTemplates = {{
{templates}
}};

constexpr const char* designKeyTemplate(DesignKey key) {{
    return designKeyTemplates[static_cast<std::size_t>(key)];
}}

}}  // namespace qvex::applet
"""


def write_if_changed(path: Path, content: bytes) -> None:
    """Leaves an unchanged file alone, so that what is built from it is not rebuilt."""
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.exists() and path.read_bytes() == content:
        return
    path.write_bytes(content)


def command_applet(args) -> None:
    applet = load_applet(args.applets_dir, args.name)
    image = render_image(applet).encode("utf-8")
    write_if_changed(args.out_dir / f"{applet.name}.hap", image)
    write_if_changed(args.out_dir / "description.cpp",
                     render_description(applet, image).encode("utf-8"))


def command_keys(args) -> None:
    names = applet_names(args.applets_dir)
    if not names:
        raise DescriptionError(args.applets_dir, f"no */{APPLET_FILE}")
    templates = []
    for name in names:
        applet = load_applet(args.applets_dir, name)
        templates += [design_key_template(n, applet.trigger_process) for n, _, _ in applet.design]
    keys = design_keys(dict.fromkeys(templates), args.applets_dir)
    write_if_changed(args.out, render_keys_header(keys).encode("utf-8"))
    write_if_changed(args.out.parent / "SdkId.h", render_sdk_ids(args.applets_dir).encode("utf-8"))


def render_sdk_ids(applets_dir: Path) -> str:
    """The id of every SDK name: a name has one id in every applet, so handler
    code names the id once for all of them."""
    shared = applets_dir / SHARED
    ids = {name: entry.id for name, entry in load_catalogue(shared / CATALOGUE_FILE).items()}
    for name, entry in read_toml(shared / behaviour_module.DISPATCH_FILE).get("parameter",
                                                                               {}).items():
        if "id" in entry:
            ids[name] = entry["id"]
    lines = "\n".join(f"inline constexpr std::int32_t {name} = {pid};"
                      for name, pid in sorted(ids.items()))
    return f"""\
// Generated by tools/appletgen/appletgen.py from applets/{SHARED}/; edit those,
// not this file.
#pragma once

#include <cstdint>

namespace qvex::sdk {{

{lines}

}}  // namespace qvex::sdk
"""


def run_commands(program: str, doc: str, commands: list, argv: list[str] | None) -> int:
    """Runs one of a generator's commands, each given as (name, help, run,
    [(option, type), ...]); a broken description ends with its message."""
    parser = argparse.ArgumentParser(description=doc.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    for name, help_text, run, options in commands:
        command = sub.add_parser(name, help=help_text)
        for option, kind in options:
            command.add_argument(option, type=kind, required=True)
        command.set_defaults(run=run)
    args = parser.parse_args(argv)
    try:
        args.run(args)
    except DescriptionError as e:
        print(f"{program}: error: {e}", file=sys.stderr)
        return 1
    return 0


def main(argv: list[str] | None = None) -> int:
    return run_commands("appletgen", __doc__, [
        ("applet", "description.cpp and image of one applet", command_applet,
         [("--applets-dir", Path), ("--name", str), ("--out-dir", Path)]),
        ("keys", "the DesignKey and SdkId headers of all applets", command_keys,
         [("--applets-dir", Path), ("--out", Path)]),
    ], argv)


if __name__ == "__main__":
    sys.exit(main())
