#!/usr/bin/env python3
"""Turns the applet descriptions in applets/ into C++ sources and images.

Commands:
  shared --applets-dir DIR --out-dir OUT [--stamp FILE]
      The headers every applet shares, under OUT:
        registry/DesignKey.h     one DesignKey per design-parameter template
        registry/SdkId.h         the id of every SDK name
        handlers/ValueTableId.h  one ValueTableId per value table
        handlers/Bindings.h      the handler bindings the catalogue names
        handlers/PortRecord.h  the per-port record
  applet --applets-dir DIR --name NAME --out-dir OUT [--stamp FILE]
      One applet's files, under OUT:
        description.cpp     its AppletDescription (registry/AppletDescription.h)
        parameter_info.cpp  its value tables, parameter-information rows and symbols
        NAME.hap            its simulated hardware-applet image
        defaults.inc        its start-up defaults as rows of the tests' table

The whole model is loaded and checked (model.py and the modules below it) before
anything is written; a broken invariant ends the run with status 1 and a message naming
the file and the entry. Files are rewritten only when their content changes;
the stamp is touched on every successful run, so that a build system can tell
that the command ran. Standard library only.
"""

from __future__ import annotations

import argparse
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import emit_description  # noqa: E402
import emit_info  # noqa: E402
import emit_shared  # noqa: E402
from cppwriter import write_if_changed  # noqa: E402
from checks import APPLET_FILE, DescriptionError  # noqa: E402
from design import design_key_slots, design_key_template, design_keys  # noqa: E402,F401
from model import applet_names, load_applet, load_shared  # noqa: E402


def touch(stamp: Path | None) -> None:
    if stamp is not None:
        stamp.parent.mkdir(parents=True, exist_ok=True)
        stamp.touch()


def command_shared(args) -> None:
    shared = load_shared(args.applets_dir)
    names = applet_names(args.applets_dir)
    if not names:
        raise DescriptionError(args.applets_dir, f"no */{APPLET_FILE}")
    templates = []
    for name in names:
        applet = load_applet(args.applets_dir, name)
        templates += [design_key_template(n, applet.trigger_process) for n, _, _ in applet.design]
    keys = design_keys(dict.fromkeys(templates), args.applets_dir)
    files = {
        "registry/DesignKey.h": emit_shared.render_design_keys(keys),
        "registry/SdkId.h": emit_shared.render_sdk_ids(shared),
        "handlers/ValueTableId.h": emit_shared.render_value_table_ids(list(shared.tables)),
        "handlers/Bindings.h": emit_shared.render_bindings(shared),
        "handlers/PortRecord.h": emit_shared.render_record(shared),
    }
    for relative, text in files.items():
        write_if_changed(args.out_dir / relative, text)
    touch(args.stamp)


def command_applet(args) -> None:
    applet = load_applet(args.applets_dir, args.name)
    image = emit_description.render_image(applet)
    files = {
        f"{applet.name}.hap": image,
        "description.cpp": emit_description.render(applet, image.encode("utf-8")),
        "parameter_info.cpp": emit_info.render(applet),
        "defaults.inc": emit_description.render_default_cases(applet),
    }
    for relative, text in files.items():
        write_if_changed(args.out_dir / relative, text)
    touch(args.stamp)


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    shared = sub.add_parser("shared", help="the headers every applet shares")
    shared.set_defaults(run=command_shared)
    applet = sub.add_parser("applet", help="one applet's description, tables and image")
    applet.add_argument("--name", required=True)
    applet.set_defaults(run=command_applet)
    for command in (shared, applet):
        command.add_argument("--applets-dir", type=Path, required=True)
        command.add_argument("--out-dir", type=Path, required=True)
        command.add_argument("--stamp", type=Path)
    args = parser.parse_args(argv)
    try:
        args.run(args)
    except DescriptionError as e:
        print(f"appletgen: error: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
