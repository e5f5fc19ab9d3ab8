// The program's own tooltips.
//
// Controls keep Qt's tooltip property empty; the main window's tooltip filter (ToolTipFilter)
// shows their text here, 20 points below the pointer, and hides it when the pointer leaves. The
// tip hides itself after a while; a control that keeps its tip on leaving leaves it showing until
// then or until another tip replaces it (Qt's own tooltip would vanish on any leave, so the
// program keeps its own small tip window).
#pragma once

#include <QPoint>
#include <QString>
#include <QTimer>
#include <memory>

class QLabel;

class ToolTips {
public:
    ToolTips();
    ~ToolTips();
    ToolTips(const ToolTips&) = delete;
    ToolTips& operator=(const ToolTips&) = delete;

    // The tooltip routine: shows the text 20 points below the pointer, nothing while the
    // hide-tooltips setting is on.
    void showBelowPointer(const QString& text, bool hideTooltips);
    // Shows the text with the tip's top-left corner at a screen position.
    void showAt(const QString& text, const QPoint& globalPosition);
    void hide();

    bool isVisible() const;
    QString text() const;
    QPoint position() const;

    // The distance below the pointer at which tips appear.
    static constexpr int kBelowPointer = 20;

private:
    std::unique_ptr<QLabel> tip_;
    QTimer expiry_;
};
