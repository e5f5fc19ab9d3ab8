#!/usr/bin/env python3
"""tools/count_layering.sh on the program's tree and on a copy of it: on the tree every count of a
way past the layers is 0; the folders it counts are the layering check's, so a subsystem given to
the check in the copy is counted at once, with no list of the script's own to edit. Run by CTest
with Debian's python3."""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

TOP = pathlib.Path(__file__).resolve().parent.parent.parent

# The counts that must be 0 on a sound tree.
NONE = [
    "includes of app/ from below app/",
    "files below app/ including app/",
    "App::instance() calls below app/",
    "includes of another subsystem's files from a subsystem",
    "includes of the engine's internals from the program",
    "ui/ files including app/",
    "engine calls in receive's panel",
    "App::instance() calls in ui/",
    "ui/ files naming the whole settings record",
    "places that make the station, a port or a window, or wire a control, outside app/ and the panels",
    "folder cycles",
]


def counts(root):
    run = subprocess.run(["sh", str(root / "tools" / "count_layering.sh")], cwd=root, capture_output=True,
                         text=True)
    if run.returncode != 0 or run.stderr:
        sys.exit("count_layering.sh failed (%d):\n%s%s" % (run.returncode, run.stdout, run.stderr))
    figures = {}
    for line in run.stdout.splitlines():
        label, _, value = line.rpartition(": ")
        figures[label] = value.split(" ")[0]
    return figures


def copy_tree(target):
    for path in TOP.rglob("*"):
        relative = path.relative_to(TOP)
        if relative.parts[0].startswith("build") or relative.parts[0] == ".git":
            continue
        if path.is_file() and (path.suffix in (".h", ".cpp") or relative.parts[0] == "tools"):
            (target / relative).parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(path, target / relative)


def main():
    failures = []
    figures = counts(TOP)
    for label in NONE:
        if figures.get(label) != "0":
            failures.append("the tree: %s is %s, not 0" % (label, figures.get(label)))

    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        copy_tree(root)
        # A new subsystem that includes the station and another subsystem's core, given to the check.
        (root / "antenna").mkdir()
        (root / "antenna" / "Antenna.cpp").write_text('#include "app/Station.h"\n#include "receive/Reception.h"\n')
        check = root / "tools" / "check_includes.py"
        text = check.read_text()
        given = re.sub(r'^SUBSYSTEMS = \[', 'SUBSYSTEMS = ["antenna", ', text, count=1, flags=re.M)
        if given == text:
            sys.exit("the check's SUBSYSTEMS list was not found")
        check.write_text(given)
        figures = counts(root)
        for label in ("includes of app/ from below app/", "files below app/ including app/",
                      "includes of another subsystem's files from a subsystem"):
            if figures.get(label) != "1":
                failures.append("a subsystem given to the check: %s is %s, not 1" % (label, figures.get(label)))

    for line in failures:
        print(line)
    if failures:
        sys.exit(1)


if __name__ == "__main__":
    main()
