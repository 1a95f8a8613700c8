"""The catalogue: one declaration per SDK parameter (applets/shared/
sdk_parameters.toml), and the per-port record its fields make up.

Imports only checks.py; every other module builds on it.
"""

from __future__ import annotations

import dataclasses
import re
from pathlib import Path

from checks import APPLET_WORDS, SCANS, DescriptionError, read_toml, require

CATALOGUE_FILE = "sdk_parameters.toml"

SDK_ID_MIN = 90
SDK_ID_MAX = 900013

SET_TREATMENTS = ("handler", "readonly")
GET_TREATMENTS = ("handler", "runtime", "nr_of_processes", "param_descr")
# Gets the SDK runtime answers itself: such parameters have no record of their own.
RUNTIME_GETS = ("runtime", "nr_of_processes")
FIELD_TYPES = ("int32", "uint64", "double", "string", "lut")
# How a configuration load reads a key: in both passes, in one, or never.
CONFIG_READS = ("both", "pass1", "pass2", "save")
# Field types a configuration file carries.
CONFIG_FIELD_TYPES = ("int32", "double", "string")
CATALOGUE_KEYS = {"id", "description", "handler", "set", "get", "unlisted", "field", "type",
                  "start", "defaulted", "config", "config_optional", "access_group",
                  "select_mode_access"}
# Groups of parameters whose access a family changes together: the code names
# the group, the catalogue its members.
ACCESS_GROUPS = {
    "area_trigger": "the area trigger's parameters, writable again after every mode or state "
                    "transition",
    "line_input": "writable only while the line trigger takes its lines from the input",
    "shaft_encoder": "writable only while the encoder is on and the lines come from the input",
    "image_input": "writable only while the image trigger takes its input",
    "processing": "the processing curve's values, writable while the curve fills the lookup "
                  "tables",
    "simulator_timing": "the camera simulator's timing, whose access each select mode sets "
                        "(select_mode_access)",
}
# The access words of a parameter-information record.
ACCESS_WORDS = {"readonly": 1, "readwrite": 7}
SELECT_MODES = 3  # the camera simulator's: pixel frequency, line rate, frame rate
FIELD = re.compile(r"^([a-z][A-Za-z0-9]*)(?:\[(\d+)\])?$")


@dataclasses.dataclass(frozen=True)
class CatalogueEntry:
    name: str
    id: int
    description: str | dict[str, str]  # a dict holds one text per variant
    # Handler binding name by scan type ("area", "line"); one name serves both
    # where the catalogue gives a plain text.
    handlers: dict[str, str] = dataclasses.field(default_factory=dict)
    set: str | None = None  # a SET_TREATMENTS word, or None: not served
    get: str | None = None  # a GET_TREATMENTS word, or None: not served
    unlisted: bool = False  # served on every applet without an [sdk] entry
    field: str | None = None  # record field path, "name" or "name[i]"
    type: str | None = None  # a FIELD_TYPES word
    start: object = None
    defaulted: bool = False  # the start-up defaults hand the start value to the setter
    config: str | None = None  # a CONFIG_READS word: a key of configuration files
    config_optional: bool = False  # a load takes a port section without it
    access_group: str | None = None  # an ACCESS_GROUPS word
    select_mode_access: tuple[int, ...] = ()  # simulator_timing: the access in each select mode

    def handler(self, scan: str) -> str | None:
        return self.handlers.get(scan)

    @property
    def served(self) -> bool:
        return self.set is not None

    @property
    def runtime_served(self) -> bool:
        return self.get in RUNTIME_GETS


def check_value(path: Path, where: str, field_type: str, value):
    """A start value of a record field, checked against the field's type."""
    if field_type == "int32":
        ok = isinstance(value, int) and not isinstance(value, bool) \
            and -(1 << 31) <= value < (1 << 31)
    elif field_type == "uint64":
        ok = isinstance(value, int) and not isinstance(value, bool) and 0 <= value < (1 << 64)
    elif field_type == "double":
        ok = isinstance(value, (int, float)) and not isinstance(value, bool)
    elif field_type == "string":
        ok = isinstance(value, str) and "\n" not in value
    else:
        ok = False  # a table starts empty
    if not ok:
        raise DescriptionError(path, f"{where}: start {value!r} does not fit a {field_type} field")
    return float(value) if field_type == "double" else value


def load_catalogue(path: Path) -> dict[str, CatalogueEntry]:
    data = read_toml(path)
    params = require(path, data, "parameter", dict, "top level")
    catalogue = {}
    for name, entry in params.items():
        where = f"[parameter.{name}]"
        if not isinstance(entry, dict):
            raise DescriptionError(path, f"{where}: not a table")
        unknown = set(entry) - CATALOGUE_KEYS
        if unknown:
            raise DescriptionError(path, f"{where}: unknown keys {sorted(unknown)}")
        pid = require(path, entry, "id", int, where)
        if not SDK_ID_MIN <= pid <= SDK_ID_MAX and not entry.get("unlisted"):
            raise DescriptionError(
                path, f"{where}: id {pid} outside {SDK_ID_MIN} to {SDK_ID_MAX}")
        text = require(path, entry, "description", (str, dict), where)
        if isinstance(text, dict):
            for variant, t in text.items():
                if not isinstance(t, str):
                    raise DescriptionError(path, f"{where}: description.{variant} is not a text")
                if variant not in APPLET_WORDS:
                    raise DescriptionError(path, f"{where}: description.{variant}: a variant is "
                                           "named by an applet's word (" +
                                           ", ".join(sorted(APPLET_WORDS)) + ")")

        handler = entry.get("handler")
        handlers = ({scan: handler for scan in SCANS} if isinstance(handler, str)
                    else handler if isinstance(handler, dict) else {})
        if handler is not None and (not handlers or set(handlers) - set(SCANS) or not all(
                isinstance(h, str) and h.isidentifier() and h[0].isupper()
                for h in handlers.values())):
            raise DescriptionError(path, f"{where}: handler {handler!r} is neither a CamelCase "
                                   "C++ name nor a table of them by scan (area, line)")
        set_treatment = entry.get("set", "handler" if handler else None)
        get_treatment = entry.get("get", "handler" if handler else None)
        if (set_treatment is None) != (get_treatment is None):
            raise DescriptionError(path, f"{where}: 'set' without 'get' or the other way round")
        if set_treatment is not None and (set_treatment not in SET_TREATMENTS
                                          or get_treatment not in GET_TREATMENTS):
            raise DescriptionError(path, f"{where}: set must be one of {list(SET_TREATMENTS)}, "
                                   f"get one of {list(GET_TREATMENTS)}")
        if "handler" in (set_treatment, get_treatment) and not handler:
            raise DescriptionError(path, f"{where}: a handler treatment needs 'handler'")
        if handler and "handler" not in (set_treatment, get_treatment):
            raise DescriptionError(path, f"{where}: handler '{handler}' is never called")
        unlisted = entry.get("unlisted", False)
        if not isinstance(unlisted, bool) or (unlisted and set_treatment is None):
            raise DescriptionError(path, f"{where}: unlisted is true only for a served parameter")

        field = entry.get("field")
        field_type = entry.get("type")
        start = None
        if field is not None:
            if not isinstance(field, str) or not FIELD.match(field):
                raise DescriptionError(path, f"{where}: field {field!r} is no lowerCamelCase "
                                       "name, optionally with [index]")
            if field_type not in FIELD_TYPES:
                raise DescriptionError(path, f"{where}: type {field_type!r} is not one of "
                                       + ", ".join(FIELD_TYPES))
            if field_type == "lut":
                if "start" in entry:
                    raise DescriptionError(path, f"{where}: a lut field starts empty")
            else:
                start = check_value(path, where, field_type, require(path, entry, "start",
                                                                     object, where))
        elif "type" in entry or "start" in entry:
            raise DescriptionError(path, f"{where}: 'type' and 'start' belong to a 'field'")
        defaulted = entry.get("defaulted", False)
        if not isinstance(defaulted, bool) or (defaulted and (
                set_treatment != "handler" or start is None)):
            raise DescriptionError(path, f"{where}: defaulted is true only for a parameter whose "
                                   "setter takes the start value of its field")
        config, optional = check_config(path, where, entry, set_treatment, get_treatment)
        group, mode_access = check_access_group(path, where, entry)
        catalogue[name] = CatalogueEntry(name, pid, text, handlers, set_treatment, get_treatment,
                                         unlisted, field, field_type, start, defaulted, config,
                                         optional, group, mode_access)
    ids = {}
    for entry in catalogue.values():
        if entry.unlisted and entry.id in ids:
            raise DescriptionError(path, f"[parameter.{entry.name}]: id {entry.id} is also "
                                   f"'{ids[entry.id]}''s")
        ids.setdefault(entry.id, entry.name)
    return catalogue


def check_access_group(path: Path, where: str, entry: dict) -> tuple[str | None, tuple[int, ...]]:
    """The group whose access a family changes together, and for the
    simulator's timing the access each select mode gives."""
    group = entry.get("access_group")
    if group is not None and group not in ACCESS_GROUPS:
        raise DescriptionError(path, f"{where}: access_group {group!r} is not one of "
                               + ", ".join(ACCESS_GROUPS))
    words = entry.get("select_mode_access")
    if (words is not None) != (group == "simulator_timing"):
        raise DescriptionError(path, f"{where}: select_mode_access goes with access_group "
                               "'simulator_timing', and only with it")
    if words is None:
        return group, ()
    if not isinstance(words, list) or len(words) != SELECT_MODES or not all(
            w in ACCESS_WORDS for w in words):
        raise DescriptionError(path, f"{where}: select_mode_access holds {SELECT_MODES} of "
                               + ", ".join(ACCESS_WORDS))
    return group, tuple(ACCESS_WORDS[w] for w in words)


def check_config(path: Path, where: str, entry: dict, set_treatment: str | None,
                 get_treatment: str | None) -> tuple[str | None, bool]:
    """A configuration key: saved through the getter, read into the field
    (pass 1) and handed to the setter (pass 2)."""
    config = entry.get("config")
    optional = entry.get("config_optional", False)
    if not isinstance(optional, bool) or (optional and config is None):
        raise DescriptionError(path, f"{where}: config_optional is true only beside 'config'")
    if config is None:
        return None, False
    if config not in CONFIG_READS:
        raise DescriptionError(path, f"{where}: config {config!r} is not one of "
                               + ", ".join(CONFIG_READS))
    if get_treatment != "handler":
        raise DescriptionError(path, f"{where}: a configuration key is saved through its getter")
    if config in ("both", "pass2") and set_treatment != "handler":
        raise DescriptionError(path, f"{where}: config '{config}' hands the value to a setter, "
                               "and none serves it")
    field_type = entry.get("type") if "field" in entry else None
    if config in ("both", "pass1") and field_type is None:
        raise DescriptionError(path, f"{where}: config '{config}' stores the value, and no "
                               "field caches it")
    if field_type is not None and field_type not in CONFIG_FIELD_TYPES:
        raise DescriptionError(path, f"{where}: a {field_type} field has no configuration form "
                               "(" + ", ".join(CONFIG_FIELD_TYPES) + ")")
    if optional and config == "save":
        raise DescriptionError(path, f"{where}: a key a load never reads is optional anyway")
    return config, optional


@dataclasses.dataclass
class RecordField:
    """A member of the per-port record: one value, or an array of them."""
    name: str
    type: str
    length: int  # 0 for a single value
    starts: list  # one start value per element (one for a single value)
    parameters: list[str]  # the SDK names it caches, by element


def record_fields(catalogue: dict[str, CatalogueEntry], path: Path) -> dict[str, RecordField]:
    """The record's members in catalogue order; an array's elements must run 0..n-1."""
    fields: dict[str, RecordField] = {}
    elements: dict[str, dict[int, CatalogueEntry]] = {}
    for entry in catalogue.values():
        if entry.field is None:
            continue
        base, index = FIELD.match(entry.field).groups()
        where = f"[parameter.{entry.name}]"
        field = fields.get(base)
        if field is None:
            field = fields[base] = RecordField(base, entry.type, 0 if index is None else -1, [],
                                               [])
            elements[base] = {}
        if field.type != entry.type or (index is None) != (field.length == 0):
            first = next(iter(elements[base].values()))
            raise DescriptionError(path, f"{where}: field '{entry.field}' does not match "
                                   f"'{first.name}''s {field.type} field '{base}'")
        position = 0 if index is None else int(index)
        if position in elements[base]:
            raise DescriptionError(path, f"{where}: field '{entry.field}' is also "
                                   f"'{elements[base][position].name}''s")
        elements[base][position] = entry
    for base, field in fields.items():
        by_index = elements[base]
        if sorted(by_index) != list(range(len(by_index))):
            raise DescriptionError(path, f"field '{base}': elements {sorted(by_index)} do not "
                                   f"run from 0 without a gap")
        if field.length != 0:
            field.length = len(by_index)
        field.starts = [by_index[i].start for i in range(len(by_index))]
        field.parameters = [by_index[i].name for i in range(len(by_index))]
    return fields

