// The latest-version check: the query's fields, the reachability probe, and the replies as a real
// plain-HTTP server on 127.0.0.1 gives them, answered through a recording dialog. A stand-in for the
// ping program answers the probe (ping itself is never installed); a recorder stands in for the web
// browser.
#include "NetTestSupport.h"
#include "UrlRecorder.h"
#include "WebTestSupport.h"
#include "common/OsInfo.h"
#include "net/PingProbe.h"
#include "net/VersionCheck.h"
#include "net/VersionQuery.h"

#include <QCoreApplication>
#include <QPointer>
#include <optional>

namespace {

using net::NewVersionDialog;

// Joining the parts of 2.5.1 gives 251, which is compared with the skipped number; the larger one
// wins and keeps its first three digits. So 3000 becomes "300", 2.10.0 becomes 2100 and then
// "210", and a negative skipped number loses to the running version.
TEST(VersionQuery, TheVersionFieldTakesTheLargerOfTheRunningAndTheSkippedVersionCutToThree) {
    struct Case {
        net::ProgramVersion running;
        qint64 skipped;
        const char* field;
    };
    const Case cases[] = {
        {{1, 5, 2}, 0, "152"},   {{1, 5, 2}, 140, "152"}, {{1, 5, 2}, 160, "160"},  {{2, 10, 0}, 0, "210"},
        {{2, 5, 1}, 251, "251"}, {{2, 5, 1}, 271, "271"}, {{2, 5, 1}, 3000, "300"}, {{2, 5, 1}, -5, "251"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(net::versionField(c.running, c.skipped), c.field) << "skipped " << c.skipped;
    }
}

// The value is four parts joined without separators: program number, version field, system letter
// and system version, here 1410, 251, L and 1200. The server can only split it by position, so the
// widths matter.
TEST(VersionQuery, TheWholeQueryFor251OnDebian12) {
    const QString value = net::versionQueryValue(net::kProgramNumber, net::versionField({2, 5, 1}, 0), "L",
                                                 versionDigits("12"));
    EXPECT_EQ("p=" + value, "p=1410251L1200");
    EXPECT_EQ(net::versionQueryUrl("127.0.0.1:8080", value).toString(QUrl::FullyEncoded),
              "http://127.0.0.1:8080/version/versionb.html?p=1410251L1200");
    // 7 is padded to 0007, "Linux" is cut to its first letter and "1015x" to four characters,
    // while the two-digit version field passes through unpadded.
    EXPECT_EQ(net::versionQueryValue(7, "25", "Linux", "1015x"), "000725L1015") << "each part cut or padded";
    EXPECT_EQ(versionDigits("22.04"), "2204");
    // Only the first two components count, each padded to two digits: 6 and 1 give 0601, and the
    // rest of the kernel string is dropped.
    EXPECT_EQ(versionDigits("6.1.0-13-amd64"), "0601");
    EXPECT_EQ(net::osLetter(), "L");
}

// A word ends at a space, tab, carriage return or line feed, and a leading space gives an empty
// word. The version number is the word's digits with the dots removed, so 10.0.12 becomes 10012.
// Matching LATEST is case-sensitive.
TEST(VersionQuery, TheFirstWordDecidesAndOnlyAVersionNumberIsOne) {
    struct Case {
        const char* reply;
        const char* word;
        bool latest;
        qint64 version; // 0: not a version
    };
    const Case cases[] = {
        {"LATEST", "LATEST", true, 0},
        {"LATEST more", "LATEST", true, 0},
        {"LATEST\n", "LATEST", true, 0},
        {"LATEST\r\n", "LATEST", true, 0},
        {"LATEST\tx", "LATEST", true, 0},
        {"2.7.1 more", "2.7.1", false, 271},
        {"2.7.1\n", "2.7.1", false, 271},
        {"3", "3", false, 3},
        {"10.0.12", "10.0.12", false, 10012},
        {"", "", false, 0},
        {" 2.7.1", "", false, 0},
        {"<html><body>", "<html><body>", false, 0},
        {"Welcome to the hotel network", "Welcome", false, 0},
        {"latest", "latest", false, 0},
        {"2.7.", "2.7.", false, 0},
        {".2", ".2", false, 0},
        {"2..7", "2..7", false, 0},
        {"2.7.1b", "2.7.1b", false, 0},
        {"0.0", "0.0", false, 0},
        {"-2.7", "-2.7", false, 0},
        {"99999.99999", "99999.99999", false, 0}, // its digits do not fit the stored setting
    };
    for (const Case& c : cases) {
        const QString word = net::firstWord(QString::fromUtf8(c.reply));
        EXPECT_EQ(word, c.word) << c.reply;
        EXPECT_EQ(net::isLatestWord(word), c.latest) << c.reply;
        // Zero doubles as "not a version", which is why 0.0 has to be refused as a version word.
        EXPECT_EQ(net::isVersionWord(word), c.version > 0) << c.reply;
        EXPECT_EQ(net::skippedVersionNumber(word), c.version) << c.reply;
    }
}

// Answers the new-version question as told, recording each question.
class RecordingDialog final : public NewVersionDialog {
public:
    RecordingDialog(Choice answer, QStringList& asked) : answer_(answer), asked_(asked) {}
    // Returns at once without opening a window, so the check continues as if the user had already
    // chosen.
    Choice ask(const QString& message) override {
        asked_ << message;
        return answer_;
    }

private:
    Choice answer_;
    // Refers to the list local to runCheck; the dialog belongs to the check, which is gone before
    // that list is returned.
    QStringList& asked_;
};

// Each test gets a new fixture, so recorded requests, ping runs, opened pages and the stored
// skipped version start afresh. Within one test they accumulate over its runs.
class VersionCheckTest : public ::testing::Test {
protected:
    net::VersionServer destination(const QString& server) const {
        return {server, QStringLiteral("127.0.0.1"), QStringLiteral("https://downloads.test/sstv/"),
                ping.program()};
    }

    // One check, started and run to its end; the questions it asked.
    QStringList runCheck(const net::VersionServer& where,
                         NewVersionDialog::Choice answer = NewVersionDialog::Choice::NotNow) {
        QStringList asked;
        bool ended = false;
        // The check deletes itself, so a plain pointer would dangle; QPointer turns null on
        // deletion and lets the test observe it.
        QPointer<net::VersionCheck> check =
            new net::VersionCheck(where, net::ProgramVersion{2, 5, 1}, settings,
                                  std::make_unique<RecordingDialog>(answer, asked), &owner);
        // Connected before the start, so an ending that comes early is not missed.
        QObject::connect(check, &net::VersionCheck::finished, &owner, [&] { ended = true; });
        check->CheckForLatestVersion(net::kProgramNumber, where.downloadPage);
        EXPECT_TRUE(nettest::runUntil([&] { return ended; })) << "the check ends";
        // A deleteLater request waits as a posted event that ordinary event processing may leave
        // queued, so it is delivered explicitly before the pointer is examined.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(check.isNull()) << "and releases itself";
        return asked;
    }

    webtest::PingStandIn ping{0};
    webtest::WebServer server{webtest::WebServer::Kind::Http};
    webtest::UrlRecorder browser;
    NetSettings settings;
    // Declared last and therefore destroyed first: a check that is still its child goes while the
    // settings it writes to exist.
    QObject owner;
};

TEST_F(VersionCheckTest, TheReplysFirstWordDecidesWhetherTheQuestionComes) {
    // The system digits come from the machine running the test, so the expected line holds on any
    // release.
    const QString query =
        "GET /version/versionb.html?p=1410251L" + operatingSystemVersionDigits() + " HTTP/1.1";
    struct Case {
        const char* what;
        int status;
        QString body;
        bool asked;
    };
    const Case cases[] = {
        {"latest", 200, "LATEST", false},
        {"latest and more", 200, "LATEST more", false},
        {"latest and a line end", 200, "LATEST\n", false},
        {"a newer version", 200, "2.7.1 more", true},
        {"a newer version and a line end", 200, "2.7.1\r\n", true},
        {"not found", 404, "2.7.1", false},
        {"a server error", 500, "2.7.1 more", false},
        {"empty", 200, "", false},
        {"an error page", 200, "<html><body>Not here</body></html>", false},
        {"a portal", 200, "Welcome 2.7.1", false},
    };
    for (const Case& c : cases) {
        server.setReply({c.status, c.body});
        // The server keeps the requests of earlier cases, so each case compares against the count
        // before its own run.
        const size_t before = server.requests().size();
        const QStringList asked = runCheck(destination(server.host()));
        // Exactly one request proves there is no retry, and stopping here on failure keeps back()
        // from reading an empty list.
        ASSERT_EQ(server.requests().size(), before + 1) << c.what;
        EXPECT_EQ(server.requests().back().requestLine, query) << c.what;
        // The question names only the first word, so "2.7.1 more" shows 2.7.1. The same text under
        // status 404 or 500 raises no question.
        if (c.asked) {
            EXPECT_EQ(asked,
                      QStringList{"A new version of this program, 2.7.1, is now available. Would you like "
                                  "your web browser to open the download page so you can get a copy?"})
                << c.what;
        } else {
            EXPECT_TRUE(asked.isEmpty()) << c.what;
        }
    }
    // The settings are shared by all the cases; a stored 271 would also have changed the query
    // line of the later ones.
    EXPECT_EQ(settings.lastUpdateCheckVersion, 0) << "\"Not Now\" keeps nothing";
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_EQ(ping.calls().size(), qsizetype(std::size(cases)));
    EXPECT_EQ(ping.calls().front(), "-c 1 -W 3 127.0.0.1") << "one echo request, a 3-second wait";
}

TEST_F(VersionCheckTest, TheAnswersOpenThePageOrSkipThatVersion) {
    server.setReply({200, "2.7.1 more"});
    EXPECT_EQ(runCheck(destination(server.host()), NewVersionDialog::Choice::Yes).size(), 1);
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("https://downloads.test/sstv/")});
    EXPECT_EQ(settings.lastUpdateCheckVersion, 0);

    // The reply is still 2.7.1, and it is asked about again because answering Yes stored nothing.
    // Skipping stores 271.
    EXPECT_EQ(runCheck(destination(server.host()), NewVersionDialog::Choice::SkipThisVersion).size(), 1);
    EXPECT_EQ(settings.lastUpdateCheckVersion, 271);
    // Still the one page opened by Yes; skipping adds none.
    EXPECT_EQ(browser.opened.size(), 1);

    // The next query names the skipped version instead of the running one.
    server.setReply({200, "LATEST"});
    // The questions are ignored here, since only the request matters: the stored 271 exceeds the
    // running 251 and so takes its place in the query.
    runCheck(destination(server.host()));
    EXPECT_TRUE(server.requests().back().requestLine.startsWith("GET /version/versionb.html?p=1410271L"));
}

// Every case must end silently, with no question and no request reaching the server. The ping
// counts show how far each check got: a missing server or target stops it before the probe, while
// a closed port is noticed only after a successful one.
TEST_F(VersionCheckTest, WithoutReachableInternetOrServerNothingIsSent) {
    struct Case {
        const char* what;
        QString server;
        QString pingProgram;
        QString target;
        int pings; // runs of the stand-in
    };
    webtest::PingStandIn failing{1};
    const QString nowhere = nettest::closedAddress().chopped(1);
    const Case cases[] = {
        {"no version server built in", "", ping.program(), "127.0.0.1", 0},
        {"the echo request unanswered", server.host(), failing.program(), "127.0.0.1", 0},
        {"no ping program", server.host(), "/nonexistent/ping", "127.0.0.1", 0},
        {"no reachability target", server.host(), ping.program(), "", 0},
        {"nobody listening", nowhere, ping.program(), "127.0.0.1", 1},
    };
    for (const Case& c : cases) {
        const int before = int(ping.calls().size());
        net::VersionServer where = destination(c.server);
        where.pingProgram = c.pingProgram;
        where.reachabilityTarget = c.target;
        EXPECT_TRUE(runCheck(where).isEmpty()) << c.what;
        EXPECT_EQ(int(ping.calls().size()) - before, c.pings) << c.what;
    }
    EXPECT_EQ(failing.calls().size(), 1) << "the failing stand-in was asked";
    EXPECT_TRUE(server.requests().empty());
}

TEST(PingProbe, TheExitStatusAloneDecides) {
    struct Case {
        const char* what;
        std::optional<int> exitStatus; // none: no such program
        bool reachable;
    };
    const Case cases[] = {
        {"a reply", 0, true}, {"no reply", 1, false}, {"an error", 2, false}, {"no ping", {}, false}};
    for (const Case& c : cases) {
        // Lives for the whole iteration, so the program stays available while the probe runs; left
        // empty, it selects a path where no program exists.
        std::optional<webtest::PingStandIn> standIn;
        if (c.exitStatus) {
            standIn.emplace(*c.exitStatus);
        }
        net::PingProbe probe(standIn ? standIn->program() : QStringLiteral("/nonexistent/ping"),
                             QStringLiteral("127.0.0.1"));
        // Starts empty so that "no report yet" differs from a report of false.
        std::optional<bool> reported;
        int reports = 0;
        QObject::connect(&probe, &net::PingProbe::finished, &probe, [&](bool reachable) {
            reported = reachable;
            ++reports;
        });
        probe.start();
        // A missing program could be noticed immediately, yet its result must still arrive later
        // through the event loop, so callers may connect after starting.
        EXPECT_FALSE(reported) << "never from inside start(): " << c.what;
        bool done = false;
        // Qt calls slots in connection order, so once this one sets the flag, the recorder above
        // has already stored the result.
        QObject::connect(&probe, &net::PingProbe::finished, &probe, [&] { done = true; });
        ASSERT_TRUE(nettest::runUntil([&] { return done; })) << c.what;
        // One more pass over the events gives a duplicate report the chance to arrive before the
        // count is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(reported, c.reachable) << c.what;
        EXPECT_EQ(reports, 1) << c.what;
    }
}

} // namespace
