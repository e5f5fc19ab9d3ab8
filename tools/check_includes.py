#!/usr/bin/env python3
"""Checks the program's layering: the subsystems reach each other only through ports.

No file under receive/, images/, transmit/, editor/, net/, widgets/, engine/ or app/core/ may include
anything under ui/ (the window frame, its menus and auxiliary windows), another subsystem's panel/,
or app/ outside app/core/ (the application object and the station, which make the subsystems and
hand each its settings and services), nor reach the application object through App::instance().
A subsystem's files, core or panel, include no other subsystem's files at all: what two subsystems
share lives in app/core/, and what one needs of another is a port in its own folder. The station in app/ is where the panels meet. Exits with status 1 and names every offending line.

Run from anywhere:  python3 tools/check_includes.py
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SUBSYSTEMS = ["receive", "images", "transmit", "editor", "net"]
CHECKED = SUBSYSTEMS + ["widgets", "engine", "app/core"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
APP_INSTANCE = re.compile(r'\bApp::instance\s*\(')


def owner_of(path):
    """The subsystem a file belongs to (None for app/core)."""
    first = path.relative_to(ROOT).parts[0]
    return first if first in SUBSYSTEMS else None


def forbidden(source, included):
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


def main():
    problems = []
    for folder in CHECKED:
        for source in sorted((ROOT / folder).rglob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            text = source.read_text(encoding="utf-8")
            for included in INCLUDE.findall(text):
                why = forbidden(source, included)
                if why:
                    problems.append("%s includes %s: %s" % (source.relative_to(ROOT), included, why))
            if APP_INSTANCE.search(text):
                problems.append("%s calls App::instance(): settings and services are handed in" %
                                source.relative_to(ROOT))
    for line in problems:
        print(line)
    if problems:
        sys.exit(1)


if __name__ == "__main__":
    main()
