"""What an applet does beyond its lists: how its dispatchers serve each SDK
parameter, the start values of its per-port record that differ from the
common ones, its constant Info answers (texts and icon) and the
limits of its geometry and camera simulator.

Read by appletgen.py; the tables come from applets/shared/dispatch.toml,
applets/shared/info.toml and the [record], [info], [geometry] and
[camera_simulator] tables of each applets/<Name>/applet.toml.
"""
from __future__ import annotations

import dataclasses
import struct
import zlib
from pathlib import Path

DISPATCH_FILE = "dispatch.toml"
INFO_FILE = "info.toml"

SET_TREATMENTS = {"handler": "SetTreatment::Handler", "readonly": "SetTreatment::ReadOnly"}
GET_TREATMENTS = {
    "handler": "GetTreatment::Handler",
    "runtime": "GetTreatment::Runtime",
    "nr_of_processes": "GetTreatment::NrOfProcesses",
    "param_descr": "GetTreatment::ParamDescr",
}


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
class Behaviour:
    dispatch: list[DispatchRow]
    record_starts: list[tuple[str, float, int]]  # field, value, port (-1: every port)
    info: InfoAnswers
    geometry: Geometry
    camera_simulator: CameraSimulator


def _error(error_type, path, message):
    return error_type(path, message)


def load_dispatch(error_type, read_toml, shared: Path, sdk: list[tuple[str, int, str]]):
    """The dispatch rows of an applet: each listed parameter that the shared
    table serves, plus the parameters the table serves without a list entry
    (those carry their own id), sorted by id."""
    path = shared / DISPATCH_FILE
    table = read_toml(path).get("parameter", {})
    ids = {name: pid for name, pid, _ in sdk}
    rows = []
    for name, entry in table.items():
        where = f"[parameter.{name}]"
        if not isinstance(entry, dict):
            raise _error(error_type, path, f"{where}: a table expected")
        unknown = set(entry) - {"handler", "set", "get", "id"}
        if unknown:
            raise _error(error_type, path, f"{where}: unknown keys {sorted(unknown)}")
        if "id" in entry:
            pid = entry["id"]
            if name in ids:
                raise _error(error_type, path, f"{where}: listed parameters take their catalogue id")
        elif name in ids:
            pid = ids[name]
        else:
            continue  # not a parameter of this applet
        handler = entry.get("handler")
        set_treatment = entry.get("set", "handler" if handler else None)
        get_treatment = entry.get("get", "handler" if handler else None)
        if set_treatment not in SET_TREATMENTS or get_treatment not in GET_TREATMENTS:
            raise _error(error_type, path, f"{where}: set must be one of {list(SET_TREATMENTS)}, "
                         f"get one of {list(GET_TREATMENTS)}")
        if "handler" in (set_treatment, get_treatment) and not handler:
            raise _error(error_type, path, f"{where}: a handler treatment needs 'handler'")
        if handler and not handler.isidentifier():
            raise _error(error_type, path, f"{where}: handler '{handler}' is no C++ name")
        rows.append(DispatchRow(pid, name, set_treatment, get_treatment, handler))
    rows.sort(key=lambda r: r.id)
    for a, b in zip(rows, rows[1:]):
        if a.id == b.id:
            raise _error(error_type, path, f"{a.name} and {b.name} share id {a.id}")
    return rows


def load_record_starts(error_type, path: Path, table: dict, ports: int):
    starts = []
    for key, port in (("start", -1), ("port0", 0), ("port1", 1)):
        values = table.get(key, {})
        if not isinstance(values, dict):
            raise _error(error_type, path, f"[record] {key}: a table of SDK names expected")
        if port >= ports:
            if values:
                raise _error(error_type, path, f"[record] {key}: the applet has no port {port}")
            continue
        for name, value in values.items():
            if isinstance(value, bool) or not isinstance(value, (int, float)):
                raise _error(error_type, path, f"[record] {key}.{name}: a number expected")
            starts.append((name, float(value), port))
    unknown = set(table) - {"start", "port0", "port1"}
    if unknown:
        raise _error(error_type, path, f"[record]: unknown keys {sorted(unknown)}")
    return starts


def _limit_table(error_type, path: Path, data: dict, section: str, kind) -> dict:
    """The keys of a table of positive limits, each as the dataclass names them."""
    table = data.get(section)
    if not isinstance(table, dict):
        raise _error(error_type, path, f"[{section}]: a table expected")
    fields = {f.name: f.type for f in dataclasses.fields(kind)}
    unknown = set(table) - set(fields)
    if unknown:
        raise _error(error_type, path, f"[{section}]: unknown keys {sorted(unknown)}")
    values = {}
    for key, type_name in fields.items():
        value = table.get(key)
        number = (float, int) if type_name in ("float", float) else int
        if isinstance(value, bool) or not isinstance(value, number) \
                or not 0 < value <= 0xFFFFFFFF:
            raise _error(error_type, path, f"[{section}] {key}: a positive 32-bit number expected")
        values[key] = value
    return values


def load_geometry(error_type, path: Path, data: dict) -> Geometry:
    geometry = Geometry(**_limit_table(error_type, path, data, "geometry", Geometry))
    if geometry.min_width > min(geometry.roi_limit, geometry.right_sensor_width_cap):
        raise _error(error_type, path, "[geometry] min_width: above a sensor-width cap")
    if geometry.min_height > geometry.height_limit:
        raise _error(error_type, path, "[geometry] min_height: above height_limit")
    return geometry


def load_camera_simulator(error_type, path: Path, data: dict) -> CameraSimulator:
    values = _limit_table(error_type, path, data, "camera_simulator", CameraSimulator)
    values["max_pixel_rate"] = float(values["max_pixel_rate"])
    return CameraSimulator(**values)


def load_info(error_type, read_toml, shared: Path, path: Path, table: dict, scan: str):
    shared_path = shared / INFO_FILE
    shared_info = read_toml(shared_path)

    def text(key):
        value = table.get(key)
        if not isinstance(value, str):
            raise _error(error_type, path, f"[info] {key}: a text expected")
        return value

    family = text("description")
    descriptions = shared_info.get("description", {})
    if family not in descriptions:
        raise _error(error_type, path, f"[info] description '{family}' is not in "
                     f"{shared_path.name} [description]")
    categories = shared_info.get("category", {})
    if scan not in categories:
        raise _error(error_type, shared_path, f"[category] has no '{scan}'")
    identifiers = table.get("identifiers")
    if (not isinstance(identifiers, list) or len(identifiers) != 2
            or not all(isinstance(i, str) for i in identifiers)):
        raise _error(error_type, path, "[info] identifiers: two texts expected")
    return InfoAnswers(text("product_version"), text("build"), categories[scan],
                       text("properties"), descriptions[family], tuple(identifiers))


# ---- the icon -----------------------------------------------------------------

_COLOURS = {"bayer": (0x2e, 0x7d, 0x32), "rgb": (0x15, 0x65, 0xc0), "gray": (0x61, 0x61, 0x61)}


def render_icon(name: str, scan: str, colour: str) -> bytes:
    """A 32 x 32 RGBA PNG: the colour mode's colour, a frame, and horizontal
    lines for a line-scan applet or a filled square for an area-scan one, with
    the first letter's code as a small mark so no two icons are equal."""
    size = 32
    base = _COLOURS[colour]
    mark = ord(name[0]) + ord(name[-1])
    rows = []
    for y in range(size):
        row = bytearray([0])  # filter: none
        for x in range(size):
            edge = x in (0, size - 1) or y in (0, size - 1)
            inner = 8 <= x < 24 and 8 <= y < 24
            if edge:
                pixel = (255, 255, 255, 255)
            elif scan == "line" and inner and y % 4 == 0:
                pixel = (255, 255, 255, 255)
            elif scan == "area" and inner:
                pixel = (255, 255, 255, 200)
            elif y == size - 3 and 2 <= x < 2 + (mark % 28):
                pixel = (255, 214, 0, 255)
            else:
                pixel = (*base, 255)
            row += bytes(pixel)
        rows.append(bytes(row))

    def chunk(kind: bytes, data: bytes) -> bytes:
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


# ---- C++ ------------------------------------------------------------------------

def byte_rows(data: bytes) -> str:
    return "\n".join("    " + " ".join(f"0x{b:02x}," for b in data[i:i + 16])
                     for i in range(0, len(data), 16))


def render_tables(behaviour: Behaviour, icon: bytes, cpp_string) -> str:
    """The dispatch rows, record starts and icon, as C++ definitions."""
    dispatch = "\n".join(
        f"    {{{r.id}, {cpp_string(r.name)}, {SET_TREATMENTS[r.set]}, {GET_TREATMENTS[r.get]}, "
        f"{'&handlers::' + r.handler if r.handler else 'nullptr'}}},"
        for r in behaviour.dispatch)
    starts = "\n".join(f"    {{{cpp_string(n)}, {v!r}, {p}}},"
                       for n, v, p in behaviour.record_starts) or "    {nullptr, 0.0, -1},"
    return f"""\
constexpr DispatchRow dispatchRows[] = {{
{dispatch}
}};

constexpr RecordStart recordStarts[] = {{
{starts}
}};

constexpr std::uint8_t icon[] = {{
{byte_rows(icon)}
}};
"""


def render_fields(behaviour: Behaviour, lut_entries: int, cpp_string) -> str:
    """The description's members after the image, in declaration order."""
    info = behaviour.info
    g = behaviour.geometry
    c = behaviour.camera_simulator
    starts = "recordStarts" if behaviour.record_starts else "std::span<const RecordStart>{}"
    return f"""\
    dispatchRows,
    {starts},
    {lut_entries},
    InfoAnswers{{
        {cpp_string(info.product_version)},
        {cpp_string(info.build)},
        {cpp_string(info.category)},
        {cpp_string(info.properties)},
        {cpp_string(info.text)},
        {{{cpp_string(info.identifiers[0])}, {cpp_string(info.identifiers[1])}}},
        icon,
    }},
    GeometryLimits{{{g.roi_limit}, {g.right_sensor_width_cap}, {g.min_width}, {g.width_quantum},
                   {g.min_height}, {g.height_limit}, {g.dram_banks}}},
    CameraSimulatorLimits{{{c.pixels_per_clock}, {c.width_limit}, {c.max_pixel_rate!r}}},"""
