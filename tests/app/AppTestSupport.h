// Shared fixtures of the application-object tests: a private set of paths
// for the engine, the preferences file and the resources, and a helper that
// answers the message boxes the application shows.
#pragma once

#include "app/App.h"
#include "support/LoopbackUdpReceiver.h"
#include "support/TestCommandLine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace app_test {

using test_support::argc;
using test_support::argv;

// Paths inside a fresh temporary folder, with the given engine library.
struct TestPaths {
    explicit TestPaths(const QString& engineLibrary) {
        QDir(root.path()).mkpath("bin");
        QDir(root.path()).mkpath("Resources");
        paths.engineLibrary = engineLibrary;
        paths.prefs.besideProgram = root.filePath("bin/Orvik SSTV Prefs");
        paths.prefs.userConfig = root.filePath("config/velmora-sstv/Orvik SSTV Prefs");
        paths.resourcesFolder = root.filePath("Resources");
        paths.statusDestination = test_support::loopbackStatusDestination; // never a broadcast
    }

    QTemporaryDir root;
    App::Paths paths;
};

// Stores default settings with an image save folder, so that opening the main window shows no
// message about it.
inline void storeSaveFolderPrefs(const TestPaths& t) {
    AppSettings settings;
    settings.images.prefsSaveDirectory = t.root.path();
    QDir().mkpath(QFileInfo(t.paths.prefs.userConfig).absolutePath());
    QFile file(t.paths.prefs.userConfig);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(prefs::encodePrefs(settings));
    }
}

// Answers every message box that opens while it lives by pressing the
// button with the given caption, after recording what the box showed and
// running whileOpen.
class DialogAnswerer : public QObject {
public:
    explicit DialogAnswerer(QString buttonCaption, std::function<void()> whileOpen = {})
        : caption_(std::move(buttonCaption)), whileOpen_(std::move(whileOpen)) {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
        timer_.start();
    }

    int shown = 0;
    QString title;
    QString text;
    QString informativeText;
    QStringList buttons;
    QString defaultButton;
    QString escapeButton;
    int mostOpenAtOnce = 0; // message boxes open at the same time

private:
    void answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        ++shown;
        int open = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(window) && window->isVisible())
                ++open;
        mostOpenAtOnce = std::max(mostOpenAtOnce, open);
        title = box->windowTitle();
        text = box->text();
        informativeText = box->informativeText();
        buttons.clear();
        QAbstractButton* wanted = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            buttons << button->text();
            if (button->text() == caption_)
                wanted = button;
        }
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        escapeButton = box->escapeButton() ? box->escapeButton()->text() : QString();
        if (whileOpen_)
            whileOpen_();
        if (wanted)
            wanted->click();
        else
            box->reject();
    }

    QString caption_;
    std::function<void()> whileOpen_;
    QTimer timer_;
};

} // namespace app_test
