#!/usr/bin/env python3
"""What the descriptions say beyond the lists: the Info symbol tables."""

from __future__ import annotations

import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "appletgen"))
import appletgen  # noqa: E402

APPLETS = ROOT / "applets"


class SymbolTables(unittest.TestCase):
    def test_distinct_names_per_applet(self):
        expected = {"Tarvik": 125, "Selmor": 114, "Dunvel": 114, "Harlox": 104, "Pernid": 104,
                    "Quobel": 116, "Ristan": 105, "Velmok": 95, "Zandor": 105, "Fennic": 95}
        for name, count in expected.items():
            with self.subTest(applet=name):
                applet = appletgen.load_applet(APPLETS, name)
                symbols = applet.behaviour.info.symbols
                self.assertEqual(len({n for n, _ in symbols}), count)
                # A name inserted twice carries the same value both times.
                values = {}
                for n, v in symbols:
                    self.assertEqual(values.setdefault(n, v), v, n)


if __name__ == "__main__":
    unittest.main()
