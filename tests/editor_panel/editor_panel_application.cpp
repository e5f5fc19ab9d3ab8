// The editor page's tests: the station's application object on the test engine, with Qt's test
// folders as the standard folders.
#include "testengine/StationTestApplication.h"

namespace {
// gtest owns the environment.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new testengine::StationTestApplication("tests_editor_panel", true));
} // namespace
