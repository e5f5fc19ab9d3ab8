// The call-sign lookup window: the page its "Lookup" opens (Return presses it), and that it closes
// each time, so the next opening shows an empty field. A recorder stands in for the web browser.
#include "UrlRecorder.h"
#include "app/App.h"
#include "net/CallsignLookup.h"
#include "net/WebDestinations.h"
#include "ui/windows/CallsignLookupWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Drives the window from typed text to recorded address, once as the application hands it out with
// the built-in host, and once built directly with a host of the test's own. The recorder has to
// exist before the lookup is triggered. Key press and click are delivered synchronously, so the
// recorded address can be checked on the next line.
void pressReturn(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(target, &press);
}

TEST(CallsignLookup, LookupOpensTheCallsignsOwnPageAndClosesTheWindow) {
    const QString page = QStringLiteral("https://") +
                         QString::fromLatin1(net::WebDestinations::kCallsignLookupHost) +
                         QStringLiteral("/call/");
    struct Case {
        QString typed;
        QString address; // after ".../call/"
    };
    // Text goes in untrimmed and with its case kept, as one percent-encoded path segment: a typed
    // slash becomes %2F, so "../admin" cannot climb out of /call/, and U+00C4 becomes its UTF-8
    // bytes, %C3%84.
    const Case cases[] = {
        {"K1ABC", "K1ABC"},
        {"k1abc ", "k1abc%20"},
        {" DL1ABC/P", "%20DL1ABC%2FP"},
        {"A/B?C#D", "A%2FB%3FC%23D"},
        {"50%", "50%25"},
        {"../admin", "..%2Fadmin"},
        {"DL1\u00C4BC", "DL1%C3%84BC"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // A new recorder for each row, so the count of one covers that row alone.
        webtest::UrlRecorder browser;
        QPointer<CallsignLookupWindow> window = App::instance()->callsignLookupWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->TextField1->text().isEmpty()) << "a new opening starts empty";
        window->TextField1->setText(c.typed);
        pressReturn(window->TextField1);

        ASSERT_EQ(browser.opened.size(), 1) << c.typed.toStdString();
        EXPECT_EQ(browser.opened.front().toString(QUrl::FullyEncoded), page + c.address)
            << c.typed.toStdString();
        EXPECT_EQ(browser.opened.front().path(QUrl::FullyEncoded), "/call/" + c.address)
            << "one segment under /call/, nothing added: " << c.typed.toStdString();
        EXPECT_TRUE(browser.opened.front().query().isEmpty());
        EXPECT_TRUE(browser.opened.front().fragment().isEmpty());
        // The guarded pointer allows for a window already deleted as well as one merely hidden.
        EXPECT_TRUE(window.isNull() || !window->isVisible()) << "the window closes";
        // No event loop runs between rows, so pending deletions are carried out here, before the
        // next opening.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(CallsignLookup, TheServiceHostIsTheWindowsOwn) {
    webtest::UrlRecorder browser;
    auto* window = new CallsignLookupWindow(QStringLiteral("lookup.test"));
    // Closing deletes through a deferred event, so the pointer is still valid for the visibility
    // check below.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->TextField1->setText(QStringLiteral("W1AW"));
    window->PushButton1->click();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.front(), QUrl(QStringLiteral("https://lookup.test/call/W1AW")));
    EXPECT_FALSE(window->isVisible());
}

} // namespace
