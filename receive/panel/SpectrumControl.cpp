/*
 * Paints the spectrum from the window's buffer and lets the user change its four colours. One
 * table drives the menu: building it stores each row's number in its action, and choosing an item
 * finds the row again by that number. The picked colour is written straight into the settings,
 * which each paint reads afresh, so a repaint is enough to show it.
 */
#include "receive/panel/SpectrumControl.h"

#include "common/ReceiveSettings.h"
#include "receive/SpectrumView.h"
#include "receive/panel/ReceiveContext.h"
#include "widgets/EventWiring.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <array>

namespace receive {
namespace {

// The pointer to member names which colour of the settings a row edits, so one handler serves all
// the rows.
struct ColourItem {
    int number;
    const char* text;
    const char* prompt;
    QColor ReceiveSettings::*setting;
};

// Rows appear in the menu in this order. The numbers must stay distinct, since they alone tie an
// action to its row.
const std::array<ColourItem, 4> kColourItems{{
    {1, "Set specrum color", "Select Spectrum Color", &ReceiveSettings::prefsSpectrumColor},
    {2, "Set background color", "Select Spectrum Background Color",
     &ReceiveSettings::prefsSpectrumBackgroundColor},
    {3, "Set tick color", "Select Spectrum Tick Color", &ReceiveSettings::prefsSpectrumTickColor},
    {4, "Set marker color", "Select Spectrum MarkerColor", &ReceiveSettings::prefsSpectrumMarkerColor},
}};

} // namespace

SpectrumControl::SpectrumControl(ReceiveContext& context) : context_(context) {
    wire(context_.controls.SpectrumCanvas)
        .paint(*this, &SpectrumControl::SpectrumCanvas_Paint)
        .contextualMenuAction(*this, &SpectrumControl::SpectrumCanvas_ContextualMenuAction)
        .constructContextualMenu(*this, &SpectrumControl::SpectrumCanvas_ConstructContextualMenu);
}

void SpectrumControl::SpectrumCanvas_Paint(QPainter& g, const QRegion&) {
    const ReceiveControls& w = context_.controls;
    // The spectrum belongs to an opened window (its opening makes the status snapshot and the
    // buffer); the bare layout shows the canvas empty and its label as laid out.
    if (!context_.state.sstvStatus) {
        return;
    }
    const ReceiveSettings& settings = context_.settings();
    // Filled by position: background, spectrum, tick, marker. The menu table starts with the
    // spectrum colour instead, so the two orders must not be mixed up.
    const SpectrumColours colours{settings.prefsSpectrumBackgroundColor, settings.prefsSpectrumColor,
                                  settings.prefsSpectrumTickColor, settings.prefsSpectrumMarkerColor};
    // Without a strongest column the last frequency stays in the state, and the label below goes
    // on showing it.
    if (const std::optional<std::int64_t> strongest =
            paintSpectrum(g, QSizeF(w.SpectrumCanvas->size()), context_.state.spectrumDbBuf, colours)) {
        context_.state.maxFreq = *strongest;
    }
    w.LabelMaxFreq->setText(QString::number(context_.state.maxFreq) + QStringLiteral(" Hz"));
}

bool SpectrumControl::SpectrumCanvas_ConstructContextualMenu(QMenu& base, int, int) {
    for (const ColourItem& item : kColourItems) {
        base.addAction(QString::fromLatin1(item.text))->setData(item.number);
    }
    return true;
}

bool SpectrumControl::SpectrumCanvas_ContextualMenuAction(QAction& item) {
    // An action without a number reads as 0, which matches no row, so nothing is changed.
    const int number = item.data().toInt();
    for (const ColourItem& colour : kColourItems) {
        if (colour.number != number) {
            continue;
        }
        // A reference into the settings: it offers the present colour to the picker and takes the
        // new one. Number 3, for example, leads to prefsSpectrumTickColor.
        QColor& setting = context_.settings().*colour.setting;
        if (const std::optional<QColor> picked =
                context_.dialogs().chooseColour(setting, QString::fromLatin1(colour.prompt))) {
            setting = *picked;
            // The poll repaints only a changed spectrum: a new colour asks for its own paint.
            context_.controls.SpectrumCanvas->update();
        }
    }
    return true;
}

} // namespace receive
