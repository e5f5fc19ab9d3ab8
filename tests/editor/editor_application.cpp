// The editor core's tests need fonts and painting, so a Gui application, on the offscreen platform.
#include "support/ApplicationEnvironment.h"

namespace {

// gtest owns the environment.
[[maybe_unused]] ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new test_support::ApplicationEnvironment<QGuiApplication>("tests_editor"));

} // namespace
