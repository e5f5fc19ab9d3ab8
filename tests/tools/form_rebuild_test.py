#!/usr/bin/env python3
"""A form's header (cmake/StationForm.cmake) on a small project: a program whose one file includes
the header of a form with one control is built, the form's rule in a folder of its own; a second
control is written into the form, and a single build later the program is remade from the new
header: the file that includes it is recompiled. Run by CTest with Debian's python3:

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

PROJECT = {
    "CMakeLists.txt": """cmake_minimum_required(VERSION 3.25)
project(FormFixture LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
include(%s/cmake/StationForm.cmake)
add_executable(form_fixture main.cpp controls.cpp)
target_link_libraries(form_fixture PRIVATE Qt6::Widgets)
set_target_properties(form_fixture PROPERTIES AUTOMOC ON AUTOUIC ON)
# The form's rule in another folder than its target, as the main window's is.
add_subdirectory(layout)
""" % TOP.as_posix(),
    "layout/CMakeLists.txt": "station_add_form(form_fixture ${CMAKE_CURRENT_SOURCE_DIR}/Form.ui)\n",
    "layout/Form.ui": FORM % (LABEL % ("First", "one")),
    # The one file that sees the form: the number of controls its header declares.
    "controls.cpp": '#include "ui_Form.h"\nint controls() { return int(sizeof(Ui_Form) / sizeof(void*)); }\n',
    "main.cpp": "#include <cstdio>\nint controls();\nint main() { std::printf(\"%d\\n\", controls()); }\n",
}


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
        for name, text in PROJECT.items():
            (source / name).parent.mkdir(parents=True, exist_ok=True)
            (source / name).write_text(text)
        run([cmake, "-S", str(source), "-B", str(build), "-G", generator, "-DCMAKE_CXX_COMPILER=" + compiler,
             "-DQt6_DIR=" + qt6_dir], folder)
        run([cmake, "--build", str(build)], folder)
        program = str(build / "form_fixture")
        before = run([program], folder).strip()
        if before != "1":
            sys.exit("the form's one control was counted as %s" % before)
        (source / "layout/Form.ui").write_text(FORM % (LABEL % ("First", "one") + LABEL % ("Second", "two")))
        run([cmake, "--build", str(build)], folder)
        after = run([program], folder).strip()
        if after != "2":
            sys.exit("one build after the form gained a control, the program counts %s: a file that "
                     "includes the form's header kept the old one" % after)
    print("the form's header and the file that includes it were remade in one build")


if __name__ == "__main__":
    main()
