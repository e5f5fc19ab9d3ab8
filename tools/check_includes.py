#!/usr/bin/env python3
"""Checks the program's layering: each folder includes only the layers below it, and the subsystems
reach each other only through ports the station connects.

Every folder of the source is given a layer, and a folder with none fails the check until it is
given one. From the bottom:
  sstvengine/          the signal engine; it includes only itself (its public header is
                       sstvengine/include/sstvengine.h, the only file of it the program includes)
  engine/              the program's side of the engine's boundary
  SHARED (common/)     what every subsystem shares and knows none of them: settings, the
                       preferences file, picture files, number formats, the guard, the log
  widgets/             the program's own controls and their events
  <subsystem>/         a subsystem's core (receive, images, transmit, editor, net): no widgets, no
                       panel, nothing of another subsystem; its sub-folders but panel/ are core too
  <subsystem>/panel/   its panel: its own core, widgets/ and the bottom
  ui/                  the window frame, its menus and auxiliary windows: the panels and below,
                       nothing of app/ (a window is made by app/ and handed what it uses)
  app/                 the application object and the station, which compose everything below
bench/ may include the engine's internals and any part of the program (it measures them), and of
tests/ only the shared test signal and test support; tests/ may include anything of the program, but the tests of a window-free layer
(tests/*_core, tests/engine, tests/sstvengine) include no panel, widgets/, ui/ or app/.
No file but app/'s (the composition root's) reaches the application object through
App::instance() or names the whole settings record (AppSettings): a subsystem or a window gets its
own part of the settings. An include is judged by the file it names: relative ("../") or not, in quotes or
angle brackets, it is resolved as the compiler would and normalised before it is judged. An include
through a macro names no file the check can judge, so it is refused; a window-free layer names no Qt
Widgets header, by its module folder or by its bare name.
Exits with status 1 and names every offending line.

The build holds the same layers (cmake/StationLayers.cmake): each core and panel is a library that
sees and links only its layer's folders, which refuses what no text search can see (a function of
another subsystem declared by hand, a generated header of another library). The check keeps what the
build cannot see: a relative path into another folder, App::instance(), the whole settings record,
the tests' and benchmarks' own rules.

Run from anywhere:  python3 tools/check_includes.py [--root FOLDER]
(--root checks another tree laid out the same way, as the check's own test does.)
The folder lists, for tools/count_layering.sh:  python3 tools/check_includes.py --folders GROUP
(GROUP: subsystems, below-app or program.)
"""
import glob
import pathlib
import posixpath
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# The shared bottom's folder: named here alone.
SHARED = "common"
SUBSYSTEMS = ["receive", "images", "transmit", "editor", "net"]
# The folders of the program's layers below app/, and every folder of the program.
BELOW_APP = SUBSYSTEMS + ["widgets", "engine"]
PROGRAM = ["app", SHARED, "ui"] + BELOW_APP
FOLDER_GROUPS = {"subsystems": SUBSYSTEMS, "below-app": BELOW_APP, "program": PROGRAM}
ENGINE_API = "sstvengine/include/sstvengine.h"
# The folders the build puts on the include path, after the including file's own folder.
INCLUDE_FOLDERS = ["", "sstvengine", "sstvengine/include", "ui/layout", "tests", "bench"]
# Folders that hold no source of the program's layers.
NOT_SOURCE = {"build", "tools", ".git", ".ci"}
# Window-free test folders: their tests run without a window.
WINDOW_FREE_TESTS = re.compile(r"^tests/([^/]+_core|engine|sstvengine)/")

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.MULTILINE)
# An include whose name a macro gives.
MACRO_INCLUDE = re.compile(r'^\s*#\s*include\s+([A-Za-z_]\w*)', re.MULTILINE)
APP_INSTANCE = re.compile(r'\bApp::instance\s*\(')
WHOLE_SETTINGS = re.compile(r'\bAppSettings\b')

BOTTOM = {"engine-api", "engine", "shared", "outside"}
WINDOWED = {"panel", "widgets", "ui", "app"}


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def layer(path):
    """The layer of a path from the top folder: (layer, subsystem or None)."""
    if path == ENGINE_API:
        return "engine-api", None
    if under(path, "sstvengine"):
        return "engine-internal", None
    if under(path, SHARED):
        return "shared", None
    first = path.split("/")[0]
    if first in SUBSYSTEMS:
        return ("panel" if path.split("/")[1:2] == ["panel"] else "core"), first
    if first in ("engine", "widgets", "app", "ui", "bench", "tests"):
        return first, None
    return None, None


def resolved(source, included):
    """The included file as a normalised path from the top folder, found as the compiler would find
    it; a name found nowhere in the tree is judged as written (normalised), or as outside the
    program when it names none of its folders."""
    here = source.parent.relative_to(ROOT).as_posix()
    for folder in [here] + INCLUDE_FOLDERS:
        candidate = posixpath.normpath(posixpath.join(folder, included))
        if not candidate.startswith("..") and (ROOT / candidate).is_file():
            return candidate
    if included.startswith("ui_"):
        return "ui/layout/" + included  # the window's generated form
    written = posixpath.normpath(posixpath.join(here, included) if included.startswith(".") else included)
    if layer(written)[0] is not None or written.startswith(".."):
        return written
    return None  # Qt, the standard library, a system header


def why_forbidden(source_path, target):
    """Why the file at source_path may not include target (a path from the top), or None."""
    src, own = layer(source_path)
    dst, sub = layer(target) if target is not None else ("outside", None)
    if dst is None:
        dst = "outside" if target is None else "unknown"
    if target is not None and target.startswith(".."):
        return "a file outside the source tree"
    if dst == "engine-internal" and src not in ("engine-internal", "bench", "tests"):
        return "the signal engine's internals (only sstvengine.h crosses the boundary)"
    if src == "engine-internal":
        return None if dst in ("engine-internal", "engine-api", "outside") else "the program (the engine includes only itself)"
    if src in ("engine", "shared", "widgets"):
        allowed = {"engine": {"engine"}, "shared": {"shared", "engine"}, "widgets": {"widgets", "shared", "engine"}}[src]
        if dst in allowed | {"engine-api", "outside"}:
            return None
        return "%s, above the bottom layer %s" % (describe(dst, sub), source_path.split("/")[0] if src != "shared" else SHARED)
    if src in ("core", "panel"):
        if dst in BOTTOM:
            return None
        if dst == "panel" and sub != own:
            return "another subsystem's panel"
        if dst == "core" and sub != own:
            return "another subsystem's files (shared modules live in %s/, needs are ports)" % SHARED
        if src == "core" and dst == "panel":
            return "its own panel (a core has no widgets: the panel shows the core)"
        if src == "core" and dst == "widgets":
            return "widgets/ (a core has no widgets)"
        if dst in ("core", "panel", "widgets"):
            return None
        return describe(dst, sub)
    if src == "app":
        return None if dst not in ("bench", "tests", "unknown") else describe(dst, sub)
    if src == "ui":
        if dst == "app":
            return describe(dst, sub) + " (the composition root makes the window and hands it what it uses)"
        return None if dst not in ("bench", "tests", "unknown") else describe(dst, sub)
    if src == "bench":
        if dst == "tests" and not (under(target, "tests/signal") or under(target, "tests/support")):
            return "a test's files (a benchmark shares only the test signal and the test support)"
        return None if dst != "unknown" else describe(dst, sub)
    if src == "tests":
        if WINDOW_FREE_TESTS.match(source_path) and dst in WINDOWED and not (dst == "app" and target is None):
            return describe(dst, sub) + " (a window-free layer's tests run without a window)"
        return None if dst != "unknown" else describe(dst, sub)
    return None


def qt_widgets_names():
    """The Qt Widgets headers' bare names (QWidget, QPushButton, ...), read from the installed Qt:
    those that no other Qt module of that folder has as well."""
    for modules in sorted(glob.glob("/usr/include/*/qt6")) + sorted(glob.glob("/usr/include/qt6")):
        widgets = pathlib.Path(modules) / "QtWidgets"
        if widgets.is_dir():
            others = {p.name for p in pathlib.Path(modules).glob("Qt*/*") if p.parent.name != "QtWidgets"}
            return {p.name for p in widgets.iterdir() if p.name.startswith("Q") and p.name not in others}
    return set()


QT_WIDGETS_NAMES = qt_widgets_names()


def why_widgets(source_path, included):
    """A window-free file naming a Qt Widgets header, by its module folder or its bare name. The Qt
    include root is on every library's path, so <QtWidgets/QWidget> would compile in a core; the
    build refuses both forms in every file it compiles, and this check names them in the text."""
    src, _ = layer(source_path)
    window_free = src in ("core", "shared", "engine", "engine-internal") or WINDOW_FREE_TESTS.match(source_path)
    if window_free and (included.startswith("QtWidgets/") or included in QT_WIDGETS_NAMES):
        return "Qt Widgets (a window-free layer has no widgets)"
    return None


def describe(dst, sub):
    return {
        "ui": "the window frame (ui/)",
        "app": "the application object or the station (app/)",
        "panel": "%s's panel" % sub,
        "core": "%s's core" % sub,
        "widgets": "widgets/",
        "bench": "the benchmarks (bench/)",
        "tests": "the tests (tests/)",
        "engine": "the engine's boundary (engine/)",
        "shared": "the shared bottom (%s/)" % SHARED,
        "unknown": "a folder with no layer",
    }.get(dst, dst)


def sources():
    for path in sorted(ROOT.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(ROOT)
        if relative.parts[0] in NOT_SOURCE or relative.parts[0].startswith("build"):
            continue
        yield path


def main():
    problems = []
    for source in sources():
        path = source.relative_to(ROOT).as_posix()
        src, _ = layer(path)
        if src is None:
            problems.append("%s: its folder has no layer; give it one in tools/check_includes.py" % path)
            continue
        text = source.read_text(encoding="utf-8", errors="replace")
        for included in INCLUDE.findall(text):
            why = why_forbidden(path, resolved(source, included)) or why_widgets(path, included)
            if why:
                problems.append("%s includes %s: %s" % (path, included, why))
        for macro in MACRO_INCLUDE.findall(text):
            problems.append("%s includes through the macro %s: an include through a macro names no file "
                            "the check can judge; write the name out" % (path, macro))
        if src in ("app", "tests", "bench", "engine-internal"):
            continue
        if APP_INSTANCE.search(text):
            problems.append("%s calls App::instance(): settings and services are handed in" % path)
        if WHOLE_SETTINGS.search(text) and src != "shared":
            problems.append("%s names AppSettings: a subsystem or a window is handed its own part of the settings" % path)
    for line in problems:
        print(line)
    if problems:
        sys.exit(1)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--folders" and sys.argv[2] in FOLDER_GROUPS:
        print(" ".join(FOLDER_GROUPS[sys.argv[2]]))
        sys.exit(0)
    if len(sys.argv) == 3 and sys.argv[1] == "--root":
        ROOT = pathlib.Path(sys.argv[2]).resolve()
    elif len(sys.argv) != 1:
        sys.exit("usage: check_includes.py [--root FOLDER] | --folders " + "|".join(FOLDER_GROUPS))
    main()
