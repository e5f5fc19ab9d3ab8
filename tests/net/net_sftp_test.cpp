// Uploads to a real SFTP server on 127.0.0.1, with the server's host key trusted on first use.
#include "NetTestSupport.h"
#include "net/KnownHosts.h"
#include "support/LogCapture.h"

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
        NetSettings settings = uploadSettings(1, address, true);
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
    test_support::LogCapture log;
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
    // No key changed so far: the log says nothing of one.
    const auto keyLines = [] {
        return test_support::LogCapture::lines().filter(QStringLiteral("differs from the key remembered"));
    };
    EXPECT_TRUE(keyLines().isEmpty());

    // A server on the same host with a new key: refused before the password is sent, with libcurl's
    // code on the status line and in the log what it means and which file to edit.
    TestServer changed(TestServer::Kind::Sftp);
    EXPECT_EQ(upload(changed.address(), saved).last(), "FTP Status: 60");
    EXPECT_TRUE(changed.files().isEmpty());
    ASSERT_EQ(keyLines().size(), 1);
    EXPECT_EQ(keyLines().first(),
              QStringLiteral("velmora.diagnostic: The upload to the SFTP server 127.0.0.1 was refused: the server's "
                             "key differs from the key remembered for it in ") +
                  knownHosts() +
                  QStringLiteral(". Someone may be posing as the server. If its key was changed on purpose, delete "
                                 "the line for 127.0.0.1 from ") +
                  knownHosts() + QStringLiteral("; the next upload then remembers the new key."));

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
