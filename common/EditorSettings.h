// The settings the editor owns: the header bar over the transmitted picture and the fonts it offers.
// Only the editor reads and changes them.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

struct EditorSettings {
    // Header bar.
    bool prefsTransmitHeader = false;
    bool prefsTransmitHeaderGradient = false;
    QString prefsHeaderText;
    QColor prefsHeaderColor = QColor(255, 255, 0);
    QColor prefsHeaderTextColor = QColor(0, 0, 0);

    // Fonts.
    QStringList prefsUseFont; // empty means every font
    QString prefslastUsedFont;

    bool operator==(const EditorSettings&) const = default;
};
