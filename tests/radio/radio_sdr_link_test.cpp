// The conversation with the SDR program, heard by a fake program on 127.0.0.1: the window's opening,
// the plug-in box, tuning, the receivers chosen as inputs, and the program's replies.
#include "SdrTestSupport.h"
#include "receive/ReceiveState.h"

#include <QCheckBox>
#include <gmock/gmock.h>

using namespace radio_test;
using ::testing::ElementsAre;

TEST(SdrLink, TheOpeningWithTheOptionOnSetsTheInputThenGreetsTheProgram) {
    FakeSdrProgram program;
    SdrWindow w([](App& a) { a.settings().transmit.prefsUnoPlugin = true; });
    // The opening chooses the first device, which stops any stream; a machine without sound
    // devices has only the streaming row to choose, which starts the stream.
    const bool noDevices = w.window().SoundInputPopupMenu->currentText() == QStringLiteral("Streaming");
    EXPECT_THAT(program.heard(2),
                ElementsAre(command(noDevices ? "staud:1" : "staud:0"), command("vrxct:0")));
    EXPECT_FALSE(portIsFree(sdrPorts().replies)) << "the link listens for replies";
    EXPECT_FALSE(portIsFree(sdrPorts().audio)) << "the engine listens for the stream";
    EXPECT_EQ(w.link().theSdrDxUDPSocket()->LastErrorCode(), 0);
    EXPECT_TRUE(w.window().PopupMenuSstvFreqs->isEnabled());
    EXPECT_TRUE(w.window().CheckBoxUnoPlugin->isChecked());
}

TEST(SdrLink, TheOpeningWithTheOptionOffSendsAndBindsNothing) {
    FakeSdrProgram program;
    SdrWindow w;
    EXPECT_TRUE(program.heard().isEmpty());
    EXPECT_TRUE(portIsFree(sdrPorts().replies));
    EXPECT_TRUE(portIsFree(sdrPorts().audio));
    EXPECT_FALSE(w.window().PopupMenuSstvFreqs->isEnabled());
    // The frequency menu holds the calling frequencies, none chosen.
    EXPECT_EQ(w.window().PopupMenuSstvFreqs->count(), 12);
    EXPECT_EQ(w.window().PopupMenuSstvFreqs->itemText(0), QStringLiteral("1890 LSB"));
    EXPECT_EQ(w.window().PopupMenuSstvFreqs->itemText(11), QStringLiteral("27700 USB"));
    EXPECT_EQ(w.window().PopupMenuSstvFreqs->currentIndex(), -1);
    // Choosing a frequency or a stream sends nothing while the option is off.
    w.chooseFrequency(QStringLiteral("14230 USB"));
    w.chooseInput(QStringLiteral("Streaming"));
    EXPECT_TRUE(program.heard().isEmpty());
}

TEST(SdrLink, OnOffOnGreetsTwiceAndAnUncheckedLinkStillHearsReplies) {
    FakeSdrProgram program;
    SdrWindow w;
    QCheckBox* box = w.window().CheckBoxUnoPlugin;
    box->click();
    EXPECT_TRUE(app().settings().transmit.prefsUnoPlugin);
    EXPECT_THAT(program.heard(1), ElementsAre(command("vrxct:0")));
    EXPECT_FALSE(portIsFree(sdrPorts().audio));

    box->click();
    EXPECT_FALSE(app().settings().transmit.prefsUnoPlugin);
    EXPECT_FALSE(w.window().PopupMenuSstvFreqs->isEnabled());
    program.reply("streamrate:22050", w);
    EXPECT_EQ(w.receive().state().audioStreamRate, 22050) << "the socket stays bound";
    w.chooseFrequency(QStringLiteral("7040 LSB"));
    EXPECT_TRUE(program.heard().isEmpty()) << "commands are dropped";

    box->click();
    EXPECT_THAT(program.heard(1), ElementsAre(command("vrxct:0")));
    EXPECT_FALSE(portIsFree(sdrPorts().replies));
}

TEST(SdrLink, TuningAndReceiversCarryTheReceiverPrefix) {
    FakeSdrProgram program;
    SdrWindow w([](App& a) { a.settings().transmit.prefsUnoPlugin = true; });
    w.useTwoDevices();
    program.heard(2);

    w.chooseFrequency(QStringLiteral("14230 USB"));
    w.chooseFrequency(QStringLiteral("7040 LSB"));
    EXPECT_THAT(program.heard(4), ElementsAre(command("ofreq:14230000"), command("mode:3"),
                                              command("ofreq:7040000"), command("mode:4")));

    program.reply("vrxcount:4", w);
    w.chooseInput(QStringLiteral("Streaming 1"));
    w.chooseInput(QStringLiteral("Streaming 3"));
    EXPECT_THAT(program.heard(3),
                ElementsAre(command("01staud:1"), command("01staud:0"), command("03staud:1")));

    w.chooseFrequency(QStringLiteral("14230 USB"));
    EXPECT_THAT(program.heard(2), ElementsAre(command("03ofreq:14230000"), command("03mode:3")));

    // Switching the option on again greets the program only.
    w.window().CheckBoxUnoPlugin->click();
    w.window().CheckBoxUnoPlugin->click();
    EXPECT_THAT(program.heard(1), ElementsAre(command("vrxct:0")));

    // Back to a device: the receiver stops, and the prefix goes.
    w.chooseInput(w.inputRows().first());
    w.chooseFrequency(QStringLiteral("27700 USB"));
    EXPECT_THAT(program.heard(3),
                ElementsAre(command("03staud:0"), command("ofreq:27700000"), command("mode:3")));
}

TEST(SdrLink, RepliesRebuildTheStreamingRowsAndSetTheRate) {
    FakeSdrProgram program;
    SdrWindow w([](App& a) { a.settings().transmit.prefsUnoPlugin = true; });
    w.useTwoDevices();
    program.heard(2);
    QComboBox* inputs = w.window().SoundInputPopupMenu;
    const QStringList devices{QStringLiteral("Mic"), QStringLiteral("Line In")};

    program.reply("vrxcount:3", w);
    EXPECT_EQ(w.inputRows(), (devices + QStringList{"Streaming 0", "Streaming 1", "Streaming 2"}));
    w.chooseInput(QStringLiteral("Streaming 1"));
    EXPECT_THAT(program.heard(1), ElementsAre(command("01staud:1")));

    // The same count again: the chosen receiver stays chosen, and nothing is sent.
    program.reply(QByteArray("vrxcount:3") + '\0', w);
    EXPECT_EQ(inputs->currentText(), QStringLiteral("Streaming 1"));
    EXPECT_TRUE(program.heard().isEmpty());

    // Its receiver gone, the input goes back to the first row, which stops the stream.
    program.reply("vrxcount:1", w);
    EXPECT_EQ(w.inputRows(), (devices + QStringList{"Streaming 0"}));
    EXPECT_EQ(inputs->currentIndex(), 0);
    EXPECT_THAT(program.heard(1), ElementsAre(command("01staud:0")));
    EXPECT_EQ(w.receive().state().vrxChString, QString());

    program.reply("vrxcount:1e12", w);
    EXPECT_EQ(w.inputRows().size(), devices.size() + 99);
    program.reply("vrxcount:0", w);
    EXPECT_EQ(w.inputRows(), devices);
    // A device whose name begins so goes with the streaming rows.
    w.sound().setInputRows(w.inputRows() << QStringLiteral("Streaming Mic"), inputs->currentIndex(), false);
    program.reply("vrxcount:0", w);
    EXPECT_EQ(w.inputRows(), devices);

    program.reply(QByteArray("streamrate:48000") + '\0', w);
    EXPECT_EQ(w.receive().state().audioStreamRate, 48000);
    program.reply("streamrate:-5", w);
    program.reply("streamrate:1e30", w);
    EXPECT_EQ(w.receive().state().audioStreamRate, 48000);
    program.reply("streamrate:", w);
    EXPECT_EQ(w.receive().state().audioStreamRate, 0);
    EXPECT_TRUE(program.heard().isEmpty()) << "replies are never answered";
}

TEST(SdrLink, TheLoopbackBoxStoresItsFlagForTheNextListener) {
    SdrWindow w([](App& a) { a.settings().transmit.prefsUseLoopback = 5; });
    EXPECT_TRUE(w.window().CheckBoxLoopback->isChecked());
    EXPECT_EQ(app().settings().transmit.prefsUseLoopback, 1);
    w.window().CheckBoxLoopback->click();
    EXPECT_EQ(app().settings().transmit.prefsUseLoopback, 0);
}
