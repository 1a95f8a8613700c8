"""Design-parameter names: the access rules of applets/shared/
design_access.toml, the image types of their type codes, and the design keys
that name a parameter without its port.

Imports only checks.py.
"""

from __future__ import annotations

import dataclasses
import re
from pathlib import Path
from typing import Protocol

from checks import DescriptionError, read_toml, require, string_list

ACCESS_FILE = "design_access.toml"
ACCESS_BITS = {"read": 1, "write": 2, "readwrite": 3}

# Image value type of each design type code.
IMAGE_TYPES = {1: "int32", 2: "int32", 3: "int64", 4: "int64", 5: "double", 6: "string",
               4096: "int32array"}
# Register width by image type: 64-bit values take a 64-bit register.
REGISTER_BITS = {"int32": 32, "int64": 64, "double": 64, "string": 64, "int32array": 32}

DESIGN_PREFIX = re.compile(r"^Device1_Process(\d+)_(.+)$")
BOARD_PATHS = ("AppletProperties_", "BoardStatus_")
# Camera numbers inside a design path (the trigger process names its per-camera
# units after the camera).
CAMERA_IN_PATH = re.compile(r"(CameraControl|CamTrigger|Cam)(\d+)")


# ---------------------------------------------------------------------------
# Design-access rules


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


class DesignList(Protocol):
    """What the design keys ask of an applet (model.Applet)."""
    design: list[tuple[str, int, int]]  # name, type code, access bits
    ports: int
    trigger_process: int


def design_key_slots(applet: DesignList, path: Path | str) -> dict[str, tuple[int, int]]:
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
                path, f"[design] index {i} '{name}': no port reaches it through its design "
                f"key {enumerator_name(design_key_template(name, applet.trigger_process))}")
    return slots

