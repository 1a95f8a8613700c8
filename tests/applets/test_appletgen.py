#!/usr/bin/env python3
"""tools/appletgen: what it refuses, the image it writes, the design keys and the
record and bindings it derives from the catalogue.

The generator runs as the build runs it, as a command on a copy of applets/,
so that a case can break one entry of a description.
"""

from __future__ import annotations

import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
GENERATOR = ROOT / "tools" / "appletgen" / "appletgen.py"
sys.path.insert(0, str(GENERATOR.parent))
import appletgen  # noqa: E402


class GeneratorCase(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="appletgen-"))
        self.applets = self.tmp / "applets"
        shutil.copytree(ROOT / "applets", self.applets,
                        ignore=shutil.ignore_patterns("CMakeLists.txt"))
        self.out = self.tmp / "out"

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def edit(self, relative: str, old: str, new: str) -> None:
        path = self.applets / relative
        text = path.read_text()
        self.assertEqual(text.count(old), 1, f"{old!r} must occur once in {relative}")
        path.write_text(text.replace(old, new))

    def run_generator(self, *args: str) -> subprocess.CompletedProcess:
        return subprocess.run([sys.executable, str(GENERATOR), *args],
                              capture_output=True, text=True)

    def generate(self, name: str) -> subprocess.CompletedProcess:
        return self.run_generator("applet", "--applets-dir", str(self.applets), "--name", name,
                                  "--out-dir", str(self.out / name))

    def image_lines(self, name: str) -> list[str]:
        result = self.generate(name)
        self.assertEqual(result.returncode, 0, result.stderr)
        return (self.out / name / f"{name}.hap").read_text().split("\n")


# The heads of two pieces of the design lists and their first names, to make
# an edit of those unique.
AREA_2 = "[[piece.area_2_cameras.group]]\nnames = [\n"
AREA_1 = "[[piece.area_1_cameras.group]]\nnames = [\n"
WIDTH = '    "Device1_Process0_Buffer_0_SensorWidth",\n'
HEIGHT = '    "Device1_Process0_Buffer_0_SensorHeight",\n'


class Refusals(GeneratorCase):
    CASES = [
        # what breaks, applet, file edited, old text, new text, words the message must hold
        ("SDK name twice", "Tarvik", "shared/sdk_lists.toml",
         '"FG_HAP_FILE",', '"FG_TIMEOUT",',
         ["Tarvik/applet.toml", "index 5 'FG_TIMEOUT'", "piece 'head'", "also at index 0"]),
        ("SDK name not in the catalogue", "Tarvik", "shared/sdk_lists.toml",
         '"FG_HAP_FILE",', '"FG_HAP_FILES",',
         ["Tarvik/applet.toml", "index 5 'FG_HAP_FILES'", "sdk_parameters.toml"]),
        ("one id for two names of a list", "Tarvik", "shared/sdk_lists.toml",
         '"FG_TRIGGERIN_SRC",', '"FG_IMGTRIGGERINPOLARITY",',
         ["Tarvik/applet.toml", "index 101 'FG_TRIGGERIN_POLARITY'", "id 8116",
          "index 100 'FG_IMGTRIGGERINPOLARITY'"]),
        ("id below the fixed range", "Quobel", "shared/sdk_parameters.toml",
         "id = 90\n", "id = 89\n",
         ["sdk_parameters.toml", "FG_TRIGGER_FRAMESPERSECOND", "id 89"]),
        ("id above the fixed range", "Quobel", "shared/sdk_parameters.toml",
         "id = 900013\n", "id = 900014\n", ["sdk_parameters.toml", "FG_DEBUGSAVECONFIG"]),
        ("piece the shared file lacks", "Harlox", "Harlox/applet.toml",
         '"white_balance", "lut_enable"', '"white_balanse", "lut_enable"',
         ["Harlox/applet.toml", "[sdk] pieces", "'white_balanse' is no piece", "sdk_lists.toml"]),
        ("piece without a name for the applet", "Dunvel", "Dunvel/applet.toml",
         '"lut", "trigger"', '"lut", "white_balance", "trigger"',
         ["Dunvel/applet.toml", "'white_balance'", "no name for the applet"]),
        ("group condition of an unknown word", "Velmok", "shared/sdk_lists.toml",
         'when = ["rgb"]', 'when = ["colour"]',
         ["sdk_lists.toml", "[piece.white_balance] group 1", "'colour'"]),
        ("no text variant chosen", "Selmor", "shared/sdk_parameters.toml",
         'description.rgb = "Red gain', 'description.gray = "Red gain',
         ["Selmor/applet.toml", "FG_SCALINGFACTOR_RED", "bayer", "gray"]),
        ("text variant that is no applet word", "Selmor", "shared/sdk_parameters.toml",
         'description.rgb = "Red gain', 'description.colour = "Red gain',
         ["sdk_parameters.toml", "FG_SCALINGFACTOR_RED", "description.colour"]),
        ("design name twice", "Tarvik", "shared/design_lists.toml",
         AREA_2 + WIDTH + '    "Device1_Process0_Buffer_0_SensorHeight",',
         AREA_2 + WIDTH + '    "Device1_Process0_Buffer_0_SensorWidth",',
         ["Tarvik/applet.toml", "[design] index 1", "piece 'area_2_cameras'", "also at index 0"]),
        ("count beside a list that counts itself", "Fennic", "Fennic/applet.toml",
         "[design]\n", "[design]\ncount = 128\n", ["Fennic/applet.toml", "unknown keys ['count']"]),
        ("process above the trigger process", "Quobel", "shared/design_lists.toml",
         '"Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode",',
         '"Device1_Process2_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode",',
         ["Quobel/applet.toml", "[design] index 23", "n at most 1"]),
        ("name without the design prefix", "Quobel", "shared/design_lists.toml",
         AREA_1 + WIDTH + HEIGHT + '    "Device1_Process0_Buffer_0_XMirror",',
         AREA_1 + WIDTH + HEIGHT + '    "Device2_Process0_Buffer_0_XMirror",',
         ["Quobel/applet.toml", "[design] index 2", "Device1_Process<n>_"]),
        ("name matched by two access rules", "Tarvik", "shared/design_access.toml",
         '"Device1_Process0_BoardStatus_FpgaDNA",',
         '"Device1_Process0_BoardStatus_FpgaDNA", "Device1_Process{n}_BoardStatus_FpgaDNA",',
         ["Tarvik/applet.toml", "FpgaDNA", "several access patterns"]),
        ("two names on one design key", "Tarvik", "shared/design_lists.toml",
         AREA_2 + '    "Device1_Process0_Buffer_0_SensorWidth",',
         AREA_2 + '    "Device1_Process0_Buffer0_XLength",',
         ["Buffer0XLength", "Device1_Process{c}_Buffer0_XLength",
          "Device1_Process{c}_Buffer_0_XLength"]),
        ("camera 1 in a one-camera applet", "Quobel", "shared/design_lists.toml",
         '"Device1_Process1_Trigger_TriggerCam0_Downscale_Clear_Mode",',
         '"Device1_Process1_Trigger_TriggerCam1_Downscale_Clear_Mode",',
         ["Quobel/applet.toml", "TriggerCam1_Downscale_Clear_Mode", "no port reaches it"]),
        ("start value of the wrong type", "Tarvik", "Tarvik/applet.toml",
         "[design]", '[[image.param]]\nname = "Device1_Process0_Buffer_0_XLength"\n'
         'value = "wide"\n\n[design]',
         ["Tarvik/applet.toml", "Buffer_0_XLength", "32-bit integer"]),
        ("image entry the shared file gives too", "Quobel", "Quobel/applet.toml",
         'name = "Device1_Process{c}_Buffer_0_LinkPixelSpace_Parallelism"',
         'name = "Device1_Process{c}_Buffer_0_DRAM_DRAM_A_0_RamDataWidth"',
         ["Quobel/applet.toml", "'Device1_Process0_Buffer_0_DRAM_DRAM_A_0_RamDataWidth'",
          "given twice"]),
        ("image group of cameras holding a board entry", "Quobel", "shared/image.toml",
         '{ name = "Device1_Process{c}_Debug_Entries"', '{ name = "Device1_Process0_Debug_Entries"',
         ["image.toml", "[[group]] 2", "every name of it holds {c}"]),
        ("trigger process not after the cameras", "Velmok", "Velmok/applet.toml",
         "trigger_process = 1", "trigger_process = 2", ["Velmok/applet.toml", "trigger_process"]),
        ("geometry limit missing", "Tarvik", "Tarvik/applet.toml",
         "dram_banks = 2\n", "\n", ["Tarvik/applet.toml", "[geometry] dram_banks"]),
        ("smallest width above a sensor-width cap", "Selmor", "Selmor/applet.toml",
         "min_width = 12 ", "min_width = 40000 ", ["Selmor/applet.toml", "[geometry] min_width"]),
        ("simulator rate that is no number", "Quobel", "Quobel/applet.toml",
         "max_pixel_rate = 1500000000.0", 'max_pixel_rate = "fast"',
         ["Quobel/applet.toml", "[camera_simulator] max_pixel_rate"]),
    ]

    def test_broken_descriptions_are_refused_with_file_and_entry(self):
        for what, applet, relative, old, new, words in self.CASES:
            with self.subTest(what):
                self.edit(relative, old, new)
                result = self.generate(applet)
                shutil.copy(ROOT / "applets" / relative, self.applets / relative)
                self.assertEqual(result.returncode, 1, result.stdout)
                for word in words:
                    self.assertIn(word, result.stderr)
                self.assertFalse((self.out / applet / "description.cpp").exists())

    def test_shared_headers_refuse_a_broken_applet_too(self):
        self.edit("Zandor/applet.toml", '"lut", "trigger"', '"lut", "triggers"')
        result = self.run_generator("shared", "--applets-dir", str(self.applets),
                                    "--out-dir", str(self.out))
        self.assertEqual(result.returncode, 1)
        self.assertIn("Zandor/applet.toml", result.stderr)
        self.assertFalse(self.out.exists())


class Catalogue(GeneratorCase):
    """Each SDK parameter is declared once; what the catalogue says must hold
    together before any record or binding is derived from it."""

    CASES = [
        # what breaks, file edited, old text, new text, words the message must hold
        ("start that does not fit its field", "shared/sdk_parameters.toml",
         'field = "width"\ntype = "int32"\nstart = 1024', 'field = "width"\ntype = "int32"\nstart = 1.5',
         ["FG_WIDTH", "does not fit a int32 field"]),
        ("one field for two parameters", "shared/sdk_parameters.toml",
         'field = "height"', 'field = "width"', ["FG_HEIGHT", "'width' is also 'FG_WIDTH''s"]),
        ("array with a gap", "shared/sdk_parameters.toml",
         'field = "triggerCameraGpo[3]"', 'field = "triggerCameraGpo[9]"',
         ["triggerCameraGpo", "do not run from 0 without a gap"]),
        ("array element of another type", "shared/sdk_parameters.toml",
         'field = "pulseFormGenDelay[1]"', 'field = "pulseFormGenDownscale[7]"',
         ["FG_TRIGGER_PULSEFORMGEN1_DELAY", "does not match"]),
        ("handler that is no C++ name", "shared/sdk_parameters.toml",
         'handler = "Width"', 'handler = "wide width"', ["FG_WIDTH", "CamelCase"]),
        ("treatment without a handler", "shared/sdk_parameters.toml",
         'handler = "Width"', 'set = "handler"\nget = "handler"',
         ["FG_WIDTH", "a handler treatment needs 'handler'"]),
        ("a listed parameter nobody serves", "shared/sdk_parameters.toml",
         'handler = "DebugInsert"\n', '', ["'FG_DEBUGINSERT'", "no handler or treatment"]),
        ("a set refused against the information's access", "shared/sdk_parameters.toml",
         'handler = "TriggerInStatsMinMaxFrequencyClear"\n',
         'handler = "TriggerInStatsMinMaxFrequencyClear"\nset = "readonly"\nget = "handler"\n',
         ["'FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR'", "refuses a set", "access 7"]),
        ("a configuration key read in no known way", "shared/sdk_parameters.toml",
         'start = 1000000\ndefaulted = true\nconfig = "both"',
         'start = 1000000\ndefaulted = true\nconfig = "sometimes"',
         ["FG_TIMEOUT", "config 'sometimes' is not one of"]),
        ("a loaded configuration key without a setter", "shared/sdk_parameters.toml",
         'handler = "Gpi"\nset = "readonly"', 'handler = "Gpi"\nset = "readonly"\nconfig = "both"',
         ["FG_GPI", "hands the value to a setter"]),
        ("a configuration key stored without a field", "shared/sdk_parameters.toml",
         'handler = "CameraSimulatorActive"\nset = "readonly"\nconfig = "save"',
         'handler = "CameraSimulatorActive"\nset = "readonly"\nconfig = "pass1"',
         ["FG_CAMERASIMULATOR_ACTIVE", "no field caches it"]),
        ("a configuration key of a 64-bit field", "shared/sdk_parameters.toml",
         'field = "debugWritePixel"\ntype = "uint64"\nstart = 0',
         'field = "debugWritePixel"\ntype = "uint64"\nstart = 0\nconfig = "save"',
         ["FG_DEBUGWRITEPIXEL", "a uint64 field has no configuration form"]),
        ("an optional key that is no key", "shared/sdk_parameters.toml",
         'handler = "Gpi"\nset = "readonly"', 'handler = "Gpi"\nset = "readonly"\n'
         'config_optional = true', ["FG_GPI", "config_optional is true only beside 'config'"]),
        ("an access group nobody names", "shared/sdk_parameters.toml",
         'field = "lineTriggerInSrc"\ntype = "int32"\nstart = 1\ndefaulted = true\nconfig = "both"\n'
         'access_group = "line_input"',
         'field = "lineTriggerInSrc"\ntype = "int32"\nstart = 1\ndefaulted = true\nconfig = "both"\n'
         'access_group = "lines"',
         ["FG_LINETRIGGERINSRC", "access_group 'lines' is not one of"]),
        ("select-mode access outside the simulator's timing", "shared/sdk_parameters.toml",
         'field = "lineTriggerInSrc"\ntype = "int32"\nstart = 1\ndefaulted = true\nconfig = "both"\n'
         'access_group = "line_input"',
         'field = "lineTriggerInSrc"\ntype = "int32"\nstart = 1\ndefaulted = true\nconfig = "both"\n'
         'access_group = "line_input"\nselect_mode_access = ["readonly"]',
         ["FG_LINETRIGGERINSRC", "select_mode_access goes with access_group 'simulator_timing'"]),
        ("select-mode access for two modes", "shared/sdk_parameters.toml",
         'select_mode_access = ["readonly", "readwrite", "readonly"]',
         'select_mode_access = ["readonly", "readwrite"]',
         ["FG_CAMERASIMULATOR_LINERATE", "select_mode_access holds 3 of readonly, readwrite"]),
        ("applet start of a parameter without a field", "Harlox/applet.toml",
         "FG_CAMERASIMULATOR_SELECT_MODE = 1 }", "FG_CAMERASIMULATOR_SELECT_MODE = 1, FG_GPI = 3 }",
         ["Harlox/applet.toml", "[record] start.FG_GPI", "no record field"]),
        ("applet start of the wrong type", "Dunvel/applet.toml",
         "FG_FORMAT = 3 }", 'FG_FORMAT = "three" }', ["Dunvel/applet.toml", "FG_FORMAT"]),
    ]

    def test_broken_entries_are_refused_before_anything_is_written(self):
        for what, relative, old, new, words in self.CASES:
            with self.subTest(what):
                applet = relative.split("/")[0] if not relative.startswith("shared") else "Tarvik"
                self.edit(relative, old, new)
                shared = self.run_generator("shared", "--applets-dir", str(self.applets),
                                            "--out-dir", str(self.out))
                applet_run = self.generate(applet)
                shutil.copy(ROOT / "applets" / relative, self.applets / relative)
                for result in (shared, applet_run):
                    self.assertEqual(result.returncode, 1, result.stdout)
                    for word in words:
                        self.assertIn(word, result.stderr)
                self.assertFalse(self.out.exists())

    def test_record_bindings_and_starts_come_from_the_entries(self):
        result = self.run_generator("shared", "--applets-dir", str(self.applets), "--out-dir",
                                    str(self.out))
        self.assertEqual(result.returncode, 0, result.stderr)
        record = (self.out / "handlers" / "PortRecord.h").read_text()
        self.assertIn("    std::int32_t width = 1024;  // FG_WIDTH\n", record)
        self.assertIn("    std::array<double, 4> pulseFormGenWidth{4.0, 4.0, 4.0, 4.0};", record)
        self.assertIn("    handlers::lut::LutTable lutValueRed;  // FG_LUT_VALUE_RED\n", record)
        bindings = (self.out / "handlers" / "Bindings.h").read_text()
        self.assertIn("extern const HandlerBinding Width;  // FG_WIDTH\n", bindings)
        ids = (self.out / "registry" / "SdkId.h").read_text()
        self.assertIn("inline constexpr std::int32_t FG_PARAM_DESCR = 24114;", ids)
        self.assertIn("runtimeServedIds[] = {601, 3050, 3060, 3070, 3080, 3090, 5210};", ids)
        # Groups by the entries' access_group, in catalogue order.
        self.assertIn("imageInputGroup[] = {FG_IMGTRIGGERINSRC, FG_IMGTRIGGERINPOLARITY, "
                      "FG_IMGTRIGGERGATEDELAY, FG_IMGTRIGGERDEBOUNCING};", ids)
        self.assertIn("    {FG_CAMERASIMULATOR_FRAME_GAP, {7, 7, 1}},\n", ids)

        self.assertEqual(self.generate("Harlox").returncode, 0)
        harlox = (self.out / "Harlox" / "description.cpp").read_text()
        starts = re.search(r"void recordStarts\(PortRecord& r, std::uint32_t port\) \{(.*?)\n\}",
                           harlox, re.S).group(1)
        self.assertEqual(starts.split("\n")[1:], [
            "    r.pixelFormat = 1025;", "    r.cameraSimulatorSelectMode = 1;",
            "    if (port == 1) {", "        r.triggerCameraSource = 2010;", "    }"])
        # Served without a list entry, and a runtime parameter without a binding.
        self.assertIn('{24114, "FG_PARAM_DESCR", SetTreatment::ReadOnly, GetTreatment::ParamDescr, '
                      'nullptr},', harlox)
        self.assertIn('{100, "FG_WIDTH", SetTreatment::Handler, GetTreatment::Handler, '
                      '&handlers::Width},', harlox)


class ConfigKeys(GeneratorCase):
    """Each applet's configuration-file keys: its [sdk] list filtered by the
    catalogue's config key, with the value type, the passes a load reads them
    in, the record field and the checks pass 1 takes from the parameter
    information."""

    def rows(self, name: str) -> list[str]:
        self.assertEqual(self.generate(name).returncode, 0)
        text = (self.out / name / "description.cpp").read_text()
        table = re.search(r"ConfigKeyDef configKeys\[\] = \{\n(.*?)\n\};", text, re.S).group(1)
        return re.split(r"\n(?=    \{)", table)

    def test_keys_carry_their_type_passes_field_and_checks(self):
        rows = self.rows("Tarvik")
        self.assertEqual(len(rows), 94)
        by_name = {re.match(r'    \{"(\w+)"', row).group(1): row for row in rows}
        self.assertEqual(list(by_name)[:6], ["FG_TIMEOUT", "FG_DEBUGSOURCE", "FG_DEBUGINENABLE",
                                             "FG_DEBUGFILE", "FG_DEBUGOUTENABLE", "FG_PIXELFORMAT"])
        expected = {
            # fixed limits
            "FG_TIMEOUT": 'ConfigType::Int32, ConfigRead::Both, false, &handlers::Timeout,\n'
                          '     [](PortRecord& r) -> ConfigField { return &r.timeout; },\n'
                          '     {.kind = ConfigCheckKind::Unsigned, .hasMinimum = true, '
                          '.minimum = 2.0, .hasMaximum = true, .maximum = 2147483646.0}}',
            # limits that change at run time: the minimum and the step
            "FG_WIDTH": 'ConfigType::Int32, ConfigRead::Both, false, &handlers::Width,\n'
                        '     [](PortRecord& r) -> ConfigField { return &r.width; },\n'
                        '     {.kind = ConfigCheckKind::Unsigned, .hasMinimum = true, '
                        '.minimum = 16.0, .quantum = 8}}',
            "FG_DEBUGFILE": 'ConfigType::Text, ConfigRead::Both, true, &handlers::DebugFile,\n'
                            '     [](PortRecord& r) -> ConfigField { return &r.debugFile; },'
                            '\n     {.kind = ConfigCheckKind::None}}',
            "FG_DEBUGSOURCE": 'ConfigType::Int32, ConfigRead::Save, false, &handlers::DebugSource,'
                              '\n     nullptr,\n     {.kind = ConfigCheckKind::None}}',
            "FG_CAMERASIMULATOR_FRAMERATE":
                'ConfigType::Double, ConfigRead::Pass1, false, '
                '&handlers::CameraSimulatorFrameRate,\n'
                '     [](PortRecord& r) -> ConfigField { return &r.cameraSimulatorFrameRate; },'
                '\n     {.kind = ConfigCheckKind::Real, .hasMinimum = true, .minimum = 0.1}}',
            "FG_TRIGGER_PULSEFORMGEN1_DELAY":
                'ConfigType::Double, ConfigRead::Both, false, '
                '&handlers::TriggerPulseFormGen1Delay,\n'
                '     [](PortRecord& r) -> ConfigField { return &r.pulseFormGenDelay[1]; },\n'
                '     {.kind = ConfigCheckKind::Real, .hasMinimum = true, .minimum = 0.0, '
                '.hasMaximum = true, .maximum = 34000000.0}}',
            "FG_AREATRIGGERMODE": 'ConfigType::Int32, ConfigRead::Pass2, false, '
                                  '&handlers::AreaTriggerMode,\n     nullptr,\n'
                                  '     {.kind = ConfigCheckKind::None}}',
            "FG_FORMAT": 'ConfigType::Int32, ConfigRead::Both, false, &handlers::Format,\n'
                         '     [](PortRecord& r) -> ConfigField { return &r.format; },\n'
                         '     {.kind = ConfigCheckKind::Table, '
                         '.table = ValueTableId::OutputFormat}}',
        }
        for name, text in expected.items():
            with self.subTest(name):
                self.assertEqual(by_name[name], f'    {{"{name}", {text},')
        # A read-out has no field: its value type is its information's.
        line = [r for r in self.rows("Harlox") if "PULSE_COUNT_DIFFERENCE" in r]
        self.assertIn("ConfigType::Int64, ConfigRead::Save", line[0])

    def test_a_loaded_key_needs_a_value_type_a_load_can_read(self):
        self.edit("shared/sdk_parameters.toml", 'handler = "SignalAnalyzerPulseCountDifference"\n'
                  'set = "readonly"\nconfig = "save"',
                  'handler = "SignalAnalyzerPulseCountDifference"\nconfig = "pass2"')
        self.edit("shared/parameter_info.toml",
                  'name = "FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE", kind = "s64", access = 1',
                  'name = "FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE", kind = "s64", access = 7')
        result = self.generate("Harlox")
        self.assertEqual(result.returncode, 1)
        self.assertIn("FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE", result.stderr)
        self.assertIn("a 64-bit value is saved, never loaded", result.stderr)


class Defaults(GeneratorCase):
    """The start-up defaults follow from the catalogue: each port calls the
    setters of the list's defaulted parameters in list order, each with the
    port's start value, checked against the applet before it becomes a call."""

    QUOBEL_STARTS = "start = { FG_TRIGGEROUT_SELECT_GPO_4 = 5, "
    CASES = [
        # what breaks, file edited, old text, new text, words the message must hold
        ("a get-only parameter", "shared/sdk_parameters.toml",
         'handler = "Gpi"\nset = "readonly"', 'handler = "Gpi"\nset = "readonly"\ndefaulted = true',
         ["sdk_parameters.toml", "FG_GPI", "defaulted is true only for"]),
        ("a lookup table", "shared/sdk_parameters.toml",
         'field = "lutValueRed"\ntype = "lut"', 'field = "lutValueRed"\ntype = "lut"\ndefaulted = true',
         ["sdk_parameters.toml", "FG_LUT_VALUE_RED", "defaulted is true only for"]),
        ("an enumeration value the port lacks", "Quobel/applet.toml",
         QUOBEL_STARTS, QUOBEL_STARTS + "FG_VANTAGEPOINT = 9, ",
         ["Quobel/applet.toml", "the default of 'FG_VANTAGEPOINT' on port 0",
          "no entry of its enumeration on port 0"]),
        ("a value outside fixed limits", "Quobel/applet.toml",
         QUOBEL_STARTS, QUOBEL_STARTS + "FG_TIMEOUT = 1, ",
         ["Quobel/applet.toml", "FG_TIMEOUT", "outside"]),
        ("a port the applet lacks", "Quobel/applet.toml",
         QUOBEL_STARTS, "port1 = { FG_TIMEOUT = 100 }\n" + QUOBEL_STARTS,
         ["Quobel/applet.toml", "[record] port1", "no port 1"]),
        ("a table of defaults beside the derived ones", "Quobel/applet.toml",
         "[record]\n", '[defaults]\nport0 = [["FG_TIMEOUT", 5000]]\n\n[record]\n',
         ["Quobel/applet.toml", "unknown tables ['defaults']"]),
    ]

    def test_broken_defaults_are_refused(self):
        for what, relative, old, new, words in self.CASES:
            with self.subTest(what):
                self.edit(relative, old, new)
                result = self.generate("Quobel")
                shutil.copy(ROOT / "applets" / relative, self.applets / relative)
                self.assertEqual(result.returncode, 1, result.stdout)
                for word in words:
                    self.assertIn(word, result.stderr)

    def test_defaults_are_the_defaulted_parameters_in_list_order_with_port_starts(self):
        self.edit("Tarvik/applet.toml", "start = { FG_PIXELDEPTH = 14 }",
                  "start = { FG_PIXELDEPTH = 14 }\nport0 = { FG_TIMEOUT = 5000, FG_WIDTH = 512 }\n"
                  "port1 = { FG_WIDTH = 256 }")
        self.assertEqual(self.generate("Tarvik").returncode, 0)
        applet = appletgen.load_applet(self.applets, "Tarvik")
        defaulted = [n for n, _, _ in applet.sdk if applet.shared.catalogue[n].defaulted]
        self.assertEqual(len(defaulted), 78)
        # The tests' table holds each port's calls in list order.
        rows = (self.out / "Tarvik" / "defaults.inc").read_text()
        calls = re.findall(r'^QVEX_DEFAULT\((\d), "(\w+)", \d+, (\w+), (.*)\)$', rows, re.M)
        for port in (0, 1):
            self.assertEqual([n for p, n, _, _ in calls if p == str(port)], defaulted)
        values = {(int(p), n): (kind, v) for p, n, kind, v in calls}
        for port, name, value in [(0, "FG_TIMEOUT", ("Int32", "5000")),
                                  (1, "FG_TIMEOUT", ("Int32", "1000000")),
                                  (0, "FG_WIDTH", ("Int32", "512")),
                                  (1, "FG_WIDTH", ("Int32", "256")),
                                  (1, "FG_DEBUGFILE", ("Text", '""')),
                                  (0, "FG_TRIGGER_FRAMESPERSECOND", ("Double", "8.0"))]:
            self.assertEqual(values[(port, name)], value, (port, name))
        # The description holds the same calls as typed setter calls.
        text = (self.out / "Tarvik" / "description.cpp").read_text()
        port0 = re.search(r"DefaultValue defaultsPort0\[\] = \{(.*?)\n\};", text, re.S).group(1)
        integers = re.findall(r'&handlers::(\w+), .name = "(\w+)", .id = (\d+), '
                              r'.kind = DefaultKind::(\w+), .integer = (\d+)', port0)
        self.assertEqual([row for row in integers if row[1] in ("FG_TIMEOUT", "FG_WIDTH")],
                         [("Timeout", "FG_TIMEOUT", "600", "Int32", "5000"),
                          ("Width", "FG_WIDTH", "100", "Int32", "512")])
        self.assertIn("{defaultsPort0, defaultsPort1}", text)


class AddingAParameter(GeneratorCase):
    """A parameter of an existing family is its catalogue entry, its
    parameter-information row and one line of each list piece it joins; all
    the generator writes of it follows from those."""

    def test_three_entries_reach_every_generated_table(self):
        self.edit("shared/sdk_parameters.toml", "[parameter.FG_TRIGGERIN_DOWNSCALE]\n", """\
[parameter.FG_TRIGGERIN_GLITCH_FILTER]
id = 300299
description = "Pulses shorter than this are no trigger."
handler = "TriggerInGlitchFilter"
field = "triggerInGlitchFilter"
type = "int32"
start = 2
defaulted = true
config = "both"
access_group = "area_trigger"

[parameter.FG_TRIGGERIN_DOWNSCALE]
""")
        polarity = ('name = "FG_TRIGGERIN_POLARITY", kind = "enum", access = 7, '
                    'entries = "TriggerInputPolarity" },\n')
        self.edit("shared/parameter_info.toml", polarity, polarity +
                  '    { in = "Trigger > Trigger Input > External", display = "Glitch Filter", '
                  'name = "FG_TRIGGERIN_GLITCH_FILTER", kind = "u32", access = 7, '
                  'limits = [0, 15, 1] },\n')
        self.edit("shared/sdk_lists.toml", '    "FG_TRIGGERIN_POLARITY",\n',
                  '    "FG_TRIGGERIN_POLARITY",\n    "FG_TRIGGERIN_GLITCH_FILTER",\n')

        result = self.run_generator("shared", "--applets-dir", str(self.applets), "--out-dir",
                                    str(self.out))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("extern const HandlerBinding TriggerInGlitchFilter;",
                      (self.out / "handlers" / "Bindings.h").read_text())
        self.assertIn("std::int32_t triggerInGlitchFilter = 2;",
                      (self.out / "handlers" / "PortRecord.h").read_text())
        ids = (self.out / "registry" / "SdkId.h").read_text()
        self.assertIn("FG_TRIGGERIN_GLITCH_FILTER = 300299;", ids)
        # Opened again with the area trigger's other parameters.
        self.assertIn("FG_TRIGGERIN_POLARITY, FG_TRIGGERIN_GLITCH_FILTER, FG_TRIGGERIN_DOWNSCALE,",
                      ids)
        binding = "&handlers::TriggerInGlitchFilter"
        for name, index in [("Tarvik", 102), ("Zandor", 97), ("Harlox", None)]:
            with self.subTest(applet=name):
                self.assertEqual(self.generate(name).returncode, 0)
                text = (self.out / name / "description.cpp").read_text()
                info = (self.out / name / "parameter_info.cpp").read_text()
                if index is None:  # a line-scan list has no piece of the area trigger
                    self.assertNotIn("FG_TRIGGERIN_GLITCH_FILTER", text + info)
                    continue
                self.assertIn('{"FG_TRIGGERIN_GLITCH_FILTER", 300299, "Pulses shorter than this '
                              f'are no trigger."}},  // {index}\n', text)
                self.assertIn('{300299, "FG_TRIGGERIN_GLITCH_FILTER", SetTreatment::Handler, '
                              f'GetTreatment::Handler, {binding}}},', text)
                self.assertIn(f'{{.binding = {binding}, .name = "FG_TRIGGERIN_GLITCH_FILTER", '
                              '.id = 300299, .kind = DefaultKind::Int32, .integer = 2},', text)
                self.assertIn('{"FG_TRIGGERIN_GLITCH_FILTER", ConfigType::Int32, ConfigRead::Both, '
                              f'false, {binding},', text)
                self.assertIn('.displayName = "Glitch Filter", .name = "FG_TRIGGERIN_GLITCH_FILTER", '
                              '.id = 300299, .access = 7', info)


class Image(GeneratorCase):
    LINE = re.compile(r"^(QVEXHAP 1|applet \S+|param \S+ (int32 -?\d+|int64 -?\d+|double \S+|"
                      r"string .*|int32array \d+ -?\d+)|register \S+ \d+ \d+ [01]|event \S+ -?\d+|"
                      r"#.*|)$")

    def test_image_carries_list_registers_and_events_in_order(self):
        for name in ("Tarvik", "Zandor", "Velmok"):
            with self.subTest(applet=name):
                lines = self.image_lines(name)
                self.assertEqual(lines[0], "QVEXHAP 1")
                self.assertIn(f"applet {name}", lines)
                for line in lines:
                    self.assertRegex(line, self.LINE)
                applet = appletgen.load_applet(self.applets, name)
                params = [ln.split(" ", 3) for ln in lines if ln.startswith("param ")]
                registers = [ln.split(" ") for ln in lines if ln.startswith("register ")]
                # The list first; the image-only parameters follow it.
                self.assertEqual([p[1] for p in params[:len(applet.design)]],
                                 [n for n, _, _ in applet.design])
                self.assertEqual([p[1] for p in params[len(applet.design):]],
                                 [p.name for p in applet.image_extras])
                self.assertEqual([r[1] for r in registers], [n for n, _, _ in applet.design])
                for position, (reg, (_, code, access)) in enumerate(zip(registers,
                                                                        applet.design)):
                    self.assertEqual(int(reg[2]), 4096 + 8 * position)
                    self.assertEqual(reg[3], "64" if code in (3, 4, 5, 6) else "32")
                    self.assertEqual(reg[4], "1" if access & 2 else "0")
                events = [ln.split(" ")[1] for ln in lines if ln.startswith("event ")]
                self.assertEqual(events, list(dict.fromkeys(d for d, _ in applet.event_pairs)))
                self.assertTrue(all(ln.endswith(" 0") for ln in lines if ln.startswith("event ")))

    def test_types_and_lookup_table_lengths(self):
        def param(lines, name):
            return next(ln for ln in lines if ln.startswith(f"param {name} "))

        tarvik = self.image_lines("Tarvik")
        self.assertEqual(param(tarvik, "Device1_Process1_LookupTable_G_LUTcontent"),
                         "param Device1_Process1_LookupTable_G_LUTcontent int32array 16384 0")
        self.assertEqual(param(tarvik, "Device1_Process0_BoardStatus_FpgaDNA"),
                         "param Device1_Process0_BoardStatus_FpgaDNA int64 0")
        self.assertEqual(param(tarvik, "Device1_Process0_BoardStatus_FpgaTemperature"),
                         "param Device1_Process0_BoardStatus_FpgaTemperature double 0.0")
        self.assertEqual(param(tarvik, "Device1_Process0_AppletProperties_AppletUid"),
                         "param Device1_Process0_AppletProperties_AppletUid string ")
        self.assertEqual(param(tarvik, "Device1_Process0_Buffer_0_YMirror"),
                         "param Device1_Process0_Buffer_0_YMirror int32 0")
        self.assertEqual(param(self.image_lines("Fennic"),
                               "Device1_Process0_LookupTable_LookupTable_LUTcontent"),
                         "param Device1_Process0_LookupTable_LookupTable_LUTcontent int32array "
                         "65536 0")

    def test_start_values_and_image_only_parameters(self):
        self.edit("Quobel/applet.toml", "[design]", """\
[[image.param]]
name = "Device1_Process0_Buffer_0_SensorWidth"
value = 4096

[[image.param]]
name = "Device1_Process0_BoardStatus_FpgaVccInt"
type = "double"
value = 1.0

[[image.param]]
name = "Device1_Process0_Debug_Note"
type = "string"
value = "2 entries"

[[image.param]]
name = "Device1_Process0_Debug_Table"
type = "int32array"
length = 4
value = -1

[design]""")
        lines = self.image_lines("Quobel")
        params = [ln for ln in lines if ln.startswith("param ")]
        self.assertIn("param Device1_Process0_Buffer_0_SensorWidth int32 4096", params)
        self.assertIn("param Device1_Process0_BoardStatus_FpgaVccInt double 1.0", params)
        # Image-only parameters follow the list, so that list ids stay in list order,
        # the shared ones first, and have no register.
        self.assertEqual(params[-2:], ["param Device1_Process0_Debug_Note string 2 entries",
                                       "param Device1_Process0_Debug_Table int32array 4 -1"])
        design = [n for n, _, _ in appletgen.load_applet(self.applets, "Quobel").design]
        names = [p.split(" ")[1] for p in params]
        self.assertEqual(names[:len(design)], design)
        self.assertIn("Device1_Process0_Debug_Entries", names[len(design):-2])
        registered = {ln.split(" ")[1] for ln in lines if ln.startswith("register ")}
        self.assertFalse(any(n in registered for n in names[len(design):]))

    def test_shared_entries_repeat_whole_per_camera_and_follow_their_conditions(self):
        def values(name):
            return {ln.split(" ")[1]: ln.split(" ", 3)[3] for ln in self.image_lines(name)
                    if ln.startswith("param ")}

        tarvik = values("Tarvik")
        names = list(tarvik)
        # Camera 0's debug and output-format entries, then camera 1's.
        self.assertLess(names.index("Device1_Process0_OutputFormat_Convert4_VirtualTrash_"
                                    "EnableTrash_Value"),
                        names.index("Device1_Process1_Debug_Entries"))
        for applet, cameras, first_format, parallelism in [("Tarvik", 2, "FG_COL24", "8"),
                                                            ("Dunvel", 2, "FG_GRAY", "8"),
                                                            ("Quobel", 1, "FG_COL24", "8"),
                                                            ("Fennic", 1, "FG_GRAY", "16")]:
            with self.subTest(applet=applet):
                image = tarvik if applet == "Tarvik" else values(applet)
                for c in range(2):
                    self.assertEqual(image.get(f"Device1_Process{c}_OutputFormat_FG_FORMAT_Input0"),
                                     first_format if c < cameras else None)
                    self.assertEqual(
                        image.get(f"Device1_Process{c}_Buffer_0_LinkPixelSpace_Parallelism"),
                        parallelism if c < cameras else None)
                self.assertEqual(image["Device1_Process0_BoardStatus_PoCXPStatePort_1"], "0")

    def test_description_embeds_the_image_and_rewrites_nothing_unchanged(self):
        stamp = self.out / "Harlox.stamp"
        result = self.run_generator("applet", "--applets-dir", str(self.applets), "--name",
                                    "Harlox", "--out-dir", str(self.out / "Harlox"), "--stamp",
                                    str(stamp))
        self.assertEqual(result.returncode, 0, result.stderr)
        cpp = self.out / "Harlox" / "description.cpp"
        source = cpp.read_text()
        array = re.search(r"constexpr std::uint8_t image\[\] = \{(.*?)\};", source, re.S).group(1)
        embedded = bytes(int(b, 16) for b in re.findall(r"0x([0-9a-f]{2})", array))
        self.assertEqual(embedded, (self.out / "Harlox" / "Harlox.hap").read_bytes())
        files = [cpp, self.out / "Harlox" / "parameter_info.cpp", self.out / "Harlox" / "Harlox.hap"]
        before = [f.stat().st_mtime_ns for f in files]
        stamped = stamp.stat().st_mtime_ns
        time.sleep(0.01)
        self.run_generator("applet", "--applets-dir", str(self.applets), "--name", "Harlox",
                           "--out-dir", str(self.out / "Harlox"), "--stamp", str(stamp))
        # Unchanged outputs keep their times, so nothing built from them is
        # rebuilt; the stamp tells that the command ran.
        self.assertEqual([f.stat().st_mtime_ns for f in files], before)
        self.assertGreater(stamp.stat().st_mtime_ns, stamped)


class DesignKeys(GeneratorCase):
    def test_header_names_every_template_once(self):
        header = self.out / "registry" / "DesignKey.h"
        result = self.run_generator("shared", "--applets-dir", str(self.applets),
                                    "--out-dir", str(self.out))
        self.assertEqual(result.returncode, 0, result.stderr)
        text = header.read_text()
        body = re.search(r"enum class DesignKey : std::uint16_t \{(.*?)\};", text, re.S).group(1)
        keys = re.findall(r"^    (\w+),  // (\S+)$", body, re.M)
        count = int(re.search(r"designKeyCount = (\d+);", text).group(1))
        self.assertEqual(len(keys), count)
        names = dict(keys)
        self.assertEqual(len(names), count)
        for key, template in [
            ("Buffer0XLength", "Device1_Process{c}_Buffer_0_XLength"),
            ("TriggerTriggerCamGeneratorsClearDownscaleMode",
             "Device1_Process{t}_Trigger_TriggerCam{c}_Generators_ClearDownscale_Mode"),
            ("BoardStatusFpgaTemperature", "Device1_Process0_BoardStatus_FpgaTemperature"),
            ("TriggerTriggerCamHystOnLevelNumber",
             "Device1_Process{t}_Trigger_TriggerCam{c}_Hysteresis_OnLevel_Number"),
            ("Buffer0DramDramA3FillLevel", "Device1_Process{c}_Buffer_0_DRAM_DRAM_A_3_FillLevel"),
            ("ImageSelectorFgImgSelectPeriodDivisor",
             "Device1_Process{c}_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor"),
            ("TriggerOutputMappingCamTriggerSelectTriggerPolarityInvert",
             "Device1_Process{t}_Trigger_OutputMapping_CamTrigger{c}_SelectTrigger_Polarity_Invert"),
            ("TriggerTriggerOutputCameraControlSelect3PolarityInvert",
             "Device1_Process{t}_Trigger_TriggerOutput_CameraControl{c}_Select3_Polarity_Invert"),
            ("TriggerTriggerLineTrgDebouncingTime",
             "Device1_Process{c}_Trigger_Trigger_LineTrgDebouncingTime"),
        ]:
            self.assertEqual(names.get(key), template, key)

    def test_slots_resolve_each_port_to_its_own_name(self):
        cases = [  # applet, key, port 0 name, port 1 name (None: -1)
            ("Tarvik", "Buffer0XLength", "Device1_Process0_Buffer_0_XLength",
             "Device1_Process1_Buffer_0_XLength"),
            ("Tarvik", "TriggerTriggerCamSynchronizeSlaveModeSelect", None,
             "Device1_Process2_Trigger_TriggerCam1_Synchronize_SlaveMode_Select"),
            ("Tarvik", "TriggerTriggerInputDebounce8PrescalePeriod",
             "Device1_Process2_Trigger_TriggerInput_Debounce8_Prescale_Period",
             "Device1_Process2_Trigger_TriggerInput_Debounce8_Prescale_Period"),
            ("Selmor", "BoardStatusFpgaDNA", "Device1_Process0_BoardStatus_FpgaDNA",
             "Device1_Process0_BoardStatus_FpgaDNA"),
            ("Quobel", "TriggerTriggerCamGeneratorsClearDownscaleMode",
             "Device1_Process1_Trigger_TriggerCam0_Generators_ClearDownscale_Mode", None),
            ("Harlox", "TriggerTriggerLineTrgDebouncingTime",
             "Device1_Process0_Trigger_Trigger_LineTrgDebouncingTime",
             "Device1_Process1_Trigger_Trigger_LineTrgDebouncingTime"),
            ("Harlox", "TriggerOutputMappingCamTriggerSelectTriggerSelectSignalSelect",
             "Device1_Process2_Trigger_OutputMapping_CamTrigger0_SelectTrigger_SelectSignal_Select",
             "Device1_Process2_Trigger_OutputMapping_CamTrigger1_SelectTrigger_SelectSignal_Select"),
            ("Velmok", "TriggerInputsDebounce8PrescalePeriod",
             "Device1_Process1_Trigger_Inputs_Debounce8_Prescale_Period", None),
        ]
        for applet_name, key, port0, port1 in cases:
            with self.subTest(applet=applet_name, key=key):
                applet = appletgen.load_applet(self.applets, applet_name)
                slot = appletgen.design_key_slots(applet, applet_name)[key]
                names = tuple(applet.design[i][0] if i >= 0 else None for i in slot)
                self.assertEqual(names, (port0, port1))


if __name__ == "__main__":
    unittest.main()
