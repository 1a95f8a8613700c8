#!/usr/bin/env python3
"""tools/appletgen: the value tables and the parameter information, what the
generator refuses of them and what it writes.

The generator runs as the build runs it, on a copy of applets/, so that a case
can break one entry of the value tables, the rows or an applet's limits.
"""

from __future__ import annotations

import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
GENERATOR = ROOT / "tools" / "appletgen" / "appletgen.py"
APPLETS = ["Tarvik", "Selmor", "Dunvel", "Harlox", "Pernid", "Quobel", "Ristan", "Velmok",
           "Zandor", "Fennic"]


class InfogenCase(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="infogen-"))
        self.applets = self.tmp / "applets"
        self.fresh()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def fresh(self) -> None:
        """An unchanged copy of applets/ and no output."""
        for path in (self.applets, self.tmp / "out"):
            shutil.rmtree(path, ignore_errors=True)
        shutil.copytree(ROOT / "applets", self.applets,
                        ignore=shutil.ignore_patterns("CMakeLists.txt"))

    def edit(self, relative: str, old: str, new: str) -> None:
        path = self.applets / relative
        text = path.read_text(encoding="utf-8")
        self.assertEqual(text.count(old), 1, f"{old!r} must occur once in {relative}")
        path.write_text(text.replace(old, new), encoding="utf-8")

    def run_generator(self, *args: str) -> subprocess.CompletedProcess:
        return subprocess.run([sys.executable, str(GENERATOR), *args, "--applets-dir",
                               str(self.applets)], capture_output=True, text=True)

    def generate(self, name: str) -> subprocess.CompletedProcess:
        return self.run_generator("applet", "--name", name, "--out-dir",
                                  str(self.tmp / "out" / name))


class Refusals(InfogenCase):
    ROW_FG_GPI = ('    { in = "Trigger > Trigger Input > External", display = "Digital Input at GPI", '
                  'name = "FG_GPI", kind = "u32", access = 1, limits = [0, 255, 1] },\n')
    CASES = [
        # what breaks, applet, file edited, old text, new text, words the message must hold
        ("SDK parameter without a row", "Tarvik", "shared/parameter_info.toml", ROW_FG_GPI, "",
         ["Tarvik", "'FG_GPI' has no row"]),
        ("limit that names nothing", "Tarvik", "Tarvik/parameter_info.toml",
         "lut_value_max = 16383", "lut_value_top = 16383",
         ["limit 'lut_value_max'", "Tarvik/parameter_info.toml"]),
        ("applet limit no row uses", "Selmor", "Selmor/parameter_info.toml",
         "[limits]\n", "[limits]\nspare = 3\n", ["Selmor/parameter_info.toml", "['spare']"]),
        ("value twice in a table", "Dunvel", "shared/value_tables.toml",
         '["Off", 0, "FG_OFF"]', '["Off", 1, "FG_OFF"]', ["[table.OnOff]", "value 1 stands twice"]),
        ("identifier with two values", "Quobel", "shared/value_tables.toml",
         'when = ["area"]\nrows = [\n    ["Pulse Generator 0", 0, "PULSEGEN0"],',
         'when = ["area"]\nrows = [\n    ["Pulse Generator 0", 5, "PULSEGEN0"],',
         ["'PULSEGEN0' stands for both"]),
        ("enumeration of an unknown table", "Harlox", "shared/parameter_info.toml",
         'entries = "ShaftEncoderLeading"', 'entries = "ShaftEncoderLead"',
         ["FG_SHAFTENCODERLEADING", "'ShaftEncoderLead' is no table"]),
        ("enumeration empty on a port", "Zandor", "shared/value_tables.toml",
         '[table.TriggerState]\nwhen = ["area"]', '[table.TriggerState]\nwhen = ["line"]',
         ["FG_TRIGGERSTATE", "no rows in Zandor on port 0"]),
        ("text that is not Latin-1", "Fennic", "shared/parameter_info.toml",
         'unit = "GB/s"', 'unit = "GB\u2215s"', ["FG_SYSTEMMONITOR_CURRENT_LINK_SPEED", "Latin-1"]),
        ("unknown condition word", "Velmok", "shared/value_tables.toml",
         'when = ["two_cameras"]\nrows = [\n    ["Cam1 Exsync", 2010, "FG_SIGNAL_CAM1_EXSYNC"],\n'
         '    ["Cam1 Exsync2", 2011, "FG_SIGNAL_CAM1_EXSYNC2"],\n    ["Cam1 Flash", 2012, '
         '"FG_SIGNAL_CAM1_FLASH"],\n    ["Cam1 LVAL", 2017, "FG_SIGNAL_CAM1_LVAL"],\n    '
         '["Cam1 FVAL", 2018, "FG_SIGNAL_CAM1_FVAL"],\n]',
         'when = ["dual"]\nrows = [["Cam1 Exsync", 2010, "FG_SIGNAL_CAM1_EXSYNC"]]',
         ["[table.LineOutputSignal] group 1", "'dual'"]),
        ("row under a category not yet made", "Pernid", "shared/parameter_info.toml",
         '{ category = "Overflow" },\n', "",
         ["'in' names 'Overflow'"]),
    ]

    def test_each_broken_entry_is_named_and_nothing_is_written(self):
        for what, applet, relative, old, new, words in self.CASES:
            with self.subTest(what):
                self.fresh()
                self.edit(relative, old, new)
                result = self.generate(applet)
                self.assertEqual(result.returncode, 1, result.stderr)
                for word in words:
                    self.assertIn(word, result.stderr)
                self.assertFalse((self.tmp / "out").exists())


class Output(InfogenCase):
    def test_every_applet_generates_and_only_two_camera_applets_have_port_one_rows(self):
        for name in APPLETS:
            with self.subTest(name):
                result = self.generate(name)
                self.assertEqual(result.returncode, 0, result.stderr)
                text = (self.tmp / "out" / name / "parameter_info.cpp").read_text()
                two_cameras = name in ("Tarvik", "Selmor", "Dunvel", "Harlox", "Pernid")
                area = name in ("Tarvik", "Selmor", "Dunvel", "Quobel", "Ristan", "Zandor")
                self.assertEqual("AreaTriggerModeRowsPort1[]" in text, two_cameras and area)
                self.assertEqual(f"port >= {2 if two_cameras else 1}" in text, True)

    def test_the_micro_sign_is_one_latin1_byte(self):
        self.assertEqual(self.generate("Harlox").returncode, 0)
        text = (self.tmp / "out" / "Harlox" / "parameter_info.cpp").read_text()
        self.assertIn('.unit = "\\265s"', text)

    def test_ids_header_names_every_table_in_file_order(self):
        out = self.tmp / "out" / "handlers" / "ValueTableId.h"
        result = self.run_generator("shared", "--out-dir", str(self.tmp / "out"))
        self.assertEqual(result.returncode, 0, result.stderr)
        text = out.read_text()
        self.assertLess(text.index("    YesNo,"), text.index("    OnOff,"))
        self.assertLess(text.index("    AreaTriggerMode,"), text.index("    LineEventSignal,"))
        self.assertIn("valueTableCount = 32;", text)


if __name__ == "__main__":
    unittest.main()
