// The received-images tests' application object, with Qt's test folders as the standard folders.
#include "testengine/StationTestApplication.h"

namespace {
// gtest owns the environment.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new testengine::StationTestApplication("tests_images", true));
} // namespace
