#!/usr/bin/env python3
"""A form's header (cmake/StationForm.cmake) on a small project: a program whose one file includes
the header of a form, the form's rule in a folder of its own. The project is first built with Qt's
automatic form handling, as build folders were made before the rule; then with the rule, after the
form gained a control, and again after it gained another: each time a single build remakes the
program from the new header, so the file that includes it is recompiled and no copy left by the
automatic handling is compiled in its place. Run by CTest with Debian's python3:

    form_rebuild_test.py CMAKE GENERATOR CXX_COMPILER QT6_DIR
"""
import pathlib
import subprocess
import sys
import tempfile

TOP = pathlib.Path(__file__).resolve().parent.parent.parent

FORM = """<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
%s </widget>
</ui>
"""
LABEL = """  <widget class="QLabel" name="%s">
   <property name="text"><string>%s</string></property>
  </widget>
"""

TOP_CMAKE = """cmake_minimum_required(VERSION 3.25)
project(FormFixture LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
include(%s/cmake/StationForm.cmake)
add_executable(form_fixture main.cpp controls.cpp)
target_link_libraries(form_fixture PRIVATE Qt6::Widgets)
set_target_properties(form_fixture PROPERTIES AUTOMOC ON AUTOUIC ON)
""" % TOP.as_posix()

# The form's header as Qt's automatic handling makes it, found through a search folder.
AUTOMATIC = TOP_CMAKE + """set_property(TARGET form_fixture APPEND PROPERTY AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/layout)
target_sources(form_fixture PRIVATE layout/Form.ui)
"""
# The form's rule in another folder than its target, as the main window's is.
RULE = TOP_CMAKE + "add_subdirectory(layout)\n"

PROJECT = {
    "layout/CMakeLists.txt": "station_add_form(form_fixture ${CMAKE_CURRENT_SOURCE_DIR}/Form.ui)\n",
    # The one file that sees the form: the number of controls its header declares.
    "controls.cpp": '#include "ui_Form.h"\nint controls() { return int(sizeof(Ui_Form) / sizeof(void*)); }\n',
    "main.cpp": "#include <cstdio>\nint controls();\nint main() { std::printf(\"%d\\n\", controls()); }\n",
}


def form(count):
    return FORM % "".join(LABEL % ("Label%d" % n, "text %d" % n) for n in range(1, count + 1))


def run(command, cwd):
    done = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0:
        print(done.stdout)
        sys.exit("failed: " + " ".join(command))
    return done.stdout


def main():
    cmake, generator, compiler, qt6_dir = sys.argv[1:5]
    with tempfile.TemporaryDirectory(prefix="form_rebuild_test-") as folder:
        source = pathlib.Path(folder) / "source"
        build = pathlib.Path(folder) / "build"
        program = str(build / "form_fixture")
        for name, text in PROJECT.items():
            (source / name).parent.mkdir(parents=True, exist_ok=True)
            (source / name).write_text(text)
        for cmake_lists, controls, what in ((AUTOMATIC, 1, "the automatic handling"),
                                            (RULE, 2, "the rule, in a folder the automatic handling built"),
                                            (RULE, 3, "the rule")):
            (source / "CMakeLists.txt").write_text(cmake_lists)
            (source / "layout/Form.ui").write_text(form(controls))
            if not build.exists():
                run([cmake, "-S", str(source), "-B", str(build), "-G", generator,
                     "-DCMAKE_CXX_COMPILER=" + compiler, "-DQt6_DIR=" + qt6_dir], folder)
            run([cmake, "--build", str(build)], folder)
            counted = run([program], folder).strip()
            if counted != str(controls):
                sys.exit("with %s, one build after the form got %d controls the program counts %s: a file "
                         "that includes the form's header was compiled with an old one" % (what, controls, counted))
    print("the form's header and the file that includes it were remade in one build each time")


if __name__ == "__main__":
    main()
