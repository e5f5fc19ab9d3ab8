// A server that accepts and never answers: its upload runs on without holding up the others, and
// destroying the uploads stops it and joins its thread.
#include "NetTestSupport.h"
#include "support/LogCapture.h"

#include <QDir>

using namespace nettest;

namespace {

qsizetype threadsOfThisProcess() {
    return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// QThread::wait returns once the thread's work has finished, a moment before the system thread
// itself is gone: on a busy machine /proc still lists it briefly. A thread that was never stopped
// stays, so the count is given a few seconds to come down.
qsizetype threadsOnceExitsSettle(qsizetype expected) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    qsizetype count = threadsOfThisProcess();
    while (count != expected && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        count = threadsOfThisProcess();
    }
    return count;
}

TEST(StalledUpload, OthersFinishAndDestroyingStopsIt) {
    TestServer server(TestServer::Kind::Ftp);
    StallingListener stalling;
    QTemporaryDir folder;
    QTemporaryDir config;
    const QFileInfo saved = writeRandomFile(folder.path(), "a.jpg", 1000);
    const qsizetype threadsBefore = threadsOfThisProcess();

    {
        NetSettings settings = uploadSettings(1, stalling.address());
        net::FtpUploads uploads(settings, config.filePath("known_hosts"));
        StatusLine status(uploads);

        uploads.DoFtpUpload(saved);
        EXPECT_EQ(status.last(), "ftp://" + stalling.address() + "latest.jpg");

        settings.prefsFtpUrl = server.address();
        uploads.DoFtpUpload(saved);
        // The later upload is collected while the stalled one stays listed.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (uploads.uploads().size() > 1 && std::chrono::steady_clock::now() < end) {
            uploads.collectFinished();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(status.last(), "FTP Status: 0");
        ASSERT_EQ(uploads.uploads().size(), 1u);
        EXPECT_FALSE(uploads.uploads()[0]->transferEnded());
        EXPECT_EQ(server.fileContent("latest.jpg"), fileContent(saved));
    }
    EXPECT_EQ(threadsOnceExitsSettle(threadsBefore), threadsBefore);
}

} // namespace

namespace {

// A server that accepts and never says a word is given up, with libcurl's time-out code: for FTP
// the connection limit covers the wait for the server's greeting, the stall limit the rest. Here
// both are a second, the station's 20 and 30.
TEST(StalledUpload, IsGivenUpAfterItsLimits) {
    StallingListener stalling;
    QTemporaryDir folder;
    const QFileInfo saved = writeRandomFile(folder.path(), "a.jpg", 1000);
    QFile stream(saved.filePath());
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    net::UploadRequest request{"ftp://" + stalling.address() + "a.jpg", kUser, kPassword, stream.size(), {}};
    request.connectSeconds = 1;
    request.stallSeconds = 1;
    net::UploadCURL transfer(stream, request);
    EXPECT_EQ(transfer.perform(), 28);
    EXPECT_EQ(net::uploadResultInWords(28), "Timeout was reached");
}

// Each failed upload is logged with its status in plain words beside the number.
TEST(FailedUpload, IsLoggedWithItsStatusInPlainWords) {
    QTemporaryDir folder;
    QTemporaryDir config;
    const QFileInfo saved = writeRandomFile(folder.path(), "a.jpg", 1000);
    const QString closed = closedAddress();
    NetSettings settings = uploadSettings(1, closed);
    test_support::LogCapture log;
    {
        net::FtpUploads uploads(settings, config.filePath("known_hosts"));
        StatusLine status(uploads);
        uploads.DoFtpUpload(saved);
        ASSERT_TRUE(collectAll(uploads));
        EXPECT_EQ(status.last(), "FTP Status: 7");
    }
    EXPECT_EQ(test_support::LogCapture::lines().filter(QStringLiteral("failed")),
              QStringList{"velmora.diagnostic: The upload to ftp://" + closed +
                          "latest.jpg failed: FTP Status: 7 (Couldn't connect to server)."});
}

} // namespace
