#!/usr/bin/env python3
"""The layers as the build holds them (cmake/StationLayers.cmake), on a small project made of the
same functions: an engine boundary, a shared bottom and three subsystems' cores, one of them with a
generated header of its own. The project builds; each way past the layers that no text search can
see, written into it, fails its build with the words named. One hole per run, named on the command
line ("Clean" builds the project as it is). Run by CTest with Debian's python3:

    layering_build_test.py HOLE CMAKE GENERATOR CXX_COMPILER QT6_DIR
"""
import pathlib
import subprocess
import sys
import tempfile

TOP = pathlib.Path(__file__).resolve().parent.parent.parent

PROJECT = {
    "CMakeLists.txt": """cmake_minimum_required(VERSION 3.25)
project(LayeringFixture LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
include(%s/cmake/StationLayers.cmake)
station_make_widget_stand_ins()
station_layer_library(station_engine WINDOW_FREE FOLDERS engine LINKS Qt6::Core)
station_layer_library(station_common WINDOW_FREE FOLDERS common SEES engine LINKS station_engine Qt6::Core Qt6::Gui)
station_add_core(receive)
station_add_core(images)
station_add_core(net)
file(WRITE ${CMAKE_BINARY_DIR}/generated/net/WebDestinationsBuild.h "#define STATION_VERSION_SERVER \\"\\"\\n")
target_include_directories(net_core PRIVATE ${CMAKE_BINARY_DIR}/generated/net)
""" % TOP.as_posix(),
    "engine/Records.h": "#pragma once\nint engineRecord();\n",
    "engine/Records.cpp": '#include "engine/Records.h"\nint engineRecord() { return 1; }\n',
    "common/Shared.h": "#pragma once\nint sharedNumber();\n",
    "common/Shared.cpp": ('#include "common/Shared.h"\n#include "engine/Records.h"\n'
                          "int sharedNumber() { return engineRecord() + 1; }\n"),
    "receive/Reception.h": '#pragma once\n#include "common/Shared.h"\nnamespace receive {\nint modeRow();\n}\n',
    "receive/Reception.cpp": ('#include "receive/Reception.h"\n#include "engine/Records.h"\n'
                              "int receive::modeRow() { return sharedNumber(); }\n"),
    # A port: a header that no file of the core includes.
    "receive/ReceiveNeighbours.h": ("#pragma once\nnamespace receive {\n"
                                    "class ReceiveNeighbours {\npublic:\n    virtual ~ReceiveNeighbours() = default;\n"
                                    "    virtual void SendUdpStatusMessage(const char* text) = 0;\n};\n}\n"),
    "images/Names.h": "#pragma once\nnamespace images {\nint pictureNumber();\n}\n",
    "images/Names.cpp": '#include "images/Names.h"\nint images::pictureNumber() { return 7; }\n',
    "net/WebDestinations.h": "#pragma once\nconst char* versionServer();\n",
    "net/WebDestinations.cpp": ('#include "net/WebDestinations.h"\n#include "WebDestinationsBuild.h"\n'
                                "const char* versionServer() { return STATION_VERSION_SERVER; }\n"),
}

# The hole: the file it is written into, the lines, and the words the failed build must show.
HOLES = {
    "Clean": None,
    "ACoreHeaderIncludesQtWidgetsByItsBareName": ("receive/ReceiveNeighbours.h", "#include <QWidget>", "QWidget"),
    "ACoreHeaderIncludesQtWidgetsByItsModuleFolder": ("receive/ReceiveNeighbours.h", "#include <QtWidgets/QWidget>",
                                                      "Qt Widgets in the core library"),
    "ACoreCallsAFunctionOfAnotherSubsystemDeclaredByHand": (
        "receive/Reception.cpp", "namespace images {\nint pictureNumber();\n}\n"
        "int pictureNumberSeen() { return images::pictureNumber(); }", "pictureNumber"),
    "ACoreIncludesNetsGeneratedHeader": ("receive/Reception.cpp", '#include "WebDestinationsBuild.h"',
                                         "WebDestinationsBuild.h"),
    "ACoreIncludesAnotherSubsystemsHeader": ("receive/Reception.cpp", '#include "images/Names.h"', "images/Names.h"),
    "ACoreIncludesThroughAMacro": ("receive/Reception.cpp",
                                   '#define STATION_NAMES "images/Names.h"\n#include STATION_NAMES', "images/Names.h"),
}


def main():
    if len(sys.argv) != 6 or sys.argv[1] not in HOLES:
        sys.exit("usage: layering_build_test.py HOLE CMAKE GENERATOR CXX_COMPILER QT6_DIR; HOLE one of: " +
                 ", ".join(HOLES))
    hole, cmake, generator, compiler, qt = sys.argv[1:]
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder) / "source"
        for name, text in PROJECT.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        if HOLES[hole]:
            name, lines, _ = HOLES[hole]
            path = root / name
            path.write_text(path.read_text() + lines + "\n")
        build = pathlib.Path(folder) / "build"
        configure = subprocess.run([cmake, "-S", str(root), "-B", str(build), "-G", generator,
                                    "-DCMAKE_CXX_COMPILER=" + compiler, "-DQt6_DIR=" + qt],
                                   capture_output=True, text=True)
        if configure.returncode != 0:
            sys.exit("the project does not configure:\n" + configure.stdout + configure.stderr)
        made = subprocess.run([cmake, "--build", str(build)], capture_output=True, text=True)
    out = made.stdout + made.stderr
    if HOLES[hole] is None:
        if made.returncode != 0:
            sys.exit("the project without a hole does not build:\n" + out)
        return
    if made.returncode == 0 or HOLES[hole][2] not in out:
        sys.exit("%s in %s builds, or fails for another reason (%d):\n%s" % (HOLES[hole][1], HOLES[hole][0],
                                                                          made.returncode, out))


if __name__ == "__main__":
    main()
