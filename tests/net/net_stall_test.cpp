// A server that accepts and never answers: its upload runs on without holding up the others, and
// destroying the uploads stops it and joins its thread.
#include "NetTestSupport.h"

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
