/*
 * Turns the result of reading the preferences into text for the user, or into an empty string when
 * there is nothing to tell. prefsNotice() writes a paragraph about the damage and a list of the
 * changed settings; for each change settingName() finds the name and whatBecameOf() the outcome.
 * Names come from a table that leads from a field to a menu item, to controls or to fixed words.
 * The controls are reached through a ControlLookup, so the naming needs no window itself;
 * controlsOf() makes such a lookup for a real one.
 */
#include "app/PrefsNotice.h"

#include "ui/menus/MenuItems.h"

#include <QTabWidget>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <initializer_list>

namespace prefs {

namespace {

// Where the user meets a setting: the controls it is set with, whose texts on screen (joined) name
// it, or the menu item that sets it; words only where nothing on screen names it, or after the
// controls' texts to tell apart settings that share them.
struct SettingOnScreen {
    // Compared exactly, case included, with the field name of a change: "prefsftpSftp" has to keep
    // its small f.
    const char* field;
    // Object names of the widgets; their texts are joined in this order, so the general label
    // comes before the particular one.
    std::initializer_list<const char*> controls;
    // Tried first: when the item is found, the controls and words of the row are not used.
    const char* menuItem;
    // Follows the controls' texts, which is what keeps the four colours of "Label9" apart.
    const char* words;
};

// Every field of the file but the reserved prefix, in the file's order.
const SettingOnScreen kSettingsOnScreen[] = {
    {"defaultSoundInputDevice", {"Label1"}, nullptr, nullptr},
    {"defaultSoundOutputDevice", {"Label14"}, nullptr, nullptr},
    {"prefsAutoSkew", {"Label3", "AutoSkewCheckBox"}, nullptr, nullptr},
    {"prefsAutoSave", {"AutoSaveCheckBox"}, nullptr, nullptr},
    {"prefsSaveDirectory", {}, "FileSetImageSaveDirectory", nullptr},
    {"prefsSaveFormat", {"Label7"}, nullptr, nullptr},
    {"prefsJpegQuality", {"Label7", "LabelJpegQuality"}, nullptr, nullptr},
    {"prefsLastSstvMode", {"Label5"}, nullptr, nullptr},
    {"noUpdateCheck", {"CheckBoxLatestVersionCheck"}, nullptr, nullptr},
    {"lastUpdateCheckVersion", {}, nullptr, "The version the update check was told to skip"},
    {"prefsDefaultThreshold", {"Label2"}, nullptr, nullptr},
    {"prefsDefaultSkew", {"Label3"}, nullptr, nullptr},
    {"prefsDefaultOffset", {"Label4"}, nullptr, nullptr},
    {"prefsAutoMode", {"Label5", "AutoModeCheckBox"}, nullptr, nullptr},
    {"prefsAutoReceive", {"Label6", "AutoReceiveCheckBox"}, nullptr, nullptr},
    {"sstvModesToNotDetect", {}, "WindowsModesToAutoDetect", nullptr},
    {"prefsDefaultUserThreshold", {"Label2"}, nullptr, "reset value"},
    {"prefsOutputVolume", {"GroupBox3"}, nullptr, nullptr},
    {"prefsCallSign", {"Label12"}, nullptr, nullptr},
    {"receivedModesDict", {}, "WindowsReceivedModeStatistics", nullptr},
    {"prefsInvertScrollWheelPolarity", {"InvertScrollWheelPolarityCheckBox"}, nullptr, nullptr},
    {"prefsSerialPort", {}, nullptr, "The serial port for PTT"},
    {"prefsDtrRts", {}, nullptr, "The PTT line (DTR or RTS)"},
    {"prefsAdaptiveFilter", {"AdaptiveFilterBevelButton"}, nullptr, nullptr},
    {"prefsAddInfoUnderSavedImage", {"AddTimestampedInfoSavedImagesCheckBox"}, nullptr, nullptr},
    {"prefsUdpStatusPort", {"Label15"}, nullptr, nullptr},
    {"prefsAutoOffset", {"Label4", "AutoOffsetCheckBox"}, nullptr, nullptr},
    {"prefsHideTooltips", {"HideTooltipsCheckBox"}, nullptr, nullptr},
    {"prefsTransmitHeader", {"SendHeaderCheckBox"}, nullptr, nullptr},
    {"prefsTransmitHeaderGradient", {"SendHeaderCheckBox", "headerGradientCheckBox"}, nullptr, nullptr},
    {"prefsHeaderText", {"SendHeaderCheckBox", "Label18"}, nullptr, nullptr},
    {"prefsHeaderColor", {"SendHeaderCheckBox"}, nullptr, "colour"},
    {"prefsHeaderTextColor", {"SendHeaderCheckBox", "Label18"}, nullptr, "colour"},
    {"prefsTransmitImageDirectory", {}, "FileSetTransmitImageDirectory", nullptr},
    {"prefsMinimumAutoSkew", {"Label20"}, nullptr, nullptr},
    {"prefsMinimumAutoOffset", {"Label22"}, nullptr, nullptr},
    {"prefsMaximumAutoSkew", {"Label21"}, nullptr, nullptr},
    {"prefsMaximumAutoOffset", {"Label23"}, nullptr, nullptr},
    {"prefsResetSkewNewImage", {"CheckBoxResetSkewNewImage"}, nullptr, nullptr},
    {"prefsSpectrumMarkerColor", {"Label9"}, nullptr, "marker colour"},
    {"prefsSpectrumTickColor", {"Label9"}, nullptr, "tick colour"},
    {"prefsSpectrumColor", {"Label9"}, nullptr, "trace colour"},
    {"prefsSpectrumBackgroundColor", {"Label9"}, nullptr, "background colour"},
    {"prefsCategoriesDirectory", {}, "FileSetCategoriesDirectory", nullptr},
    {"prefsPositionMainTop", {}, nullptr, "The main window's top edge"},
    {"prefsPositionMainLeft", {}, nullptr, "The main window's left edge"},
    {"prefsPositionMainWidth", {}, nullptr, "The main window's width"},
    {"prefsPositionMainHeight", {}, nullptr, "The main window's height"},
    {"prefsPositionGalleryTop", {}, nullptr, "The gallery window's top edge"},
    {"prefsPositionGalleryLeft", {}, nullptr, "The gallery window's left edge"},
    {"prefsPositionGalleryWidth", {}, nullptr, "The gallery window's width"},
    {"prefsPositionGalleryHeight", {}, nullptr, "The gallery window's height"},
    {"prefsLastSstvTransmitMode", {"Label13"}, nullptr, nullptr},
    {"prefsSendCallAfterImage", {"CheckBoxSendCallAfterImage"}, nullptr, nullptr},
    {"prefsCwWPM", {"Label34"}, nullptr, nullptr},
    {"callsignDelay", {"Label35"}, nullptr, nullptr},
    {"prefsMaxNoiseToSave", {"Label36"}, nullptr, nullptr},
    {"prefsNoiseToAbort", {"Label37"}, nullptr, nullptr},
    {"prefsPercentToCheck", {"Label38"}, nullptr, nullptr},
    {"prefsNoiseThreshold", {"Label39"}, nullptr, nullptr},
    {"prefsAppendNoiseToFilename", {"CheckBoxAppendNoiseToSavedFilename"}, nullptr, nullptr},
    {"prefsTxPPM", {"Label40"}, nullptr, nullptr},
    {"prefsAutoSwitchGalleryReceive", {}, "EditAutoSwitchToFromGallery", nullptr},
    {"prefsUnoPlugin", {"CheckBoxUnoPlugin"}, nullptr, nullptr},
    {"prefsUseLoopback", {"CheckBoxLoopback"}, nullptr, nullptr},
    {"prefsFtpMode", {"Label41"}, nullptr, nullptr},
    {"prefsFtpN", {"Label41"}, nullptr, "number of names"},
    {"prefsFtpPassword", {"Label41", "Label43"}, nullptr, nullptr},
    {"prefsFtpUrl", {"Label41", "Label44"}, nullptr, nullptr},
    {"prefsFtpUsername", {"Label41", "Label42"}, nullptr, nullptr},
    {"prefsFtpLastN", {"Label41"}, nullptr, "last name number"},
    {"prefsftpSftp", {"Label41", "CheckBoxSFTP"}, nullptr, nullptr},
    {"prefsToneFreq", {"Label45"}, nullptr, nullptr},
    {"prefsUseFont", {}, nullptr, "The fonts offered in the editor"},
    {"prefslastUsedFont", {}, nullptr, "The font last chosen in the editor"},
};

// A control's or menu item's text as a name: no access-key marks, no trailing colon or dots.
QString asName(QString text) {
    // With these steps "Set &Folder..." becomes "Set Folder". Trimming comes before the loop,
    // since a space at the end would hide the colon or dots from it.
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

// The menu item of that name, "Caption (Menu menu)"; empty when there is none.
QString menuItemName(const char* item) {
    // Only the items directly in each main menu are compared, and the first match wins.
    for (const menus::MenuSpec& menu : menus::mainMenus()) {
        for (const menus::MenuItemSpec& spec : menu.items) {
            if (spec.name == QLatin1String(item)) {
                return asName(spec.caption) + QStringLiteral(" (") + asName(menu.caption) +
                       QStringLiteral(" menu)");
            }
        }
    }
    // The empty result makes settingName() go on to the row's controls and words.
    return {};
}

// The setting as the user knows it; its field's name only for a field the table lacks, which a
// test keeps from happening.
QString settingName(const QString& field, const ControlLookup& controls) {
    // A linear search is enough here, as it runs just once for each changed setting.
    const auto* entry =
        std::find_if(std::begin(kSettingsOnScreen), std::end(kSettingsOnScreen),
                     [&field](const SettingOnScreen& s) { return field == QLatin1String(s.field); });
    if (entry == std::end(kSettingsOnScreen)) {
        return field;
    }
    if (entry->menuItem != nullptr) {
        if (QString name = menuItemName(entry->menuItem); !name.isEmpty()) {
            return name;
        }
    }
    // Reached by rows without a menu item and by those whose item was not found.
    QStringList texts;
    QString page;
    for (const char* control : entry->controls) {
        // An empty std::function throws when called, so the lookup is tested first; without one,
        // only the fixed words can name the setting. A control that is not found is skipped.
        if (const std::optional<ControlWords> words =
                controls ? controls(QLatin1String(control)) : std::nullopt) {
            texts << asName(words->text);
            // The last control found decides the page, so the controls of one row should lie on
            // the same page.
            page = words->page;
        }
    }
    if (entry->words != nullptr) {
        texts << QLatin1String(entry->words);
    }
    // A control without text adds an empty string, which would leave stray spaces in the joined
    // name and would keep the fallback below from being reached.
    texts.removeAll(QString());
    // A row of the table gets here too, when none of its controls has a text and it has no words.
    if (texts.isEmpty()) {
        return field;
    }
    // For example, the texts "Skew" and "Auto" on the page "Receive" give "Skew Auto (Receive
    // page)".
    QString name = texts.join(QLatin1Char(' '));
    if (!page.isEmpty()) {
        name += QStringLiteral(" (") + page + QStringLiteral(" page)");
    }
    return name;
}

// Gives the part of the line after the setting's name, without a full stop, which the caller adds.
// A stored 150 that became 100 reads "150 was out of range, set to 100".
QString whatBecameOf(const PrefsFieldChange& change) {
    switch (change.why) {
    case PrefsFieldChange::Why::OutOfRange:
        return change.stored + QStringLiteral(" was out of range, set to ") + change.now;
    case PrefsFieldChange::Why::Unreadable:
        return QStringLiteral("could not be read, set to ") + change.now;
    case PrefsFieldChange::Why::Blank:
        return QStringLiteral("black as in older files, set to ") + change.now;
    }
    // Reached only by a value outside the cases above. Without a default label, compilers can warn
    // when a new reason has no case.
    return {};
}

} // namespace

ControlLookup controlsOf(const QWidget& window) {
    // The lookup holds a reference to the window, not a copy, so it must not be called after the
    // window is gone. The search takes in children at every depth.
    return [&window](const QString& name) -> std::optional<ControlWords> {
        const QWidget* control = window.findChild<QWidget*>(name);
        if (control == nullptr) {
            return std::nullopt;
        }
        ControlWords words;
        // Reading the property by name serves labels, check boxes and buttons alike without a
        // cast; a widget that has no such property yields an empty string.
        words.text = control->property("text").toString();
        if (words.text.isEmpty()) {
            words.text = control->property("title").toString(); // a group box
        }
        // The page of the tabs it lies on: the ancestor a tab widget holds (through its stack).
        for (QWidget* w = const_cast<QWidget*>(control); w != nullptr; w = w->parentWidget()) {
            const QWidget* stack = w->parentWidget();
            // A QTabWidget keeps its pages in an inner stack, so a page's tab widget is its
            // grandparent. The walk starts at the control and goes up, so with nested tabs the
            // innermost page is the one named.
            if (const auto* tabs = stack ? qobject_cast<const QTabWidget*>(stack->parentWidget()) : nullptr) {
                // indexOf() gives -1 for a widget that is no page, and the walk then goes on
                // upwards.
                if (const int page = tabs->indexOf(w); page >= 0) {
                    words.page = asName(tabs->tabText(page));
                    break;
                }
            }
        }
        return words;
    };
}

QString prefsNotice(const PrefsReadResult& result, const ControlLookup& controls) {
    const bool damaged = result.outcome == PrefsReadResult::Outcome::Damaged;
    // A file that was sound can still hold unusable values, so both conditions must fail before
    // nothing is shown.
    if (!damaged && result.changes.isEmpty()) {
        return {};
    }
    QStringList paragraphs;
    if (damaged) {
        const int settings = int(prefsLayout().size()) - 1; // the reserved prefix is no setting
        // The reserved prefix counts as a field read, so it is taken off here as well; the lower
        // bound covers a file where not even that was read. With 70 fields in the layout and 11
        // read, the text says 10 of 69.
        const int read = std::max(0, result.fieldsRead - 1);
        // When every setting was read, the count is left out, since no setting went back to its
        // default for being missing.
        QString text = read < settings
                           ? QStringLiteral("The preferences file was damaged: %1 of its %2 settings "
                                            "could be read, the others are back to their defaults.")
                                 .arg(read)
                                 .arg(settings)
                           : QStringLiteral("The preferences file was damaged.");
        // An empty path means that no copy was kept. The error text then ends the sentence as it
        // stands, while the path gets a full stop.
        text += result.damagedCopy.isEmpty()
                    ? QStringLiteral(" No copy of it could be kept: ") + result.damagedCopyError
                    : QStringLiteral(" A copy of it is kept as ") + result.damagedCopy + QLatin1Char('.');
        paragraphs << text;
    }
    if (!result.changes.isEmpty()) {
        // "It" refers to the file named in the damage paragraph; without that paragraph the
        // heading has to name the file itself.
        QStringList lines{damaged
                              ? QStringLiteral("Settings it held that could not be used:")
                              : QStringLiteral("Settings in the preferences file that could not be used:")};
        for (const PrefsFieldChange& change : result.changes) {
            // A finished line reads, for example, "• Skew (Receive page): 150 was out of range,
            // set to 100." The lines keep the order of the changes.
            lines << QStringLiteral("\u2022 ") + settingName(change.field, controls) + QStringLiteral(": ") +
                         whatBecameOf(change) + QLatin1Char('.');
        }
        paragraphs << lines.join(QLatin1Char('\n'));
    }
    // An empty line separates the two paragraphs; a single one stands without it.
    return paragraphs.join(QStringLiteral("\n\n"));
}

} // namespace prefs
