// The received-images tests' application object: made before the first test and destroyed after the
// last, on the test engine, with its preferences in a private folder. The standard folders are Qt's
// test folders, so a drag file or a cache never lands among the user's own files.
#include "app/App.h"
#include "testengine/TestEngineControl.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

class StationApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr) {
            return;
        }
        QStandardPaths::setTestModeEnabled(true);
        folder_ = std::make_unique<QTemporaryDir>();
        App::Paths paths;
        paths.engineLibrary = QString::fromUtf8(testengine::kTestEnginePath);
        paths.prefs.besideProgram = folder_->filePath(QStringLiteral("bin/Orvik SSTV Prefs"));
        paths.prefs.userConfig = folder_->filePath(QStringLiteral("config/Orvik SSTV Prefs"));
        paths.resourcesFolder = folder_->filePath(QStringLiteral("Resources"));
        app_ = std::make_unique<App>(argc_, argv_, paths);
    }
    void TearDown() override {
        app_.reset();
        folder_.reset();
    }

private:
    int argc_ = 1;
    char name_[13] = "tests_images";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<App> app_;
};

// gtest owns the environment.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new StationApplicationEnvironment);

} // namespace
