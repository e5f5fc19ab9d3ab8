#!/usr/bin/env python3
"""Writes the main window's layout files from its control table.

Input:  ui/layout/window1_controls.tsv (one row per control, in creation order)
        ui/layout/window1_owners.tsv   (one row per panel that owns controls: the table's owner column)
Output: ui/layout/Window1.ui              the Qt Designer form, compiled by uic
        ui/Window1Controls.cpp            the controls in creation order
        <subsystem>/panel/<Name>Controls.h  for each panel, the struct of the controls it owns (the
                                          table's owner column); the panel connects them itself

Run from anywhere:  python3 tools/gen_window1_layout.py
The outputs are committed; run this again after editing the table. With --check nothing is
written: the exit status is 1 when a committed output differs from what the table gives (the
test suite runs this, so a table edited without running the generator fails the tests).
"""
import csv
import pathlib
import sys
from xml.sax.saxutils import escape

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLE = ROOT / "ui/layout/window1_controls.tsv"
OWNERS_TABLE = ROOT / "ui/layout/window1_owners.tsv"
UI_OUT = ROOT / "ui/layout/Window1.ui"
ORDER_OUT = ROOT / "ui/Window1Controls.cpp"

PAGE_NAMES = ["ReceivePage", "TransmitPage", "EditorPage", "SetupPage", "RxGalleryPage", "TXGalleryPage"]

# Qt class of each kind. Timers and the socket are not widgets; the window makes them itself.
QT_CLASS = {
    "Label": "QLabel",
    "TextField": "QLineEdit",
    "CheckBox": "QCheckBox",
    "BevelButton": "QToolButton",
    "PushButton": "QPushButton",
    "PopupMenu": "QComboBox",
    "Slider": "QSlider",
    "Listbox": "QListWidget",
    "ProgressBar": "QProgressBar",
    "GroupBox": "QGroupBox",
    "Rectangle": "QFrame",
    "Line": "QFrame",
    "Canvas": "Canvas",
    "TabPanel": "TabPanel",
    "DragCanvas": "DragCanvas",
    "TransmitStatusCanvasClass": "TransmitStatusCanvasClass",
    "RxGalleryContainerControl": "RxGalleryContainerControl",
    "TXGalleryContainerControl": "TXGalleryContainerControl",
}

# The program's own widget classes, promoted in the form.
CUSTOM_WIDGETS = [
    ("TabPanel", "QTabWidget", "widgets/TabPanel.h", True),
    ("Canvas", "QWidget", "widgets/Canvas.h", False),
    ("DragCanvas", "QWidget", "editor/panel/DragCanvas.h", False),
    ("TransmitStatusCanvasClass", "QWidget", "transmit/panel/TransmitStatusCanvasClass.h", False),
    ("RxGalleryContainerControl", "QWidget", "images/panel/RxGalleryContainerControl.h", False),
    ("TXGalleryContainerControl", "QWidget", "images/panel/TXGalleryContainerControl.h", False),
]

# Kinds that take part in the focus (Tab) order.
FOCUS_KINDS = {"TextField", "CheckBox", "BevelButton", "PushButton", "PopupMenu", "Slider", "Listbox", "TabPanel"}

# Owner 1 is the station itself (the poll timer), which takes its one control from the window.
STATION_OWNER = "1"


def read_owners():
    """Owner number -> (namespace or None, struct, header, panel) of each panel that owns controls."""
    lines = [l for l in OWNERS_TABLE.read_text(encoding="utf-8").splitlines() if l and not l.startswith("#")]
    owners = {}
    for r in csv.DictReader(lines, delimiter="\t", quoting=csv.QUOTE_NONE):
        owners[r["owner"]] = (None if r["namespace"] == "-" else r["namespace"], r["struct"], r["header"], r["panel"])
    return owners


OWNERS = read_owners()

def shows_tip_until_leave(r):
    return "MouseExit" in r["events"].split(",")


def read_table():
    lines = [l for l in TABLE.read_text(encoding="utf-8").splitlines() if l and not l.startswith("#")]
    rows = list(csv.DictReader(lines, delimiter="\t", quoting=csv.QUOTE_NONE))
    for r in rows:
        r["settings"] = dict(kv.split("=", 1) for kv in r["settings"].split(";") if kv)
    return rows


def string(text):
    return '<string notr="true">%s</string>' % escape(text)


def prop(name, value_xml, dynamic=False):
    stdset = ' stdset="0"' if dynamic else ""
    return '<property name="%s"%s>%s</property>' % (name, stdset, value_xml)


def rect(x, y, w, h):
    return "<rect><x>%d</x><y>%d</y><width>%d</width><height>%d</height></rect>" % (x, y, w, h)


def color_xml(rgb):
    r, g, b = (int(c) for c in rgb.split(","))
    return '<color alpha="255"><red>%d</red><green>%d</green><blue>%d</blue></color>' % (r, g, b)


def palette(roles):
    """roles: list of (role, "r,g,b") set alike in the active, inactive and disabled groups."""
    group = "".join(
        '<colorrole role="%s"><brush brushstyle="SolidPattern">%s</brush></colorrole>' % (role, color_xml(rgb))
        for role, rgb in roles
    )
    return "<palette><active>%s</active><inactive>%s</inactive><disabled>%s</disabled></palette>" % (
        group, group, group)


def window_rect(r):
    """The control's rectangle in window coordinates; a line becomes a 1-point-thick rectangle."""
    x, y, a, b = (int(r[k]) for k in ("left", "top", "width", "height"))
    if r["kind"] == "Line":
        x1, y1, x2, y2 = x, y, a, b
        return min(x1, x2), min(y1, y2), abs(x2 - x1) + 1, abs(y2 - y1) + 1
    return x, y, a, b


def properties(r, parent_origin):
    kind, s = r["kind"], r["settings"]
    x, y, w, h = window_rect(r)
    px, py = parent_origin
    out = [prop("geometry", rect(x - px, y - py, w, h))]
    if r["enabled"] == "0":
        out.append(prop("enabled", "<bool>false</bool>"))
    if kind == "Label":
        out.append(prop("text", string(r["text"])))
        if s.get("multiline") == "1" and s.get("align") == "right":
            # Lines grow upwards from the bottom edge, each ending at the right.
            out.append(prop("wordWrap", "<bool>true</bool>"))
            out.append(prop("alignment", "<set>Qt::AlignRight|Qt::AlignTrailing|Qt::AlignBottom</set>"))
        elif s.get("multiline") == "1":
            out.append(prop("wordWrap", "<bool>true</bool>"))
            out.append(prop("alignment", "<set>Qt::AlignLeading|Qt::AlignLeft|Qt::AlignTop</set>"))
        elif s.get("align") == "right":
            out.append(prop("alignment", "<set>Qt::AlignRight|Qt::AlignTrailing|Qt::AlignVCenter</set>"))
        if "textcolor" in s:
            out.append(prop("palette", palette([("WindowText", s["textcolor"])])))
        if s.get("opaque") == "1":
            out.append(prop("autoFillBackground", "<bool>true</bool>"))
    elif kind == "TextField":
        out.append(prop("text", string(r["text"])))
        if s.get("password") == "1":
            out.append(prop("echoMode", "<enum>QLineEdit::Password</enum>"))
    elif kind in ("CheckBox", "PushButton"):
        out.append(prop("text", string(r["text"])))
    elif kind == "BevelButton":
        out.append(prop("text", string(r["text"])))
        if s.get("toggle") == "1":
            out.append(prop("checkable", "<bool>true</bool>"))
        if s.get("focus") == "0":
            out.append(prop("focusPolicy", "<enum>Qt::NoFocus</enum>"))
    elif kind == "PopupMenu":
        if r["items"]:
            out.append(prop("currentIndex", "<number>%s</number>" % r["selected"]))
    elif kind == "Slider":
        out.append(prop("minimum", "<number>%s</number>" % s["min"]))
        out.append(prop("maximum", "<number>%s</number>" % s["max"]))
        out.append(prop("singleStep", "<number>%s</number>" % s["linestep"]))
        out.append(prop("pageStep", "<number>%s</number>" % s["pagestep"]))
        out.append(prop("value", "<number>%s</number>" % s["value"]))
        out.append(prop("orientation", "<enum>Qt::Horizontal</enum>"))
    elif kind == "ProgressBar":
        out.append(prop("maximum", "<number>%s</number>" % s["max"]))
        out.append(prop("value", "<number>%s</number>" % s["value"]))
        out.append(prop("textVisible", "<bool>false</bool>"))
    elif kind == "GroupBox":
        out.append(prop("title", string(r["text"])))
    elif kind == "Rectangle":
        out.append(prop("autoFillBackground", "<bool>true</bool>"))
        out.append(prop("palette", palette([("WindowText", "0,0,0"), ("Window", "255,255,255")])))
        out.append(prop("frameShape", "<enum>QFrame::Box</enum>"))
        out.append(prop("frameShadow", "<enum>QFrame::Plain</enum>"))
        out.append(prop("lineWidth", "<number>1</number>"))
    elif kind == "Line":
        x1, y1, x2, y2 = (int(r[k]) for k in ("left", "top", "width", "height"))
        shape = "QFrame::VLine" if x1 == x2 else "QFrame::HLine"
        out.append(prop("palette", palette([("WindowText", "0,0,0")])))
        out.append(prop("frameShape", "<enum>%s</enum>" % shape))
        out.append(prop("frameShadow", "<enum>QFrame::Plain</enum>"))
        out.append(prop("lineWidth", "<number>1</number>"))
    elif kind == "Listbox":
        out.append(prop("horizontalScrollBarPolicy", "<enum>Qt::ScrollBarAlwaysOff</enum>"))
    elif kind in ("DragCanvas", "TransmitStatusCanvasClass", "RxGalleryContainerControl",
                  "TXGalleryContainerControl"):
        for key, value in s.items():
            if key == "backgroundColor":
                out.append(prop(key, color_xml(value), dynamic=True))
            elif key == "theTitle":
                out.append(prop(key, string(value), dynamic=True))
            elif key in ("bringToFrontOnClick", "isTransmitting"):
                out.append(prop(key, "<bool>%s</bool>" % ("true" if value == "1" else "false"), dynamic=True))
            else:
                out.append(prop(key, "<number>%s</number>" % value, dynamic=True))
    if r["visible"] == "0":
        out.append(prop("visible", "<bool>false</bool>"))
    if r["tooltip"]:
        out.append(prop("toolTipText", string(r["tooltip"]), dynamic=True))
        if not shows_tip_until_leave(r):
            out.append(prop("toolTipStays", "<bool>true</bool>", dynamic=True))
    return out


def write_widget(out, r, children, depth, parent_origin):
    ind = " " * depth
    out.append('%s<widget class="%s" name="%s">' % (ind, QT_CLASS[r["kind"]], r["name"]))
    for p in properties(r, parent_origin):
        out.append("%s %s" % (ind, p))
    if r["kind"] == "PopupMenu":
        for item in r["items"].split("|") if r["items"] else []:
            out.append('%s <item>%s</item>' % (ind, prop("text", string(item))))
    x, y, _, _ = window_rect(r)
    for c in children.get(r["name"], []):
        write_widget(out, c, children, depth + 1, (x, y))
    out.append("%s</widget>" % ind)


def make_ui(rows):
    pages = [[] for _ in PAGE_NAMES]
    children = {}
    tab = next(r for r in rows if r["kind"] == "TabPanel")
    for r in rows:
        if r["page"] == "-":
            continue
        if r["parent"] == "-":
            pages[int(r["page"])].append(r)
        else:
            children.setdefault(r["parent"], []).append(r)
    captions = tab["items"].split("|")
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           "<!-- Generated by tools/gen_window1_layout.py from ui/layout/window1_controls.tsv; edit the table,"
           " not this file. -->",
           '<ui version="4.0">',
           " <class>Window1</class>",
           ' <widget class="QMainWindow" name="Window1">',
           "  " + prop("geometry", rect(0, 0, 1000, 712)),
           "  " + prop("windowTitle", string("Velmora SSTV")),
           '  <widget class="QWidget" name="content">',
           "   " + prop("minimumSize", "<size><width>1000</width><height>712</height></size>"),
           "   " + prop("maximumSize", "<size><width>1000</width><height>712</height></size>"),
           '   <widget class="TabPanel" name="%s">' % tab["name"],
           "    " + prop("geometry", rect(*window_rect(tab))),
           "    " + prop("currentIndex", "<number>%s</number>" % tab["selected"])]
    for i, name in enumerate(PAGE_NAMES):
        out.append('    <widget class="QWidget" name="%s">' % name)
        out.append('     <attribute name="title">%s</attribute>' % string(captions[i]))
        for r in pages[i]:
            write_widget(out, r, children, 5, (0, 0))
        out.append("    </widget>")
    out += ["   </widget>", "  </widget>", " </widget>", " <customwidgets>"]
    for cls, base, header, container in CUSTOM_WIDGETS:
        out.append("  <customwidget>")
        out.append("   <class>%s</class>" % cls)
        out.append("   <extends>%s</extends>" % base)
        out.append("   <header>%s</header>" % header)
        if container:
            out.append("   <container>1</container>")
        out.append("  </customwidget>")
    out.append(" </customwidgets>")
    out.append(" <tabstops>")
    for r in rows:
        if r["kind"] in FOCUS_KINDS and r["settings"].get("focus") != "0":
            out.append("  <tabstop>%s</tabstop>" % r["name"])
    out.append(" </tabstops>")
    out += [" <resources/>", " <connections/>", "</ui>", ""]
    return "\n".join(out)


def qt_type(r):
    if r["kind"] == "Timer":
        return "QTimer"
    if r["kind"] == "UDPSocket":
        return "QUdpSocket"
    return QT_CLASS[r["kind"]]


def make_order(rows):
    out = ["// Generated by tools/gen_window1_layout.py from ui/layout/window1_controls.tsv; edit the table,",
           "// not this file.",
           "//",
           "// The main window's controls in creation order.",
           '#include "Window1Controls.h"',
           "",
           "#include <QTimer>",
           "#include <QUdpSocket>",
           "",
           '#include "ui/Window1.h"',
           "",
           "QList<QObject*> window1Controls(Window1& w) {",
           "    return {"]
    out += ["        w.%s," % r["name"] for r in rows]
    out += ["    };", "}", ""]
    return "\n".join(out)


def make_controls(rows, owner):
    namespace, struct, header, panel = OWNERS[owner]
    mine = [r for r in rows if r["owner"] == owner]
    classes = sorted({qt_type(r) for r in mine})
    out = ["// Generated by tools/gen_window1_layout.py from ui/layout/window1_controls.tsv; edit the table,",
           "// not this file.",
           "//",
           "// The main window's controls that the %s owns, in creation order. The window makes them;" % panel,
           "// the panel reaches only these and connects their events itself.",
           "#pragma once",
           ""]
    custom = {cls: header for cls, _, header, _ in CUSTOM_WIDGETS}
    includes = sorted('#include "%s"' % custom[c] for c in classes if c in custom)
    includes += sorted("#include <%s>" % c for c in classes if c not in custom)
    out += includes[:len([c for c in classes if c in custom])]
    if any(c in custom for c in classes):
        out.append("")
    out += includes[len([c for c in classes if c in custom]):]
    out.append("")
    if namespace:
        out += ["namespace %s {" % namespace, ""]
    out.append("struct %s {" % struct)
    out += ["    %s* %s = nullptr;" % (qt_type(r), r["name"]) for r in mine]
    out += ["",
            "    // Taken from the window, whose members carry the controls' names.",
            "    template <class Window> static %s of(Window& w) {" % struct,
            "        %s c;" % struct]
    out += ["        c.%s = w.%s;" % (r["name"], r["name"]) for r in mine]
    out += ["        return c;", "    }", "};"]
    if namespace:
        out += ["", "} // namespace %s" % namespace]
    out.append("")
    return "\n".join(out)


def outputs(rows):
    files = {UI_OUT: make_ui(rows), ORDER_OUT: make_order(rows)}
    for owner, (_, _, header, _) in OWNERS.items():
        files[ROOT / header] = make_controls(rows, owner)
    return files


def main():
    rows = read_table()
    # The order column numbers the rows: a row lost or doubled shows here.
    orders = [r["order"] for r in rows]
    if orders != [str(n) for n in range(1, len(rows) + 1)]:
        sys.exit("the order column does not run 1 to %d down the table" % len(rows))
    for r in rows:
        if r["owner"] not in OWNERS and r["owner"] not in ("", STATION_OWNER):
            sys.exit("%s: owner %s has no row in %s" % (r["name"], r["owner"], OWNERS_TABLE.relative_to(ROOT)))
    check = "--check" in sys.argv[1:]
    stale = []
    for path, text in outputs(rows).items():
        if check:
            if not path.is_file() or path.read_text(encoding="utf-8") != text:
                stale.append(str(path.relative_to(ROOT)))
        else:
            path.write_text(text, encoding="utf-8")
            print("wrote", path.relative_to(ROOT))
    if stale:
        sys.exit("not what %s gives (run tools/gen_window1_layout.py): %s"
                 % (TABLE.relative_to(ROOT), ", ".join(stale)))


if __name__ == "__main__":
    main()
