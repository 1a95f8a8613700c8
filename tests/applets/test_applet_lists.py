#!/usr/bin/env python3
"""The applets' lists against the rules they follow.

Every applet's SDK parameter list and design-parameter list (as the generator
makes them from the pieces of applets/shared/sdk_lists.toml and
design_lists.toml) is derived here from the few rules that produce them (the
area Bayer list with its per-family differences, the line list, the area and
line design templates with their camera count and colour variant), written
out independently of the descriptions, and compared entry by entry. A slip in a description, such as a
swapped pair or a name of the wrong camera, shows as the first index where
the two differ.
"""

from __future__ import annotations

import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
APPLETS = ROOT / "applets"
sys.path.insert(0, str(ROOT / "tools" / "appletgen"))
import design  # noqa: E402
import model  # noqa: E402

# name: cameras, scan, colour variant of the design lists
APPLETS_TABLE = {
    "Tarvik": (2, "area", "bayer"),
    "Selmor": (2, "area", "rgb area"),
    "Dunvel": (2, "area", "gray switch"),
    "Harlox": (2, "line", "rgb line"),
    "Pernid": (2, "line", "gray switch"),
    "Quobel": (1, "area", "bayer"),
    "Ristan": (1, "area", "rgb area"),
    "Velmok": (1, "line", "rgb line"),
    "Zandor": (1, "area", "gray"),
    "Fennic": (1, "line", "gray"),
}


def first_mismatch(expected: list[str], actual: list[str]) -> str | None:
    for i, (e, a) in enumerate(zip(expected, actual)):
        if e != a:
            return f"index {i}: expected '{e}', description has '{a}'"
    if len(expected) != len(actual):
        return (f"lengths differ: expected {len(expected)}, description has {len(actual)}; "
                f"first extra at index {min(len(expected), len(actual))}")
    return None


def sdk_names(name: str) -> list[str]:
    return [n for n, _, _ in model.load_applet(APPLETS, name).sdk]


def design_names(name: str) -> list[str]:
    return [n for n, _, _ in model.load_applet(APPLETS, name).design]


# ---------------------------------------------------------------------------
# SDK parameter lists

def fg(*names: str) -> list[str]:
    return ["FG_" + n for n in names]


SDK_HEAD = (
    fg("TIMEOUT", "APPLET_VERSION", "APPLET_REVISION", "APPLET_ID", "APPLET_BUILD_TIME",
       "HAP_FILE", "DMASTATUS", "CAMSTATUS", "CAMSTATUS_EXTENDED")
    + ["FG_SYSTEMMONITOR_" + n for n in (
        "FPGA_TEMPERATURE", "FPGA_VCC_INT", "FPGA_VCC_AUX", "FPGA_VCC_BRAM",
        "CURRENT_LINK_WIDTH", "CURRENT_LINK_SPEED", "PCIE_LINK_GEN2_CAPABLE",
        "PCIE_LINK_PARTNER_GEN2_CAPABLE", "PCIE_TRAINED_PAYLOAD_SIZE",
        "EXTENSION_CONNECTOR_PRESENT")]
    + fg("ALTERNATIVE_BOARD_DETECTION", "SYSTEMMONITOR_FPGA_DNA",
         "SYSTEMMONITOR_CHANNEL_CURRENT", "SYSTEMMONITOR_CHANNEL_VOLTAGE",
         "SYSTEMMONITOR_CHANNEL_STATE")
    + fg("TRANSFER_LEN", "NR_OF_PROCESSES", "NR_OF_DMAS", "NR_OF_CAMS", "DMA_PORT", "CAM_PORT",
         "APC_STOP_TIMEOUT")
    + ["FG_DEBUG" + n for n in (
        "SOURCE", "SOURCENAME", "INENABLE", "FILE", "INSERT", "WRITEPIXEL", "WRITEFLAG",
        "OUTENABLE", "OUTXPOS", "OUTYPOS", "OUTPIXEL", "READY", "SAVECONFIG")]
    + fg("PIXELFORMAT", "CXP_TRIGGER_PACKET_MODE", "VANTAGEPOINT", "SENSORWIDTH", "SENSORHEIGHT",
         "WIDTH", "HEIGHT", "XOFFSET", "YOFFSET", "FILLLEVEL", "OVERFLOW", "FORMAT",
         "BITALIGNMENT", "PIXELDEPTH", "CUSTOM_BIT_SHIFT_RIGHT")
    + ["FG_CAMERASIMULATOR_" + n for n in (
        "ENABLE", "WIDTH", "LINE_GAP", "HEIGHT", "FRAME_GAP", "PATTERN", "PATTERN_OFFSET", "ROLL",
        "SELECT_MODE", "PIXEL_FREQUENCY", "LINERATE", "FRAMERATE", "TRIGGER_MODE", "ACTIVE",
        "PASSIVE")]
    + fg("IMG_SELECT_PERIOD", "IMG_SELECT")
)
LUT_DESCRIPTION = fg("LUT_TYPE", "LUT_IMPLEMENTATION_TYPE", "LUT_IN_BITS", "LUT_OUT_BITS")
LUT_FILES_AND_PROCESSING = fg("LUT_CUSTOM_FILE", "LUT_SAVE_FILE", "PROCESSING_OFFSET",
                              "PROCESSING_GAIN", "PROCESSING_GAMMA", "PROCESSING_INVERT")
LUT_COLOUR = LUT_DESCRIPTION + fg("LUT_VALUE_RED", "LUT_VALUE_GREEN", "LUT_VALUE_BLUE") \
    + LUT_FILES_AND_PROCESSING
LUT_GRAY = LUT_DESCRIPTION + fg("LUT_VALUE") + LUT_FILES_AND_PROCESSING
SCALING_BAYER = fg("SCALINGFACTOR_GREEN", "SCALINGFACTOR_RED", "SCALINGFACTOR_BLUE")
SCALING_RGB = fg("SCALINGFACTOR_RED", "SCALINGFACTOR_BLUE", "SCALINGFACTOR_GREEN")
LUT_ENABLE = fg("LUT_ENABLE")

AREA_TRIGGER = (
    fg("AREATRIGGERMODE", "TRIGGERSTATE", "TRIGGER_FRAMESPERSECOND",
       "TRIGGER_EXCEEDED_PERIOD_LIMITS", "TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR",
       "TRIGGERIN_DEBOUNCE", "GPI", "FRONT_GPI", "TRIGGERIN_SRC", "TRIGGERIN_POLARITY",
       "TRIGGERIN_DOWNSCALE", "TRIGGERIN_DOWNSCALE_PHASE", "SENDSOFTWARETRIGGER",
       "SOFTWARETRIGGER_IS_BUSY", "SOFTWARETRIGGER_QUEUE_FILLLEVEL")
    + ["FG_TRIGGERIN_STATS_" + n for n in (
        "SOURCE", "POLARITY", "PULSECOUNT", "PULSECOUNT_CLEAR", "FREQUENCY", "MINFREQUENCY",
        "MAXFREQUENCY", "MINMAXFREQUENCY_CLEAR")]
    + fg("TRIGGER_MULTIPLY_PULSES", "TRIGGERQUEUE_MODE", "TRIGGERQUEUE_FILLLEVEL",
         "TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD", "TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD")
    + [f"FG_TRIGGER_PULSEFORMGEN{g}_{n}" for g in range(4)
       for n in ("DOWNSCALE", "DOWNSCALE_PHASE", "DELAY", "WIDTH")]
    + fg("TRIGGERCAMERA_OUT_SELECT") + [f"FG_TRIGGERCAMERA_GPO{s}" for s in range(8)]
    + [f"FG_TRIGGEROUT_SELECT_GPO_{s}" for s in range(8)]
    + [f"FG_TRIGGEROUT_SELECT_FRONT_GPO_{s}" for s in range(2)]
    + fg("TRIGGEROUT_STATS_SOURCE", "TRIGGEROUT_STATS_PULSECOUNT",
         "TRIGGEROUT_STATS_PULSECOUNT_CLEAR", "MISSING_CAMERA_FRAME_RESPONSE",
         "MISSING_CAMERA_FRAME_RESPONSE_CLEAR", "TRIGGER_OUTPUT_EVENT_SELECT")
)

LINE_TRIGGER = (
    fg("LINETRIGGERMODE", "EXSYNCON", "LINETRIGGERINSRC", "LINETRIGGERINPOLARITY",
       "LINETRIGGERDEBOUNCING", "LINE_DOWNSCALE", "LINE_DOWNSCALEINIT", "SHAFTENCODERON",
       "SHAFTENCODERMODE", "SHAFTENCODERINSRC", "SHAFTENCODERLEADING",
       "SHAFTENCODER_COMPENSATION_ENABLE", "SHAFTENCODER_COMPENSATION_COUNT", "LINEPERIODE",
       "LINEEXPOSURE", "EXSYNCPOLARITY", "LINETRIGGERDELAY", "IMGTRIGGERMODE", "IMGTRIGGERON",
       "FLASHON", "IMGTRIGGER_ASYNC_HEIGHT", "IMGTRIGGER_IS_BUSY", "IMGTRIGGERINSRC",
       "IMGTRIGGERINPOLARITY", "IMGTRIGGERGATEDELAY", "IMGTRIGGERDEBOUNCING", "FLASH_POLARITY",
       "STROBEPULSEDELAY", "SENDSOFTWARETRIGGER", "SETSOFTWARETRIGGER", "TRIGGERCAMERA_SOURCE",
       "TRIGGERCAMERA_POLARITY")
    + [f"FG_TRIGGEROUT_GPO_{s}_{n}" for s in range(8) for n in ("SOURCE", "POLARITY")]
    + [f"FG_TRIGGEROUT_FRONT_GPO_{s}_{n}" for s in range(2) for n in ("SOURCE", "POLARITY")]
    + fg("DIGIO_OUTPUT", "DIGIO_INPUT")
    + [f"FG_SIGNAL_ANALYZER_{a}_{n}" for a in range(2)
       for n in ("SOURCE", "POLARITY", "PERIOD_CURRENT", "PERIOD_MAX", "PERIOD_MIN", "PULSE_COUNT")]
    + fg("SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE", "SIGNAL_ANALYZER_CLEAR")
    + [f"FG_CUSTOM_SIGNAL_EVENT_{e}_{n}" for e in range(2) for n in ("SOURCE", "POLARITY")]
)

TARVIK_SDK = SDK_HEAD + LUT_COLOUR + SCALING_BAYER + AREA_TRIGGER
RGB_AREA_SDK = SDK_HEAD + LUT_ENABLE + LUT_COLOUR + SCALING_RGB + AREA_TRIGGER
GRAY_AREA_SDK = SDK_HEAD + LUT_ENABLE + LUT_GRAY + AREA_TRIGGER
LINE_SDK = SDK_HEAD + SCALING_RGB + LUT_ENABLE + LUT_COLOUR + LINE_TRIGGER
GRAY_LINE_SDK = SDK_HEAD + LUT_ENABLE + LUT_GRAY + LINE_TRIGGER


def without_lut_enable(names: list[str]) -> list[str]:
    return [n for n in names if n != "FG_LUT_ENABLE"]


EXPECTED_SDK = {
    "Tarvik": TARVIK_SDK, "Quobel": TARVIK_SDK,
    "Selmor": RGB_AREA_SDK, "Ristan": RGB_AREA_SDK,
    "Dunvel": GRAY_AREA_SDK, "Zandor": without_lut_enable(GRAY_AREA_SDK),
    "Harlox": LINE_SDK, "Velmok": LINE_SDK,
    "Pernid": GRAY_LINE_SDK, "Fennic": without_lut_enable(GRAY_LINE_SDK),
}
SDK_COUNTS = {"Tarvik": 161, "Selmor": 162, "Dunvel": 157, "Harlox": 165, "Pernid": 160,
              "Quobel": 161, "Ristan": 162, "Velmok": 165, "Zandor": 156, "Fennic": 159}


# ---------------------------------------------------------------------------
# Keys of the configuration files' port sections, with the passes a load
# reads them in ("both", "pass1", "pass2", or "save": never)

def keys(read: str, *names: str) -> list[tuple[str, str]]:
    return [("FG_" + n, read) for n in names]


AREA_KEYS_HEAD = (
    keys("both", "TIMEOUT") + keys("save", "DEBUGSOURCE", "DEBUGINENABLE")
    + keys("both", "DEBUGFILE") + keys("save", "DEBUGOUTENABLE")
    + keys("both", "PIXELFORMAT", "CXP_TRIGGER_PACKET_MODE", "VANTAGEPOINT", "SENSORWIDTH",
           "SENSORHEIGHT", "WIDTH", "HEIGHT", "XOFFSET", "YOFFSET", "FORMAT", "BITALIGNMENT",
           "CUSTOM_BIT_SHIFT_RIGHT", "CAMERASIMULATOR_ENABLE")
    + keys("pass1", "CAMERASIMULATOR_WIDTH", "CAMERASIMULATOR_LINE_GAP",
           "CAMERASIMULATOR_HEIGHT", "CAMERASIMULATOR_FRAME_GAP")
    + keys("both", "CAMERASIMULATOR_PATTERN", "CAMERASIMULATOR_PATTERN_OFFSET",
           "CAMERASIMULATOR_ROLL", "CAMERASIMULATOR_SELECT_MODE")
    + keys("pass1", "CAMERASIMULATOR_PIXEL_FREQUENCY", "CAMERASIMULATOR_LINERATE",
           "CAMERASIMULATOR_FRAMERATE")
    + keys("both", "CAMERASIMULATOR_TRIGGER_MODE")
    + keys("save", "CAMERASIMULATOR_ACTIVE", "CAMERASIMULATOR_PASSIVE")
    + keys("both", "IMG_SELECT_PERIOD", "IMG_SELECT")
)
LUT_KEYS = keys("both", "LUT_TYPE") + keys("pass1", "LUT_CUSTOM_FILE", "PROCESSING_OFFSET",
                                           "PROCESSING_GAIN", "PROCESSING_GAMMA",
                                           "PROCESSING_INVERT")
SCALING_KEYS_BAYER = keys("both", "SCALINGFACTOR_GREEN", "SCALINGFACTOR_RED",
                          "SCALINGFACTOR_BLUE")
SCALING_KEYS_RGB = keys("both", "SCALINGFACTOR_RED", "SCALINGFACTOR_BLUE", "SCALINGFACTOR_GREEN")
LUT_ENABLE_KEY = keys("both", "LUT_ENABLE")
AREA_TRIGGER_KEYS = (
    keys("pass2", "AREATRIGGERMODE", "TRIGGERSTATE")
    + keys("both", "TRIGGER_FRAMESPERSECOND", "TRIGGERIN_DEBOUNCE", "TRIGGERIN_SRC",
           "TRIGGERIN_POLARITY", "TRIGGERIN_DOWNSCALE", "TRIGGERIN_DOWNSCALE_PHASE",
           "TRIGGERIN_STATS_SOURCE", "TRIGGERIN_STATS_POLARITY", "TRIGGER_MULTIPLY_PULSES",
           "TRIGGERQUEUE_MODE", "TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD",
           "TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD")
    + keys("both", *(f"TRIGGER_PULSEFORMGEN{g}_{n}" for g in range(4)
                     for n in ("DOWNSCALE", "DOWNSCALE_PHASE", "DELAY", "WIDTH")))
    + keys("both", "TRIGGERCAMERA_OUT_SELECT", *(f"TRIGGERCAMERA_GPO{s}" for s in range(8)))
    + keys("both", *(f"TRIGGEROUT_SELECT_GPO_{s}" for s in range(8)),
           "TRIGGEROUT_SELECT_FRONT_GPO_0", "TRIGGEROUT_SELECT_FRONT_GPO_1",
           "TRIGGEROUT_STATS_SOURCE", "TRIGGER_OUTPUT_EVENT_SELECT")
)
# The line trigger's settings up to its outputs, without the busy read-out
# and the software trigger pulse.
LINE_TRIGGER_SETTINGS = [n for n in LINE_TRIGGER[:LINE_TRIGGER.index("FG_TRIGGEROUT_GPO_0_SOURCE")]
                         if n not in ("FG_IMGTRIGGER_IS_BUSY", "FG_SENDSOFTWARETRIGGER")]
LINE_TRIGGER_KEYS = (
    [(n, "both") for n in LINE_TRIGGER_SETTINGS]
    + keys("both", *(f"TRIGGEROUT_GPO_{s}_{n}" for s in range(8)
                     for n in ("SOURCE", "POLARITY")))
    + keys("both", *(f"TRIGGEROUT_FRONT_GPO_{s}_{n}" for s in range(2)
                     for n in ("SOURCE", "POLARITY")))
    + keys("both", "DIGIO_OUTPUT") + keys("save", "DIGIO_INPUT")
    + [key for a in range(2) for key in
       keys("both", f"SIGNAL_ANALYZER_{a}_SOURCE", f"SIGNAL_ANALYZER_{a}_POLARITY")
       + keys("save", *(f"SIGNAL_ANALYZER_{a}_{n}" for n in (
           "PERIOD_CURRENT", "PERIOD_MAX", "PERIOD_MIN", "PULSE_COUNT")))]
    + keys("save", "SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE") + keys("both", "SIGNAL_ANALYZER_CLEAR")
    + keys("both", *(f"CUSTOM_SIGNAL_EVENT_{e}_{n}" for e in range(2)
                     for n in ("SOURCE", "POLARITY")))
)

TARVIK_KEYS = AREA_KEYS_HEAD + LUT_KEYS + SCALING_KEYS_BAYER + AREA_TRIGGER_KEYS
RGB_AREA_KEYS = AREA_KEYS_HEAD + LUT_ENABLE_KEY + LUT_KEYS + SCALING_KEYS_RGB + AREA_TRIGGER_KEYS
GRAY_AREA_KEYS = AREA_KEYS_HEAD + LUT_ENABLE_KEY + LUT_KEYS + AREA_TRIGGER_KEYS
LINE_KEYS = AREA_KEYS_HEAD + SCALING_KEYS_RGB + LUT_ENABLE_KEY + LUT_KEYS + LINE_TRIGGER_KEYS
GRAY_LINE_KEYS = AREA_KEYS_HEAD + LUT_ENABLE_KEY + LUT_KEYS + LINE_TRIGGER_KEYS


def without(names: list[tuple[str, str]], name: str) -> list[tuple[str, str]]:
    return [k for k in names if k[0] != name]


EXPECTED_KEYS = {
    "Tarvik": TARVIK_KEYS, "Quobel": TARVIK_KEYS,
    "Selmor": RGB_AREA_KEYS, "Ristan": RGB_AREA_KEYS,
    "Dunvel": GRAY_AREA_KEYS, "Zandor": without(GRAY_AREA_KEYS, "FG_LUT_ENABLE"),
    "Harlox": LINE_KEYS, "Velmok": LINE_KEYS,
    "Pernid": GRAY_LINE_KEYS, "Fennic": without(GRAY_LINE_KEYS, "FG_LUT_ENABLE"),
}
KEY_COUNTS = {"Tarvik": 94, "Selmor": 95, "Dunvel": 92, "Harlox": 114, "Pernid": 111,
              "Quobel": 94, "Ristan": 95, "Velmok": 114, "Zandor": 91, "Fennic": 110}


# ---------------------------------------------------------------------------
# Design-parameter lists

# colour variant: lookup-table entries closing each camera block, colour pairs
COLOUR_VARIANTS = {
    "bayer": (["LookupTable_R_LUTcontent", "LookupTable_G_LUTcontent", "LookupTable_B_LUTcontent",
               "Bayer_White_BayerInit", "Bayer_Bayer_BayerInit"],
              ["Bayer_White_GreenCoefficient", "Bayer_White_RedCoefficient",
               "Bayer_White_BlueCoefficient"]),
    "rgb area": (["LookupTable_R_LUTcontent", "LookupTable_G_LUTcontent",
                  "LookupTable_B_LUTcontent"],
                 ["LookupTable_EnableLUT_Value", "WhiteBalance_White_RedCoefficient",
                  "WhiteBalance_White_BlueCoefficient", "WhiteBalance_White_GreenCoefficient"]),
    "rgb line": (["LookupTable_R_LUTcontent", "LookupTable_G_LUTcontent",
                  "LookupTable_B_LUTcontent"],
                 ["WhiteBalance_White_RedCoefficient", "WhiteBalance_White_BlueCoefficient",
                  "WhiteBalance_White_GreenCoefficient", "LookupTable_EnableLUT_Value"]),
    "gray switch": (["LookupTable_LookupTable_LUTcontent"], ["LookupTable_EnableLUT_Value"]),
    "gray": (["LookupTable_LookupTable_LUTcontent"], []),
}


class Template:
    """Expands the notation of the list templates for one applet.

    A text item holding {c} stands for camera 0's name, then camera 1's; a
    tuple is a group, repeated whole per camera; any other text is one name.
    """

    def __init__(self, cameras: int):
        self.cameras = cameras
        self.t = cameras  # the trigger process follows the cameras' processes

    def pairs(self, prefix: str, items: list) -> list[str]:
        out = []
        for item in items:
            group = item if isinstance(item, tuple) else (item,)
            names = [prefix + n for n in group]
            if any("{c}" in n for n in names):
                for c in range(self.cameras):
                    out += [n.format(c=c, t=self.t) for n in names]
            else:
                out += [n.format(t=self.t) for n in names]
        return out


def camera_block(c: int, scan: str, colour: str) -> list[str]:
    entries = ["Buffer_0_SensorWidth", "Buffer_0_SensorHeight", "Buffer_0_XMirror",
               "Buffer_0_YMirror", "Buffer_0_PixelFormat", "Buffer_0_XLength", "Buffer_0_XOffset",
               "Buffer_0_YLength"]
    if scan == "area":
        entries.append("Buffer_0_YOffset")
    entries += ["Buffer_0_DRAM_DRAM_A_0_RamAddressWidth", "Buffer_0_DRAM_DRAM_A_0_RamDataWidth",
                "OutputFormat_DynamicShift_Shift_Value", "CameraSimulator_Size_ImageWidth",
                "CameraSimulator_LineGap_Number", "CameraSimulator_Size_ImageHeight",
                "CameraSimulator_FrameGap_Number",
                "CameraSimulator_PixelFrequency_ActivePixel_Number",
                "CameraSimulator_PixelFrequency_SequenceLength_ImageWidth"]
    entries += COLOUR_VARIANTS[colour][0]
    if scan == "line":
        entries += ["Trigger_Trigger_YOffset", "Trigger_Trigger_YLength", "ImageHeight_ImageHeight"]
    return [f"Device1_Process{c}_{e}" for e in entries]


def area_trigger_block(c: int, t: int) -> list[str]:
    cam = f"TriggerCam{c}_"
    entries = [cam + "PulseFormGenerators_Clear_Mode"]
    if c == 1:
        entries.append(cam + "Synchronize_SlaveMode_Select")
    entries += [cam + "TriggerMode_SelectExternal_Select", cam + "PulseFormGenerators_Enable_Select",
                f"Monitoring_CheckForMissingFrame_Cam{c}_ResetMissing_Mode",
                cam + "Generators_ClearQueuePulse_Mode", cam + "Generators_EnableQueue_Select",
                cam + "Downscale_Clear_Mode", cam + "Generators_ClearDownscale_Mode"]
    return [f"Device1_Process{t}_Trigger_{e}" for e in entries]


BOARD_BLOCK = ["Device1_Process0_AppletProperties_" + n for n in ("AppletUid", "BuildTime")] + [
    "Device1_Process0_BoardStatus_" + n for n in (
        "FpgaTemperature", "FpgaVccInt", "FpgaVccAux", "FpgaVccBram", "PcieCurrentLinkWidth",
        "PcieCurrentLinkSpeed", "PcieLinkGen2Capable", "PcieLinkPartnerGen2Capable",
        "PcieTrainedPayloadSize", "ExtensionConnectorPresent", "AlternativeBoardDetection",
        "FpgaDNA")]


def camera_pairs(tpl: Template, colour: str) -> list[str]:
    banks = 2 if tpl.cameras == 2 else 4
    fill = ("Overflow_OverflowOccurred",) + tuple(
        f"Buffer_0_DRAM_DRAM_A_{b}_FillLevel" for b in range(banks))
    return tpl.pairs("Device1_Process{c}_", [
        "Camera_Camera_TxTriggerPacketMode", "Buffer_0_LinkPixelSpace_Parallelism", fill,
        "OutputFormat_FG_FORMAT_SelectSource", "CameraSimulator_Enable_SelectSource",
        ("CameraSimulator_EnableX_Enable_Value", "CameraSimulator_Y_Divisor"),
        "CameraSimulator_Offset_Value", "CameraSimulator_Frame_Divisor",
        "CameraSimulator_ControlPixelClock_Mode", "CameraSimulator_PixelFrequency_RepeatPat_Divisor",
        ("CameraSimulator_TriggerValve_FreeRun_Select",
         "CameraSimulator_TriggerValve_TriggerValve_Mode"),
        "ImageSelector_FG_IMG_SELECT_PERIOD_Divisor", "ImageSelector_FG_IMG_SELECT_PHASE_Number",
    ] + COLOUR_VARIANTS[colour][1])


def selects(unit: str, count: int, select: str) -> list[str]:
    """The signal selector and its invert bit of units 0 to count-1."""
    return [f"{unit}{s}_{n}" for s in range(count) for n in (select, "Polarity_Invert")]


def area_trigger_pairs(tpl: Template) -> list[str]:
    cam = "TriggerCam{c}_"
    pfg = cam + "PulseFormGenerators_PulseFormGenerator"
    ctl = "TriggerOutput_CameraControl{c}_"
    items = [
        cam + "Generators_Generator_MinimumPeriod_Number", "Monitoring_ReadQueueStatus_Status",
        "Monitoring_ClearOverrideCam{c}_Mode", "TriggerInput_Debounce8_Prescale_Period",
        "TriggerInput_InputStatus_Status", "TriggerInput_InputStatusFrontGPI_Status",
        cam + "InputSelect_Select_Value", cam + "InputSelect_Polarity_Invert",
        cam + "Downscale_Downscale_Downscale", cam + "Downscale_Downscale_SelectedPulse",
        cam + "TriggerMode_SoftwareTrigger_Mode",
        (cam + "Generators_Generator_MaximumReached_Status", cam + "Generators_QueueValue_Status"),
        cam + "StatisticsSelect_Select_Value", cam + "StatisticsSelect_Polarity_Invert",
        cam + "InputStatistics_ReadPulses_Status", cam + "InputStatistics_ClearPulses_Mode",
        cam + "InputStatistics_ReadPeriod_Status", cam + "InputStatistics_ReadMax_Status",
        cam + "InputStatistics_ReadMin_Status", cam + "InputStatistics_ClearMinMax_Value",
        (cam + "Generators_Sequence_Downscale", cam + "Generators_Sequence_SelectedPulse"),
        (cam + "Generators_Queue_QueueFullValue_Number",
         cam + "Generators_Queue_QueueEnabled_Select"),
        cam + "Hysteresis_OnLevel_Number", cam + "Hysteresis_OffLevel_Number",
    ]
    for g in range(4):
        items += [f"{pfg}{g}_Downscale_Downscale", f"{pfg}{g}_Downscale_SelectedPulse",
                  f"{pfg}{g}_Delay_Delay_Width", f"{pfg}{g}_Width_Width"]
    items.append((ctl + "SelectTrigger_Select_Select_Value", ctl + "SelectTrigger_Polarity_Invert"))
    items += [(f"{ctl}Select{s}_Select_Select_Value", f"{ctl}Select{s}_Polarity_Invert")
              for s in range(8)]
    items += selects("TriggerOutput_SelectOutput_Select", 8, "Select_Select_Value")
    items += selects("TriggerOutput_SelectFrontOutput_Select", 2, "Select_Select_Value")
    items += [cam + "OutputStatistics_Select_Select", cam + "OutputStatistics_ReadPulses_Status",
              cam + "OutputStatistics_ClearPulses_Mode", "Monitoring_ClearMissingFrame_Cam{c}_Mode",
              cam + "OutputEvent_Select_Select"]
    return tpl.pairs("Device1_Process{t}_Trigger_", items)


def line_trigger_pairs(tpl: Template) -> list[str]:
    trg = "Trigger_Trigger_"
    written_in_full = ["Device1_Process0_Trigger_Trigger_LineTrgDebouncingTime",
                       f"Device1_Process{tpl.t}_Trigger_Inputs_Debounce8_Prescale_Period"]
    if tpl.cameras == 2:
        written_in_full.append("Device1_Process1_Trigger_Trigger_LineTrgDebouncingTime")
    before = tpl.pairs("Device1_Process{c}_", [
        trg + "LineTriggerMode", trg + "ExsyncEnable",
        (trg + "LineTrgInSourceA", "Trigger_InputSignal_LineTrgInSourceA_Input_Select"),
        trg + "LineTrgInPolarity"])
    after = tpl.pairs("Device1_Process{c}_", [
        trg + "LineTrgDownscaler", trg + "LineTrgPhase", trg + "EncoderABMode",
        (trg + "LineTrgInSourceB", "Trigger_InputSignal_LineTrgInSourceB_Input_Select"),
        trg + "EncoderABLead", trg + "EncoderCompensation", trg + "EncoderCompensationCount",
        trg + "ExsyncPeriod", trg + "ExsyncExposure", trg + "ExsyncPolarity",
        trg + "Exsync2Delay", (trg + "ImgTriggerMode", trg + "MaxGatedHeight"),
        trg + "ImgTriggerEnable", trg + "FlashEnable", trg + "ImgTrgIsBusy",
        (trg + "ImgTrgInSource", "Trigger_InputSignal_ImgTrgInSource_Input_Select"),
        trg + "ImgTrgInPolarity", trg + "ImgTrgDelay", trg + "ImgTrgDebouncingTime",
        trg + "FlashPolarity", trg + "FlashDelay", trg + "SoftwareTrgPulse",
        trg + "SoftwareTrgInput"])
    return before + written_in_full + after


def trigger_process_block(tpl: Template) -> list[str]:
    items = [("OutputMapping_CamTrigger{c}_SelectTrigger_SelectSignal_Select",
              "OutputMapping_CamTrigger{c}_SelectTrigger_Polarity_Invert")]
    items += selects("OutputMapping_SelectGPO_Select", 8, "SelectSignal_Select")
    items += selects("OutputMapping_SelectFrontGPO_Select", 2, "SelectSignal_Select")
    items.append("Inputs_InputStatus_Status")
    for a in range(2):
        items += [f"Analyzer_Analyzer{a}_{n}" for n in (
            "Select_SelectSignal_Select", "Select_Polarity_Invert", "PeriodCurrent", "PeriodMax",
            "PeriodMin", "PulseCountSignal_Status")]
    items += ["Analyzer_Difference_Status", "Analyzer_Clear_Value"]
    items += selects("Events_SelectCustomSignalEvent", 2, "SelectSignal_Select")
    return tpl.pairs("Device1_Process{t}_Trigger_", items)


def expected_design(cameras: int, scan: str, colour: str) -> list[str]:
    tpl = Template(cameras)
    out = []
    for c in range(cameras):
        out += camera_block(c, scan, colour)
        if scan == "area":
            out += area_trigger_block(c, tpl.t)
    out += BOARD_BLOCK + camera_pairs(tpl, colour)
    if scan == "area":
        out += area_trigger_pairs(tpl)
    else:
        out += line_trigger_pairs(tpl) + trigger_process_block(tpl)
    return out


DESIGN_COUNTS = {"Tarvik": 265, "Selmor": 263, "Dunvel": 253, "Harlox": 210, "Pernid": 200,
                 "Quobel": 153, "Ristan": 152, "Velmok": 134, "Zandor": 146, "Fennic": 128}
# writers, readers, entries both written and read
ACCESSOR_COUNTS = {"Tarvik": (222, 66, 23), "Selmor": (220, 66, 23), "Dunvel": (210, 66, 23),
                   "Harlox": (172, 44, 6), "Pernid": (162, 44, 6), "Quobel": (121, 44, 12),
                   "Ristan": (120, 44, 12), "Velmok": (101, 36, 3), "Zandor": (114, 44, 12),
                   "Fennic": (95, 36, 3)}
# pairs in the applet's list, distinct SDK events
EVENT_COUNTS = {"area": {2: (64, 40), 1: (32, 32)}, "line": {2: (62, 36), 1: (31, 31)}}


# ---------------------------------------------------------------------------


class SdkLists(unittest.TestCase):
    def test_every_list_follows_its_family_rule(self):
        for name, expected in EXPECTED_SDK.items():
            with self.subTest(applet=name):
                actual = sdk_names(name)
                self.assertIsNone(first_mismatch(expected, actual))
                self.assertEqual(len(actual), SDK_COUNTS[name])

    def test_indices_that_callers_rely_on(self):
        cases = [  # applet, name, index (None: not offered)
            ("Tarvik", "FG_TIMEOUT", 0), ("Tarvik", "FG_TRIGGER_OUTPUT_EVENT_SELECT", 160),
            ("Selmor", "FG_LUT_ENABLE", 76), ("Dunvel", "FG_LUT_ENABLE", 76),
            ("Pernid", "FG_LUT_ENABLE", 76), ("Ristan", "FG_LUT_ENABLE", 76),
            ("Harlox", "FG_LUT_ENABLE", 79), ("Velmok", "FG_LUT_ENABLE", 79),
            ("Tarvik", "FG_LUT_ENABLE", None), ("Quobel", "FG_LUT_ENABLE", None),
            ("Zandor", "FG_LUT_ENABLE", None), ("Fennic", "FG_LUT_ENABLE", None),
            ("Tarvik", "FG_SCALINGFACTOR_GREEN", 89), ("Quobel", "FG_SCALINGFACTOR_GREEN", 89),
            ("Selmor", "FG_SCALINGFACTOR_GREEN", 92), ("Ristan", "FG_SCALINGFACTOR_GREEN", 92),
            ("Harlox", "FG_SCALINGFACTOR_GREEN", 78), ("Velmok", "FG_SCALINGFACTOR_GREEN", 78),
            ("Dunvel", "FG_SCALINGFACTOR_GREEN", None), ("Harlox", "FG_SENDSOFTWARETRIGGER", 121),
            ("Harlox", "FG_LINETRIGGERMODE", 93), ("Pernid", "FG_LINETRIGGERMODE", 88),
            ("Fennic", "FG_LINETRIGGERMODE", 87), ("Dunvel", "FG_LUT_VALUE", 81),
            ("Zandor", "FG_LUT_VALUE", 80),
        ]
        for applet, param, index in cases:
            with self.subTest(applet=applet, name=param):
                names = sdk_names(applet)
                self.assertEqual(names.index(param) if param in names else None, index)

    def test_ids_and_texts_per_family(self):
        bayer = "Green gain of the Bayer white balancing."
        rgb = "Green gain of the Rgb white balancing."
        area_trigger = "Add pulses to trigger queue."
        line_trigger = "Generates a software trigger pulse when applied (=1)."
        ids = {}
        for name in APPLETS_TABLE:
            applet = model.load_applet(APPLETS, name)
            texts = {n: d for n, _, d in applet.sdk}
            with self.subTest(applet=name):
                for n, pid, _ in applet.sdk:  # a name has one id in every applet
                    self.assertEqual(ids.setdefault(n, pid), pid, n)
                green = texts.get("FG_SCALINGFACTOR_GREEN")
                self.assertEqual(green, {"bayer": bayer, "rgb": rgb}.get(applet.colour))
                software = texts["FG_SENDSOFTWARETRIGGER"]
                if applet.scan == "area":
                    self.assertEqual(software, area_trigger)
                else:
                    self.assertTrue(software.startswith(line_trigger), software)
        self.assertEqual((ids["FG_WIDTH"], ids["FG_TRIGGER_FRAMESPERSECOND"]), (100, 90))
        # Pairs of names that no applet offers together share their id.
        self.assertEqual(ids["FG_TRIGGERCAMERA_SOURCE"], ids["FG_TRIGGERCAMERA_OUT_SELECT"])
        self.assertEqual(ids["FG_TRIGGEROUT_GPO_0_SOURCE"], ids["FG_TRIGGEROUT_SELECT_GPO_0"])

    def test_tarvik_has_seven_empty_descriptions(self):
        applet = model.load_applet(APPLETS, "Tarvik")
        empty = [n for n, _, d in applet.sdk if d == ""]
        self.assertEqual(empty, ["FG_TRANSFER_LEN", "FG_NR_OF_PROCESSES", "FG_NR_OF_DMAS",
                                 "FG_NR_OF_CAMS", "FG_DMA_PORT", "FG_CAM_PORT",
                                 "FG_APC_STOP_TIMEOUT"])


class ConfigKeyLists(unittest.TestCase):
    def test_every_applet_derives_its_keys_in_file_order(self):
        for name, expected in EXPECTED_KEYS.items():
            with self.subTest(applet=name):
                actual = [(k.name, k.read) for k in model.load_applet(APPLETS, name).config_keys]
                self.assertIsNone(first_mismatch([f"{n} {r}" for n, r in expected],
                                                 [f"{n} {r}" for n, r in actual]))
                self.assertEqual(len(actual), KEY_COUNTS[name])


class DesignLists(unittest.TestCase):
    def test_every_list_follows_its_template(self):
        for name, (cameras, scan, colour) in APPLETS_TABLE.items():
            with self.subTest(applet=name):
                actual = design_names(name)
                self.assertIsNone(first_mismatch(expected_design(cameras, scan, colour), actual))
                self.assertEqual(len(actual), DESIGN_COUNTS[name])

    def test_landmarks_of_the_lists(self):
        tarvik = design_names("Tarvik")
        self.assertEqual(tarvik[:2], ["Device1_Process0_Buffer_0_SensorWidth",
                                      "Device1_Process0_Buffer_0_SensorHeight"])
        self.assertEqual(tarvik[-2:], [
            "Device1_Process2_Trigger_TriggerCam0_OutputEvent_Select_Select",
            "Device1_Process2_Trigger_TriggerCam1_OutputEvent_Select_Select"])
        self.assertEqual(tarvik[31], "Device1_Process1_Buffer_0_SensorWidth")
        self.assertEqual(tarvik[63], "Device1_Process0_AppletProperties_AppletUid")
        for one_camera in ("Quobel", "Ristan", "Zandor"):
            names = design_names(one_camera)
            with self.subTest(applet=one_camera):
                for n in names:
                    self.assertRegex(n, r"^Device1_Process(0_|1_Trigger_)")
                    self.assertNotRegex(n, r"TriggerCam1|CameraControl1|Synchronize_SlaveMode")
                i = names.index("Device1_Process0_Overflow_OverflowOccurred")
                self.assertEqual(names[i + 1:i + 5], [
                    f"Device1_Process0_Buffer_0_DRAM_DRAM_A_{b}_FillLevel" for b in range(4)])
        harlox = design_names("Harlox")
        i = harlox.index("Device1_Process2_Trigger_Inputs_Debounce8_Prescale_Period")
        self.assertEqual((harlox[i - 1], harlox[i + 1]), (
            "Device1_Process0_Trigger_Trigger_LineTrgDebouncingTime",
            "Device1_Process1_Trigger_Trigger_LineTrgDebouncingTime"))
        for one_camera in ("Velmok", "Fennic"):
            names = design_names(one_camera)
            i = names.index("Device1_Process0_Trigger_Trigger_LineTrgDebouncingTime")
            self.assertEqual(names[i + 1],
                             "Device1_Process1_Trigger_Inputs_Debounce8_Prescale_Period")

    def test_access_kinds_give_the_accessor_counts(self):
        for name, (writers, readers, both) in ACCESSOR_COUNTS.items():
            with self.subTest(applet=name):
                access = [a for _, _, a in model.load_applet(APPLETS, name).design]
                self.assertEqual((sum(1 for a in access if a & design.ACCESS_BITS["write"]),
                                  sum(1 for a in access if a & design.ACCESS_BITS["read"]),
                                  access.count(design.ACCESS_BITS["readwrite"])),
                                 (writers, readers, both))

    def test_every_access_rule_names_a_listed_parameter(self):
        # A pattern that no applet uses is a misspelt name, which would leave
        # the parameter on the default rule.
        _, rules = design.load_access_rules(APPLETS / "shared" / "design_access.toml")
        listed = []
        for name in APPLETS_TABLE:
            applet = model.load_applet(APPLETS, name)
            listed.append((applet, [n for n, _, _ in applet.design]))
        for rule in rules:
            for pattern in rule.patterns:
                with self.subTest(pattern=pattern):
                    self.assertTrue(any(
                        design.placeholder_regex(pattern, a.ports, a.trigger_process)
                        .fullmatch(n) for a, names in listed for n in names))


class EventPairs(unittest.TestCase):
    def test_pair_counts_and_distinct_events(self):
        for name, (cameras, scan, _) in APPLETS_TABLE.items():
            with self.subTest(applet=name):
                pairs = model.load_applet(APPLETS, name).event_pairs
                self.assertEqual((len(pairs), len({s for _, s in pairs})),
                                 EVENT_COUNTS[scan][cameras])

    def test_port_and_trigger_process_forms(self):
        tarvik = model.load_applet(APPLETS, "Tarvik").event_pairs
        self.assertEqual(tarvik[31], ("Device1_Process2_Trigger_Monitoring_MonitoringEvents_"
                                      "Cam0OutputEvent", "FG_TRIGGER_OUTPUT_CAM0"))
        self.assertEqual(tarvik[32], ("Device1_Process1_Overflow_Overflow", "FG_OVERFLOW_CAM1"))
        self.assertEqual(tarvik[33], ("Device1_Process2_Trigger_Monitoring_FVALEvents_Cam1_"
                                      "FrameStart", "FG_START_OF_FRAME_CAM_PORT_1"))
        self.assertEqual(tarvik[35], tarvik[3])  # trigger inputs are shared by both ports
        self.assertEqual(tarvik[62][1], "FG_TRIGGER_QUEUE_FILLLEVEL_THRESHOLD_CAM1_OFF")
        harlox = model.load_applet(APPLETS, "Harlox").event_pairs
        self.assertEqual(harlox[31 + 30], harlox[30])  # custom signal events are shared
        self.assertEqual(harlox[31 + 28], ("Device1_Process2_Trigger_Events_Events_LVAL_FVAL_"
                                           "Cam1LineEnd", "FG_END_OF_LINE_CAM_PORT_1"))
        for name in ("Quobel", "Velmok"):
            for design, _ in model.load_applet(APPLETS, name).event_pairs:
                self.assertRegex(design, r"^Device1_Process(0_Overflow|1_Trigger)_")


if __name__ == "__main__":
    unittest.main()
