"""An applet's description.cpp and its simulated hardware-applet image."""

from __future__ import annotations

import dataclasses
import struct
import zlib

from cppwriter import byte_rows, camel_case, cpp_string, cpp_value, designated, generated_by
from checks import APPLET_FILE, SHARED
from design import IMAGE_TYPES, REGISTER_BITS, design_key_slots
from model import Applet

REGISTER_BASE = 4096
REGISTER_STRIDE = 8

SCANS = {"area": "ScanType::Area", "line": "ScanType::Line"}
COLOURS = {"bayer": "ColourMode::Bayer", "rgb": "ColourMode::Rgb", "gray": "ColourMode::Gray"}
ACCESS_CPP = {1: "DesignRead", 2: "DesignWrite", 3: "DesignRead | DesignWrite"}
SET_TREATMENTS = {"handler": "SetTreatment::Handler", "readonly": "SetTreatment::ReadOnly"}
GET_TREATMENTS = {
    "handler": "GetTreatment::Handler",
    "runtime": "GetTreatment::Runtime",
    "nr_of_processes": "GetTreatment::NrOfProcesses",
    "param_descr": "GetTreatment::ParamDescr",
}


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


_ICON_COLOURS = {"bayer": (0x2e, 0x7d, 0x32), "rgb": (0x15, 0x65, 0xc0),
                 "gray": (0x61, 0x61, 0x61)}


def render_icon(name: str, scan: str, colour: str) -> bytes:
    """A 32 x 32 RGBA PNG: the colour mode's colour, a frame, and horizontal
    lines for a line-scan applet or a filled square for an area-scan one, with
    a mark from the name's letters so that no two icons are equal."""
    size = 32
    base = _ICON_COLOURS[colour]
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


def render_record_starts(applet: Applet) -> str:
    """The body of the function that sets the applet's own start values."""
    common = [s for s in applet.record_starts if s.port < 0]
    lines = [f"    r.{s.field} = {cpp_value(s.type, s.value)};" for s in common]
    for port in (0, 1):
        own = [s for s in applet.record_starts if s.port == port]
        if own:
            lines.append(f"    if (port == {port}) {{")
            lines += [f"        r.{s.field} = {cpp_value(s.type, s.value)};" for s in own]
            lines.append("    }")
    if not lines:
        lines = ["    static_cast<void>(r);"]
    if not any(s.port >= 0 for s in applet.record_starts):
        lines.append("    static_cast<void>(port);")
    return "\n".join(lines)


DEFAULT_KINDS = {"int32": "DefaultKind::Int32", "uint64": "DefaultKind::UInt64",
                 "double": "DefaultKind::Double", "string": "DefaultKind::Text"}


def render_default(d) -> str:
    if d.type == "double":
        value = f".real = {cpp_value('double', d.value)}"
    elif d.type == "string":
        value = f".text = {cpp_string(d.value)}"
    else:
        value = f".integer = {d.value}"
    return (f"    {{.binding = &handlers::{d.handler}, .name = {cpp_string(d.name)}, .id = {d.id}, "
            f".kind = {DEFAULT_KINDS[d.type]}, {value}}},")


def render_defaults(applet: Applet) -> str:
    out = []
    for port, calls in enumerate(applet.defaults):
        body = "\n".join(render_default(d) for d in calls)
        out.append(f"constexpr DefaultValue defaultsPort{port}[] = {{\n{body}\n}};\n" if calls
                   else f"constexpr std::span<const DefaultValue> defaultsPort{port}{{}};\n")
    return "\n".join(out)


DEFAULT_CASE_KINDS = {"int32": "Int32", "uint64": "UInt64", "double": "Double",
                      "string": "Text"}


def render_default_cases(applet: Applet) -> str:
    """The defaults again as rows of the tests' table, one macro call per call:
    QVEX_DEFAULT(port, SDK name, id, kind, value). The tests define the macro
    and read the values back through the exports."""
    rows = [f"QVEX_DEFAULT({port}, {cpp_string(d.name)}, {d.id}, {DEFAULT_CASE_KINDS[d.type]}, "
            f"{cpp_value(d.type, d.value)})"
            for port, calls in enumerate(applet.defaults) for d in calls]
    return (generated_by(f"applets/{applet.name}/{APPLET_FILE} and applets/{SHARED}/")
            + "// The start-up defaults of each port in call order, for the tests.\n"
            + "".join(row + "\n" for row in rows))


CONFIG_TYPES = {"int32": "ConfigType::Int32", "int64": "ConfigType::Int64",
                "double": "ConfigType::Double", "string": "ConfigType::Text"}
CONFIG_READS = {"save": "ConfigRead::Save", "pass1": "ConfigRead::Pass1",
                "pass2": "ConfigRead::Pass2", "both": "ConfigRead::Both"}
CHECK_KINDS = {"none": "None", "table": "Table", "unsigned": "Unsigned", "signed": "Signed",
               "real": "Real"}


def render_config_check(check) -> str:
    parts = [f".kind = ConfigCheckKind::{CHECK_KINDS[check.kind]}"]
    if check.table is not None:
        parts.append(f".table = ValueTableId::{check.table}")
    if check.limits is not None:
        minimum, maximum = check.limits
        parts += [".hasMinimum = true", f".minimum = {cpp_value('double', minimum)}"]
        if maximum is not None:
            parts += [".hasMaximum = true", f".maximum = {cpp_value('double', maximum)}"]
    if check.quantum != 1:
        parts.append(f".quantum = {check.quantum}")
    return "{" + ", ".join(parts) + "}"


def render_config_keys(applet: Applet) -> str:
    """The port sections' keys, each with the accessor of its record field."""
    rows = []
    for k in applet.config_keys:
        field = (f"[](PortRecord& r) -> ConfigField {{ return &r.{k.field}; }}"
                 if k.field else "nullptr")
        rows.append(f"    {{{cpp_string(k.name)}, {CONFIG_TYPES[k.type]}, {CONFIG_READS[k.read]}, "
                    f"{'true' if k.optional else 'false'}, &handlers::{k.handler},\n"
                    f"     {field},\n     {render_config_check(k.check)}}},")
    if not rows:
        return "constexpr std::span<const ConfigKeyDef> configKeys{};\n"
    return "constexpr ConfigKeyDef configKeys[] = {\n" + "\n".join(rows) + "\n};\n"


def limit_members(limits) -> list[tuple[str, str]]:
    """A limits table of the model as the C++ struct's members: each field under
    its name in lowerCamelCase, in field order."""
    return [(camel_case(f.name), repr(getattr(limits, f.name)))
            for f in dataclasses.fields(limits)]


def render_description_members(applet: Applet) -> str:
    """The AppletDescription's initialiser, member by member
    (registry/AppletDescription.h); C++ takes designators in member order."""
    info = applet.info
    return designated([
        ("name", cpp_string(applet.name)),
        ("version", cpp_string(applet.version)),
        ("portCount", str(applet.ports)),
        ("triggerProcess", str(applet.trigger_process)),
        ("scan", SCANS[applet.scan]),
        ("colour", COLOURS[applet.colour]),
        ("sdkParameters", "sdkParameters"),
        ("sdkByName", "sdkByName"),
        ("designParameters", "designParameters"),
        ("eventPairs", "eventPairs"),
        ("designKeys", "designKeySlots"),
        ("image", "image"),
        ("dispatch", "dispatchRows"),
        ("recordStarts", "recordStarts"),
        ("defaults", "{" + ", ".join(f"defaultsPort{p}" for p in range(len(applet.defaults)))
         + "}"),
        ("lutEntries", str(applet.lut_length)),
        ("lutInBits", str(applet.lut_in_bits)),
        ("lutOutBits", str(applet.lut_out_bits)),
        ("info", designated([
            ("productVersion", cpp_string(info.product_version)),
            ("build", cpp_string(info.build)),
            ("category", cpp_string(info.category)),
            ("properties", cpp_string(info.properties)),
            ("text", cpp_string(info.text)),
            ("identifiers", "{" + ", ".join(cpp_string(i) for i in info.identifiers) + "}"),
            ("icon", "icon"),
        ], 1)),
        ("geometry", designated(limit_members(applet.geometry), 1)),
        ("cameraSimulator", designated(limit_members(applet.camera_simulator), 1)),
        ("configKeys", "configKeys"),
    ])


def render(applet: Applet, image: bytes) -> str:
    sdk = "\n".join(f"    {{{cpp_string(n)}, {i}, {cpp_string(d)}}},  // {k}"
                    for k, (n, i, d) in enumerate(applet.sdk))
    by_name = sorted(range(len(applet.sdk)), key=lambda k: applet.sdk[k][0].encode("utf-8"))
    sdk_by_name = "\n".join(f"    {k},  // {applet.sdk[k][0]}" for k in by_name)
    design = "\n".join(f"    {{{cpp_string(n)}, {t}, {ACCESS_CPP[a]}}},  // {k}"
                       for k, (n, t, a) in enumerate(applet.design))
    events = "\n".join(f"    {{{cpp_string(d)}, {cpp_string(s)}}},"
                       for d, s in applet.event_pairs)
    slots = "\n".join(
        f"    slots[static_cast<std::size_t>(DesignKey::{key})] = DesignKeySlot{{{{{p0}, {p1}}}}};"
        for key, (p0, p1) in design_key_slots(applet, applet.name).items())
    dispatch = "\n".join(
        f"    {{{r.id}, {cpp_string(r.name)}, {SET_TREATMENTS[r.set]}, {GET_TREATMENTS[r.get]}, "
        f"{'&handlers::' + r.handler if r.handler else 'nullptr'}}},"
        for r in applet.dispatch)
    icon = render_icon(applet.name, applet.scan, applet.colour)
    return f"""\
{generated_by(f"applets/{applet.name}/{APPLET_FILE} and applets/{SHARED}/")}\
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "handlers/Bindings.h"
#include "handlers/PortRecord.h"
#include "handlers/ValueTableId.h"
#include "registry/AppletDescription.h"

namespace qvex::applet {{
namespace {{

constexpr SdkParameterDef sdkParameters[] = {{
{sdk}
}};

constexpr std::uint16_t sdkByName[] = {{
{sdk_by_name}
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
{byte_rows(image)}
}};

constexpr DispatchRow dispatchRows[] = {{
{dispatch}
}};

// The applet's start values where they differ from the record's.
void recordStarts(PortRecord& r, std::uint32_t port) {{
{render_record_starts(applet)}
}}

{render_defaults(applet)}
{render_config_keys(applet)}
constexpr std::uint8_t icon[] = {{
{byte_rows(icon)}
}};

constexpr AppletDescription description{render_description_members(applet)};

}}  // namespace

const AppletDescription& appletDescription() {{ return description; }}

}}  // namespace qvex::applet
"""
