// What the latest-version query says and how its reply is read: plain functions, so every field and
// every reply can be checked on its own.
//
// The query is "http://" + server + "/version/versionb.html?p=" and twelve characters: the program
// number (four digits), the running version's digits (three), the system's letter and its version
// (four digits): "1410251L1200" for version 2.5.1 on Debian 12. The reply's first word is either
// "LATEST" or the number of a newer version.
#pragma once

#include <QString>
#include <QUrl>

namespace net {

// The number the version server knows this program by.
inline constexpr int kProgramNumber = 1410;

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int bug = 0;
};

// The running version's digits joined ("251" for 2.5.1), or the version the user chose to skip when
// that is the larger number, so the server is not asked again about a version the user declined;
// cut to its first three characters (2.10.0 gives "210").
QString versionField(ProgramVersion version, qint64 lastUpdateCheckVersion);

// The system's letter: "M" on macOS, "L" on Linux.
QString osLetter();

// The query value: the program number as four digits, the version field, the system's letter and its
// version digits, each cut to its length (4, 3, 1 and 4 characters).
QString versionQueryValue(int programNumber, const QString& version, const QString& os,
                          const QString& osVersion);

// "http://" + server + "/version/versionb.html?p=" + value.
QUrl versionQueryUrl(const QString& server, const QString& value);

// The reply's first word: everything before its first white space (a line end ends it too).
QString firstWord(const QString& reply);

// True for the word "LATEST": this version is the newest.
bool isLatestWord(const QString& word);

// A newer version's number: digits, with dots between groups ("2.7.1"), whose digits fit the
// stored setting and are not all 0. Anything else (an error page, a login portal's greeting, an
// empty reply) is not.
bool isVersionWord(const QString& word);

// The setting kept for "Skip This Version": the word's digits without its dots read as one number
// (2.7.1 gives 271); 0 when the word is not a version.
qint64 skippedVersionNumber(const QString& word);

// The new-version dialog's text.
QString newVersionMessage(const QString& word);

} // namespace net
