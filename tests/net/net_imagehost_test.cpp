// The image-host upload against a real HTTPS server on 127.0.0.1 with a certificate made for the
// test: the POST as the server saw it, an untrusted server, and every kind of reply as the Edit
// menu's upload turns it into a link on the clipboard and a link window, or the message.
#include "NetTestSupport.h"
#include "WebTestSupport.h"
#include "net/ImageHostReply.h"
#include "net/ImageHostUpload.h"
#include "net/WebDestinations.h"
#include "net/panel/ImageHostUploadControl.h"
#include "ui/windows/ImgurUploadResponseWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

using webtest::Reply;
using webtest::WebServer;

namespace {

// The identifier expected from a build that sets none. The endpoint of these tests sends it too,
// and the header check below spells it out again, so the two must change together.
constexpr char kClientId[] = "5c3e9d0b7a41f2e";
const QString kLink = QStringLiteral("https://i.host.test/Ab3dE.jpg");
// Has the shape that linkOfReply accepts: three names, data first, and a link inside it. The link
// must stay equal to kLink, which the tests compare against.
const QString kGoodReply = QStringLiteral(R"({"data":{"id":"Ab3dE","link":"https://i.host.test/Ab3dE.jpg"},)"
                                          R"("success":true,"status":200})");

// Finds windows by type among all top-level widgets, so a test needs no pointer to a window the
// program opened itself. Hidden ones are left out, which means that a closed window still waiting
// for deletion does not count.
template <class W> QList<W*> visibleWindows() {
    QList<W*> found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* w = qobject_cast<W*>(window); w != nullptr && w->isVisible()) {
            found << w;
        }
    }
    return found;
}

class ImageHostTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so windows that a test left open are closed
    // while the server and folder still exist.
    void TearDown() override { nettest::closeAllWindows(); }

    net::ImageHostEndpoint endpoint() const {
        net::ImageHostEndpoint e;
        e.host = server.host();
        e.clientId = kClientId;
        // The certificate is self-signed, so it serves as its own authority: naming it here is
        // what lets the connection to the test server pass verification.
        e.caFile = webtest::loopbackCertificate().certificateFile;
        e.timeout = std::chrono::seconds(20);
        return e;
    }
    // The link one upload of the file gives, waiting for its end.
    std::optional<QString> upload(const net::ImageHostEndpoint& where, const QFileInfo& file) {
        net::ImageHostUpload up(where);
        // Stays without a value until finished arrives. That keeps an upload that ended without a
        // link, which gives an empty string, apart from one that has not ended.
        std::optional<QString> link;
        QObject::connect(&up, &net::ImageHostUpload::finished, &up, [&](const QString& l) { link = l; });
        // When nothing was sent there is no result to wait for, so the helper records the failure
        // and returns at once.
        if (!up.UploadToImgur(file)) {
            ADD_FAILURE() << "nothing was sent";
            return std::nullopt;
        }
        EXPECT_TRUE(nettest::runUntil([&] { return link.has_value(); }));
        return link;
    }

    WebServer server{WebServer::Kind::Https};
    QTemporaryDir folder;
};

// The expected identifier follows the build: if the macro is empty the built-in one must be used,
// otherwise the macro's value. The test therefore holds for both kinds of build.
TEST(ImageHostDestination, TheProgramSendsItsOwnClientIdentifierUnlessTheBuildSetsOne) {
    const net::ImageHostEndpoint program = net::WebDestinations::forThisProgram().imageHost;
    EXPECT_EQ(program.clientId, QByteArray(STATION_BUILT_IMAGE_HOST_CLIENT_ID).isEmpty()
                                    ? QByteArray(kClientId)
                                    : QByteArray(STATION_BUILT_IMAGE_HOST_CLIENT_ID));
    EXPECT_EQ(program.host, QStringLiteral("api.imgur.com"));
}

// The 900000 bytes become 1200000 base64 characters, since every three bytes give four. The whole
// body is compared, so a transfer cut short or sent in the wrong order would show.
TEST_F(ImageHostTest, ThePostAsTheServerSawIt) {
    // Over a megabyte of base64, so libcurl first asks the server to continue.
    const QFileInfo file = nettest::writeRandomFile(folder.path(), "sstv_image.jpg", 900000);
    server.setReply({200, kGoodReply, "application/json"});

    EXPECT_EQ(upload(endpoint(), file), kLink);

    const std::vector<webtest::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const webtest::Request& post = requests.front();
    EXPECT_EQ(post.requestLine, "POST /3/image.json HTTP/1.1");
    // header() returns the value of every header with that name, so comparing with a list of one
    // also proves that the header was sent just once.
    EXPECT_EQ(post.header("Authorization"), QStringList{"Client-ID 5c3e9d0b7a41f2e"});
    EXPECT_EQ(post.header("Content-Type"), QStringList{"application/x-www-form-urlencoded"})
        << "libcurl's own default, nothing of the program's";
    EXPECT_FALSE(post.body.contains('\n'));
    EXPECT_FALSE(post.body.contains('\r'));
    EXPECT_EQ(post.body, nettest::fileContent(file).toBase64())
        << "the standard alphabet, padded, nothing around";
    // By default Qt skips characters that are not base64 while decoding. With this option they
    // make the decoding fail, so stray characters cannot go unnoticed.
    const auto decoded = QByteArray::fromBase64Encoding(post.body, QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, nettest::fileContent(file));
}

TEST_F(ImageHostTest, AServerTheProgramDoesNotTrustGetsNothingAndGivesNoLink) {
    const QFileInfo file = nettest::writeRandomFile(folder.path(), "sstv_image.jpg", 5000);
    server.setReply({200, kGoodReply, "application/json"});
    net::ImageHostEndpoint systemTrust = endpoint();
    systemTrust.caFile.clear(); // the system's authorities never signed the test's certificate
    // An empty string is expected, not a missing value, so the upload must have reported its end.
    // Certificate verification fails during the TLS handshake, before any HTTP request, and the
    // server therefore records none.
    EXPECT_EQ(upload(systemTrust, file), QString());
    EXPECT_TRUE(server.requests().empty());
}

// The names are counted and ordered as they stand in the text: a QJsonObject sorts its names and
// could not tell which came first. An escaped name counts as its decoded form, and a repeated name
// counts each time, so data, data, status is three names and gives the first link. A number is
// taken as text, 12 giving "12", but null or an object gives no link. Text after the closing
// brace, or a missing brace, spoils the whole reply.
TEST(ImageHostReply, OnlyThreeNamesWithDataFirstInTheRepliesOwnOrderGiveALink) {
    struct Case {
        const char* reply;
        const char* link;
    };
    const Case cases[] = {
        {R"({"data":{"link":"L"},"success":true,"status":200})", "L"},
        {R"(  {"data" : {"id":"x,}\"{","link":"L"} , "b":[1,{"c":"}"}], "a":"z"}  )", "L"},
        {R"({"\u0064ata":{"link":"L"},"success":true,"status":200})", "L"},
        {R"({"data":{"link":12},"success":true,"status":200})", "12"},
        {R"({"success":true,"data":{"link":"L"},"status":200})", ""},
        {R"({"image":{"link":"L"},"data":{"link":"L"},"status":200})", ""},
        {R"({"data":{"link":"L"},"success":true})", ""},
        {R"({"data":{"link":"L"},"success":true,"status":200,"x":1})", ""},
        {R"({"data":{"link":"L"},"data":{"link":"M"},"status":200})", "L"},
        {R"({"success":true,"data":{"link":"L"},"data":{"link":"M"}})", ""},
        {R"({"data":{"id":"x"},"success":true,"status":200})", ""},
        {R"({"data":"link","success":true,"status":200})", ""},
        {R"({"data":{"link":null},"success":true,"status":200})", ""},
        {R"({"data":{"link":{"url":"L"}},"success":true,"status":200})", ""},
        {R"([{"data":{"link":"L"}},1,2])", ""},
        {"{}", ""},
        {"", ""},
        {"   ", ""},
        {R"({"data":{"link":"L"},"success":true,"status":200)", ""},
        {R"({"data":{"link":"L"},"success":true,"status":200} trailing)", ""},
        {"<html><body>500 Internal Server Error</body></html>", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(net::linkOfReply(QByteArray(c.reply)), QString::fromUtf8(c.link)) << c.reply;
    }
}

// The save and the link window as the station provides them: the save writes the bytes it is given
// (or nothing), the link window is the real one.
class RecordingNeighbours final : public net::ImageHostNeighbours {
public:
    // The folder is handed back as the temporary folder, so the picture the control has saved
    // lands in the test's own directory.
    explicit RecordingNeighbours(QString folder) : folder_(std::move(folder)) {}

    QString temporaryFolder() const override { return folder_; }
    // The call is counted and its arguments are kept before the outcome is decided, so failed
    // saves are recorded too. Without a picture it returns false and leaves any file already at
    // that path untouched, which the test with the older picture relies on.
    bool SaveCurrentSstvImage(const QFileInfo& file, const QString& informationText) override {
        ++saves;
        savedTo = file;
        info = informationText;
        if (!picture) {
            return false;
        }
        QFile out(file.filePath());
        return out.open(QIODevice::WriteOnly) && out.write(*picture) == picture->size();
    }
    void showLinkWindow(const QString& link) override {
        // Read before the window is created, so a test can tell whether the link was already on
        // the clipboard at the time of the call.
        clipboardWhenShown = QGuiApplication::clipboard()->text();
        auto* window = new ImgurUploadResponseWindow;
        // Nobody keeps a pointer to this window and it has no parent, so closing it is what frees
        // it.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->showLink(link);
    }

    std::optional<QByteArray> picture = QByteArray(4000, 'j'); // none: the save writes nothing
    int saves = 0;
    QFileInfo savedTo;
    // Starts as a text no save should pass, so finding it empty later proves that the save was
    // called with an empty information text.
    QString info = "unset";
    QString clipboardWhenShown;

private:
    QString folder_;
};

class ImageHostCommandTest : public ImageHostTest {
protected:
    // Puts a known text on the clipboard before each test. The clipboard is shared by the whole
    // process, and a link left by an earlier test could otherwise hide a failure.
    void SetUp() override { QGuiApplication::clipboard()->setText(kOldClipboard); }

    // The Edit item, run until its upload has ended.
    void uploadCurrentPicture(ImageHostUploadControl& control) {
        // True means the item was handled, not that the upload succeeded; the outcome shows in the
        // clipboard, the windows and the messages.
        EXPECT_TRUE(control._EditUploadImageToImgur_Action());
        EXPECT_TRUE(nettest::runUntil([&] { return !control.uploading(); }));
        // Delivers what was still queued when the upload ended, so that windows and messages are
        // there when the test looks for them.
        QCoreApplication::processEvents();
    }
    // The texts of the messages open now; they are closed.
    QStringList takeMessages() {
        QStringList texts;
        for (QMessageBox* box : visibleWindows<QMessageBox>()) {
            texts << box->text();
            EXPECT_EQ(box->buttons().size(), 1);
            box->close();
        }
        // processEvents leaves deferred deletions waiting, so they are sent by hand here. Message
        // boxes that delete themselves on closing are then gone before the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return texts;
    }

    const QString kOldClipboard = QStringLiteral("what was on the clipboard");
    QWidget window;
    RecordingNeighbours neighbours{folder.path()};
};

// All cases share one server and one set of neighbours, but each sets its own reply, puts the old
// clipboard text back and makes a new control. A failing case must leave the clipboard as it was
// and show the one message, whatever went wrong.
TEST_F(ImageHostCommandTest, ALinkGoesToTheClipboardAndIntoANewWindowAndAnythingElseToTheMessage) {
    const QString good = kGoodReply;
    struct Case {
        const char* what;
        Reply reply;
        bool linked;
    };
    const Case cases[] = {
        {"three names, data first, a link", {200, good, "application/json"}, true},
        {"an empty object", {200, "{}"}, false},
        {"data second",
         {200, R"({"image":{"link":"https://i.host.test/x.jpg"},"data":{"link":"https://i.host.test/x.jpg"},)"
               R"("status":200})"},
         false},
        {"four names",
         {200, R"({"data":{"link":"https://i.host.test/x.jpg"},"success":true,"status":200,"x":0})"},
         false},
        {"no link", {200, R"({"data":{"id":"x"},"success":true,"status":200})"}, false},
        {"an empty body", {200, ""}, false},
        {"blanks", {200, "   "}, false},
        {"invalid JSON", {200, "{\"data\": {\"link\""}, false},
        {"an HTML error page",
         {500, "<html><body><h1>500 Internal Server Error</h1></body></html>", "text/html"},
         false},
        {"a cut-off reply", {200, good.left(40), "application/json", Reply::Mode::Cut}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.setReply(c.reply);
        QGuiApplication::clipboard()->setText(kOldClipboard);
        ImageHostUploadControl control(neighbours, endpoint(), window);
        uploadCurrentPicture(control);

        const QList<ImgurUploadResponseWindow*> windows = visibleWindows<ImgurUploadResponseWindow>();
        if (c.linked) {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), kLink);
            EXPECT_EQ(neighbours.clipboardWhenShown, kLink) << "on the clipboard before the window opens";
            // An assertion rather than an expectation, because front() on an empty list below
            // would be invalid.
            ASSERT_EQ(windows.size(), 1);
            EXPECT_EQ(windows.front()->TextField1->text(), kLink);
            EXPECT_TRUE(takeMessages().isEmpty());
            // Closes the link window, so that the check after the branches finds none and the next
            // case starts its count from zero.
            windows.front()->PushButton1->click();
        } else {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), kOldClipboard);
            EXPECT_TRUE(windows.isEmpty());
            EXPECT_EQ(takeMessages(), QStringList{"The image could not be uploaded"});
        }
        EXPECT_TRUE(visibleWindows<ImgurUploadResponseWindow>().isEmpty());
    }
    // The server's record grows over all ten cases, so ten requests mean that each case sent
    // exactly one and that no failed upload was tried again.
    EXPECT_EQ(server.requests().size(), std::size(cases));
    EXPECT_EQ(neighbours.savedTo.filePath(), QDir(folder.path()).filePath("sstv_image.jpg"));
    EXPECT_EQ(neighbours.info, QString()) << "no information strip";
}

// Both uploads go through the same control, one after the other. The second must not reuse or
// replace the first one's window, and a click on OK in one must leave the other open.
TEST_F(ImageHostCommandTest, TwoUploadsOpenTwoWindowsAndOKClosesOnlyItsOwn) {
    server.setReply({200, kGoodReply, "application/json"});
    ImageHostUploadControl control(neighbours, endpoint(), window);
    uploadCurrentPicture(control);
    uploadCurrentPicture(control);
    QList<ImgurUploadResponseWindow*> windows = visibleWindows<ImgurUploadResponseWindow>();
    ASSERT_EQ(windows.size(), 2);
    windows.front()->PushButton1->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(visibleWindows<ImgurUploadResponseWindow>(), QList<ImgurUploadResponseWindow*>{windows.back()});
}

// The limit lies between nine and ten bytes: nine are held back and ten are sent. Since every row
// ends in the same message, the count of requests is what tells a held-back picture from one that
// was sent and got no link.
TEST_F(ImageHostCommandTest, WhatWasNotWrittenNowOrIsTooShortIsNeverSent) {
    struct Case {
        const char* what;
        std::optional<QByteArray> picture;
        QByteArray clientId;
        size_t requests;
    };
    const Case cases[] = {
        {"the save wrote nothing", std::nullopt, kClientId, 0},
        {"nine bytes", QByteArray(9, 'j'), kClientId, 0},
        {"no client identifier built in", QByteArray(4000, 'j'), QByteArray(), 0},
        {"ten bytes", QByteArray(10, 'j'), kClientId, 1},
    };
    server.setReply({200, "{}"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An older picture of the same name waits in the folder.
        QFile older(QDir(folder.path()).filePath("sstv_image.jpg"));
        // The older file is 5000 bytes, long enough to be sent. If the control went by the file
        // alone and not by the result of the save, the first row would send this outdated picture.
        ASSERT_TRUE(older.open(QIODevice::WriteOnly) && older.write(QByteArray(5000, 'o')) == 5000);
        older.close();
        neighbours.picture = c.picture;
        net::ImageHostEndpoint where = endpoint();
        where.clientId = c.clientId;
        ImageHostUploadControl control(neighbours, where, window);
        // The server keeps its record across the rows, so each row is judged by how many requests
        // it adds.
        const size_t before = server.requests().size();
        uploadCurrentPicture(control);
        EXPECT_EQ(server.requests().size() - before, c.requests);
        if (c.requests > 0) {
            // The body must be the ten new bytes, which also shows that the older picture was
            // really replaced before sending.
            EXPECT_EQ(server.requests().back().body, c.picture->toBase64());
        }
        EXPECT_EQ(takeMessages(), QStringList{"The image could not be uploaded"});
        EXPECT_EQ(QGuiApplication::clipboard()->text(), kOldClipboard);
    }
}

// The server takes the request and gives no answer, so the two-second time-out is what ends the
// upload. In the meantime the item is chosen again, which must neither save a second picture nor
// send a second request.
TEST_F(ImageHostCommandTest, ASilentServerEndsInTheMessageAndTheItemWaitsForTheRunningUpload) {
    server.setReply({200, "", "text/plain", Reply::Mode::Silent});
    net::ImageHostEndpoint where = endpoint();
    where.timeout = std::chrono::seconds(2);
    ImageHostUploadControl control(neighbours, where, window);
    EXPECT_TRUE(control._EditUploadImageToImgur_Action());
    EXPECT_TRUE(control.uploading());
    EXPECT_TRUE(control._EditUploadImageToImgur_Action()) << "handled, by doing nothing";
    EXPECT_EQ(neighbours.saves, 1) << "the running upload's file is not rewritten";
    ASSERT_TRUE(nettest::runUntil([&] { return !control.uploading(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(takeMessages(), QStringList{"The image could not be uploaded"});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kOldClipboard);
}

// The five-minute time-out is far above the one-minute limit checked below, so the test cannot
// pass by the transfer simply timing out.
TEST_F(ImageHostCommandTest, ClosingDuringAnUploadEndsItWithoutWaitingForTheTimeOut) {
    server.setReply({200, "", "text/plain", Reply::Mode::Silent});
    net::ImageHostEndpoint where = endpoint();
    where.timeout = std::chrono::minutes(5);
    QElapsedTimer clock;
    {
        ImageHostUploadControl control(neighbours, where, window);
        control._EditUploadImageToImgur_Action();
        // Waits until the server has recorded the request, so the control is destroyed while a
        // transfer is truly under way and not before it began.
        ASSERT_TRUE(nettest::runUntil([&] { return server.requests().size() == 1; }));
        // Started as the last step inside the block, so the time measured is mainly that of the
        // control's destructor.
        clock.start();
    }
    EXPECT_LT(clock.elapsed(), 60000) << "the transfer was stopped, not waited out";
    // Gives a report still queued by the stopped upload the chance to appear, so that finding no
    // message afterwards means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(takeMessages().isEmpty()) << "nothing is reported for a window that went";
}

} // namespace
