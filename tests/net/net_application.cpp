// The network tests' process: libcurl set up once before any upload thread, as the program does, then
// the station's application object on the test engine with Qt's test folders as the standard
// folders.
#include "net/TransferLibrary.h"
#include "testengine/StationTestApplication.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class TransferLibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override { library_ = std::make_unique<net::TransferLibrary>(); }
    void TearDown() override { library_.reset(); }

private:
    std::unique_ptr<net::TransferLibrary> library_;
};

// gtest owns the environments; they are set up in this order and torn down in the reverse.
[[maybe_unused]] ::testing::Environment* const kTransferLibrary =
    ::testing::AddGlobalTestEnvironment(new TransferLibraryEnvironment);
[[maybe_unused]] ::testing::Environment* const kApplication =
    ::testing::AddGlobalTestEnvironment(new testengine::StationTestApplication("tests_net", true));

} // namespace
