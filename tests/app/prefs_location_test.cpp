// Where the preferences file is read and written, and how it is written.
#include "PrefsTestSupport.h"
#include "app/PrefsNotice.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace prefs;
using namespace prefs_test;

namespace {

// Gives the permission bits of the file, or -1 when ::stat fails. No mode is negative, so a
// missing file cannot pass a comparison with 0600.
int modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type that st_mode also carries: a regular file's 0100600 becomes
    // 0600.
    return static_cast<int>(info.st_mode & 07777);
}

// Each test gets a fresh temporary folder with no preferences file at either path, so whatever is
// found there later came from the test itself.
class PrefsLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // Only the program's folder is made here. The folder for the user copy stays missing, so
        // the first write to it has to create config/velmora-sstv as well.
        ASSERT_TRUE(QDir(root.path()).mkpath("bin"));
        location.besideProgram = root.filePath("bin/Orvik SSTV Prefs");
        location.userConfig = root.filePath("config/velmora-sstv/Orvik SSTV Prefs");
    }

    QTemporaryDir root;
    PrefsLocation location;
};

} // namespace

TEST_F(PrefsLocationTest, WithoutAnyFileTheDefaultsApplyAndWritingCreatesTheUserCopy) {
    // Every field starts changed, so the settings can only equal the defaults afterwards if the
    // read resets them even without a file.
    AppSettings read = everyFieldChanged();
    const PrefsReadResult result = readPrefsFile(location, read);
    EXPECT_EQ(result.outcome, PrefsReadResult::Outcome::NoFile);
    EXPECT_EQ(read, AppSettings{});

    writePrefsFile(location, everyFieldChanged());
    EXPECT_FALSE(QFileInfo::exists(location.besideProgram)) << "the bare name is never created";
    ASSERT_TRUE(QFileInfo::exists(location.userConfig));
    EXPECT_EQ(readAll(location.userConfig), encodePrefs(everyFieldChanged()));

    AppSettings again;
    EXPECT_EQ(readPrefsFile(location, again).outcome, PrefsReadResult::Outcome::Complete);
    EXPECT_EQ(again, everyFieldChanged());
}

TEST_F(PrefsLocationTest, AFileBesideTheProgramIsReadAndRewrittenThereAndTheUserCopyIgnored) {
    AppSettings inUserCopy;
    inUserCopy.transmit.prefsCallSign = "USER";
    // This has to come before a file exists beside the program: with none there, the write goes to
    // the user copy.
    writePrefsFile(location, inUserCopy);
    const QByteArray userCopy = readAll(location.userConfig);

    AppSettings beside;
    beside.transmit.prefsCallSign = "BESIDE";
    // Stored directly, because writePrefsFile does not create a file at this path, only rewrites
    // one that is there.
    ASSERT_TRUE(writeAll(location.besideProgram, encodePrefs(beside)));

    AppSettings read;
    const PrefsReadResult result = readPrefsFile(location, read);
    EXPECT_EQ(result.path, location.besideProgram);
    EXPECT_EQ(read.transmit.prefsCallSign, "BESIDE");

    read.transmit.prefsCallSign = "CHANGED";
    writePrefsFile(location, read);
    AppSettings reread;
    readPrefsFile(location, reread);
    EXPECT_EQ(reread.transmit.prefsCallSign, "CHANGED");
    EXPECT_EQ(readAll(location.userConfig), userCopy);
}

TEST_F(PrefsLocationTest, TheFileIsPrivateAndNoTemporaryFileIsLeftBehind) {
    writePrefsFile(location, AppSettings{});
    // The second write replaces a file that exists, so the listing below covers both creating and
    // replacing.
    writePrefsFile(location, everyFieldChanged());
    EXPECT_EQ(modeOf(location.userConfig), 0600);
    // Hidden files are listed too, or a leftover whose name starts with a dot would go unnoticed.
    const QStringList entries = QFileInfo(location.userConfig).dir().entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(entries, QStringList{"Orvik SSTV Prefs"});

    // A file the user made readable for others beside the program becomes private too.
    ASSERT_TRUE(writeAll(location.besideProgram, encodePrefs(AppSettings{})));
    // Owner read and write plus read for group and others is 0644, so finding 0600 after the write
    // proves that the mode was tightened.
    QFile::setPermissions(location.besideProgram, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadGroup | QFileDevice::ReadOther);
    writePrefsFile(location, everyFieldChanged());
    EXPECT_EQ(modeOf(location.besideProgram), 0600);
}

TEST_F(PrefsLocationTest, ADamagedFileIsReadAsFarAsItGoesAndRepaired) {
    AppSettings stored = everyFieldChanged();
    stored.transmit.prefsToneFreq = 3; // repaired to 1750 on reading
    QByteArray bytes = encodePrefs(stored);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(location.userConfig).absolutePath()));
    // Cut inside the font list: everything before it is read.
    ASSERT_TRUE(writeAll(location.userConfig, bytes.left(bytes.size() - 20)));

    AppSettings read;
    const PrefsReadResult result = readPrefsFile(location, read);
    EXPECT_EQ(result.outcome, PrefsReadResult::Outcome::Damaged);
    EXPECT_EQ(result.fieldsRead, 74);
    EXPECT_EQ(read.transmit.prefsCallSign, stored.transmit.prefsCallSign);
    // A damaged file still goes through the repair rules: the 3 was stored whole before the cut,
    // yet 1750 comes out.
    EXPECT_EQ(read.transmit.prefsToneFreq, 1750);
    EXPECT_TRUE(read.editor.prefsUseFont.isEmpty());
    EXPECT_TRUE(read.editor.prefslastUsedFont.isEmpty());
}

// Every kind of damage is kept beside the file under the damaged-copy name, its bytes as they
// were, an older copy replaced; a whole file leaves any copy alone and makes none.
TEST_F(PrefsLocationTest, ADamagedFileIsKeptBesideItBeforeItIsRewritten) {
    const QByteArray whole = encodePrefs(everyFieldChanged());
    QByteArray nonZeroPrefix = whole;
    nonZeroPrefix[17] = 1;
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"random bytes", randomBytes(1500, 7)},
        {"cut short", whole.left(whole.size() - 20)},
        {"bytes after the last field", whole + QByteArray("tail")},
        {"a prefix that is not zeros", nonZeroPrefix},
        {"empty", QByteArray()},
    };
    const QString copy = location.besideProgram + ".damaged";
    ASSERT_TRUE(copy.endsWith("/bin/Orvik SSTV Prefs.damaged"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An older copy is planted for every case, so finding the case's own bytes there proves
        // that it was replaced.
        ASSERT_TRUE(writeAll(copy, "an older copy"));
        ASSERT_TRUE(writeAll(location.besideProgram, c.bytes));
        AppSettings read;
        const PrefsReadResult result = readPrefsFile(location, read);
        EXPECT_EQ(result.outcome, PrefsReadResult::Outcome::Damaged);
        EXPECT_EQ(result.damagedCopy, copy);
        EXPECT_EQ(readAll(copy), c.bytes);
        EXPECT_EQ(modeOf(copy), 0600) << "the copy may hold the upload password";
        EXPECT_TRUE(prefsNotice(result, {}).startsWith("The preferences file was damaged"));
        EXPECT_TRUE(prefsNotice(result, {}).contains("A copy of it is kept as " + copy + "."));

        // The quit then writes a whole file in its place; the copy stays.
        writePrefsFile(location, read);
        EXPECT_TRUE(isWholePrefsFile(readAll(location.besideProgram)));
        EXPECT_EQ(readAll(copy), c.bytes);
    }

    // The loop left the bytes of its last case, an empty file, at this path; a known text makes an
    // unwanted overwrite visible.
    ASSERT_TRUE(writeAll(copy, "an older copy"));
    ASSERT_TRUE(writeAll(location.besideProgram, whole));
    AppSettings read;
    const PrefsReadResult result = readPrefsFile(location, read);
    EXPECT_EQ(result.outcome, PrefsReadResult::Outcome::Complete);
    EXPECT_TRUE(result.damagedCopy.isEmpty());
    EXPECT_TRUE(prefsNotice(result, {}).isEmpty());
    EXPECT_EQ(readAll(copy), "an older copy") << "a whole file leaves the copy alone";
}

TEST_F(PrefsLocationTest, AFileThatCannotBeOpenedIsAnErrorNotADefault) {
    // Something exists at the path, so this is not the no-file case, but a folder cannot be opened
    // as a file. The read has to throw rather than report defaults.
    ASSERT_TRUE(QDir().mkpath(location.userConfig)); // a folder where the file belongs
    AppSettings read;
    EXPECT_THROW(readPrefsFile(location, read), PrefsError);
}

TEST_F(PrefsLocationTest, AFolderThatCannotBeMadeIsAnError) {
    // A regular file named config stands where a parent folder is needed, so config/velmora-sstv
    // cannot be made and the write has nowhere to go.
    ASSERT_TRUE(writeAll(root.filePath("config"), "a file where the folder belongs"));
    EXPECT_THROW(writePrefsFile(location, AppSettings{}), PrefsError);
}
