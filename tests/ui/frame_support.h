// Shared ground of the main window frame tests: the station's application object of the test run
// (layout_application.cpp), set back to the default settings with a usable save folder before
// each test, the test engine with its call log emptied, and no window left open afterwards.
#pragma once

#include "app/App.h"
#include "testengine/TestEngineControl.h"
#include "ui/Window1.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

namespace frame_test {

inline App& app() {
    App* instance = App::instance();
    if (instance == nullptr) {
        throw std::logic_error("the frame tests run without the station's application object");
    }
    return *instance;
}

// Closes every window and lets the closed ones go.
inline void closeAllWindows() {
    QApplication::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The text the test engine's call log gives an address.
inline std::string addressText(const void* p) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
    return buffer;
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        closeAllWindows();
        app().settings() = AppSettings{};
        app().settings().images.prefsSaveDirectory = saveFolder.path();
        app().isDarkMode = false;
        engine.reset();
    }
    void TearDown() override { closeAllWindows(); }

    // The main window through its single instance, with its whole opening.
    Window1& openMainWindow() {
        Window1* window = app().window1();
        if (window == nullptr) {
            throw std::logic_error("no main window while quitting");
        }
        QCoreApplication::processEvents();
        return *window;
    }

    void addDevice(const std::string& name, std::uint32_t inputs, std::uint32_t outputs) {
        testengine::TestDevice device;
        device.id = nextDeviceId_++;
        device.numInputChannels = inputs;
        device.numOutputChannels = outputs;
        device.name = name;
        engine.addDevice(device);
    }

    testengine::TestEngineControl engine;
    QTemporaryDir saveFolder;

private:
    std::uint32_t nextDeviceId_ = 1;
};

} // namespace frame_test
