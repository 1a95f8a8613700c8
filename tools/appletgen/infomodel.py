"""The value tables and the parameter-information rows of an applet.

load_tables() reads applets/shared/value_tables.toml once; build() gives an
applet its tables per port, its parameter-information rows (applets/shared/
parameter_info.toml with the applet's own limits), the plan by which each
port's records are laid out, and its enumeration symbols, checking each
invariant. It asks of the applet only its AppletTraits, so that it builds on
checks.py alone and the model (model.py) builds on it.
"""

from __future__ import annotations

import dataclasses
import re
from pathlib import Path

from catalogue import CATALOGUE_FILE
from checks import (APPLET_FILE, APPLET_WORDS, SHARED, DescriptionError, check_when, latin1,
                    meets, read_toml, require)

TABLES_FILE = "value_tables.toml"
CONTENT_FILE = "parameter_info.toml"  # shared rows, and each applet's limits

PORT_WORDS = {"port1"}

KINDS = {  # kind: (ParameterInfoKind enumerator, keys of its value block)
    "u32": ("PARAMETER_INFO_UINT32", {"limits"}),
    "s32": ("PARAMETER_INFO_INT32", {"limits"}),
    "u64": ("PARAMETER_INFO_UINT64", {"limits"}),
    "s64": ("PARAMETER_INFO_INT64", {"limits"}),
    "double": ("PARAMETER_INFO_DOUBLE", {"limits"}),
    "enum": ("PARAMETER_INFO_ENUMERATION", {"entries"}),
    "string": ("PARAMETER_INFO_STRING", {"filter"}),
    "u32array": ("PARAMETER_INFO_UINT32_ARRAY", {"count", "limits"}),
    "doublearray": ("PARAMETER_INFO_DOUBLE_ARRAY", {"count", "limits"}),
}
INTEGER_RANGES = {
    "u32": (0, (1 << 32) - 1),
    "s32": (-(1 << 31), (1 << 31) - 1),
    # The rows keep integers in 64 signed bits.
    "u64": (0, (1 << 63) - 1),
    "s64": (-(1 << 63) + 1, (1 << 63) - 1),  # INT64_MIN has no literal of its own
    "u32array": (0, (1 << 32) - 1),
}
PARAMETER_KEYS = {"in", "display", "name", "kind", "access", "range", "unit", "when"}
CATEGORY_KEYS = {"category", "in", "when"}
PATH_SEPARATOR = " > "
IDENTIFIER = re.compile(r"^[A-Z][A-Za-z0-9]*$")


@dataclasses.dataclass(frozen=True)
class AppletTraits:
    """What the tables and rows ask of an applet."""
    name: str
    ports: int
    words: frozenset[str]  # the applet's words for `when`
    lut_entries: int
    sdk: dict[str, int]  # the [sdk] list: name to id
    catalogue: dict[str, int]  # every SDK name the applets know: name to id
    runtime_served: frozenset[str]  # names the SDK runtime answers: no record of their own
    # Limits the handlers enforce too, from the applet's [geometry] and
    # [camera_simulator], so that both read one value.
    handler_limits: dict[str, int]


@dataclasses.dataclass(frozen=True)
class AppletInfo:
    """An applet's value tables per port, its parameter-information rows, the
    plan of each port's records and its enumeration symbols."""
    tables: dict[str, list[list[tuple[str, int, str]]]]
    rows: list[Row]
    plan: InfoPlan
    symbols: list[tuple[str, int]]


def build(traits: AppletTraits, tables: dict[str, Table], info_data: dict,
          applets_dir: Path) -> AppletInfo:
    """The applet's tables, rows and symbols from the shared tables and rows."""
    content_path = applets_dir / SHARED / CONTENT_FILE
    own_tables = applet_tables(tables, traits, applets_dir / SHARED / TABLES_FILE)
    rows = applet_rows(applets_dir, info_data, traits, own_tables)
    return AppletInfo(own_tables, rows, info_plan(content_path, rows),
                      enumeration_symbols(content_path, rows, own_tables))


# ---------------------------------------------------------------------------
# Value tables


@dataclasses.dataclass(frozen=True)
class Group:
    when: tuple[str, ...]
    rows: tuple[tuple[str, int, str], ...]
    include: str | None


@dataclasses.dataclass(frozen=True)
class Table:
    when: tuple[str, ...]
    groups: tuple[Group, ...]


def read_rows(path: Path, rows, where: str) -> tuple[tuple[str, int, str], ...]:
    if not isinstance(rows, list) or not rows:
        raise DescriptionError(path, f"{where}: 'rows' must be a list of rows")
    out = []
    for i, row in enumerate(rows):
        if (not isinstance(row, list) or len(row) != 3 or not isinstance(row[0], str)
                or isinstance(row[1], bool) or not isinstance(row[1], int)
                or not isinstance(row[2], str)):
            raise DescriptionError(path, f"{where} rows[{i}]: [display text, value, identifier] "
                                   f"expected, not {row!r}")
        if not -(1 << 31) <= row[1] < (1 << 31):
            raise DescriptionError(path, f"{where} rows[{i}]: value {row[1]} is not 32-bit")
        latin1(path, f"{where} rows[{i}]", row[0] + row[2])
        out.append((row[0], row[1], row[2]))
    return tuple(out)


def load_tables(path: Path) -> dict[str, Table]:
    data = require(path, read_toml(path), "table", dict, "top level")
    tables = {}
    for name, entry in data.items():
        where = f"[table.{name}]"
        if not IDENTIFIER.match(name):
            raise DescriptionError(path, f"{where}: a table name is a CamelCase identifier")
        if not isinstance(entry, dict) or ("rows" in entry) == ("group" in entry):
            raise DescriptionError(path, f"{where}: holds either 'rows' or [[group]] tables")
        unknown = set(entry) - {"when", "rows", "group"}
        if unknown:
            raise DescriptionError(path, f"{where}: unknown keys {sorted(unknown)}")
        when = check_when(path, entry, where, APPLET_WORDS)
        groups = []
        raw_groups = entry["group"] if "group" in entry else [{"rows": entry["rows"]}]
        for i, group in enumerate(raw_groups):
            gwhere = f"{where} group {i}"
            if ("rows" in group) == ("include" in group) or set(group) - {"when", "rows",
                                                                          "include"}:
                raise DescriptionError(path, f"{gwhere}: holds 'rows' or 'include', and 'when'")
            gwhen = check_when(path, group, gwhere, APPLET_WORDS | PORT_WORDS)
            if "include" in group:
                groups.append(Group(gwhen, (), require(path, group, "include", str, gwhere)))
            else:
                groups.append(Group(gwhen, read_rows(path, group["rows"], gwhere), None))
        tables[name] = Table(when, tuple(groups))
    for name, table in tables.items():
        for group in table.groups:
            if group.include is not None and group.include not in tables:
                raise DescriptionError(path, f"[table.{name}]: includes '{group.include}', "
                                       "which is no table")
    return tables


def table_rows(tables: dict[str, Table], name: str, words: set[str],
               path: Path, seen: tuple[str, ...] = ()) -> list[tuple[str, int, str]]:
    """The rows of a table for one applet and port (its words)."""
    if name in seen:
        raise DescriptionError(path, f"[table.{name}]: includes itself through "
                               + " > ".join(seen))
    table = tables[name]
    if not meets(table.when, words):
        return []
    rows = []
    for group in table.groups:
        if not meets(group.when, words):
            continue
        if group.include is not None:
            rows += table_rows(tables, group.include, words, path, seen + (name,))
        else:
            rows += group.rows
    return rows


def port_words(traits: AppletTraits, port: int) -> set[str]:
    return set(traits.words) | ({"port1"} if port == 1 else set())


def applet_tables(tables: dict[str, Table], traits: AppletTraits,
                  path: Path) -> dict[str, list[list[tuple[str, int, str]]]]:
    """Every table's rows on each port of the applet; refuses a repeated value or identifier."""
    out = {}
    for name in tables:
        per_port = []
        for port in range(traits.ports):
            rows = table_rows(tables, name, port_words(traits, port), path)
            for column, what in ((1, "value"), (2, "identifier")):
                keys = [row[column] for row in rows]
                for key in keys:
                    if keys.count(key) > 1:
                        raise DescriptionError(
                            path, f"[table.{name}]: {what} {key!r} stands twice in "
                            f"{traits.name}'s rows of port {port}")
            per_port.append(rows)
        out[name] = per_port
    return out


# ---------------------------------------------------------------------------
# Parameter-information rows


@dataclasses.dataclass
class Row:
    kind: str  # "category" or a key of KINDS
    parent: int  # index in the applet's rows, -1 for a root category
    display: str
    name: str | None = None
    id: int = 0
    access: int = 0
    range_class: int = 1
    unit: str | None = None
    limits: tuple = ()
    count: int = 0
    entries: str | None = None
    filter: str | None = None


def resolve_limit(path: Path, where: str, value, constants: dict, limits: dict,
                  traits: AppletTraits, used: set[str]):
    if isinstance(value, bool) or not isinstance(value, (int, float, str)):
        raise DescriptionError(path, f"{where}: limit {value!r} is neither a number nor a name")
    if not isinstance(value, str):
        return value
    if value == "lut_entries":
        return traits.lut_entries
    if value in limits:
        used.add(value)
        return limits[value]
    if value in traits.handler_limits:
        return traits.handler_limits[value]
    if value in constants:
        return constants[value]
    raise DescriptionError(path, f"{where}: limit '{value}' is neither in [constants], nor in "
                           f"{traits.name}/{CONTENT_FILE} [limits], nor a limit of "
                           f"{traits.name}/{APPLET_FILE}")


def check_number(path: Path, where: str, kind: str, value, what: str):
    if kind in INTEGER_RANGES:
        low, high = INTEGER_RANGES[kind]
        if not isinstance(value, int) or not low <= value <= high:
            raise DescriptionError(path, f"{where}: {what} {value!r} does not fit a {kind}")
        return value
    return float(value)


def applet_rows(applets_dir: Path, data: dict, traits: AppletTraits,
                tables: dict[str, list[list[tuple[str, int, str]]]]) -> list[Row]:
    """The applet's parameter-information rows, parent before child, in creation order."""
    shared_path = applets_dir / SHARED / CONTENT_FILE
    constants = data.get("constants", {})
    raw = require(shared_path, require(shared_path, data, "info", dict, "top level"), "rows",
                  list, "[info]")
    limits_path = applets_dir / traits.name / CONTENT_FILE
    limits = require(limits_path, read_toml(limits_path), "limits", dict, "top level")
    used_limits: set[str] = set()

    categories: dict[str, tuple[int, bool]] = {}  # path: (row index, kept)
    rows: list[Row] = []
    kept: list[bool] = []
    has_parameter: list[bool] = []
    for i, entry in enumerate(raw):
        where = f"[info] rows[{i}]"
        if not isinstance(entry, dict):
            raise DescriptionError(shared_path, f"{where}: not a table")
        parent_path = entry.get("in")
        if parent_path is not None and parent_path not in categories:
            raise DescriptionError(shared_path, f"{where}: 'in' names '{parent_path}', no "
                                   "category before it")
        parent, parent_kept = categories.get(parent_path, (-1, True))
        if "category" in entry:
            unknown = set(entry) - CATEGORY_KEYS
            if unknown:
                raise DescriptionError(shared_path, f"{where}: unknown keys {sorted(unknown)}")
            display = require(shared_path, entry, "category", str, where)
            path = display if parent_path is None else parent_path + PATH_SEPARATOR + display
            if path in categories:
                raise DescriptionError(shared_path, f"{where}: category '{path}' given twice")
            keep = parent_kept and meets(check_when(shared_path, entry, where, APPLET_WORDS),
                                         traits.words)
            categories[path] = (len(rows), keep)
            latin1(shared_path, where, display)
            rows.append(Row("category", parent, display))
            kept.append(keep)
            has_parameter.append(False)
            continue
        where += f" '{entry.get('name')}'"
        if parent_path is None:
            raise DescriptionError(shared_path, f"{where}: a parameter needs 'in'")
        kind = require(shared_path, entry, "kind", str, where)
        if kind not in KINDS:
            raise DescriptionError(shared_path, f"{where}: kind '{kind}' is not one of "
                                   + ", ".join(KINDS))
        block_keys = KINDS[kind][1]
        unknown = set(entry) - PARAMETER_KEYS - block_keys
        missing = block_keys - set(entry) - {"filter"}
        if unknown or missing:
            raise DescriptionError(shared_path, f"{where}: a {kind} row takes "
                                   + ", ".join(sorted(block_keys)) + " besides the common keys")
        name = require(shared_path, entry, "name", str, where)
        if name not in traits.catalogue:
            raise DescriptionError(shared_path, f"{where}: not in {CATALOGUE_FILE}")
        keep = (parent_kept and name in traits.sdk
                and meets(check_when(shared_path, entry, where, APPLET_WORDS), traits.words))
        row = Row(kind, parent, require(shared_path, entry, "display", str, where), name,
                  traits.catalogue[name], require(shared_path, entry, "access", int, where),
                  entry.get("range", 1), entry.get("unit", ""))
        if row.access not in (1, 3, 7) or row.range_class not in (1, 2):
            raise DescriptionError(shared_path, f"{where}: access 1, 3 or 7 and range 1 or 2")
        latin1(shared_path, where, row.display + row.name + row.unit)
        if keep:
            fill_block(shared_path, where, entry, row, constants, limits, traits, tables,
                       used_limits)
        rows.append(row)
        kept.append(keep)
        has_parameter.append(keep)

    # A category stays only with a parameter below it.
    for index in range(len(rows) - 1, -1, -1):
        if has_parameter[index] and rows[index].parent >= 0:
            has_parameter[rows[index].parent] = True
    kept = [k and h for k, h in zip(kept, has_parameter)]

    unused = set(limits) - used_limits
    if unused:
        raise DescriptionError(limits_path, f"[limits]: {sorted(unused)} used by no row of "
                               f"{traits.name}")
    check_coverage(shared_path, traits, [r for r, k in zip(rows, kept) if k])
    return renumber(rows, kept)


def fill_block(path: Path, where: str, entry: dict, row: Row, constants: dict, limits: dict,
               traits: AppletTraits, tables: dict, used: set[str]) -> None:
    kind = row.kind
    if kind == "enum":
        row.entries = require(path, entry, "entries", str, where)
        if row.entries not in tables:
            raise DescriptionError(path, f"{where}: entries '{row.entries}' is no table of "
                                   f"{TABLES_FILE}")
        for port, rows in enumerate(tables[row.entries]):
            if not rows:
                raise DescriptionError(path, f"{where}: table '{row.entries}' has no rows in "
                                       f"{traits.name} on port {port}")
        return
    if kind == "string":
        row.filter = entry.get("filter")
        if row.filter is not None:
            latin1(path, where, require(path, entry, "filter", str, where))
        return
    given = require(path, entry, "limits", list, where)
    wanted = 2 if kind.endswith("array") else 3
    if len(given) != wanted:
        raise DescriptionError(path, f"{where}: limits has {wanted} values for a {kind}")
    values = [check_number(path, where, kind,
                           resolve_limit(path, where, v, constants, limits, traits, used), what)
              for v, what in zip(given, ("minimum", "maximum", "step"))]
    if values[0] > values[1]:
        raise DescriptionError(path, f"{where}: minimum {values[0]} above maximum {values[1]}")
    row.limits = tuple(values)
    if kind.endswith("array"):
        count = resolve_limit(path, where, entry["count"], constants, limits, traits, used)
        if not isinstance(count, int) or not 1 <= count < (1 << 31):
            raise DescriptionError(path, f"{where}: count {count!r} is no element count")
        row.count = count


def check_coverage(path: Path, traits: AppletTraits, rows: list[Row]) -> None:
    """Each SDK parameter of the applet but the runtime's has exactly one record."""
    names = [row.name for row in rows if row.kind != "category"]
    for name in names:
        if names.count(name) > 1:
            raise DescriptionError(path, f"{traits.name}: '{name}' has {names.count(name)} rows")
    for name, sdk_id in traits.sdk.items():
        if name not in traits.runtime_served and name not in names:
            raise DescriptionError(path, f"{traits.name}: SDK parameter '{name}' has no row")


def renumber(rows: list[Row], kept: list[bool]) -> list[Row]:
    index, out = {}, []
    for old, (row, keep) in enumerate(zip(rows, kept)):
        if keep:
            index[old] = len(out)
            out.append(dataclasses.replace(row, parent=index.get(row.parent, -1)))
    return out


@dataclasses.dataclass(frozen=True)
class PlacedRow:
    """Where a row's record stands in its parent and, for a category, where its
    children's pointers start in the port's child slots."""
    depth: int  # categories: 0 for a root; parameters keep 0
    index_in_parent: int  # 0 for a root
    child_count: int
    first_child: int


@dataclasses.dataclass(frozen=True)
class InfoPlan:
    """Each port's records in one allocation: a record per row, in row order,
    then the child pointers of every category, category by category."""
    placed: list[PlacedRow]
    child_slots: int
    by_id: list[tuple[int, int]]  # (SDK id, row) of every parameter row, sorted by id


def info_plan(path: Path, rows: list[Row]) -> InfoPlan:
    """Rows come parent first; a parameter's id finds its record."""
    children: list[list[int]] = [[] for _ in rows]
    depth = [0] * len(rows)
    for index, row in enumerate(rows):
        if row.parent >= 0:
            children[row.parent].append(index)
            if row.kind == "category":
                depth[index] = depth[row.parent] + 1
    index_in_parent = [0] * len(rows)
    for kids in children:
        for position, kid in enumerate(kids):
            index_in_parent[kid] = position
    placed, slot = [], 0
    for index, kids in enumerate(children):
        placed.append(PlacedRow(depth[index], index_in_parent[index], len(kids), slot))
        slot += len(kids)
    by_id: dict[int, int] = {}
    for index, row in enumerate(rows):
        if row.kind == "category":
            continue
        if row.id in by_id:
            raise DescriptionError(path, f"'{row.name}' has the id {row.id} of "
                                   f"'{rows[by_id[row.id]].name}'")
        by_id[row.id] = index
    return InfoPlan(placed, slot, sorted(by_id.items()))


def enumeration_symbols(path: Path, rows: list[Row],
                        tables: dict[str, list[list[tuple[str, int, str]]]]) -> list[tuple[str, int]]:
    """Identifier to value of every enumeration entry on every port, sorted by byte order."""
    symbols: dict[str, int] = {}
    for row in rows:
        if row.kind != "enum":
            continue
        for port_rows in tables[row.entries]:
            for _, value, identifier in port_rows:
                if symbols.setdefault(identifier, value) != value:
                    raise DescriptionError(path, f"identifier '{identifier}' stands for both "
                                           f"{symbols[identifier]} and {value}")
    return sorted(symbols.items(), key=lambda s: s[0].encode("latin-1"))
