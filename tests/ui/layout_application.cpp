// The widget tests' application object.
#include "testengine/StationTestApplication.h"

namespace {
// gtest owns the environment.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new testengine::StationTestApplication("tests_ui", false));
} // namespace
