#include "DarkAppearance.h"

#include <QProcess>
#include <QStandardPaths>

namespace appearance {

namespace {
// Long enough for a settings daemon to answer, short enough not to hold the start-up up.
constexpr int kSettingsToolMilliseconds = 2000;
} // namespace

std::optional<bool> darkFromColorScheme(const QString& printed) {
    QString value = printed.trimmed();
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
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

} // namespace appearance
