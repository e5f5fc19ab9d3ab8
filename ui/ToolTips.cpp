/*
 * Keeps one reusable tip window and one single-shot timer. showBelowPointer applies the hide
 * switch and passes on to showAt, which fills, places and shows the label and starts the timer;
 * expiry ends in the same hide that callers use. Hiding keeps the label, so text and position
 * still answer with the last tip.
 */
#include "ToolTips.h"

#include <QCursor>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>
#include <QToolTip>

namespace {

// A label drawn as the style draws tooltips.
class TipLabel : public QLabel {
public:
    TipLabel() : QLabel(nullptr, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) {
        setObjectName(QStringLiteral("stationToolTip"));
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setPalette(QToolTip::palette());
        setFont(QToolTip::font());
        setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
        setFrameStyle(QFrame::NoFrame);
        setAlignment(Qt::AlignLeft);
        setIndent(1);
        setTextFormat(Qt::PlainText);
        setWordWrap(false);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QStylePainter painter(this);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        painter.drawPrimitive(QStyle::PE_PanelTipLabel, frame);
        // This painter must end before QLabel opens its own on the same widget. The panel comes
        // first so that the text lands on top of it.
        painter.end();
        QLabel::paintEvent(event);
    }
};

// How long a tip stays: ten seconds, longer for long texts (the same rule Qt uses).
int displayMilliseconds(const QString& text) {
    // Up to 100 characters give 10000 ms; 150 give 10000 + 40 * 50 = 12000 ms.
    return 10000 + 40 * qMax(0, static_cast<int>(text.length()) - 100);
}

} // namespace

ToolTips::ToolTips() {
    expiry_.setSingleShot(true);
    QObject::connect(&expiry_, &QTimer::timeout, [this] { hide(); });
}

ToolTips::~ToolTips() = default;

void ToolTips::showBelowPointer(const QString& text, bool hideTooltips) {
    if (hideTooltips) {
        return;
    }
    showAt(text, QCursor::pos() + QPoint(0, kBelowPointer));
}

void ToolTips::showAt(const QString& text, const QPoint& globalPosition) {
    if (!tip_) {
        tip_ = std::make_unique<TipLabel>();
    }
    tip_->setText(text);
    // Follows setText because the size is computed from the new text; otherwise a reused label
    // would keep the previous tip's size.
    tip_->adjustSize();
    tip_->move(globalPosition);
    tip_->show();
    tip_->raise();
    // Starting a running timer restarts it, so a tip that replaces another gets its full time.
    expiry_.start(displayMilliseconds(text));
}

void ToolTips::hide() {
    expiry_.stop();
    if (tip_) {
        tip_->hide();
    }
}

bool ToolTips::isVisible() const {
    return tip_ && tip_->isVisible();
}

QString ToolTips::text() const {
    return tip_ ? tip_->text() : QString();
}

QPoint ToolTips::position() const {
    return tip_ ? tip_->pos() : QPoint();
}
