// Uploads to a real SFTP server on 127.0.0.1, with the server's host key trusted on first use.
#include "NetTestSupport.h"
#include "net/KnownHosts.h"
#include "support/LogCapture.h"
#include "support/PermissionBitsHold.h"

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

// The file of remembered keys in a state where it cannot be both read and written. Each row makes
// that state at the path and says whether it holds. The rows are made and tried with the
// permission bits holding (PermissionBitsHold), so a superuser meets them as the station's users do.
struct UnusableKnownHosts {
    const char* name;
    bool (*make)(const QString& path);
};

bool makeUnreadable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("127.0.0.1 ssh-ed25519 AAAA\n") < 0) {
        return false;
    }
    file.close();
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    return !QFile(path).open(QIODevice::ReadOnly);
}

bool makeFolder(const QString& path) {
    return QDir().mkpath(path);
}

bool makeReadOnly(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    return !QFile(path).open(QIODevice::Append);
}

TEST_F(SftpUpload, RefusedBeforeLoggingInWhenTheRememberedKeysCannotBeReadAndWritten) {
    const QFileInfo saved = writeRandomFile(folder.path(), "a.jpg");
    const UnusableKnownHosts rows[] = {
        {"unreadable", &makeUnreadable},
        {"a folder in its place", &makeFolder},
        {"read-only", &makeReadOnly},
    };
    for (const UnusableKnownHosts& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir rowConfig;
        const QString path = rowConfig.filePath("known_hosts");
        {
            const test_support::PermissionBitsHold bitsHold;
            ASSERT_TRUE(row.make(path));
            test_support::LogCapture log;
            TestServer server(TestServer::Kind::Sftp);
            NetSettings settings = uploadSettings(1, server.address(), true);
            QStringList texts;
            {
                net::FtpUploads uploads(settings, path);
                StatusLine status(uploads);
                uploads.DoFtpUpload(saved);
                EXPECT_TRUE(collectAll(uploads));
                texts = status.texts;
            }
            EXPECT_EQ(texts, QStringList({"sftp://" + server.address() + "latest.jpg", "FTP Status: 60"}));
            EXPECT_TRUE(server.files().isEmpty());
            // Not even a connection: the password never leaves the program.
            EXPECT_FALSE(server.log().contains("connection")) << server.log().constData();
            EXPECT_FALSE(server.log().contains("password")) << server.log().constData();
            const QStringList lines =
                test_support::LogCapture::lines().filter(QStringLiteral("cannot be read and written"));
            ASSERT_EQ(lines.size(), 1);
            EXPECT_EQ(lines.first(),
                      QStringLiteral("velmora.diagnostic: The upload to the SFTP server 127.0.0.1 was refused before "
                                     "logging in: the file of remembered server keys ") +
                          path +
                          QStringLiteral(" cannot be read and written, or its disk has no room for a new key, so the "
                                         "server's key cannot be checked. Make ") +
                          path +
                          QStringLiteral(" a file that you can read and write, free some room on its disk, or remove "
                                         "it so that it is made again."));
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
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
