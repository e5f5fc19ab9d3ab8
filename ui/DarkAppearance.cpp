/*
 * Finds out whether the desktop looks dark, from the text of its colour-scheme setting or from a
 * palette's lightness, and supplies the colours for a dark look. The tool's output passes through
 * darkFromColorScheme, where an empty optional means no answer rather than light, so a caller can
 * turn to paletteIsDark instead. applyDarkAppearance changes the whole application, while
 * whitenLabels reaches just the labels a window has when it is called.
 */
#include "DarkAppearance.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QStyleFactory>

namespace appearance {

namespace {
// Long enough for a settings daemon to answer, short enough not to hold the start-up up.
constexpr int kSettingsToolMilliseconds = 2000;
} // namespace

std::optional<bool> darkFromColorScheme(const QString& printed) {
    QString value = printed.trimmed();
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    // 'prefer-dark' with its quotes has 13 characters, so mid(1, 11) leaves the bare word.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''))) {
        value = value.mid(1, value.size() - 2);
    }
    if (value == QLatin1String("prefer-dark")) {
        return true;
    }
    if (value == QLatin1String("default") || value == QLatin1String("prefer-light")) {
        return false;
    }
    return std::nullopt;
}

std::optional<bool> desktopColorSchemeIsDark() {
#ifdef Q_OS_MACOS
    return std::nullopt;
#else
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (tool.isEmpty()) {
        return std::nullopt;
    }
    QProcess settings;
    settings.start(tool, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                          QStringLiteral("color-scheme")});
    // False on a time-out and also when the tool could not be started. After kill, the second wait
    // lets the process end before the QProcess is destroyed on return.
    if (!settings.waitForFinished(kSettingsToolMilliseconds)) {
        settings.kill();
        settings.waitForFinished();
        return std::nullopt;
    }
    if (settings.exitStatus() != QProcess::NormalExit || settings.exitCode() != 0) {
        return std::nullopt; // no such schema or key on this desktop
    }
    return darkFromColorScheme(QString::fromUtf8(settings.readAllStandardOutput()));
#endif
}

bool paletteIsDark(const QPalette& palette) {
    // Equal lightness counts as not dark. The colours of darkPalette give 53 against 240, hence
    // true.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QPalette darkPalette() {
    const QColor window(53, 53, 53);
    const QColor base(35, 35, 35);
    const QColor text(240, 240, 240);
    const QColor disabledText(127, 127, 127);
    const QColor highlight(42, 130, 218);

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, QColor(25, 25, 25));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(255, 80, 80));
    palette.setColor(QPalette::Light, QColor(90, 90, 90));
    palette.setColor(QPalette::Midlight, QColor(70, 70, 70));
    palette.setColor(QPalette::Mid, QColor(45, 45, 45));
    palette.setColor(QPalette::Dark, QColor(25, 25, 25));
    palette.setColor(QPalette::Shadow, QColor(10, 10, 10));
    palette.setColor(QPalette::Link, highlight);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    // setColor without a group writes every colour group, so the disabled colours must be set
    // after the general ones or they would be overwritten.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
    return palette;
}

void applyDarkAppearance() {
    if (paletteIsDark(QApplication::palette())) {
        return;
    }
    // create returns null when the style is not available; the dark palette is set all the same.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion); // the application takes it
    }
    QApplication::setPalette(darkPalette());
}

void whitenLabels(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>()) {
        QPalette colours = label->palette();
        // No group is named, so disabled labels turn white as well.
        colours.setColor(QPalette::WindowText, QColor(255, 255, 255));
        label->setPalette(colours);
    }
}

} // namespace appearance
