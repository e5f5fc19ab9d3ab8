// The station's application object for a test executable: made before the first test and destroyed
// after the last, while Qt's own statics are still alive (a function-local static would be destroyed
// after them, at exit, and crash there). It runs on the test engine with its preferences in a private
// folder, so nothing is read from or written to the user's files, lists no serial port, and sends its
// status messages to the loopback address, so no test ever broadcasts. A test folder that needs
// more (the real engine, other ports) derives and overrides the two hooks.
#pragma once

#include "app/App.h"
#include "support/LoopbackUdpReceiver.h"
#include "testengine/TestEngineControl.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace testengine {

class StationTestApplication : public ::testing::Environment {
public:
    // With qtTestFolders the standard folders are Qt's test folders, so a drag file or a cache
    // never lands among the user's own files either.
    StationTestApplication(std::string programName, bool qtTestFolders)
        : name_(std::move(programName)), qtTestFolders_(qtTestFolders) {}

    void SetUp() override {
        if (QCoreApplication::instance() != nullptr) {
            return;
        }
        if (qtTestFolders_) {
            QStandardPaths::setTestModeEnabled(true);
        }
        folder_ = std::make_unique<QTemporaryDir>();
        App::Paths paths;
        paths.engineLibrary = QString::fromUtf8(kTestEnginePath);
        paths.prefs.besideProgram = folder_->filePath(QStringLiteral("bin/Orvik SSTV Prefs"));
        paths.prefs.userConfig = folder_->filePath(QStringLiteral("config/Orvik SSTV Prefs"));
        paths.resourcesFolder = folder_->filePath(QStringLiteral("Resources"));
        paths.sftpKnownHosts = folder_->filePath(QStringLiteral("config/sftp_known_hosts"));
        paths.statusDestination = test_support::loopbackStatusDestination;
        adjustPaths(paths);
        argv_[0] = name_.data();
        app_ = std::make_unique<App>(argc_, argv_, paths);
        started(*app_);
    }
    void TearDown() override {
        app_.reset();
        folder_.reset();
    }

protected:
    // Before the application object is made: its files and services.
    virtual void adjustPaths(App::Paths&) {}
    // Once it is made.
    virtual void started(App&) {}

private:
    std::string name_;
    bool qtTestFolders_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<App> app_;
};

} // namespace testengine
