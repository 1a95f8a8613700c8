"""The applet descriptions as one checked model.

Every file of applets/ is read and checked exactly once per run: the shared
files by load_shared(), an applet's own files by load_applet(). A broken
invariant raises DescriptionError naming the file and the entry; nothing is
written before the whole model stands. Standard library only.

The modules import one way: checks.py (what every reader shares) <-
catalogue.py, design.py and lists.py <- imageparams.py and infomodel.py (value
tables and parameter information) <- model.py <- the emitters <- appletgen.py.
"""

from __future__ import annotations

import dataclasses
from pathlib import Path

import imageparams
import infomodel
import lists
from catalogue import (CATALOGUE_FILE, CatalogueEntry, RecordField, check_value, load_catalogue,
                       record_fields)
from checks import (APPLET_FILE, COLOURS, SCANS, SHARED, DescriptionError, applet_words,
                    read_toml, require)
from design import (ACCESS_FILE, DESIGN_PREFIX, IMAGE_TYPES, AccessRule, design_key_slots,
                    load_access_rules, placeholder_regex)
from imageparams import IMAGE_FILE
from lists import DESIGN_LISTS_FILE, SDK_LISTS_FILE

EVENTS_FILE = "events.toml"
INFO_FILE = "info.toml"
MAX_EVENTS = 64  # one bit of a 64-bit event mask each
APPLET_TABLES = {"applet", "lut", "geometry", "camera_simulator", "record", "info", "sdk", "design",
                 "image"}

# ---------------------------------------------------------------------------
# The shared files


@dataclasses.dataclass
class Shared:
    dir: Path
    catalogue: dict[str, CatalogueEntry]
    record: dict[str, RecordField]
    access_default: tuple[int, int]
    access_rules: list[AccessRule]
    events: dict
    info: dict  # info.toml
    tables: dict[str, infomodel.Table]  # value tables by name
    info_data: dict  # parameter_info.toml
    sdk_pieces: dict[str, tuple[lists.Group, ...]]  # sdk_lists.toml
    design_pieces: dict[str, tuple[lists.Group, ...]]  # design_lists.toml
    image_groups: list[imageparams.Group]  # image.toml

    def path(self, file: str) -> Path:
        return self.dir / file


_SHARED_CACHE: dict[Path, Shared] = {}


def load_shared(applets_dir: Path) -> Shared:
    key = Path(applets_dir).resolve()
    if key not in _SHARED_CACHE:
        shared = Path(applets_dir) / SHARED
        catalogue = load_catalogue(shared / CATALOGUE_FILE)
        default, rules = load_access_rules(shared / ACCESS_FILE)
        _SHARED_CACHE[key] = Shared(
            shared, catalogue, record_fields(catalogue, shared / CATALOGUE_FILE), default, rules,
            read_toml(shared / EVENTS_FILE), read_toml(shared / INFO_FILE),
            infomodel.load_tables(shared / infomodel.TABLES_FILE),
            read_toml(shared / infomodel.CONTENT_FILE),
            lists.load_pieces(shared / SDK_LISTS_FILE),
            lists.load_pieces(shared / DESIGN_LISTS_FILE),
            imageparams.load_shared_groups(shared / IMAGE_FILE))
    return _SHARED_CACHE[key]


# ---------------------------------------------------------------------------
# An applet


@dataclasses.dataclass
class DispatchRow:
    id: int
    name: str
    set: str
    get: str
    handler: str | None


@dataclasses.dataclass
class InfoAnswers:
    product_version: str
    build: str
    category: str
    properties: str
    text: str
    identifiers: tuple[str, str]


@dataclasses.dataclass
class Geometry:
    """[geometry]: the limits of a port's sensor geometry and region."""
    roi_limit: int
    right_sensor_width_cap: int
    min_width: int
    width_quantum: int
    min_height: int
    height_limit: int
    dram_banks: int


@dataclasses.dataclass
class CameraSimulator:
    """[camera_simulator]: the simulator's timing constants."""
    pixels_per_clock: int
    width_limit: int
    max_pixel_rate: float


@dataclasses.dataclass
class RecordStart:
    """A start value of the applet that differs from the catalogue's."""
    field: str  # "name" or "name[i]"
    type: str
    value: object
    port: int  # -1: every port


@dataclasses.dataclass
class DefaultValue:
    """One call of the start-up defaults: a setter and the value it gets."""
    name: str
    id: int
    handler: str
    type: str  # the catalogue field's type: int32, uint64, double or string
    value: object


@dataclasses.dataclass(frozen=True)
class ConfigCheck:
    """What pass 1 of a load asks of a value before it stores it: the checks
    of its setter that need no other value."""
    kind: str = "none"  # "none", "table", "unsigned", "signed" or "real"
    table: str | None = None  # "table": the value table (per port)
    limits: tuple | None = None  # (minimum, maximum or None where it changes at run time)
    quantum: int = 1  # integers: a multiple of it


@dataclasses.dataclass(frozen=True)
class ConfigKey:
    """A key of the applet's configuration-file port sections, in list order."""
    name: str
    type: str  # "int32", "int64", "double" or "string"
    read: str  # a CONFIG_READS word
    optional: bool
    handler: str
    field: str | None  # the record field pass 1 stores into
    check: ConfigCheck


@dataclasses.dataclass
class Applet:
    name: str
    version: str
    ports: int
    trigger_process: int
    scan: str
    colour: str
    lut_in_bits: int
    lut_out_bits: int
    sdk: list[tuple[str, int, str]]  # name, id, description
    design: list[tuple[str, int, int]]  # name, type code, access bits
    event_pairs: list[tuple[str, str]]  # design event, SDK event
    image_values: dict[str, str]  # value overrides of design-list entries
    image_extras: list[imageparams.ImageParam]  # image-only parameters, after the list
    shared: Shared | None = None
    dispatch: list[DispatchRow] = dataclasses.field(default_factory=list)
    record_starts: list[RecordStart] = dataclasses.field(default_factory=list)
    info: InfoAnswers | None = None
    geometry: Geometry | None = None
    camera_simulator: CameraSimulator | None = None
    # From infomodel: the value tables per port, the parameter-information rows
    # with the plan of each port's records, and the enumeration symbols.
    tables: dict[str, list[list[tuple[str, int, str]]]] = dataclasses.field(default_factory=dict)
    info_rows: list[infomodel.Row] = dataclasses.field(default_factory=list)
    symbols: list[tuple[str, int]] = dataclasses.field(default_factory=list)
    info_plan: infomodel.InfoPlan | None = None
    # The start-up defaults of each port, in call order.
    defaults: list[list[DefaultValue]] = dataclasses.field(default_factory=list)
    # The keys of each port section of a configuration file, in list order.
    config_keys: list[ConfigKey] = dataclasses.field(default_factory=list)

    @property
    def lut_length(self) -> int:
        return 1 << self.lut_in_bits

    @property
    def words(self) -> frozenset[str]:
        """The applet's words for `when` conditions."""
        return applet_words(self.scan, self.colour, self.ports)


def event_name_for(name: str, port: int, trigger_process: int) -> str:
    """A name of the shared pair tables (port 0, trigger process 2) for one port."""
    if port == 1:
        name = (name.replace("Device1_Process0_", "Device1_Process1_")
                .replace("Cam0", "Cam1").replace("CAM0", "CAM1").replace("PORT_0", "PORT_1"))
    return name.replace("Device1_Process2_Trigger_", f"Device1_Process{trigger_process}_Trigger_")


def traits_of(applet: Applet) -> infomodel.AppletTraits:
    geometry, simulator = applet.geometry, applet.camera_simulator
    catalogue = applet.shared.catalogue
    return infomodel.AppletTraits(
        applet.name, applet.ports, applet.words, applet.lut_length,
        {name: pid for name, pid, _ in applet.sdk},
        {name: entry.id for name, entry in catalogue.items()},
        frozenset(name for name, entry in catalogue.items() if entry.runtime_served),
        {
            "sensor_width_min": geometry.min_width,
            "sensor_width_max": geometry.roi_limit,
            "width_step": geometry.width_quantum,
            "sensor_height_min": geometry.min_height,
            "sensor_height_max": geometry.height_limit,
            "simulator_width_max": simulator.width_limit,
        })


def load_applet(applets_dir: Path, name: str) -> Applet:
    shared = load_shared(applets_dir)
    path = Path(applets_dir) / name / APPLET_FILE
    data = read_toml(path)
    unknown = set(data) - APPLET_TABLES
    if unknown:
        raise DescriptionError(path, f"unknown tables {sorted(unknown)}")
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
    lut = require(path, data, "lut", dict, "top level")
    lut_in_bits = require(path, lut, "in_bits", int, "[lut]")
    if not 1 <= lut_in_bits <= 24:
        raise DescriptionError(path, f"[lut] in_bits {lut_in_bits} outside 1 to 24")
    lut_out_bits = require(path, lut, "out_bits", int, "[lut]")
    if not 1 <= lut_out_bits <= 24:
        raise DescriptionError(path, f"[lut] out_bits {lut_out_bits} outside 1 to 24")

    words = applet_words(scan, colour, ports)
    sdk = read_sdk_list(path, require(path, data, "sdk", dict, "top level"), shared, words)
    design = read_design_list(path, require(path, data, "design", dict, "top level"), ports,
                              trigger, shared, words)
    event_pairs = read_event_pairs(shared, scan, ports, trigger)

    applet = Applet(name, version, ports, trigger, scan, colour, lut_in_bits, lut_out_bits, sdk,
                    design, event_pairs, {}, [], shared)
    own_image = imageparams.applet_groups(path, data.get("image", {}))
    applet.image_values, applet.image_extras = imageparams.image_params(
        [(shared.path(IMAGE_FILE), shared.image_groups), (path, own_image)],
        {n: IMAGE_TYPES[code] for n, code, _ in design}, ports, words)
    applet.dispatch = dispatch_rows(shared, sdk, scan)
    applet.record_starts = read_record_starts(path, data.get("record", {}), ports, shared, sdk)
    applet.info = read_info(shared, path, require(path, data, "info", dict, "top level"), scan)
    applet.geometry = read_geometry(path, data)
    applet.camera_simulator = read_camera_simulator(path, data)
    design_key_slots(applet, path)  # every entry must be reachable through its key
    info = infomodel.build(traits_of(applet), shared.tables, shared.info_data, Path(applets_dir))
    applet.tables, applet.info_rows = info.tables, info.rows
    applet.info_plan, applet.symbols = info.plan, info.symbols
    check_dispatch(path, applet)
    applet.defaults = derive_defaults(path, applet)
    applet.config_keys = config_keys(path, applet)
    return applet


def check_dispatch(path: Path, applet: Applet) -> None:
    """Every parameter of the applet's list is served, and exactly those whose
    parameter information starts read-only (access 1), or that have none, refuse
    a set."""
    rows = {row.name: row for row in applet.info_rows if row.kind != "category"}
    served = {row.name: row for row in applet.dispatch}
    catalogue_path = applet.shared.path(CATALOGUE_FILE)
    for i, (name, _, _) in enumerate(applet.sdk):
        where = f"[sdk] index {i} '{name}'"
        row = served.get(name)
        if row is None:
            raise DescriptionError(path, f"{where}: no handler or treatment for the "
                                   f"{applet.scan} applets in {catalogue_path}")
        info = rows.get(name)
        read_only = info is None or info.access == 1
        if (row.set == "readonly") != read_only:
            raise DescriptionError(
                path, f"{where}: {'refuses' if row.set == 'readonly' else 'takes'} a set, but "
                f"its parameter information starts with access {info.access if info else 'none'}")


def derive_defaults(path: Path, applet: Applet) -> list[list[DefaultValue]]:
    """Each port's start-up defaults: the parameters of the [sdk] list that the
    catalogue marks defaulted, in list order, each with its start value on
    that port (the catalogue's, or the applet's [record] start). A value must
    be a row of its enumeration on that port and within its fixed limits."""
    rows = {row.name: row for row in applet.info_rows if row.kind != "category"}
    out = []
    for port in range(applet.ports):
        calls = []
        for name, _, _ in applet.sdk:
            entry = applet.shared.catalogue[name]
            if not entry.defaulted:
                continue
            value = entry.start
            for start in applet.record_starts:
                if start.field == entry.field and start.port in (-1, port):
                    value = start.value
            where = f"the default of '{name}' on port {port}"
            row = rows.get(name)
            if row is not None and row.kind == "enum":
                values = [v for _, v, _ in applet.tables[row.entries][port]]
                if value not in values:
                    raise DescriptionError(path, f"{where}: start {value!r} is no entry of its "
                                           f"enumeration on port {port}")
            elif row is not None and row.limits and row.kind in ("u32", "s32", "u64", "s64",
                                                                 "double"):
                low, high = row.limits[0], row.limits[1]
                if not low <= value <= high:
                    raise DescriptionError(path, f"{where}: start {value!r} outside {low} to "
                                           f"{high}")
            calls.append(DefaultValue(name, entry.id, entry.handler(applet.scan), entry.type,
                                      value))
        out.append(calls)
    return out


def read_pieced_list(path: Path, table: dict, section: str, pieces: dict, pieces_path: Path,
                     words: frozenset[str]) -> tuple[list[str], list[str]]:
    """The list [section] pieces makes, none twice, and where each entry is
    (for messages: its index, name and piece)."""
    unknown = set(table) - {"pieces"}
    if unknown:
        raise DescriptionError(path, f"[{section}]: unknown keys {sorted(unknown)}")
    listed = lists.expand(path, table, section, pieces, pieces_path, words)
    names = [name for name, _ in listed]
    wheres = [f"[{section}] index {i} '{name}' (piece '{piece}' of {pieces_path})"
              for i, (name, piece) in enumerate(listed)]
    first: dict[str, int] = {}
    for i, name in enumerate(names):
        if name in first:
            raise DescriptionError(path, f"{wheres[i]}: also at index {first[name]}")
        first[name] = i
    return names, wheres


def read_sdk_list(path: Path, table: dict, shared: Shared,
                  words: frozenset[str]) -> list[tuple[str, int, str]]:
    """The [sdk] list its pieces make, with each name's id and text; a text of
    several variants gives the one the applet's words pick."""
    names, wheres = read_pieced_list(path, table, "sdk", shared.sdk_pieces,
                                     shared.path(SDK_LISTS_FILE), words)
    catalogue_path = shared.path(CATALOGUE_FILE)
    by_id, out = {}, []
    for i, (name, where) in enumerate(zip(names, wheres)):
        entry = shared.catalogue.get(name)
        if entry is None:
            raise DescriptionError(path, f"{where}: not in {catalogue_path}")
        if entry.unlisted:
            raise DescriptionError(path, f"{where}: served without a list entry, never listed")
        if entry.id in by_id:
            raise DescriptionError(
                path, f"{where}: id {entry.id} is also the id of index {by_id[entry.id]} "
                f"'{names[by_id[entry.id]]}'")
        by_id[entry.id] = i
        text = entry.description
        if isinstance(text, dict):
            chosen = [variant for variant in text if variant in words]
            if len(chosen) != 1:
                raise DescriptionError(
                    path, f"{where}: the applet's words ({', '.join(sorted(words))}) must pick "
                    f"exactly one of its text variants {sorted(text)} in {catalogue_path}")
            text = text[chosen[0]]
        out.append((name, entry.id, text))
    return out


def read_design_list(path: Path, table: dict, ports: int, trigger: int, shared: Shared,
                     words: frozenset[str]) -> list[tuple[str, int, int]]:
    """The [design] list its pieces make, with each name's type code and access."""
    names, wheres = read_pieced_list(path, table, "design", shared.design_pieces,
                                     shared.path(DESIGN_LISTS_FILE), words)
    compiled = [(rule, [(p, placeholder_regex(p, ports, trigger)) for p in rule.patterns])
                for rule in shared.access_rules]
    out = []
    for name, where in zip(names, wheres):
        m = DESIGN_PREFIX.match(name)
        if not m or int(m.group(1)) > trigger:
            raise DescriptionError(
                path, f"{where}: does not start with Device1_Process<n>_, n at most {trigger}")
        matches = [(rule, p) for rule, regexes in compiled for p, rx in regexes
                   if rx.fullmatch(name)]
        if len(matches) > 1:
            raise DescriptionError(
                path, f"{where}: matched by several access patterns of "
                f"{shared.path(ACCESS_FILE)}: " + ", ".join(p for _, p in matches))
        access, type_code = (matches[0][0].access, matches[0][0].type_code) if matches \
            else shared.access_default
        out.append((name, type_code, access))
    return out


def read_event_pairs(shared: Shared, scan: str, ports: int,
                     trigger: int) -> list[tuple[str, str]]:
    path = shared.path(EVENTS_FILE)
    pairs = require(path, shared.events, scan, dict, "top level")
    table = require(path, pairs, "pairs", list, f"[{scan}]")
    event_pairs = []
    for port in range(ports):
        for i, pair in enumerate(table):
            if (not isinstance(pair, list) or len(pair) != 2
                    or not all(isinstance(p, str) for p in pair)):
                raise DescriptionError(path, f"[{scan}] pairs[{i}]: two texts expected")
            event_pairs.append((event_name_for(pair[0], port, trigger),
                                event_name_for(pair[1], port, trigger)))
    distinct_events = dict.fromkeys(d for d, _ in event_pairs)
    if len(distinct_events) > MAX_EVENTS:
        raise DescriptionError(path, f"[{scan}]: {len(distinct_events)} design events, more "
                               f"than the {MAX_EVENTS} bits of an event mask")
    return event_pairs


def dispatch_rows(shared: Shared, sdk: list[tuple[str, int, str]],
                  scan: str) -> list[DispatchRow]:
    """Each listed parameter the catalogue serves, and the ones served without a
    list entry, sorted by id."""
    listed = {name for name, _, _ in sdk}
    rows = []
    for e in shared.catalogue.values():
        if not e.served or not (e.name in listed or e.unlisted):
            continue
        if "handler" in (e.set, e.get) and e.handler(scan) is None:
            continue  # not served on this scan type: an unknown id there
        rows.append(DispatchRow(e.id, e.name, e.set, e.get, e.handler(scan)))
    rows.sort(key=lambda r: r.id)
    for a, b in zip(rows, rows[1:]):
        if a.id == b.id:
            raise DescriptionError(shared.path(CATALOGUE_FILE),
                                   f"{a.name} and {b.name} share id {a.id}")
    return rows


def read_record_starts(path: Path, table: dict, ports: int, shared: Shared,
                       sdk: list[tuple[str, int, str]]) -> list[RecordStart]:
    if not isinstance(table, dict):
        raise DescriptionError(path, "[record]: a table expected")
    unknown = set(table) - {"start", "port0", "port1"}
    if unknown:
        raise DescriptionError(path, f"[record]: unknown keys {sorted(unknown)}")
    listed = {name for name, _, _ in sdk}
    starts = []
    for key, port in (("start", -1), ("port0", 0), ("port1", 1)):
        values = table.get(key, {})
        if not isinstance(values, dict):
            raise DescriptionError(path, f"[record] {key}: a table of SDK names expected")
        if port >= ports and values:
            raise DescriptionError(path, f"[record] {key}: the applet has no port {port}")
        for name, value in values.items():
            where = f"[record] {key}.{name}"
            entry = shared.catalogue.get(name)
            if entry is None or entry.field is None:
                raise DescriptionError(path, f"{where}: no record field caches '{name}'")
            if name not in listed:
                raise DescriptionError(path, f"{where}: not a parameter of the applet")
            starts.append(RecordStart(entry.field, entry.type,
                                      check_value(path, where, entry.type, value), port))
    return starts


def read_info(shared: Shared, path: Path, table: dict, scan: str) -> InfoAnswers:
    shared_path = shared.path(INFO_FILE)

    def text(key):
        value = table.get(key)
        if not isinstance(value, str):
            raise DescriptionError(path, f"[info] {key}: a text expected")
        return value

    family = text("description")
    descriptions = shared.info.get("description", {})
    if family not in descriptions:
        raise DescriptionError(path, f"[info] description '{family}' is not in "
                               f"{shared_path.name} [description]")
    categories = shared.info.get("category", {})
    if scan not in categories:
        raise DescriptionError(shared_path, f"[category] has no '{scan}'")
    identifiers = table.get("identifiers")
    if (not isinstance(identifiers, list) or len(identifiers) != 2
            or not all(isinstance(i, str) for i in identifiers)):
        raise DescriptionError(path, "[info] identifiers: two texts expected")
    return InfoAnswers(text("product_version"), text("build"), categories[scan],
                       text("properties"), descriptions[family], tuple(identifiers))


def limit_table(path: Path, data: dict, section: str, kind) -> dict:
    """The keys of a table of positive limits, each as the dataclass names them."""
    table = data.get(section)
    if not isinstance(table, dict):
        raise DescriptionError(path, f"[{section}]: a table expected")
    fields = {f.name: f.type for f in dataclasses.fields(kind)}
    unknown = set(table) - set(fields)
    if unknown:
        raise DescriptionError(path, f"[{section}]: unknown keys {sorted(unknown)}")
    values = {}
    for key, type_name in fields.items():
        value = table.get(key)
        number = (float, int) if type_name in ("float", float) else int
        if isinstance(value, bool) or not isinstance(value, number) \
                or not 0 < value <= 0xFFFFFFFF:
            raise DescriptionError(path, f"[{section}] {key}: a positive 32-bit number expected")
        values[key] = value
    return values


def read_geometry(path: Path, data: dict) -> Geometry:
    geometry = Geometry(**limit_table(path, data, "geometry", Geometry))
    if geometry.min_width > min(geometry.roi_limit, geometry.right_sensor_width_cap):
        raise DescriptionError(path, "[geometry] min_width: above a sensor-width cap")
    if geometry.min_height > geometry.height_limit:
        raise DescriptionError(path, "[geometry] min_height: above height_limit")
    return geometry


def read_camera_simulator(path: Path, data: dict) -> CameraSimulator:
    values = limit_table(path, data, "camera_simulator", CameraSimulator)
    values["max_pixel_rate"] = float(values["max_pixel_rate"])
    return CameraSimulator(**values)


def applet_names(applets_dir: Path) -> list[str]:
    return sorted(p.parent.name for p in Path(applets_dir).glob(f"*/{APPLET_FILE}")
                  if p.parent.name != SHARED)


# ---------------------------------------------------------------------------
# Configuration files

# The value a configuration file carries by parameter-information kind, for a
# key without a field, and the field types each kind agrees with.
CONFIG_KIND_TYPES = {"u32": "int32", "s32": "int32", "enum": "int32", "double": "double",
                     "u64": "int64", "s64": "int64", "string": "string"}
CHECK_KINDS = {"u32": "unsigned", "s32": "signed", "double": "real"}


def config_check(path: Path, where: str, row) -> ConfigCheck:
    """The part of the parameter information that no run-time value changes:
    the enumeration's table; the limits of a row whose range is fixed (range
    1), and of a row whose limits change at run time (range 2) the minimum,
    which the range updaters only ever raise; an integer's step, which they
    never change."""
    if row.kind == "enum":
        return ConfigCheck("table", table=row.entries)
    kind = CHECK_KINDS.get(row.kind)
    if kind is None:
        return ConfigCheck()
    minimum, maximum, step = row.limits
    limits = (minimum, maximum if row.range_class == 1 else None)
    quantum = 1
    if kind != "real" and step > 1:
        # The setters take multiples of the step; the information counts its
        # steps from the minimum. Both agree only where the minimum is one.
        if minimum % step != 0:
            raise DescriptionError(path, f"{where}: minimum {minimum} is no multiple of the "
                                   f"step {step}")
        quantum = step
    return ConfigCheck(kind, limits=limits, quantum=quantum)


def config_keys(path: Path, applet: Applet) -> list[ConfigKey]:
    """The applet's [sdk] list filtered by the catalogue's config key: the
    order of the port sections is the parameters' index order."""
    rows = {row.name: row for row in applet.info_rows if row.kind != "category"}
    catalogue_path = applet.shared.path(CATALOGUE_FILE)
    keys = []
    for i, (name, _, _) in enumerate(applet.sdk):
        entry = applet.shared.catalogue[name]
        if entry.config is None:
            continue
        where = f"[sdk] index {i} '{name}'"
        handler = entry.handler(applet.scan)
        if handler is None:
            raise DescriptionError(path, f"{where}: a configuration key without a handler for "
                                   f"the {applet.scan} applets in {catalogue_path}")
        row = rows.get(name)
        kind_type = CONFIG_KIND_TYPES.get(row.kind) if row is not None else None
        value_type = entry.type if entry.field is not None else kind_type
        if value_type is None:
            raise DescriptionError(path, f"{where}: a configuration key needs a field or a "
                                   "parameter-information row that gives its value type")
        if kind_type is not None and kind_type != value_type:
            raise DescriptionError(path, f"{where}: a {value_type} field, but its parameter "
                                   f"information is a {row.kind}")
        if value_type == "int64" and entry.config != "save":
            raise DescriptionError(path, f"{where}: a 64-bit value is saved, never loaded")
        reads = entry.config in ("both", "pass1")
        check = config_check(path, where, row) if reads and row is not None else ConfigCheck()
        keys.append(ConfigKey(name, value_type, entry.config, entry.config_optional, handler,
                              entry.field if reads else None, check))
    return keys
