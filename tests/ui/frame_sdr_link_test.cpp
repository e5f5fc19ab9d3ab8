// The SDR link in the window's opening and the plug-in box, as the engine sees it: when the audio
// listener is made and the order of the commands it is handed.
#include "frame_support.h"

#include <QCheckBox>
#include <gmock/gmock.h>

using frame_test::app;
using frame_test::FrameTest;
using ::testing::ElementsAre;

namespace {

// The engine's listener creations and the commands it was given to send, in their order.
std::vector<std::string> sdrTraffic(const testengine::TestEngineControl& engine) {
    std::vector<std::string> traffic;
    const std::vector<std::string> calls = engine.calls();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].starts_with("CreateUdpAudioListener(")) {
            traffic.push_back(calls[i]);
        } else if (calls[i].starts_with("SendUdpCommand(")) {
            const std::vector<std::uint8_t> bytes = engine.callData(i);
            traffic.emplace_back(bytes.begin(), bytes.end());
        }
    }
    return traffic;
}

std::string sent(const char* text) {
    return std::string(text) + '\0';
}

} // namespace

class SdrLinkOpening : public FrameTest {};

TEST_F(SdrLinkOpening, WithTheOptionOnTheListenerComesFirstThenTheInputThenTheGreeting) {
    addDevice("Mic", 1, 0);
    app().settings().transmit.prefsUnoPlugin = true;
    app().settings().transmit.prefsUseLoopback = 1;
    openMainWindow();
    EXPECT_THAT(sdrTraffic(engine),
                ElementsAre("CreateUdpAudioListener(58286, 1)", sent("staud:0"), sent("vrxct:0")));
}

TEST_F(SdrLinkOpening, OnOffOnMakesTwoListenersAndGreetsTwice) {
    addDevice("Mic", 1, 0);
    Window1& window = openMainWindow();
    EXPECT_TRUE(sdrTraffic(engine).empty());
    window.CheckBoxUnoPlugin->click();
    window.CheckBoxUnoPlugin->click();
    window.CheckBoxUnoPlugin->click();
    EXPECT_THAT(sdrTraffic(engine), ElementsAre(sent("vrxct:0"), "CreateUdpAudioListener(58286, 0)",
                                                sent("vrxct:0"), "CreateUdpAudioListener(58286, 0)"));
}
