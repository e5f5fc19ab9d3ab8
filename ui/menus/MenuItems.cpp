/*
 * Holds the menu table and the rules for reading it. Small builders make the item specs,
 * buildMenus() lists them in menu order, and mainMenus() hands out the one list. keySequenceFor()
 * splits a stored shortcut text into key and modifiers and gives an empty sequence for text it
 * can't read as a single key. isTextEditing() picks out the kinds that act on the focused text
 * field.
 */
#include "MenuItems.h"

namespace menus {

namespace {

// The defaults describe a plain item without a shortcut, so such a row needs only its name and
// caption.
MenuItemSpec item(const char* name, const char* caption, const char* shortcut = "",
                  ItemKind kind = ItemKind::Plain, bool withIndex = false) {
    return {QString::fromUtf8(name), QString::fromUtf8(caption), QString::fromUtf8(shortcut), kind,
            withIndex};
}

// Takes the spec by value and returns the changed copy, so it can wrap an item() call inside the
// table.
MenuItemSpec checkable(MenuItemSpec spec) {
    spec.showsCheckMark = true;
    return spec;
}

MenuItemSpec separator(const char* name) {
    return item(name, "-", "", ItemKind::Separator);
}

// Item names are the keys for handler bindings and item() lookups, such as "FileLoadTransmitImage"
// in enableMainWindowItems(), so renaming one here means changing every use of it.
QList<MenuSpec> buildMenus() {
    return {
        {QStringLiteral("FileMenu"),
         QStringLiteral("&File"),
         {
             item("FileSetImageSaveDirectory", "Set Image Save Directory..."),
             item("FileSetGalleryDirectory", "Set Gallery Directory", "Cmd+D"),
             item("FileSetGalleryCategory", "Set Gallery Category", "", ItemKind::Submenu),
             item("FileSetCategoriesDirectory", "Set Categories Directory"),
             item("FileArchiveSavedImages", "Archive Saved Images..."),
             item("FileSetTransmitImageDirectory", "Set Transmit Image Directory..."),
             item("FileDecodeAudioFile", "Decode Audio File...", "Cmd+O"),
             item("FileDecodeAudioFileWithAutoStart", "Decode Audio File With Auto Start...", "Cmd+Shift+O"),
             item("FileSaveReceivedImage", "Save Received Image", "Cmd+S"),
             item("FileLoadTransmitImage", "Load Transmit Image...", "Cmd+T"),
             item("FileSaveTransmitWAVEFile", "Save Transmit WAVE File...", "Cmd+SstvStartTransmit"),
             item("FileClose", "Close", "Cmd+W"),
             item("FileQuit", "&Quit", "Cmd+Q", ItemKind::Quit),
         }},
        {QStringLiteral("EditMenu"),
         QStringLiteral("&Edit"),
         {
             item("EditUndo", "&Undo", "Cmd+Z", ItemKind::TextUndo),
             separator("EditSeparator1"),
             item("EditCut", "Cu&t", "Cmd+X"),
             item("EditCopy", "&Copy", "Cmd+C", ItemKind::TextCopy),
             item("EditCopyImage", "Copy Image", "Cmd+I"),
             item("EditPasteImageToTransmitBuffer", "Paste Image To Transmit Buffer", "Cmd+Shift+V"),
             item("EditPaste", "&Paste", "Cmd+V", ItemKind::TextPaste),
             item("EditClear", "&Delete", "", ItemKind::TextDelete),
             item("EditUploadImageToImgur", "Upload Image To Imgur..."),
             item("EditRefreshGalleryImages", "Refresh Gallery Images", "Cmd+Shift+R"),
             item("EditDeleteAllSavedImages", "Delete All Saved Images"),
             separator("UntitledSeparator"),
             item("EditClearImage", "Clear Image", "Cmd+L"),
             item("EditPreviousMode", "Previous Mode", "Cmd+,", ItemKind::Plain, true),
             item("EditNextMode", "Next Mode", "Cmd+.", ItemKind::Plain, true),
             item("EditPreviousModeAll", "Previous Mode (All)", "Cmd+Shift+,"),
             item("EditNextModeAll", "Next Mode (All)", "Cmd+Shift+."),
             item("EditStartImageReceive", "Start Image Receive", "Cmd+E"),
             item("EditAbortImageReceive", "Abort Image Receive", "Cmd+ESC"),
             checkable(item("EditAutoSwitchToFromGallery", "Auto Switch To/From Gallery", "Cmd+Option+G")),
             separator("EditSeparator2"),
             item("EditSelectAll", "Select &All", "Cmd+A", ItemKind::TextSelectAll),
             item("EditAboutSSTV", "About Velmora SSTV...", "", ItemKind::About),
         }},
        {QStringLiteral("WindowsMenu"),
         QStringLiteral("Windows"),
         {
             item("WindowsMain", "Main", "Cmd+M"),
             item("WindowsReceivedImageGallery", "Received Image Gallery", "Cmd+G"),
             item("WindowsCallsignLookup", "Callsign Lookup...", "Cmd+Y"),
             item("WindowsReceivedModeStatistics", "Received Mode Statistics"),
             item("WindowsModesToAutoDetect", "Modes To Auto Detect...", "", ItemKind::Plain, true),
             item("WindowsHelp", "Help"),
         }},
    };
}

} // namespace

const QList<MenuSpec>& mainMenus() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls see the same list.
    static const QList<MenuSpec> menus = buildMenus();
    return menus;
}

// For "Cmd+Shift+O" the last "+" is at index 9, so the key part is "O", the modifiers are "Cmd"
// and "Shift", and the result is Ctrl+Shift+O. One unknown part rejects the whole text, rather
// than giving a chord with that part left out.
QKeySequence keySequenceFor(QStringView shortcut) {
    if (shortcut.isEmpty()) {
        return {};
    }
    // The key is what follows the last "+" that joins parts ("Cmd+," and "Cmd+Shift+." end in a
    // punctuation key); a "+" key itself would be written "Cmd++".
    qsizetype cut = shortcut.lastIndexOf(u'+');
    // "Cmd++" has its last "+" at index 4, the final position, with another before it; cut moves
    // back to 3, which leaves "Cmd" as the modifier and "+" as the key.
    if (cut == shortcut.size() - 1 && cut > 0 && shortcut[cut - 1] == u'+') {
        --cut;
    }
    // Without a joining "+" there is no modifier, and a bare key such as "O" gives no chord.
    if (cut < 0) {
        return {};
    }
    const QStringView keyPart = shortcut.mid(cut + 1);
    Qt::KeyboardModifiers modifiers;
    for (QStringView modifier : shortcut.left(cut).split(u'+')) {
        if (modifier == u"Cmd") {
            modifiers |= Qt::ControlModifier; // the Command key itself on macOS
        } else if (modifier == u"Shift") {
            modifiers |= Qt::ShiftModifier;
        } else if (modifier == u"Option") {
            modifiers |= Qt::AltModifier;
        } else {
            return {};
        }
    }
    int key = 0;
    // The comparison is case-sensitive, as for the modifiers: "Esc" would fall through and give no
    // chord.
    if (keyPart == u"ESC") {
        key = Qt::Key_Escape;
    } else if (keyPart.size() == 1) {
        // Letters, digits and punctuation: Qt's key codes are their upper-case Latin-1 codes.
        const QChar c = keyPart[0].toUpper();
        // Keeps the cast below within printable ASCII, where character codes and Qt key codes
        // agree: "t" becomes "T", 0x54, which is Qt::Key_T. An accented letter gives no chord.
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
            return {};
        }
        key = c.unicode();
    } else {
        return {};
    }
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

// A new text kind has to be added here as well as in enabledOn() and runOn(), because the default
// case takes it for a non-text item.
bool isTextEditing(ItemKind kind) {
    switch (kind) {
    case ItemKind::TextUndo:
    case ItemKind::TextCopy:
    case ItemKind::TextPaste:
    case ItemKind::TextDelete:
    case ItemKind::TextSelectAll:
        return true;
    default:
        return false;
    }
}

} // namespace menus
