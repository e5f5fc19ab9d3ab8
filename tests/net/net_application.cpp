// The network tests' process: libcurl set up once before any upload thread, as the program does, and
// a core application for the test servers' processes.
#include "net/TransferLibrary.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

class NetTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        transferLibrary_ = std::make_unique<net::TransferLibrary>();
        app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
    void TearDown() override {
        app_.reset();
        transferLibrary_.reset();
    }

private:
    int argc_ = 1;
    char name_[10] = "tests_net";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<net::TransferLibrary> transferLibrary_;
    std::unique_ptr<QCoreApplication> app_;
};

// gtest owns the environment.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new NetTestEnvironment);

} // namespace
