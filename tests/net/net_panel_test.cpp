// The upload group on the main window's Setup page: its fields write the settings, the mode enables
// the fields it needs, a saved picture goes up through the save's port while the status line shows
// the transfer and then its code, and closing the window ends an upload that a server holds.
#include "NetTestSupport.h"
#include "app/App.h"
#include "app/Station.h"
#include "images/gallery/ImageFiles.h"
#include "images/ReceivedImageView.h"
#include "net/panel/NetPanel.h"
#include "receive/panel/ReceivePanel.h"
#include "testengine/TestEngineControl.h"
#include "ui/Window1.h"
#include "widgets/ControlValue.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>

using namespace nettest;

namespace {

App& app() {
    return *App::instance();
}

class UploadPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        closeAllWindows();
        app().settings() = AppSettings{};
        app().settings().images.prefsSaveDirectory = saveFolder.path();
        engine.reset();
        engine.addMode(60, 256, 428.22, 320, "Scottie 1");
    }
    void TearDown() override { closeAllWindows(); }

    Window1& open() {
        window = app().window1();
        if (window == nullptr) {
            throw std::logic_error("no main window");
        }
        QCoreApplication::processEvents();
        return *window;
    }
    // A picture to save: the receive bitmap in the test engine's one mode.
    void prepareSave() {
        QImage bitmap(1024, 768, QImage::Format_RGB32);
        bitmap.fill(qRgb(40, 90, 160));
        app().receiveBitmap().store(bitmap);
        window->station().receivePanel().state().sstvStatus->sstvModeIndex = 0;
        ControlValue::setRow(window->SstvModePopupMenu, 0);
    }
    void typeAccount(const QString& address) {
        ControlValue::setText(window->TextFieldFtpUsername, kUser);
        ControlValue::setText(window->TextFieldFtpPassword, kPassword);
        ControlValue::setText(window->TextFieldFtpUrl, address);
    }
    QStringList savedFiles() const { return QDir(saveFolder.path()).entryList(QDir::Files, QDir::Name); }
    net::FtpUploads& uploads() { return window->station().netPanel().uploads(); }

    testengine::TestEngineControl engine;
    QTemporaryDir saveFolder;
    Window1* window = nullptr;
};

struct Enabled {
    bool account; // user name, password, address, SFTP box, status line
    bool count;   // the number of rotating names
};

Enabled enabledStates(const Window1& w) {
    const bool account = w.TextFieldFtpUsername->isEnabled();
    EXPECT_EQ(w.TextFieldFtpPassword->isEnabled(), account);
    EXPECT_EQ(w.TextFieldFtpUrl->isEnabled(), account);
    EXPECT_EQ(w.CheckBoxSFTP->isEnabled(), account);
    EXPECT_EQ(w.LabelFtpStatus->isEnabled(), account);
    return {account, w.TextFieldFtpUploadN->isEnabled()};
}

TEST_F(UploadPanelTest, TheModeEnablesWhatItNeedsAndIsStored) {
    Window1& w = open();
    const Enabled expected[] = {{false, false}, {true, false}, {true, true}, {true, true}, {true, false}};
    for (const int row : {1, 2, 3, 4, 0, 3, 1}) {
        ControlValue::setRow(w.PopupMenuFtpUpload, row);
        EXPECT_EQ(app().settings().net.prefsFtpMode, row);
        const Enabled shown = enabledStates(w);
        EXPECT_EQ(shown.account, expected[row].account) << "row " << row;
        EXPECT_EQ(shown.count, expected[row].count) << "row " << row;
    }
    // The mode menu and the captions are never disabled.
    EXPECT_TRUE(w.PopupMenuFtpUpload->isEnabled());
    EXPECT_TRUE(w.Label42->isEnabled());
}

TEST_F(UploadPanelTest, TheOpeningAppliesTheStoredModesEnablingOffIncluded) {
    struct Case {
        qint64 storedMode;
        Enabled expected;
    };
    for (const Case c : {Case{0, {false, false}}, Case{4, {true, false}}, Case{2, {true, true}}}) {
        closeAllWindows();
        app().settings().net.prefsFtpMode = c.storedMode;
        app().settings().net.prefsFtpUsername = "op";
        Window1& w = open();
        EXPECT_EQ(w.PopupMenuFtpUpload->currentIndex(), c.storedMode);
        EXPECT_EQ(w.TextFieldFtpUsername->text(), "op");
        const Enabled shown = enabledStates(w);
        EXPECT_EQ(shown.account, c.expected.account) << "stored mode " << c.storedMode;
        EXPECT_EQ(shown.count, c.expected.count) << "stored mode " << c.storedMode;
        EXPECT_EQ(w.LabelFtpStatus->text(), "-");
    }
}

TEST_F(UploadPanelTest, TheFieldsStoreWhatIsTyped) {
    Window1& w = open();
    const std::pair<const char*, qint64> counts[] = {{"12", 12}, {"3.9", 3}, {"-2", -2}, {"", 0}, {"six", 0}};
    for (const auto& [text, value] : counts) {
        ControlValue::setText(w.TextFieldFtpUploadN, "99");
        ControlValue::setText(w.TextFieldFtpUploadN, text);
        EXPECT_EQ(app().settings().net.prefsFtpN, value) << text;
    }
    ControlValue::setText(w.TextFieldFtpUsername, " op ");
    ControlValue::setText(w.TextFieldFtpPassword, "p w#");
    ControlValue::setText(w.TextFieldFtpUrl, "ftp://host/folder");
    EXPECT_EQ(app().settings().net.prefsFtpUsername, " op ");
    EXPECT_EQ(app().settings().net.prefsFtpPassword, "p w#");
    EXPECT_EQ(app().settings().net.prefsFtpUrl, "ftp://host/folder");
    for (const bool on : {true, false}) {
        ControlValue::setChecked(w.CheckBoxSFTP, on);
        EXPECT_EQ(app().settings().net.prefsftpSftp, on);
    }
}

TEST_F(UploadPanelTest, ASavedPictureGoesUpAndTheStatusLineReportsIt) {
    TestServer server(TestServer::Kind::Ftp);
    Window1& w = open();
    w.Timer1->stop(); // the test sets the mode itself
    prepareSave();
    ControlValue::setRow(w.PopupMenuFtpUpload, 3);
    typeAccount(server.address());

    ControlValue::push(w.SaveImagePushButton);
    ASSERT_EQ(savedFiles().size(), 1);
    // The latest-name upload starts second, so the line shows its URL right after the save.
    EXPECT_EQ(w.LabelFtpStatus->text(), "ftp://" + server.address() + "latest.jpg");
    ASSERT_TRUE(runUntil([&] { return uploads().uploads().empty(); }));
    EXPECT_EQ(w.LabelFtpStatus->text(), "FTP Status: 0");
    const QByteArray saved = fileContent(QFileInfo(QDir(saveFolder.path()).filePath(savedFiles().value(0))));
    EXPECT_EQ(server.fileContent("image1.jpg"), saved);
    EXPECT_EQ(server.fileContent("latest.jpg"), saved);
    EXPECT_EQ(app().settings().net.prefsFtpLastN, 1);

    // The SFTP box and the address change the next save's upload (here to a port nobody serves).
    const QString closed = closedAddress();
    ControlValue::setChecked(w.CheckBoxSFTP, true);
    ControlValue::setText(w.TextFieldFtpUrl, closed);
    ControlValue::setRow(w.PopupMenuFtpUpload, 1);
    ControlValue::push(w.SaveImagePushButton);
    EXPECT_EQ(w.LabelFtpStatus->text(), "sftp://" + closed + "latest.jpg");
    ASSERT_TRUE(runUntil([&] { return uploads().uploads().empty(); }));
    EXPECT_EQ(w.LabelFtpStatus->text(), "FTP Status: 7");
}

TEST_F(UploadPanelTest, AStalledUploadHoldsUpNeitherTheTimersNorLaterUploadsAndEndsWithTheWindow) {
    TestServer server(TestServer::Kind::Ftp);
    StallingListener stalling;
    Window1& w = open();
    w.Timer1->stop();
    prepareSave();
    ControlValue::setRow(w.PopupMenuFtpUpload, 4);
    typeAccount(stalling.address());
    ControlValue::push(w.SaveImagePushButton);
    ASSERT_EQ(savedFiles().size(), 1);
    EXPECT_EQ(w.LabelFtpStatus->text(), "ftp://" + stalling.address() + savedFiles().value(0));
    ASSERT_EQ(uploads().uploads().size(), 1u);
    const QPointer<QThread> stalled = uploads().uploads()[0].get();

    int polls = 0;
    int collects = 0;
    QObject::connect(w.Timer1, &QTimer::timeout, [&] { ++polls; });
    QObject::connect(w.TimerFtp, &QTimer::timeout, [&] { ++collects; });
    w.Timer1->start();
    ControlValue::setText(w.TextFieldFtpUrl, server.address());
    ControlValue::push(w.SaveImagePushButton);
    ASSERT_TRUE(runUntil([&] { return w.LabelFtpStatus->text() == "FTP Status: 0"; }));
    ASSERT_TRUE(runUntil([&] { return polls >= 3 && collects >= 8; }));
    EXPECT_EQ(server.files().size(), 1);
    ASSERT_EQ(uploads().uploads().size(), 1u);
    EXPECT_FALSE(uploads().uploads()[0]->transferEnded());

    // Closing the window stops the transfer and waits for its thread before the list goes.
    w.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(stalled.isNull());
}

TEST_F(UploadPanelTest, TheVersionCheckBoxShowsTheSwitchInvertedAndStoresItForTheNextLaunch) {
    for (const bool stored : {false, true}) {
        closeAllWindows();
        app().settings().net.noUpdateCheck = stored;
        Window1& w = open();
        EXPECT_EQ(w.CheckBoxLatestVersionCheck->isChecked(), !stored);
        EXPECT_EQ(app().settings().net.noUpdateCheck, stored) << "the opening keeps the switch";
    }
    Window1& w = open();
    ControlValue::setChecked(w.CheckBoxLatestVersionCheck, false);
    EXPECT_TRUE(app().settings().net.noUpdateCheck);
    ControlValue::setChecked(w.CheckBoxLatestVersionCheck, true);
    EXPECT_FALSE(app().settings().net.noUpdateCheck) << "off and on again: the check runs at the next launch";
}

// The test application has no image-host client identifier, so nothing goes to the image host; the
// temporary picture is saved all the same, and an upload mode sends it to the FTP server under its
// own name.
TEST_F(UploadPanelTest, TheImageHostItemSavesTheTemporaryPictureWhichAlsoGoesToTheFtpServer) {
    TestServer server(TestServer::Kind::Ftp);
    Window1& w = open();
    w.Timer1->stop();
    prepareSave();
    ControlValue::setRow(w.PopupMenuFtpUpload, 4);
    typeAccount(server.address());
    const QString temporary = QDir(images::privateDragFolder()).filePath("sstv_image.jpg");
    QFile::remove(temporary);

    const auto messages = [&w] {
        QStringList texts;
        for (QMessageBox* box : w.findChildren<QMessageBox*>()) {
            if (box->isVisible()) {
                texts << box->text();
                box->close();
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return texts;
    };

    // The Edit item as the station binds it.
    const MenuHandlers handlers = w.station().netPanel().menuHandlers();
    const auto upload = std::find_if(handlers.begin(), handlers.end(), [](const MenuHandler& h) {
        return h.item == QLatin1String("EditUploadImageToImgur");
    });
    ASSERT_NE(upload, handlers.end());

    EXPECT_TRUE(upload->run(0));
    EXPECT_EQ(messages(), QStringList{"The image could not be uploaded"});
    ASSERT_TRUE(QFileInfo::exists(temporary));
    EXPECT_EQ(QImage(temporary).size(), QSize(320, 256)) << "the mode's picture, no information strip";
    ASSERT_TRUE(runUntil([&] { return uploads().uploads().empty(); }));
    EXPECT_EQ(server.files(), QStringList{"sstv_image.jpg"});
    EXPECT_EQ(server.fileContent("sstv_image.jpg"), fileContent(QFileInfo(temporary)));
    EXPECT_TRUE(savedFiles().isEmpty()) << "nothing lands in the save folder";

    // A mode outside the list gives no picture: the message, and no upload of the older file.
    window->station().receivePanel().state().sstvStatus->sstvModeIndex = 99;
    EXPECT_TRUE(upload->run(0));
    EXPECT_EQ(messages(), QStringList{"The image could not be uploaded"});
    EXPECT_TRUE(uploads().uploads().empty());
}

} // namespace
