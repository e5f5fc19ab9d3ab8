// The radio tests' application object: the station on the real signal engine, whose commands to the
// SDR program go to 127.0.0.1, with the SDR program's ports moved to free ones so that the fake
// program of the tests hears them and no real SDR program or other test does, and fake serial ports.
#include "SdrTestSupport.h"
#include "app/App.h"
#include "testengine/StationTestApplication.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Free UDP ports on the loopback address, all different (each stays bound until all are chosen).
std::vector<std::int64_t> freePorts(int count) {
    std::vector<int> held;
    std::vector<std::int64_t> ports;
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        held.push_back(fd);
        ports.push_back(ntohs(address.sin_port));
    }
    for (int fd : held) {
        ::close(fd);
    }
    return ports;
}

class RadioApplication : public testengine::StationTestApplication {
public:
    RadioApplication() : StationTestApplication("tests_radio", false) {}

protected:
    void adjustPaths(App::Paths& paths) override {
        paths.engineLibrary = QStringLiteral(STATION_FRAMEWORKS_DIR "/libSstvEngine.so");
        const std::vector<std::int64_t> ports = freePorts(3);
        paths.sdrDxPorts = {ports[0], ports[1], ports[2]};
        paths.serialPorts = radio_test::serialPorts(); // never the machine's own ports
    }
    void started(App& app) override {
        app.engine().CreateSstvBackgroundThread(); // as the program starts it, before the window
    }
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new RadioApplication);

} // namespace
