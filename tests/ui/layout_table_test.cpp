// Every control of the built main window against the control table: found by name, its Qt
// class, page and parent, rectangle in window coordinates, caption, items and selected row,
// enabled and visible state, and the settings of its kind.
#include "app/App.h"
#include "layout_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>
#include <algorithm>
#include <gtest/gtest.h>

using layout_test::ControlRow;

namespace {

// The Qt class each kind is made of.
const QHash<QString, QString> kQtClass = {
    {"Label", "QLabel"},
    {"TextField", "QLineEdit"},
    {"CheckBox", "QCheckBox"},
    {"BevelButton", "QToolButton"},
    {"PushButton", "QPushButton"},
    {"PopupMenu", "QComboBox"},
    {"Slider", "QSlider"},
    {"Listbox", "QListWidget"},
    {"ProgressBar", "QProgressBar"},
    {"GroupBox", "QGroupBox"},
    {"Rectangle", "QFrame"},
    {"Line", "QFrame"},
    {"Canvas", "Canvas"},
    {"TabPanel", "TabPanel"},
    {"Timer", "QTimer"},
    {"UDPSocket", "QUdpSocket"},
    {"DragCanvas", "DragCanvas"},
    {"TransmitStatusCanvasClass", "TransmitStatusCanvasClass"},
    {"RxGalleryContainerControl", "RxGalleryContainerControl"},
    {"TXGalleryContainerControl", "TXGalleryContainerControl"},
};

int setting(const ControlRow& row, const char* key) {
    return row.settings.value(QLatin1String(key)).toInt();
}

void checkCaption(const ControlRow& row, QObject* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        EXPECT_EQ(label->text(), row.text);
    } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
        EXPECT_EQ(field->text(), row.text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        EXPECT_EQ(button->text(), row.text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        EXPECT_EQ(group->title(), row.text);
    } else {
        EXPECT_TRUE(row.text.isEmpty()) << "a caption on a control that shows none";
    }
}

void checkItems(const ControlRow& row, QObject* control) {
    if (auto* menu = qobject_cast<QComboBox*>(control)) {
        QStringList items;
        for (int i = 0; i < menu->count(); ++i) {
            items << menu->itemText(i);
        }
        EXPECT_EQ(items, row.items);
        ASSERT_TRUE(row.hasSelected);
        EXPECT_EQ(menu->currentIndex(), row.selected);
        EXPECT_FALSE(menu->isEditable()) << "a pop-up menu offers only its rows";
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        EXPECT_EQ(list->count(), row.items.size());
        EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i) {
            captions << tabs->tabText(i);
        }
        EXPECT_EQ(captions, row.items);
        EXPECT_EQ(tabs->currentIndex(), row.selected);
    } else {
        EXPECT_TRUE(row.items.isEmpty());
    }
}

void checkKindSettings(const ControlRow& row, QObject* control) {
    const QString& kind = row.kind;
    if (kind == "Slider") {
        auto* slider = qobject_cast<QSlider*>(control);
        EXPECT_EQ(slider->minimum(), setting(row, "min"));
        EXPECT_EQ(slider->maximum(), setting(row, "max"));
        EXPECT_EQ(slider->value(), setting(row, "value"));
        EXPECT_EQ(slider->singleStep(), setting(row, "linestep"));
        EXPECT_EQ(slider->pageStep(), setting(row, "pagestep"));
        EXPECT_EQ(slider->orientation(), Qt::Horizontal);
        EXPECT_EQ(slider->tickPosition(), QSlider::NoTicks);
        EXPECT_TRUE(slider->hasTracking());
    } else if (kind == "ProgressBar") {
        auto* bar = qobject_cast<QProgressBar*>(control);
        EXPECT_EQ(bar->maximum(), setting(row, "max"));
        EXPECT_EQ(bar->value(), setting(row, "value"));
    } else if (kind == "BevelButton") {
        auto* button = qobject_cast<QToolButton*>(control);
        EXPECT_EQ(button->isCheckable(), setting(row, "toggle") == 1);
        EXPECT_FALSE(button->isChecked()) << "bevel buttons start up";
        const bool takesFocus = !row.settings.contains("focus") || setting(row, "focus") == 1;
        EXPECT_EQ(button->focusPolicy() != Qt::NoFocus, takesFocus);
    } else if (kind == "CheckBox") {
        // Boxes start unchecked, but the version-check box's Open handler ticks it while the check
        // is on, as it is by default.
        const bool ticked =
            row.name == "CheckBoxLatestVersionCheck" && !App::instance()->settings().net.noUpdateCheck;
        EXPECT_EQ(qobject_cast<QCheckBox*>(control)->isChecked(), ticked);
    } else if (kind == "TextField") {
        auto* field = qobject_cast<QLineEdit*>(control);
        const bool password = setting(row, "password") == 1;
        EXPECT_EQ(field->echoMode(), password ? QLineEdit::Password : QLineEdit::Normal);
        EXPECT_FALSE(field->isReadOnly());
        EXPECT_EQ(field->maxLength(), 32767) << "no length limit";
    } else if (kind == "Label") {
        auto* label = qobject_cast<QLabel*>(control);
        const bool right = row.settings.value("align") == "right";
        EXPECT_EQ(bool(label->alignment() & Qt::AlignRight), right);
        EXPECT_EQ(label->wordWrap(), setting(row, "multiline") == 1);
        EXPECT_EQ(label->autoFillBackground(), setting(row, "opaque") == 1)
            << "opaque labels fill their background";
        if (row.settings.contains("textcolor")) {
            const QStringList rgb = row.settings.value("textcolor").split(',');
            EXPECT_EQ(label->palette().color(QPalette::WindowText),
                      QColor(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt()));
        }
    } else if (kind == "Line") {
        auto* line = qobject_cast<QFrame*>(control);
        EXPECT_EQ(line->frameShape(), row.left == row.width ? QFrame::VLine : QFrame::HLine);
        EXPECT_EQ(line->frameShadow(), QFrame::Plain);
        EXPECT_EQ(line->lineWidth(), 1);
        EXPECT_EQ(line->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    } else if (kind == "Rectangle") {
        auto* frame = qobject_cast<QFrame*>(control);
        EXPECT_EQ(frame->frameShape(), QFrame::Box);
        EXPECT_EQ(frame->lineWidth(), 1);
        EXPECT_TRUE(frame->autoFillBackground());
        EXPECT_EQ(frame->palette().color(QPalette::Window), QColor(255, 255, 255));
        EXPECT_EQ(frame->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    } else if (kind == "Timer") {
        auto* timer = qobject_cast<QTimer*>(control);
        EXPECT_EQ(timer->interval(), setting(row, "interval"));
        EXPECT_FALSE(timer->isSingleShot());
        EXPECT_TRUE(timer->isActive());
    } else if (kind == "Canvas") {
        EXPECT_EQ(qobject_cast<QWidget*>(control)->focusPolicy(), Qt::NoFocus);
    }
    // The program's own classes carry their own settings as properties.
    if (kind == "DragCanvas" || kind == "TransmitStatusCanvasClass" || kind == "RxGalleryContainerControl" ||
        kind == "TXGalleryContainerControl") {
        for (auto it = row.settings.cbegin(); it != row.settings.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            // The editor canvas opens itself as it is made: from then on it brings a pressed object
            // to the front and its background is white (its values before that are the editor's
            // tests' to check).
            if (kind == "DragCanvas" && (it.key() == "bringToFrontOnClick" || it.key() == "backgroundColor")) {
                continue;
            }
            // The transmit gallery's list opens with the window and selects no picture (-1).
            if (kind == "TXGalleryContainerControl" && it.key() == "selectedImageNumber") {
                EXPECT_EQ(control->property("selectedImageNumber").toInt(), -1);
                continue;
            }
            const QVariant value = control->property(it.key().toLatin1().constData());
            ASSERT_TRUE(value.isValid());
            if (it.key() == "backgroundColor") {
                const QStringList rgb = it.value().split(',');
                EXPECT_EQ(value.value<QColor>(), QColor(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt()));
            } else if (it.key() == "theTitle") {
                EXPECT_EQ(value.toString(), it.value());
            } else {
                EXPECT_EQ(value.toInt(), it.value().toInt());
            }
        }
        EXPECT_EQ(qobject_cast<QWidget*>(control)->focusPolicy(), Qt::NoFocus);
    }
}

} // namespace

TEST(LayoutTable, EveryControlStandsAsTheTableSays) {
    const auto window = layout_test::shownWindow();
    const auto& table = layout_test::controlTable();
    ASSERT_EQ(std::count_if(table.begin(), table.end(), layout_test::ofTheWindowsOwnPanels), 202);

    for (int page = -1; page < window->TabPanel1->count(); ++page) {
        if (page >= 0) {
            window->TabPanel1->setCurrentIndex(page);
            QApplication::processEvents();
        }
        for (const ControlRow& row : table) {
            if (row.page != page) {
                continue;
            }
            SCOPED_TRACE(row.name.toStdString());
            QList<QObject*> named = window->findChildren<QObject*>(row.name);
            named.removeIf(layout_test::insideContainerControl);
            ASSERT_EQ(named.size(), 1) << "one control under each name";
            QObject* control = named.front();
            EXPECT_STREQ(control->metaObject()->className(), kQtClass.value(row.kind).toLatin1().constData());

            if (row.kind == "Timer" || row.kind == "UDPSocket") {
                EXPECT_EQ(control->parent(), window.get()) << "owned by the window";
                checkKindSettings(row, control);
                continue;
            }
            auto* widget = qobject_cast<QWidget*>(control);
            ASSERT_NE(widget, nullptr);

            // Page and parent.
            if (row.page >= 0) {
                EXPECT_TRUE(window->TabPanel1->widget(row.page)->isAncestorOf(widget));
                QWidget* expectedParent = row.parent.isEmpty() ? window->TabPanel1->widget(row.page)
                                                               : window->findChild<QWidget*>(row.parent);
                EXPECT_EQ(widget->parentWidget(), expectedParent);
            }

            // Place and size on screen, in the window's content area.
            ASSERT_TRUE(row.hasRect);
            EXPECT_EQ(QRect(layout_test::windowPosition(*window, widget), widget->size()), row.windowRect());

            // The SDR frequency menu's plug-in box enables it only with its option on.
            const bool enabledAtOpening = row.name == QLatin1String("PopupMenuSstvFreqs")
                                              ? App::instance()->settings().transmit.prefsUnoPlugin
                                              : row.enabled;
            EXPECT_EQ(widget->isEnabled(), enabledAtOpening);
            EXPECT_EQ(!widget->isHidden(), row.visible);
            if (row.visible && (row.page < 0 || row.page == page)) {
                EXPECT_TRUE(widget->isVisible()) << "shown on its page";
            }

            // A control's own Open handler has already given it its run-time text (the debug
            // label empties itself) and rows (the editor's font and size menus fill themselves).
            if (!row.events.contains(QStringLiteral("Open"))) {
                checkCaption(row, control);
                checkItems(row, control);
            }
            checkKindSettings(row, control);

            // Qt's own tooltip stays empty; the program's text is a property of the control.
            EXPECT_TRUE(widget->toolTip().isEmpty());
            EXPECT_EQ(widget->property("toolTipText").toString(), row.tooltip);
        }
    }
}

TEST(LayoutTable, WindowIsFixedAtItsContentSizeWithItsTitle) {
    const auto window = layout_test::shownWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora SSTV"));
    EXPECT_EQ(window->centralWidget()->size(), QSize(1000, 712));
    EXPECT_EQ(window->TabPanel1->geometry(), QRect(0, 0, 1000, 712));

    // Dragging an edge or maximising leaves the content at 1000 x 712.
    window->resize(1400, 900);
    QApplication::processEvents();
    EXPECT_EQ(window->centralWidget()->size(), QSize(1000, 712));
    window->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(window->centralWidget()->size(), QSize(1000, 712));

    // A menu bar sits above the content, inside the window; the content keeps its size.
    auto* menus = new QMenuBar; // owned by the window once set
    menus->addMenu(QStringLiteral("File"));
    window->setMenuBar(menus);
    window->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(window->centralWidget()->size(), QSize(1000, 712));
    EXPECT_GT(menus->height(), 0);
    EXPECT_EQ(window->centralWidget()->y(), menus->height());
    EXPECT_EQ(window->size(), QSize(1000, 712 + menus->height()));
}

TEST(LayoutTable, PagesCoverThePanelWhatEverTheTabBarsHeight) {
    // A page control's place on screen does not depend on the style's tab bar: the pages start at
    // the panel's top-left corner on every tab, also after a font change relays the tab bar out.
    const auto window = layout_test::shownWindow();
    QFont larger = window->TabPanel1->font();
    larger.setPointSize(larger.pointSize() + 6);
    window->TabPanel1->setFont(larger);
    QApplication::processEvents();
    for (int page = 0; page < window->TabPanel1->count(); ++page) {
        window->TabPanel1->setCurrentIndex(page);
        QApplication::processEvents();
        SCOPED_TRACE(page);
        EXPECT_EQ(window->TabPanel1->widget(page)->mapTo(window->centralWidget(), QPoint(0, 0)),
                  QPoint(0, 0));
        EXPECT_EQ(window->TabPanel1->widget(page)->size(), QSize(1000, 712));
    }
    EXPECT_EQ(layout_test::windowPosition(*window, window->Label1), QPoint(681, 33));
}
