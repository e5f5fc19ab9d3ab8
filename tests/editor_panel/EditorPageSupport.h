// The editor page on a real main window, offscreen: the window made fresh for each test on the
// Editor page, mouse events sent to its canvas, and the page's dialogs and Shift key answered by a
// script instead of the user.
#pragma once

#include "app/App.h"
#include "app/Station.h"
#include "editor/panel/DragCanvas.h"
#include "editor/panel/EditorPanel.h"
#include "editor/panel/QtEditorDialogs.h"
#include "support/PictureLoads.h"
#include "ui/Window1.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

inline App& app() {
    return *App::instance();
}

inline QImage opaque(int w, int h) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(QColor(90, 90, 90));
    return picture;
}

// What the page's dialogs answer, and what they were asked.
struct DialogScript {
    std::optional<QString> openAnswer;  // the file an open dialog returns; none: cancelled
    std::optional<QString> saveAnswer;  // the name a save dialog returns as typed; none: cancelled
    std::optional<QColor> colourAnswer; // none: cancelled
    bool shift = false;
    int shiftReads = 0;
    QStringList filters;             // every dialog's file types
    QStringList proposedNames;       // every save dialog's proposed name
    QStringList colourStarts;        // every colour dialog's starting colour (name)
    QStringList colourPrompts;       // ... and its prompt
    QStringList warnings;            // every warning, its text
    QStringList warningDetails;      // ... and its details
    QList<int> shiftReadsAtOpen;     // how often Shift had been read when each open dialog opened
    bool releaseShiftAtOpen = false; // the user lets go of Shift while an open dialog is up
    bool realOpenDialog = false;     // the window's own open dialog answers instead of openAnswer
};

// The page's dialogs answering from a script; the window's own open dialog when the script says so.
class ScriptedDialogs final : public editor::EditorDialogs {
public:
    ScriptedDialogs(DialogScript& script, QWidget* window) : s_(script), real_(window) {}

    std::optional<QString> openFile(const QString& filter) override {
        s_.filters << filter;
        s_.shiftReadsAtOpen << s_.shiftReads;
        if (s_.releaseShiftAtOpen) {
            s_.shift = false;
        }
        return s_.realOpenDialog ? real_.openFile(filter) : s_.openAnswer;
    }
    std::optional<QString> saveFile(const QString& proposed, const QString& filter) override {
        s_.filters << filter;
        s_.proposedNames << proposed;
        return s_.saveAnswer;
    }
    std::optional<QColor> chooseColour(const QColor& start, const QString& prompt) override {
        s_.colourStarts << start.name();
        s_.colourPrompts << prompt;
        return s_.colourAnswer;
    }
    void warn(const QString& text, const QString& details) override {
        s_.warnings << text;
        s_.warningDetails << details;
    }
    bool shiftIsDown() override {
        ++s_.shiftReads;
        return s_.shift;
    }

private:
    DialogScript& s_;
    editor::QtEditorDialogs real_;
};

class EditorPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app().settings() = AppSettings{};
        app().settings().images.prefsSaveDirectory =
            saveFolder.path(); // a usable folder: no warning at opening
        window = app().window1();
        ASSERT_NE(window, nullptr);
        window->Timer1->stop();
        window->TabPanel1->setCurrentIndex(2); // the "Editor" page, as the user sees it
        window->activateWindow();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    EditorPanel& editor() { return window->station().editorPanel(); }
    editor::DragCanvasModel& canvas() { return window->EditCanvas->model(); }

    // The page's dialogs answer from `script` from now on.
    void scriptDialogs() { editor().replaceDialogs(std::make_unique<ScriptedDialogs>(script, window)); }

    // Every picture and background asked for has been read and applied, or dropped, and every file
    // asked to be saved has been written and reported.
    void settle() {
        ASSERT_TRUE(test_support::settle(editor().pictures().backgroundLoads()));
        ASSERT_TRUE(test_support::settle(editor().pictures().pictureLoads()));
        const editor::FileSaver& saves = editor().files().saves();
        if (!saves.idle()) {
            QSignalSpy settled(&saves, &editor::FileSaver::settled);
            ASSERT_TRUE(settled.wait(30000) || saves.idle());
        }
    }

    // Mouse events as the window system delivers them to the canvas.
    void press(int x, int y) { mouse(QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton); }
    void dragTo(int x, int y) { mouse(QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton); }
    void release(int x, int y) { mouse(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton); }
    void mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF at(x, y);
        QMouseEvent event(type, at, window->EditCanvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(window->EditCanvas, &event);
    }
    // A wheel event as Qt reports it: the vertical angle delta, 120 for a notch turned away from
    // the user, -120 towards the user, less for a high-resolution wheel.
    void wheel(int angleY) {
        const QPointF at(10, 10);
        QWheelEvent event(at, window->EditCanvas->mapToGlobal(at), QPoint(), QPoint(0, angleY), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window->EditCanvas, &event);
    }

    QTemporaryDir saveFolder;
    Window1* window = nullptr;
    DialogScript script;
};
