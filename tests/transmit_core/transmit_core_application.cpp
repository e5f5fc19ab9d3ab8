// Transmit's core needs no window, but the serial ports and sockets it drives move their bytes in
// Qt's event loop, which wants an application object: a plain core application, no widgets.
#include "support/ApplicationEnvironment.h"

namespace {

// gtest owns the environment.
[[maybe_unused]] ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new test_support::ApplicationEnvironment<QCoreApplication>("tests_transmit_core"));

} // namespace
