// The preferences file "Orvik SSTV Prefs": read at start, written whole at quit.
//
// Layout: 400 zero bytes, then every setting in a fixed order with nothing
// between the fields and nothing after the last (no magic, version or
// checksum). All numbers are little-endian. Booleans take one byte, integer
// settings 32 bits (the low 32 bits of the value, read back sign-extended so
// that negative values survive), reals 64 bits, texts a length byte and up to
// 255 bytes of UTF-8, colours three 32-bit components (red, green, blue).
//
// Reading never trusts the file: every count and length is checked against
// the bytes that remain. Whatever cannot be read keeps its default, the
// repair rules run on what was read, and the program starts normally.
#pragma once

#include "common/AppSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <variant>
#include <vector>

namespace prefs {

// A preferences file that exists but cannot be opened, or cannot be written.
class PrefsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr char kPrefsFileName[] = "Orvik SSTV Prefs";
// The program's own folder in the user's configuration folder.
inline constexpr char kConfigFolderName[] = "velmora-sstv";
inline constexpr int kReservedPrefixBytes = 400;

// Where the file is looked for. A file under the bare name beside the program
// is read and rewritten there; otherwise the copy in the user's configuration
// folder is used, and writing creates it there.
struct PrefsLocation {
    QString besideProgram;
    QString userConfig;

    // Beside the running executable, and $XDG_CONFIG_HOME (or ~/.config)
    // /velmora-sstv/ on Linux.
    static PrefsLocation forThisProgram();
};

// The path that is read and written for this location.
QString prefsFilePath(const PrefsLocation& location);

// How each field is stored.
enum class PrefsFieldKind {
    ReservedPrefix, // 100 signed 32-bit zeros
    ShortString,    // length byte + UTF-8
    Boolean,        // one byte, 1 or 0
    Integer,        // 32 bits
    Threshold,      // 32 bits holding 3000 minus the threshold
    Real,           // IEEE 754 double
    IntegerList,    // 32-bit count, then the 32-bit values
    ModeCounts,     // 32-bit count, then pairs of VIS code and count
    SignedColour,   // three signed 32-bit components
    UnsignedColour, // three unsigned 32-bit components
    StringList,     // 32-bit count, then short strings
};

// Where one field lives in the settings: its part, then the field in that part.
template <typename T> struct PrefsSlot {
    T& (*of)(AppSettings&);
    const T& (*ofConst)(const AppSettings&);
};

using PrefsMember = std::variant<std::monostate, PrefsSlot<QString>, PrefsSlot<bool>, PrefsSlot<qint64>,
                                 PrefsSlot<double>, PrefsSlot<QColor>, PrefsSlot<QList<qint64>>,
                                 PrefsSlot<QMap<qint64, qint64>>, PrefsSlot<QStringList>>;

struct PrefsField {
    const char* name;
    PrefsFieldKind kind;
    PrefsMember member;
};

// The fields of the file in their order: the first kFirstLayoutFields, then those appended since.
const std::vector<PrefsField>& prefsLayout();

// The whole file for these settings.
QByteArray encodePrefs(const AppSettings& settings);

// Reads fields from bytes into settings, in layout order, and stops at the
// first field that does not fit in what remains; settings of the fields not
// read are left as they were. Returns the number of fields read; *consumed,
// when given, the bytes they took. A field read whose value it cannot hold
// (a real that is not a finite number or a number outside the field's range,
// a Boolean byte other than 0 or 1, a text with control characters, a VIS
// code outside 0 to 255) counts as read but leaves its setting unchanged, and
// its name is appended to *defaulted when given.
// A setting the reading changed from what the file held: a stored value it could not hold (kept at
// its default), or one a repair rule replaced.
struct PrefsFieldChange {
    enum class Why {
        OutOfRange, // a number outside what the setting can hold
        Unreadable, // bytes that are no value of the setting (a Boolean of 7, a text with control characters)
        Blank,      // colours all black, as a file from before they could be chosen holds them
    };
    QString field; // the layout's name
    Why why = Why::OutOfRange;
    QString stored; // the stored value in words ("-1e+308"); empty when it has none (Unreadable)
    QString now;    // the value it has now, in words
};

int decodePrefs(const QByteArray& bytes, AppSettings& settings, qsizetype* consumed = nullptr,
                QStringList* defaulted = nullptr, QList<PrefsFieldChange>* changes = nullptr);

// A setting's value in words: "on" or "off", a number, a text in quotes or "empty", a colour's
// components, a list's length.
QString settingInWords(const AppSettings& settings, const PrefsField& field);

// The fields the file has had from the first. A subsystem added later appends
// its fields after the last: a file that ends after this many fields, or after
// any field appended since, was written before the rest were and is whole.
inline constexpr int kFirstLayoutFields = 76;

// Whether bytes are a whole, sound file: every field there (or those of an
// earlier layout, see kFirstLayoutFields) and each a value it can hold,
// nothing after the last, and the reserved prefix all zeros as every writer
// leaves it.
// Anything else (a cut file, random bytes, a file of something else) is
// damaged, whatever the reading made of it.
bool isWholePrefsFile(const QByteArray& bytes);

// The repair rules applied after reading, for values only a damaged or very
// old file holds (a JPEG quality of 0, a CW speed below 5 and the like). A
// row of a fixed menu outside that menu (the save format, the PTT line)
// becomes the menu's default, row 0; the mode rows, whose menus the engine
// fills, are checked when their menus are set.
void repairPrefs(AppSettings& settings);

// A damaged file is kept under this name beside it, replacing an older copy,
// before the next quit writes a sound file in its place.
inline constexpr char kDamagedCopySuffix[] = ".damaged";

struct PrefsReadResult {
    enum class Outcome { NoFile, Complete, Damaged };
    Outcome outcome = Outcome::NoFile;
    QString path;
    int fieldsRead = 0;
    // Fields read whose stored values they cannot hold: they keep their defaults.
    QStringList fieldsDefaulted;
    // Every setting whose stored value was not taken as it was: those above and those a repair rule
    // changed, in the file's order.
    QList<PrefsFieldChange> changes;
    // For a damaged file: where its copy was kept, or why none could be.
    QString damagedCopy;
    QString damagedCopyError;
};

// Settings from the file at this location: the defaults when there is none;
// the defaults for whatever a short or damaged file lacks; repairs applied.
// A damaged file is copied beside itself first (see kDamagedCopySuffix).
// Throws PrefsError when a file exists but cannot be opened.
PrefsReadResult readPrefsFile(const PrefsLocation& location, AppSettings& settings);

// Writes the whole file through a temporary file renamed into place, with
// permissions 0600 (it holds the upload password). Creates the user's
// configuration folder when needed, never the file under the bare name.
// Throws PrefsError when it cannot.
void writePrefsFile(const PrefsLocation& location, const AppSettings& settings);

} // namespace prefs
