#!/usr/bin/env python3
"""Fails when an include points up the layers (see ARCHITECTURE.md), or when the Windows
joystick and MCI interfaces show outside their backends.

Layers of the main program, bottom to top; a file may include its own layer and those below:
    platform < model < input < record < media < ui < trainer | editor < overlay < main.cpp
trainer and editor are siblings and never include each other. Within a subsystem the files
directly in its folder are GUI-free core code: they include no ui/ header of any layer and no
Qt Widgets header; the subsystem's ui/ folder may include its own core. app/ui is the widget
toolkit itself. The installer's core includes only itself and the texts of app/platform that
stand alone (message.h, translatable.h); installer/ui adds app/ui and app/media (and what those
include).

The rest of the program reaches pads and sound through app/platform's own interfaces
(pad_source.h, sound_player.h). winmm's joystick structures, calls and constants appear only in
the winmm pad source; MCI's calls, error codes and command strings only in the MCI sound player
and its tests. This is checked in every source file of app/, installer/, tests/, bench/ and fuzz/,
comments included.

Colours are named in one place per program: app/ui/palette.h for the main program's windows,
app/trainer/trainer_colors.h for the trainer's GUI-free core, installer/installer_constants.h
for the installer. A "#rrggbb" (or "#rrggbbaa") string literal in a .cpp file of app/ or
installer/ fails the check; comments and tests are free to quote colours.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
RANK = {"platform": 0, "model": 1, "input": 2, "record": 3, "media": 4, "ui": 5,
        "trainer": 6, "editor": 6, "overlay": 7}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
# Where the Windows interfaces may be named, and what names them.
WINMM_JOYSTICK_FILES = {"app/platform/pad_source_winmm.cpp"}
WINMM_JOYSTICK = re.compile(r"\b(JOYCAPS\w*|JOYINFO\w*|joy(Get|Set|Config|Release)\w+|JOYERR_\w+|"
                            r"JOY_RETURN\w*|JOY_CAL\w*|MAXPNAMELEN|MMRESULT)\b")
MCI_FILES = {"app/platform/mci_sound_player.h", "app/platform/mci_sound_player.cpp",
             "app/platform/mci_winmm.cpp", "tests/platform/mci_commands_test.cpp",
             "tests/platform/mci_winmm_test.cpp"}
MCI_CALL = re.compile(r"\b(mci\w*String\w*|mciSendCommand\w*|MCIERR_\w+|MCI_\w+)\b")
# A command string: a wide literal that starts with an MCI verb, or any literal holding a device
# type, the looping keyword or the mode query.
STRING = re.compile(r'(L?)"((?:[^"\\\n]|\\.)*)"')
MCI_VERB = re.compile(r"^(open|play|stop|close|status|pause|resume|seek|set|sysinfo|capability|info)\b")
MCI_WORDS = re.compile(r"\btype (mpegvideo|waveaudio|sequencer|cdaudio)\b|\brepeat$|^status\b.*\bmode$")
SCANNED = ("app", "installer", "tests", "bench", "fuzz")
# A string or character literal, or a comment: what a colour literal is looked for in and past.
LEXEME = re.compile(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'|//[^\n]*|/\*.*?\*/', re.S)
HEX_COLOUR = re.compile(r"#[0-9a-fA-F]{6}(?:[0-9a-fA-F]{2})?(?![0-9A-Za-z_])")
# What the installer's core may take from the main program: texts, with no library behind them.
INSTALLER_CORE_SHARED = {"platform/message.h", "platform/translatable.h"}
WIDGETS_DIRS = [pathlib.Path("/usr/include/x86_64-linux-gnu/qt6/QtWidgets"),
                pathlib.Path("/usr/include/qt6/QtWidgets")]


def widget_headers():
    for folder in WIDGETS_DIRS:
        if folder.is_dir():
            return {p.name for p in folder.iterdir() if p.name.startswith("Q") and "." not in p.name}
    # Without the Qt headers, the common widget classes.
    return {"QWidget", "QApplication", "QLabel", "QPushButton", "QComboBox", "QListWidget",
            "QSlider", "QGraphicsView", "QGraphicsScene", "QDialog", "QFrame", "QLayout",
            "QGridLayout", "QVBoxLayout", "QHBoxLayout", "QScrollBar", "QFileDialog"}


def place(rel):
    """(area, subsystem, is_ui) of a repository path or include path."""
    parts = rel.split("/")
    if parts[0] == "installer":
        return "installer", "installer", len(parts) > 2 and parts[1] == "ui"
    if parts[0] == "app":
        parts = parts[1:]
    if len(parts) == 1:
        return "app", "main", True
    sub = parts[0]
    return "app", sub, sub == "ui" or (len(parts) > 2 and parts[1] == "ui")


def check(path, widgets):
    rel = path.relative_to(ROOT).as_posix()
    area, sub, is_ui = place(rel)
    problems = []
    for kind, target in INCLUDE.findall(path.read_text(encoding="utf-8")):
        if kind == "<":
            if not is_ui and target.split("/")[-1] in widgets:
                problems.append(f"GUI-free code includes the widget header <{target}>")
            continue
        t_area, t_sub, t_ui = place(target)
        if t_area == "installer" and not target.startswith("installer/"):
            continue
        if area == "installer":
            if t_area == "installer":
                if t_ui and not is_ui:
                    problems.append(f"installer core includes its window code \"{target}\"")
            elif target in INSTALLER_CORE_SHARED:
                continue
            elif not is_ui or t_sub not in ("ui", "media", "model", "platform"):
                problems.append(f"installer code includes \"{target}\" of the main program")
            continue
        if t_area == "installer":
            problems.append(f"the main program includes installer code \"{target}\"")
            continue
        if sub == "main":
            continue
        if t_sub not in RANK:
            problems.append(f"unknown layer of \"{target}\"")
            continue
        if t_ui and not is_ui:
            problems.append(f"GUI-free code includes \"{target}\"")
        elif t_sub != sub and (RANK[t_sub] > RANK[sub] or (RANK[t_sub] == RANK[sub])):
            problems.append(f"{sub} includes \"{target}\" of a layer that is not below it")
    return [f"{rel}: {p}" for p in problems]


def windows_names(path):
    """Where a file outside the backends names winmm's joystick interface or MCI."""
    rel = path.relative_to(ROOT).as_posix()
    text = path.read_text(encoding="utf-8")
    problems = []
    if rel not in WINMM_JOYSTICK_FILES:
        for name in sorted({m.group(0) for m in WINMM_JOYSTICK.finditer(text)}):
            problems.append(f"names winmm's joystick interface ({name}) outside its pad source")
    if rel not in MCI_FILES:
        for name in sorted({m.group(0) for m in MCI_CALL.finditer(text)}):
            problems.append(f"names MCI ({name}) outside the MCI sound player")
        for wide, literal in STRING.findall(text):
            if (wide and MCI_VERB.search(literal)) or MCI_WORDS.search(literal):
                problems.append(f"holds an MCI command string \"{literal}\" outside the MCI sound player")
    return [f"{rel}: {p}" for p in problems]


def colour_literals(path):
    """Where a .cpp file writes a colour as a "#rrggbb" literal instead of naming it."""
    rel = path.relative_to(ROOT).as_posix()
    text = path.read_text(encoding="utf-8")
    problems = []
    for lexeme in LEXEME.finditer(text):
        if not lexeme.group(0).startswith('"'):
            continue
        for colour in HEX_COLOUR.finditer(lexeme.group(0)):
            line = text.count("\n", 0, lexeme.start() + colour.start()) + 1
            problems.append(f"{rel}:{line}: colour literal \"{colour.group(0)}\"; name it in the palette "
                            "(app/ui/palette.h, app/trainer/trainer_colors.h or installer/installer_constants.h)")
    return problems


def main():
    widgets = widget_headers()
    files = [p for folder in ("app", "installer") for p in (ROOT / folder).rglob("*")
             if p.suffix in (".h", ".cpp")]
    problems = [line for p in sorted(files) for line in check(p, widgets)]
    sources = [p for folder in SCANNED for p in (ROOT / folder).rglob("*") if p.suffix in (".h", ".cpp")]
    leaks = [line for p in sorted(sources) for line in windows_names(p)]
    colours = [line for p in sorted(files) if p.suffix == ".cpp" for line in colour_literals(p)]
    for line in problems + leaks + colours:
        print(f"check-layers: {line}", file=sys.stderr)
    print(f"check-layers: {len(files)} files, {len(problems)} upward includes; "
          f"{len(sources)} sources, {len(leaks)} Windows names outside their backends; "
          f"{len(colours)} colour literals outside the palettes")
    return 1 if problems or leaks or colours else 0


if __name__ == "__main__":
    sys.exit(main())
