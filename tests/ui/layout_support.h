// Shared ground of the main-window layout tests: the application object, the control table
// (ui/layout/window1_controls.tsv, written from the layout's description and checked by hand)
// and a shown main window.
#pragma once

#include "app/App.h"
#include "ui/Window1.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

// Readable failure messages for the Qt values the layout tests compare.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{' << list.join(QStringLiteral(" | ")).toStdString() << '}';
}
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << '(' << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
}
inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << '(' << p.x() << ", " << p.y() << ')';
}
inline void PrintTo(const QSize& s, std::ostream* os) {
    *os << s.width() << " x " << s.height();
}
inline void PrintTo(const QColor& c, std::ostream* os) {
    *os << "RGB " << c.red() << ',' << c.green() << ',' << c.blue();
}

namespace layout_test {

// Whether the object is a part of one of the window's container controls (a gallery view's list,
// preview and timers), which belong to that control and not to the window's control table.
inline bool insideContainerControl(const QObject* object) {
    for (const QObject* up = object->parent(); up != nullptr; up = up->parent()) {
        if (QByteArray(up->metaObject()->className()).endsWith("ContainerControl")) {
            return true;
        }
    }
    return false;
}

// The application object, made for the whole test run by layout_application.cpp.
inline QApplication& app() {
    auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (existing == nullptr) {
        throw std::logic_error("the widget tests run without their application object");
    }
    return *existing;
}

// One row of the control table.
struct ControlRow {
    int order = 0;
    QString name;
    QString kind;
    int page = -1;  // tab index; -1 for the window-level controls
    QString parent; // empty: the page itself
    bool hasRect = false;
    int left = 0, top = 0, width = 0, height = 0; // a Line: x1, y1, x2, y2
    QString text;
    QStringList items;
    int selected = 0;
    bool hasSelected = false;
    bool enabled = true;
    bool visible = true;
    QMap<QString, QString> settings;
    QStringList events;
    QString owner;
    QString tooltip;

    // The rectangle in window coordinates; a line is one point thick.
    QRect windowRect() const {
        if (kind == QLatin1String("Line")) {
            return QRect(qMin(left, width), qMin(top, height), qAbs(width - left) + 1,
                         qAbs(height - top) + 1);
        }
        return QRect(left, top, width, height);
    }
};

inline std::vector<ControlRow> readControlTable() {
    QFile file(QStringLiteral(STATION_LAYOUT_TABLE));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read window1_controls.tsv");
    }
    std::vector<ControlRow> rows;
    bool header = true;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (header) { // the column names
            header = false;
            continue;
        }
        const QStringList c = line.split(QLatin1Char('\t'));
        if (c.size() != 18) {
            throw std::runtime_error(("bad row: " + line).toStdString());
        }
        ControlRow r;
        r.order = c[0].toInt();
        r.name = c[1];
        r.kind = c[2];
        r.page = c[3] == QLatin1String("-") ? -1 : c[3].toInt();
        r.parent = c[4] == QLatin1String("-") ? QString() : c[4];
        r.hasRect = c[5] != QLatin1String("-");
        if (r.hasRect) {
            r.left = c[5].toInt();
            r.top = c[6].toInt();
            r.width = c[7].toInt();
            r.height = c[8].toInt();
        }
        r.text = c[9];
        r.items = c[10].isEmpty() ? QStringList() : c[10].split(QLatin1Char('|'));
        r.hasSelected = !c[11].isEmpty();
        r.selected = c[11].toInt();
        r.enabled = c[12] == QLatin1String("1");
        r.visible = c[13] == QLatin1String("1");
        for (const QString& kv : c[14].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype eq = kv.indexOf(QLatin1Char('='));
            r.settings.insert(kv.left(eq), kv.mid(eq + 1));
        }
        r.events = c[15].split(QLatin1Char(','), Qt::SkipEmptyParts);
        r.owner = c[16];
        r.tooltip = c[17];
        rows.push_back(r);
    }
    return rows;
}

inline const std::vector<ControlRow>& controlTable() {
    static const std::vector<ControlRow> rows = readControlTable();
    return rows;
}

// Whether the row is one of the window's own controls: laid out only (no owner), or owned by the
// station or one of the panels the window was made with (1 to 7). A subsystem added later gives its
// controls an owner number of its own: they are held to the table row by row as every control is,
// and kept out of the window's own counts (its 202 controls, their kinds, pages and events).
inline bool ofTheWindowsOwnPanels(const ControlRow& row) {
    static const QStringList owners = {"", "1", "2", "3", "4", "5", "6", "7"};
    return owners.contains(row.owner);
}

// A main window, shown (offscreen) so that every page has its final geometry.
inline std::unique_ptr<Window1> shownWindow() {
    app();
    auto window = App::instance()->makeMainWindow();
    window->show();
    QApplication::processEvents();
    return window;
}

// The control's position in the window's content area.
inline QPoint windowPosition(const Window1& window, const QWidget* control) {
    return control->mapTo(window.centralWidget(), QPoint(0, 0));
}

} // namespace layout_test
