// Uploads to a real SFTP server on 127.0.0.1, with the server's host key trusted on first use.
#include "NetTestSupport.h"
#include "net/KnownHosts.h"

using namespace nettest;

namespace {

class SftpUpload : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QTemporaryDir config;
    // Each test its own file: libcurl records a host without its port, so servers of different
    // tests on 127.0.0.1 would otherwise meet each other's keys.
    QString knownHosts() const { return config.filePath("sstv/known_hosts"); }

    // One upload of the file in mode 1; the status line's texts.
    QStringList upload(const QString& address, const QFileInfo& saved, const QString& password = kPassword) {
        AppSettings settings = uploadSettings(1, address, true);
        settings.prefsFtpPassword = password;
        net::FtpUploads uploads(settings, knownHosts());
        StatusLine status(uploads);
        uploads.DoFtpUpload(saved);
        EXPECT_TRUE(collectAll(uploads));
        return status.texts;
    }
};

TEST_F(SftpUpload, FirstUseRecordsTheKeyWhichLaterUploadsMustMatch) {
    const QFileInfo saved = writeRandomFile(folder.path(), "a.jpg");
    StandardErrorCapture capture;
    {
        TestServer server(TestServer::Kind::Sftp);
        EXPECT_EQ(upload(server.address(), saved),
                  QStringList({"sftp://" + server.address() + "latest.jpg", "FTP Status: 0"}));
        EXPECT_EQ(server.fileContent("latest.jpg"), fileContent(saved));

        const QFileInfo recorded(knownHosts());
        ASSERT_TRUE(recorded.exists());
        EXPECT_GT(recorded.size(), 0);
        EXPECT_EQ(recorded.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther),
                  QFileDevice::Permissions());

        // The same server again: its key is the one remembered.
        EXPECT_EQ(upload(server.address(), saved).last(), "FTP Status: 0");
        EXPECT_EQ(upload(server.address(), saved, "wrong").last(), "FTP Status: 67");
    }
    // A server on the same host with a new key: refused before the password is sent.
    TestServer changed(TestServer::Kind::Sftp);
    EXPECT_EQ(upload(changed.address(), saved).last(), "FTP Status: 60");
    EXPECT_TRUE(changed.files().isEmpty());

    const QByteArray written = capture.finish();
    EXPECT_FALSE(written.contains(kPassword)) << written.constData();
}

TEST(KnownHostsFile, MadeOwnerOnlyWithItsFolderAndLeftAloneWhenPresent) {
    QTemporaryDir config;
    const QString path = config.filePath("a/b/known_hosts");
    ASSERT_TRUE(net::prepareKnownHostsFile(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser |
                                           QFileDevice::ReadOwner | QFileDevice::WriteOwner),
              QFileDevice::Permissions());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("127.0.0.1 ssh-ed25519 AAAA\n");
    file.close();
    ASSERT_TRUE(net::prepareKnownHostsFile(path));
    EXPECT_EQ(QFileInfo(path).size(), 27);

    EXPECT_FALSE(net::prepareKnownHostsFile(QString()));
}

} // namespace
