#!/usr/bin/env python3
"""The layering check on a copy of the program's own tree: the copy passes, and each way past the
layers the check once let through fails it once written into the copy. One hole per run, named on
the command line, so each is a test of its own. Run by CTest with Debian's python3."""
import pathlib
import shutil
import subprocess
import sys
import tempfile

TOP = pathlib.Path(__file__).resolve().parent.parent.parent
CHECK = TOP / "tools" / "check_includes.py"

# The hole, the file it is written into (made when the tree has none), the line, and the words the
# check must name it with.
HOLES = {
    # A path that climbs out of a subsystem and back into the station.
    "RelativePathIntoTheStation": ("receive/ReceiveState.cpp", '#include "receive/../app/Station.h"',
                                   "the station (app/)"),
    "WidgetsIncludeASubsystem": ("widgets/Canvas.cpp", '#include "receive/StatusTexts.h"', "receive's core"),
    "EngineBoundaryIncludesASubsystem": ("engine/SoundReport.cpp", '#include "transmit/TransmitState.h"',
                                         "transmit's core"),
    "SharedBottomIncludesASubsystem": ("common/Guard.cpp", '#include "images/SaveFolder.h"', "images's core"),
    "ACoreIncludesItsOwnPanel": ("receive/Reception.cpp", '#include "receive/panel/StatusDisplay.h"',
                                 "its own panel"),
    "ACoreIncludesWidgets": ("transmit/TransmitStatus.cpp", '#include "widgets/Canvas.h"', "widgets/"),
    # A folder no layer knows (a name the README's example of a new subsystem does not use).
    "ANewFolderHasNoLayerUntilGivenOne": ("antenna/Antenna.cpp", '#include "ui/Window1.h"', "has no layer"),
    "AWindowFreeTestHeaderIncludesAPanel": ("tests/transmit_core/TransmitCoreFakes.h",
                                            '#include "transmit/panel/TransmitPanel.h"', "without a window"),
    "ABenchHeaderIncludesATest": ("bench/ProcessMemory.h", '#include "tests/receive/ReceiveTestSupport.h"',
                                  "a test's files"),
    "ACoreIncludesQtWidgetsByItsModuleFolder": ("receive/Reception.cpp", "#include <QtWidgets/QWidget>",
                                                "Qt Widgets"),
    # A header no file of the core includes, naming a Qt Widgets header by its bare name.
    "ACoreHeaderIncludesQtWidgetsByItsBareName": ("receive/ReceiveNeighbours.h", "#include <QWidget>",
                                                  "Qt Widgets"),
    "AnIncludeThroughAMacro": ("receive/Reception.cpp",
                               '#define STATION_SAVE_FOLDER "images/SaveFolder.h"\n#include STATION_SAVE_FOLDER',
                               "through the macro STATION_SAVE_FOLDER"),
    "ThePanelOfAnotherSubsystemThroughAnIncludeFolder": ("editor/panel/DragCanvas.cpp",
                                                         '#include <images/panel/ImagesPanel.h>', "another subsystem's panel"),
    # The window frame was exempt: a window reached the application object and the whole settings.
    "AWindowIncludesTheApplicationObject": ("ui/windows/WindowFonts.cpp", '#include "app/App.h"',
                                            "the application object or the station (app/)"),
    "AWindowReachesTheApplicationObject": ("ui/windows/WindowFonts.cpp",
                                           "static const bool dark = App::instance()->isDarkMode;",
                                           "calls App::instance()"),
    "AWindowNamesTheWholeSettings": ("ui/Window1Frame.cpp", "void storeInto(AppSettings& settings);",
                                     "names AppSettings"),
}


def copy_tree(target):
    for path in TOP.rglob("*"):
        relative = path.relative_to(TOP)
        if relative.parts[0].startswith("build") or relative.parts[0] == ".git":
            continue
        if path.is_file() and path.suffix in (".h", ".cpp"):
            (target / relative).parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(path, target / relative)


def check(root):
    run = subprocess.run([sys.executable, str(CHECK), "--root", str(root)], capture_output=True, text=True)
    return run.returncode, run.stdout


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in HOLES:
        sys.exit("usage: layering_holes_test.py HOLE, one of: " + ", ".join(HOLES))
    name, line, words = HOLES[sys.argv[1]]
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        copy_tree(root)
        code, out = check(root)
        if code != 0:
            sys.exit("the copy of the tree fails before the hole is made (%d):\n%s" % (code, out))
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text((path.read_text() if path.exists() else "") + "\n" + line + "\n")
        code, out = check(root)
    if code != 1 or name not in out or words not in out:
        sys.exit("%s in %s passes the check or is misnamed (%d):\n%s" % (line, name, code, out))


if __name__ == "__main__":
    main()
