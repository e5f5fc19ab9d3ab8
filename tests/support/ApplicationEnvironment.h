// A Qt application object made before a test executable's first test and destroyed after its last,
// for the test folders whose code needs one but not the station's: a plain QCoreApplication for
// cores that only run Qt's event loop, a QGuiApplication (on the offscreen platform) for fonts and
// painting.
//
//     [[maybe_unused]] ::testing::Environment* const kEnvironment =
//         ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment<QCoreApplication>("tests_x"));
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <type_traits>

namespace test_support {

template <class Application> class ApplicationEnvironment : public ::testing::Environment {
public:
    explicit ApplicationEnvironment(std::string programName) : name_(std::move(programName)) {}

    void SetUp() override {
        if (QCoreApplication::instance() != nullptr) {
            return;
        }
        if constexpr (std::is_base_of_v<QGuiApplication, Application>) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        argv_[0] = name_.data();
        app_ = std::make_unique<Application>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    std::string name_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<Application> app_;
};

} // namespace test_support
