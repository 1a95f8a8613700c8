"""An applet's parameter_info.cpp: its value tables per port, the plan of its
parameter information (the rows, where each record's children and
enumeration entries are, the records by id) and its enumeration symbols
(info/ParameterInfoContent.h)."""

from __future__ import annotations

from cppwriter import cpp_double, cpp_text, generated_by
from infomodel import CONTENT_FILE, INTEGER_RANGES, KINDS, TABLES_FILE, PlacedRow, Row
from checks import SHARED
from model import Applet


def render_rows_array(name: str, rows: list[tuple[str, int, str]]) -> str:
    body = "\n".join(f"    {{{cpp_text(d)}, {v}, {cpp_text(i)}}}," for d, v, i in rows)
    return f"constexpr ValueTableRow {name}[] = {{\n{body}\n}};\n"


def render_entry_arrays(name: str, rows: list[tuple[str, int, str]]) -> str:
    """The parallel arrays an enumeration's records point at."""
    names = ", ".join(cpp_text(d) for d, _, _ in rows)
    values = ", ".join(str(v) for _, v, _ in rows)
    identifiers = ", ".join(cpp_text(i) for _, _, i in rows)
    return (f"constexpr const char* {name}Names[] = {{{names}}};\n"
            f"constexpr std::int32_t {name}Values[] = {{{values}}};\n"
            f"constexpr const char* {name}Identifiers[] = {{{identifiers}}};\n")


def entry_arrays(applet: Applet) -> tuple[list[str], dict[str, list[str]]]:
    """The entry arrays of every table an enumeration row uses, and per table
    each port's EnumerationEntries initializer; a port with port 0's rows
    shares its arrays."""
    arrays, entries = [], {}
    for table in dict.fromkeys(r.entries for r in applet.info_rows if r.kind == "enum"):
        per_port = applet.tables[table]
        inits = []
        for port, port_rows in enumerate(per_port):
            if port > 0 and port_rows == per_port[0]:
                inits.append(inits[0])
                continue
            array = f"{table}Entries" if port == 0 else f"{table}EntriesPort{port}"
            arrays.append(render_entry_arrays(array, port_rows))
            inits.append(f"EnumerationEntries{{{len(port_rows)}, {array}Names, {array}Values, "
                         f"{array}Identifiers}}")
        entries[table] = inits
    return arrays, entries


def render_info_row(index: int, row: Row, placed: PlacedRow,
                    entries: dict[str, list[str]]) -> str:
    """The row's designated initializer; fields its kind does not use keep their defaults."""
    fields = [f".parent = {row.parent}", f".displayName = {cpp_text(row.display)}"]
    if row.kind != "category":
        fields = [f".kind = {KINDS[row.kind][0]}"] + fields + [
            f".name = {cpp_text(row.name)}", f".id = {row.id}", f".access = {row.access}",
            f".rangeClass = {row.range_class}", f".unit = {cpp_text(row.unit)}"]
    if row.kind in INTEGER_RANGES:
        fields += [f".{field} = {value}" for field, value in zip(("minimum", "maximum", "step"),
                                                                 row.limits)]
    elif row.kind in ("double", "doublearray"):
        fields += [f".{field} = {cpp_double(value)}"
                   for field, value in zip(("realMinimum", "realMaximum", "realStep"), row.limits)]
    if row.kind.endswith("array"):
        fields.append(f".elementCount = {row.count}")
    elif row.kind == "enum":
        fields.append(f".entries = {{{', '.join(entries[row.entries])}}}")
    elif row.kind == "string" and row.filter is not None:
        fields.append(f".filter = {cpp_text(row.filter)}")
    fields += [f".{field} = {value}" for field, value in (
        ("depth", placed.depth), ("indexInParent", placed.index_in_parent),
        ("childCount", placed.child_count), ("firstChild", placed.first_child)) if value]
    return f"    {{{', '.join(fields)}}},  // {index}"


def render(applet: Applet) -> str:
    table_names, tables = list(applet.shared.tables), applet.tables
    rows, symbols = applet.info_rows, applet.symbols
    arrays, spans = [], []
    for name in table_names:
        per_port = tables[name]
        port_spans = []
        for port, port_rows in enumerate(per_port):
            if not port_rows:
                port_spans.append("{}")
            elif port > 0 and port_rows == per_port[0]:
                port_spans.append(port_spans[0])
            else:
                array = f"{name}Rows" if port == 0 else f"{name}RowsPort{port}"
                arrays.append(render_rows_array(array, port_rows))
                port_spans.append(array)
        port_spans += ["{}"] * (2 - len(port_spans))
        spans.append(f"    PortTables{{{{{port_spans[0]}, {port_spans[1]}}}}},  // {name}")
    plan = applet.info_plan
    entry_array_texts, entries = entry_arrays(applet)
    info_rows = "\n".join(render_info_row(i, row, plan.placed[i], entries)
                          for i, row in enumerate(rows))
    record_ids = "\n".join(f"    {{{record_id}, {row}}}," for record_id, row in plan.by_id)
    symbol_rows = "\n".join(f"    {{{cpp_text(n)}, {v}}}," for n, v in symbols)
    return f"""\
{generated_by(f"applets/{SHARED}/{TABLES_FILE}, applets/{SHARED}/{CONTENT_FILE} and applets/{applet.name}/")}\
#include <array>
#include <cstdint>
#include <span>

#include "info/ParameterInfoContent.h"

namespace qvex::applet {{
namespace {{

{chr(10).join(arrays)}
struct PortTables {{
    std::span<const ValueTableRow> port[2];
}};

// Indexed by ValueTableId.
constexpr std::array<PortTables, valueTableCount> valueTables = {{{{
{chr(10).join(spans)}
}}}};

{chr(10).join(entry_array_texts)}
constexpr InfoRow infoRows[] = {{
{info_rows}
}};

constexpr RecordId recordIds[] = {{
{record_ids}
}};

constexpr InfoPlan plan{{infoRows, {plan.child_slots}, recordIds}};

constexpr EnumerationSymbol symbols[] = {{
{symbol_rows}
}};

}}  // namespace

std::span<const ValueTableRow> valueTable(ValueTableId table, std::int32_t port) {{
    const auto index = static_cast<std::size_t>(table);
    if (index >= valueTables.size() || port < 0 || port >= {applet.ports}) {{
        return {{}};
    }}
    return valueTables[index].port[port];
}}

const InfoPlan& parameterInfoPlan() {{ return plan; }}

std::span<const EnumerationSymbol> enumerationSymbols() {{ return symbols; }}

}}  // namespace qvex::applet
"""
