// The widget tests' application object: made before the first test and destroyed after the last,
// while Qt's own statics are still alive (a function-local static would be destroyed after them,
// at exit, and crash there). It is the station's application object, on the test engine and with
// its preferences in a private folder; nothing is read from or written to the user's files.
#include "app/App.h"
#include "testengine/TestEngineControl.h"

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
    char name_[9] = "tests_ui";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<App> app_;
};

// gtest owns the environment.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new StationApplicationEnvironment);

} // namespace
