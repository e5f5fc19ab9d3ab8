#!/usr/bin/env python3
"""Checks the program's layering: the subsystems reach each other only through ports.

No file under receive/, images/, transmit/, editor/, net/, widgets/, engine/ or app/core/ may include
anything under ui/ (the window frame, its menus and auxiliary windows), another subsystem's panel/,
or app/ outside app/core/ (the application object and the station, which make the subsystems and
hand each its settings and services), nor reach the application object through App::instance(), nor
name the whole settings record (AppSettings): a subsystem gets its own part of the settings.
A subsystem's files, core or panel, include no other subsystem's files at all: what two subsystems
share lives in app/core/, and what one needs of another is a port in its own folder. The station in
app/ is where the panels meet. No file of the program (any of these, app/ or ui/) includes the signal
engine's internals: only its public header, sstvengine.h, crosses the library boundary. An include
is judged by the file it names, written with quotes or angle brackets, relative ("../") or not.
Exits with status 1 and names every offending line.

Run from anywhere:  python3 tools/check_includes.py [--root FOLDER]
(--root checks another tree laid out the same way, as the check's own test does.)
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SUBSYSTEMS = ["receive", "images", "transmit", "editor", "net"]
CHECKED = SUBSYSTEMS + ["widgets", "engine", "app/core"]
# The folders above those: they may include what is below them, but not the engine's internals.
ABOVE = ["app", "ui"]
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.MULTILINE)
APP_INSTANCE = re.compile(r'\bApp::instance\s*\(')
WHOLE_SETTINGS = re.compile(r'\bAppSettings\b')


def owner_of(path):
    """The subsystem a file belongs to (None for app/core)."""
    first = path.relative_to(ROOT).parts[0]
    return first if first in SUBSYSTEMS else None


def named_file(source, included):
    """The included file as a path from the top folder: a relative name is resolved against the
    including file's folder when it climbs out of it."""
    if included.startswith("."):
        resolved = (source.parent / included).resolve()
        try:
            return resolved.relative_to(ROOT).as_posix()
        except ValueError:
            return included
    # A bare name not beside the file comes through an include folder: the window's layout folder
    # and its generated form are one of those.
    if "/" not in included and not (source.parent / included).exists():
        if (ROOT / "ui/layout" / included).exists() or included.startswith("ui_"):
            return "ui/layout/" + included
    return included


def engine_internal(included):
    return included.startswith("sstvengine/")


def forbidden(source, included):
    if engine_internal(included):
        return "the signal engine's internals (only sstvengine.h crosses the boundary)"
    if included.startswith("ui/"):
        return "the window frame (ui/)"
    if included.startswith("app/") and not included.startswith("app/core/"):
        return "the application object or the station (app/ outside app/core/)"
    parts = included.split("/")
    if len(parts) > 2 and parts[0] in SUBSYSTEMS and parts[1] == "panel" and parts[0] != owner_of(source):
        return "another subsystem's panel"
    if owner_of(source) and len(parts) > 1 and parts[0] in SUBSYSTEMS and parts[0] != owner_of(source):
        return "another subsystem's files (shared modules live in app/core/, needs are ports)"
    return None


def sources(folder):
    return [path for path in sorted((ROOT / folder).rglob("*")) if path.suffix in (".h", ".cpp")]


def main():
    problems = []
    for folder in CHECKED:
        for source in sources(folder):
            text = source.read_text(encoding="utf-8")
            for included in INCLUDE.findall(text):
                why = forbidden(source, named_file(source, included))
                if why:
                    problems.append("%s includes %s: %s" % (source.relative_to(ROOT), included, why))
            if APP_INSTANCE.search(text):
                problems.append("%s calls App::instance(): settings and services are handed in" %
                                source.relative_to(ROOT))
            if folder != "app/core" and WHOLE_SETTINGS.search(text):
                problems.append("%s names AppSettings: a subsystem is handed its own part of the settings" %
                                source.relative_to(ROOT))
    for folder in ABOVE:
        for source in sources(folder):
            if source.is_relative_to(ROOT / "app/core"):
                continue  # checked with the folders below
            for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
                if engine_internal(named_file(source, included)):
                    problems.append("%s includes %s: the signal engine's internals (only sstvengine.h "
                                    "crosses the boundary)" % (source.relative_to(ROOT), included))
    for line in problems:
        print(line)
    if problems:
        sys.exit(1)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--root":
        ROOT = pathlib.Path(sys.argv[2]).resolve()
    elif len(sys.argv) != 1:
        sys.exit("usage: check_includes.py [--root FOLDER]")
    main()
