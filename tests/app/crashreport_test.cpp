// The crash report: its text, its mail link, the dialog, and that every
// exception escaping an event handler reaches it.
#include "AppTestSupport.h"
#include "UrlCatcher.h"
#include "app/CrashReportDialog.h"
#include "common/CrashReport.h"
#include "common/Guard.h"
#include "common/OsInfo.h"
#include "testengine/TestEngineControl.h"
#include "ui/Window1.h"
#include "widgets/ControlEvents.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <system_error>

using namespace app_test;

TEST(CrashReportText, AnEmptyStackGivesThreeLinesAndAnEmptyOne) {
    crash::Failure failure;
    failure.errorNumber = 0;
    failure.message = "std::runtime_error: boom";
    EXPECT_EQ(crash::reportText("2.5.1", "debian 1200", failure), "Version: 2.5.1\n"
                                                                  "Operating System: debian 1200\n"
                                                                  "Exception 0 std::runtime_error: boom\n"
                                                                  "\n");
}

TEST(CrashReportText, EachStackEntryFollowsOnItsOwnLine) {
    crash::Failure failure;
    failure.errorNumber = 13;
    failure.message = "std::system_error: Permission denied";
    failure.stack = {"while handling a Timer event", "ControlEvents::raise(ControlEvent)", "main"};
    EXPECT_EQ(crash::reportText("2.5.1", "macOS 1306", failure),
              "Version: 2.5.1\n"
              "Operating System: macOS 1306\n"
              "Exception 13 std::system_error: Permission denied\n"
              "\n"
              "while handling a Timer event\n"
              "ControlEvents::raise(ControlEvent)\n"
              "main\n");
}

TEST(CrashReportText, TheExceptionIsDescribedByItsTypeTextAndErrorNumber) {
    const crash::Failure system =
        crash::describe(std::make_exception_ptr(
                            std::system_error(std::make_error_code(std::errc::permission_denied), "open")),
                        {});
    EXPECT_EQ(system.errorNumber, EACCES);
    EXPECT_TRUE(system.message.startsWith("std::system_error: open")) << system.message.toStdString();

    const crash::Failure plain =
        crash::describe(std::make_exception_ptr(engine::EngineError("no entry QuitSstvStuff")), {"here"});
    EXPECT_EQ(plain.errorNumber, 0);
    EXPECT_EQ(plain.message, "engine::EngineError: no entry QuitSstvStuff");
    EXPECT_EQ(plain.stack, QStringList{"here"});

    const crash::Failure odd = crash::describe(std::make_exception_ptr(42), {});
    EXPECT_EQ(odd.message, "unknown exception of type int");
}

TEST(CrashReportText, TheCurrentStackListsTheCallingFrames) {
    const QStringList stack = crash::currentStack(0);
    ASSERT_FALSE(stack.isEmpty());
    EXPECT_TRUE(stack.join('\n').contains("tests_app")) << stack.join('\n').toStdString();
}

TEST(CrashReportMail, SubjectAndBodyArePercentEncoded) {
    const QString body = "Exception 0 a & b? c\r\nnext line\n";
    const QString link = crash::mailLink("support@velmora-sstv.example", "Velmora SSTV Crash Report", body);
    EXPECT_EQ(link, "mailto:support@velmora-sstv.example?subject=Velmora%20SSTV%20Crash%20Report"
                    "&body=Exception%200%20a%20%26%20b%3F%20c%0D%0Anext%20line%0A");

    // What a mail program makes of it: exactly the subject and the body.
    const QUrl url = QUrl::fromEncoded(link.toLatin1(), QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Velmora SSTV Crash Report");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), body);
}

TEST(CrashReportOsInfo, NameAndTwoDigitMajorAndMinorVersion) {
    struct Case {
        const char* name;
        const char* version;
        const char* shown;
    };
    const Case cases[] = {
        {"macOS", "13.6", "macOS 1306"},    {"macOS", "10.15", "macOS 1015"},
        {"macOS", "11.0", "macOS 1100"},    {"debian", "12", "debian 1200"},
        {"ubuntu", "22.04", "ubuntu 2204"}, {"linux", "6.1.0-13-amd64", "linux 0601"},
        {"fedora", "101", "fedora 10100"},  {"linux", "", "linux 0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatOsInfo(c.name, c.version), c.shown) << c.name << " " << c.version;

    EXPECT_TRUE(QRegularExpression("^\\S+ \\d{4,}$").match(describeOperatingSystem()).hasMatch())
        << describeOperatingSystem().toStdString();
}

namespace {

class CrashReportApp : public ::testing::Test {
protected:
    CrashReportApp() { storeSaveFolderPrefs(t); }

    testengine::TestEngineControl engine;
    TestPaths t{QString::fromStdString(engine.path())};
};

// Closes the main window once `done` holds, checked every 10 ms from the program's own loop, or
// after ten seconds, so a test ends on what it waits for rather than on a guess of how long it takes.
void closeWhen(App& app, std::function<bool()> done) {
    auto* check = new QTimer(&app); // owned by the application, which outlives the loop
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(check, &QTimer::timeout, &app, [&app, check, started, done = std::move(done)] {
        if (done() || started->elapsed() > 10000) {
            check->stop();
            app.mainWindow()->close();
        }
    });
    check->start(10);
}

} // namespace

TEST_F(CrashReportApp, TheDialogShowsItsTextsAndButtons) {
    App app(argc(), argv(), t.paths);
    DialogAnswerer answer("Continue");
    EXPECT_TRUE(app.Event_UnhandledException(crash::Failure{}));
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(answer.title, "Velmora SSTV has encountered a problem");
    EXPECT_EQ(answer.text,
              "Velmora SSTV has encountered a problem.  To help us find the problem, please send a "
              "crash report. You can also continue running the program without sending a crash "
              "report, or quit.");
    EXPECT_EQ(answer.buttons.size(), 3);
    EXPECT_TRUE(answer.buttons.contains("Send Report"));
    EXPECT_TRUE(answer.buttons.contains("Quit"));
    EXPECT_TRUE(answer.buttons.contains("Continue"));
    EXPECT_EQ(answer.defaultButton, "Send Report");
    EXPECT_EQ(answer.escapeButton, "Quit");
}

TEST_F(CrashReportApp, SendReportOpensTheMailWithTheReportAsItsBody) {
    App app(argc(), argv(), t.paths);
    UrlCatcher mail("mailto");
    DialogAnswerer answer("Send Report");
    crash::Failure failure;
    failure.message = "std::runtime_error: a & b?";
    failure.stack = {"frame one", "frame two"};
    EXPECT_TRUE(app.Event_UnhandledException(failure));

    ASSERT_EQ(mail.urls.size(), 1);
    const QUrl& url = mail.urls.front();
    EXPECT_EQ(url.path(), "support@velmora-sstv.example");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Velmora SSTV Crash Report");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded),
              crash::reportText("2.5.1", app.GetOSInfo(), failure));
}

TEST_F(CrashReportApp, AnExceptionInAnEventHandlerIsReportedAndContinueGoesOn) {
    App app(argc(), argv(), t.paths);
    DialogAnswerer answer("Continue");
    UrlCatcher mail("mailto");
    int ticksAfterFailure = 0;
    QTimer failing; // a timer wired as the program wires its controls' events
    failing.setSingleShot(true);
    ControlEvents::of(&failing).setAction([] { throw std::runtime_error("failure in a timer"); });
    failing.start(0);
    QTimer::singleShot(20, &app, [&] {
        ++ticksAfterFailure;
        app.mainWindow()->close();
    });
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(ticksAfterFailure, 1) << "the program went on after Continue";
    EXPECT_TRUE(mail.urls.isEmpty());
}

TEST_F(CrashReportApp, AnExceptionInAWorkerThreadIsReportedOnTheMainThread) {
    App app(argc(), argv(), t.paths);
    DialogAnswerer answer("Continue");
    QThread worker;
    QObject inWorker;
    inWorker.moveToThread(&worker);
    worker.start();
    // A handler of the program's that Qt calls on the worker's thread.
    QTimer::singleShot(0, &inWorker, [] {
        guard::run(QStringLiteral("in a worker"), [] { throw std::runtime_error("failure in a worker"); });
    });
    // The report crosses to the main thread whenever it can; on a busy machine that can be after any
    // fixed delay, so the window closes once the report was answered (or after ten seconds).
    closeWhen(app, [&] { return answer.shown > 0; });
    EXPECT_EQ(app.run(), 0);
    worker.quit();
    worker.wait();
    EXPECT_EQ(answer.shown, 1);
}

TEST_F(CrashReportApp, QuitEndsTheProgramWithExitCode0ThroughTheQuitStep) {
    App app(argc(), argv(), t.paths);
    DialogAnswerer answer("Quit");
    bool ranAfterQuit = false;
    QTimer failing;
    failing.setSingleShot(true);
    // The watch starts with the failure, not with the program: on a busy machine the opening alone
    // can outlast a fixed delay. Should Quit not end the loop, the watch ends it and says so.
    ControlEvents::of(&failing).setAction([&] {
        QTimer::singleShot(3000, &app, [&] {
            ranAfterQuit = true;
            app.mainWindow()->close();
        });
        throw std::logic_error("failure in a timer");
    });
    failing.start(0);
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(answer.shown, 1);
    EXPECT_FALSE(ranAfterQuit);
    EXPECT_EQ(engine.callNames().back(), "QuitSstvStuff");
    EXPECT_TRUE(QFileInfo::exists(t.paths.prefs.userConfig));
}

TEST_F(CrashReportApp, AFailureWhileTheReportIsOpenDoesNotStackAnotherReport) {
    App app(argc(), argv(), t.paths);
    DialogAnswerer answer("Continue");
    QTimer everyTick;
    everyTick.setInterval(1);
    ControlEvents::of(&everyTick).setAction([] { throw std::runtime_error("failure on every tick"); });
    everyTick.start();
    QElapsedTimer running;
    running.start();
    closeWhen(app, [&] {
        const bool enough = answer.shown > 0 && running.elapsed() >= 100;
        if (enough) {
            everyTick.stop();
        }
        return enough;
    });
    EXPECT_EQ(app.run(), 0);
    // Each report is answered at once, so several may show one after the
    // other, but never one inside another.
    EXPECT_GE(answer.shown, 1);
    EXPECT_EQ(answer.mostOpenAtOnce, 1);
}
