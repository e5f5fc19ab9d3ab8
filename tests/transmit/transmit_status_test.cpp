// The status messages on a real UDP receiver on 127.0.0.1: the port rule, the bytes on the wire, the
// port field, the socket's settings, and the messages of a received picture, Start, Stop and the end
// of output, sent by the window's own code. A message that must not go out is proved absent by a
// sentinel sent next and received first, never by waiting.
#include "TransmitTestSupport.h"
#include "receive/panel/ReceivePanel.h"
#include "widgets/ControlValue.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QNetworkAddressEntry>
#include <QPushButton>
#include <QUdpSocket>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using namespace transmit_test;
using test_support::LoopbackUdpReceiver;

namespace {

constexpr char kSentinel[] = "SENTINEL";

// Sets the port through the field, as the user types it.
void typePort(Window1& w, const QString& text) {
    ControlValue::setText(w.TextFieldUdpStatusPort, text);
}

} // namespace

TEST(StatusMessages, OnlyPortsFrom1024To65535SendAndNoneWrapsAroundToAnother) {
    // The rule at its edges, without a socket: no test may count on holding a given port.
    struct Rule {
        std::int64_t port;
        bool sends;
    };
    for (const Rule& r : std::vector<Rule>{{0, false},
                                           {1, false},
                                           {1023, false},
                                           {1024, true},
                                           {65535, true},
                                           {65536, false},
                                           {66560, false},
                                           {-5, false},
                                           {-65536 + 2000, false}}) {
        EXPECT_EQ(net::isStatusPort(r.port), r.sends) << r.port;
    }

    // Through the field and the socket, on a port the system handed out: the port itself receives,
    // and a number that a 16-bit cut would turn into it does not.
    TransmitStation s;
    Window1& w = s.openWindow();
    LoopbackUdpReceiver landing;
    const qint64 port = landing.port();
    struct Case {
        QString typed;
        bool sends;
    };
    const std::vector<Case> cases{{QString::number(port + 65536), false},
                                  {QString::number(port - 65536), false},
                                  {QString::number(port + 65536 * 3), false},
                                  {QString::number(port), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        typePort(w, c.typed);
        EXPECT_EQ(s.app().settings().net.prefsUdpStatusPort, c.typed.toLongLong()) << "stored as typed";
        s.station().transmitLink().SendUdpStatusMessage(QStringLiteral("ROW ") + c.typed);
        if (!c.sends) {
            // The next message on the port itself comes first: nothing went there before it.
            typePort(w, QString::number(port));
            s.station().transmitLink().SendUdpStatusMessage(QString::fromLatin1(kSentinel));
        }
        EXPECT_EQ(landing.nextText(),
                  c.sends ? QStringLiteral("ROW ") + c.typed : QString::fromLatin1(kSentinel));
    }
}

TEST(StatusMessages, ThePortFieldStoresTheLeadingNumberAsTypedAndTheNextMessageUsesIt) {
    TransmitStation s;
    Window1& w = s.openWindow();
    struct Case {
        QString typed;
        qint64 stored;
    };
    const std::vector<Case> cases{{"5000abc", 5000}, {"abc", 0},       {"", 0},       {" 2048.9", 2048},
                                  {"-5", -5},        {"70000", 70000}, {"1e4", 10000}};
    for (const Case& c : cases) {
        typePort(w, c.typed);
        EXPECT_EQ(s.app().settings().net.prefsUdpStatusPort, c.stored) << c.typed.toStdString();
    }

    LoopbackUdpReceiver first;
    LoopbackUdpReceiver second;
    typePort(w, QString::number(first.port()) + QStringLiteral("x"));
    s.station().transmitLink().SendUdpStatusMessage(QStringLiteral("ONE"));
    typePort(w, QString::number(second.port()));
    s.station().transmitLink().SendUdpStatusMessage(QStringLiteral("TWO"));
    EXPECT_EQ(first.nextText(), QStringLiteral("ONE"));
    EXPECT_EQ(second.nextText(), QStringLiteral("TWO"));
}

TEST(StatusMessages, ADatagramIsTheTextInUtf8AndExactlyOneNul) {
    TransmitStation s;
    LoopbackUdpReceiver receiver;
    s.app().settings().net.prefsUdpStatusPort = receiver.port();
    s.openWindow();
    EXPECT_EQ(s.window().TextFieldUdpStatusPort->text(), QString::number(receiver.port()));

    s.station().transmitLink().SendUdpStatusMessage(QStringLiteral("RXSTOP"));
    const std::optional<QByteArray> stop = receiver.nextDatagram();
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->size(), 7);
    EXPECT_EQ(*stop, QByteArray("RXSTOP\0", 7));

    const QString path = QStringLiteral("/tmp/Bilder-\u00E9/20261212-181500-Robot-36.jpg");
    s.station().transmitLink().SendUdpStatusMessage(QStringLiteral("SAVEIMAGE ") + path);
    const std::optional<QByteArray> save = receiver.nextDatagram();
    ASSERT_TRUE(save);
    EXPECT_EQ(*save, QByteArray("SAVEIMAGE /tmp/Bilder-\xC3\xA9/20261212-181500-Robot-36.jpg") + '\0');
}

TEST(StatusMessages, TheStatusSocketIsBoundWithRouterHopsOf32) {
    TransmitStation s;
    Window1& w = s.openWindow();
    EXPECT_EQ(w.UDPSocket1->state(), QAbstractSocket::BoundState);
    EXPECT_NE(w.UDPSocket1->localPort(), 0);
    EXPECT_EQ(w.UDPSocket1->socketOption(QAbstractSocket::MulticastTtlOption).toInt(), 32);
}

TEST(StatusMessages, WithoutADestinationNothingIsSent) {
    QUdpSocket socket;
    LoopbackUdpReceiver receiver;
    net::StatusMessageSender nowhere(socket, [] { return std::optional<QHostAddress>(); });
    net::StatusMessageSender unset(socket, {});
    net::StatusMessageSender loopback(socket, test_support::loopbackStatusDestination);
    nowhere.bind();
    nowhere.send(QStringLiteral("LOST"), receiver.port());
    unset.send(QStringLiteral("LOST"), receiver.port());
    loopback.send(QString::fromLatin1(kSentinel), receiver.port());
    EXPECT_EQ(receiver.nextText(), QString::fromLatin1(kSentinel));
}

TEST(StatusMessages, TheBroadcastAddressIsThatOfTheFirstUsableInterface) {
    // The choice goes by the interfaces' flags and entries, not by the addresses: loopback-range
    // addresses stand in for a network's, so the table names nothing beyond this machine.
    using Flags = QNetworkInterface::InterfaceFlags;
    const auto entry = [](const char* ip, const char* broadcast) {
        QNetworkAddressEntry e;
        e.setIp(QHostAddress(QString::fromLatin1(ip)));
        if (broadcast != nullptr) {
            e.setBroadcast(QHostAddress(QString::fromLatin1(broadcast)));
        }
        return e;
    };
    const Flags usable =
        QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanBroadcast;
    const net::NetworkInterfaceFacts loopback{usable | QNetworkInterface::IsLoopBack,
                                                   {entry("127.0.0.1", "127.255.255.255")}};
    const net::NetworkInterfaceFacts down{QNetworkInterface::IsUp, {entry("127.0.1.5", "127.0.1.255")}};
    const net::NetworkInterfaceFacts pointToPoint{usable, {entry("127.0.2.2", nullptr)}};
    const net::NetworkInterfaceFacts ipv6Only{usable, {entry("::1", nullptr)}};
    const net::NetworkInterfaceFacts lan{usable,
                                              {entry("::1", nullptr), entry("127.0.3.20", "127.0.3.255")}};
    const net::NetworkInterfaceFacts second{usable, {entry("127.0.4.9", "127.0.4.255")}};

    EXPECT_EQ(net::firstDirectedBroadcast({loopback, down, pointToPoint, ipv6Only, lan, second}),
              QHostAddress(QStringLiteral("127.0.3.255")));
    EXPECT_EQ(net::firstDirectedBroadcast({second, lan}), QHostAddress(QStringLiteral("127.0.4.255")));
    EXPECT_EQ(net::firstDirectedBroadcast({loopback, down, pointToPoint, ipv6Only}), std::nullopt);
    EXPECT_EQ(net::firstDirectedBroadcast({}), std::nullopt);
}

TEST(StatusMessages, AReceivedPictureStartAndStopAndTheEndOfOutputAreAnnounced) {
    TransmitStation s;
    LoopbackUdpReceiver receiver;
    // A save folder whose name is not ASCII, so the path goes out in UTF-8.
    const QString folder =
        QDir(s.app().settings().images.prefsSaveDirectory).filePath(QStringLiteral("Bilder-\u00E9"));
    ASSERT_TRUE(QDir().mkpath(folder));
    s.app().settings().images.prefsSaveDirectory = folder;
    s.app().settings().images.prefsAutoSave = true;
    s.app().settings().receive.prefsMaxNoiseToSave = 0.5;
    s.app().settings().net.prefsUdpStatusPort = receiver.port();
    Window1& w = s.openWindow();
    ReceivePanel& r = w.station().receivePanel();
    testengine::TestEngineControl& e = s.engine();

    // A Robot 36 picture, heard from its VIS code to its end.
    e.setStatusU32(SSTV_STATUS_MODE_INDEX, 2);
    e.setStatusU32(SSTV_STATUS_VIS_CODE, 8);
    e.setStatusDouble(SSTV_STATUS_USED_FREQ_OFFSET, -23.4);
    e.setStatusDouble(SSTV_STATUS_FIGURE_OF_MERIT, 0.1);
    e.setStatusU32(SSTV_STATUS_START_NEW_IMAGE, 1);
    e.setStatusU32(SSTV_STATUS_DECODE_STATE, 4);
    r.status().UpdateStatus();
    e.setStatusU32(SSTV_STATUS_DECODE_STATE, 5);
    r.status().UpdateStatus();

    EXPECT_EQ(receiver.nextText(), QStringLiteral("FREQOFFSET -23"));
    EXPECT_EQ(receiver.nextText(), QStringLiteral("RXSTART Robot 36"));
    EXPECT_EQ(receiver.nextText(), QStringLiteral("RXSTOP"));
    const QStringList saved = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    const QString savedPath = QFileInfo(QDir(folder).filePath(saved[0])).absoluteFilePath();
    EXPECT_EQ(receiver.nextText(), QStringLiteral("SAVEIMAGE ") + savedPath);

    // Start and Stop; Start without a mode row starts nothing and says nothing.
    ControlValue::push(w.StartDecodePushButton);
    ControlValue::push(w.StopDecodePushButton);
    ControlValue::setRow(w.SstvModePopupMenu, -1);
    ControlValue::push(w.StartDecodePushButton);
    // The end of a transmission's output, seen by two polls.
    s.station().transmitLink().setInTransmitMode(true);
    e.setStatusU32(SSTV_STATUS_DECODE_STATE, 0);
    e.setStatusU32(SSTV_STATUS_SOUND_OUTPUT_IS_DONE, 1);
    w.station().Timer1_Action();
    w.station().Timer1_Action();
    s.station().transmitLink().SendUdpStatusMessage(QString::fromLatin1(kSentinel));

    EXPECT_EQ(receiver.nextText(), QStringLiteral("MANUALRXSTART"));
    EXPECT_EQ(receiver.nextText(), QStringLiteral("MANUALRXSTOP"));
    EXPECT_EQ(receiver.nextText(), QStringLiteral("TXSTOP"));
    EXPECT_EQ(receiver.nextText(), QString::fromLatin1(kSentinel));
}
