#!/usr/bin/env python3
"""The layering check on small trees: every include it must refuse, in every form it can be written,
is named and fails the check; what the layering allows passes. Run by CTest with Debian's python3."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parent.parent.parent / "tools" / "check_includes.py"

# Files every tree has: the include targets, and includes the layering allows.
ALLOWED = {
    "app/App.h": '#include "receive/panel/ReceivePanel.h"\n#include "ui/Window1.h"\n',
    "common/Guard.h": '#include "engine/SoundReport.h"\n',
    "ui/Window1.h": '#include "images/panel/ImagesPanel.h"\n#include "widgets/Canvas.h"\n',
    "ui/layout/Window1Controls.h": "",
    "engine/SoundReport.h": '#include "sstvengine.h"\n',
    "receive/Scales.h": ('#include "common/Guard.h"\n#include "common/ReceiveSettings.h"\n'
                         '#include "engine/SoundReport.h"\n#include <QString>\n'),
    "common/AppSettings.h": '#include "common/ReceiveSettings.h"\nstruct AppSettings {};\n',
    "common/ReceiveSettings.h": "struct ReceiveSettings {};\n",
    "receive/DecodeState.h": '#include "sstvengine.h"\n',
    "receive/panel/ReceivePanel.h": '#include "receive/Scales.h"\n#include "widgets/Canvas.h"\n',
    "receive/panel/ReceivePanel.cpp": '#include "ReceivePanel.h"\n#include "../Scales.h"\n',
    "images/panel/ImagesPanel.h": '#include "images/Names.h"\n',
    "images/Names.h": "",
    "widgets/Canvas.h": '#include "common/Guard.h"\n',
}

# Where a forbidden line goes, the line, and the words the check must name it with.
REFUSED = [
    ("receive/Scales.cpp", '#include "app/App.h"', "the station (app/)"),
    ("receive/Scales.cpp", "#include <app/App.h>", "the station (app/)"),
    ("receive/panel/ReceivePanel.cpp", '#include "../../app/Station.h"', "the station (app/)"),
    ("widgets/Canvas.cpp", '#include "app/Station.h"', "the station (app/)"),
    ("engine/SoundReport.cpp", '#include "app/App.h"', "the station (app/)"),
    ("common/Guard.cpp", '#include "app/App.h"', "the station (app/)"),
    ("net/Status.cpp", "auto& app = *App::instance();", "App::instance()"),
    ("ui/windows/Fonts.cpp", '#include "app/App.h"', "the station (app/)"),
    ("ui/Window1.cpp", '#include "../app/Station.h"', "the station (app/)"),
    ("ui/windows/Fonts.cpp", "App::instance()->settings();", "App::instance()"),
    ("ui/windows/Fonts.h", "void open(AppSettings& settings);", "names AppSettings"),
    ("widgets/Canvas.cpp", "App::instance ()->quit();", "App::instance()"),
    ("receive/Scales.cpp", '#include "images/Names.h"', "another subsystem's files"),
    ("transmit/Cw.cpp", '#include "../receive/Scales.h"', "another subsystem's files"),
    ("editor/panel/Canvas.cpp", '#include "images/panel/ImagesPanel.h"', "another subsystem's panel"),
    ("images/panel/View.cpp", '#include "ui/Window1.h"', "the window frame (ui/)"),
    ("images/panel/View.cpp", '#include "Window1Controls.h"', "the window frame (ui/)"),
    ("engine/Records.cpp", '#include "sstvengine/modem/DecodeStatus.h"', "the signal engine's internals"),
    ("ui/Window1.cpp", '#include "sstvengine/modem/DecodeStatus.h"', "the signal engine's internals"),
    ("app/Station.cpp", '#include <sstvengine/api/Engine.h>', "the signal engine's internals"),
    ("receive/Scales.cpp", "void open(const AppSettings& settings);", "names AppSettings"),
    ("transmit/Cw.h", '#include "common/AppSettings.h"', "names AppSettings"),
]


def make_tree(root, extra=None):
    for name, text in ALLOWED.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    if extra:
        name, line = extra
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text((path.read_text() if path.exists() else "") + line + "\n")


def check(root):
    run = subprocess.run([sys.executable, str(CHECK), "--root", str(root)], capture_output=True, text=True)
    return run.returncode, run.stdout


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        clean = pathlib.Path(folder) / "clean"
        make_tree(clean)
        code, out = check(clean)
        if code != 0 or out:
            failures.append("the allowed tree fails (%d): %s" % (code, out))
    for name, line, why in REFUSED:
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            make_tree(root, (name, line))
            code, out = check(root)
            if code != 1 or name not in out or why not in out:
                failures.append("%s with %r: status %d, %r" % (name, line, code, out))
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
