// The main window's tooltips: one event filter on every control that carries a tip text (the
// layout table's, as the control's toolTipText property). Entering the control shows the text
// through the tooltip routine, 20 points below the pointer and only while tooltips are on; leaving
// it hides the tip whatever that setting, unless the control keeps its tip (toolTipStays) until the
// tip times out or another replaces it.
#pragma once

#include <QObject>

class QWidget;
class ToolTips;
struct StationSettings;

class ToolTipFilter : public QObject {
    Q_OBJECT
public:
    // Shows the tips through toolTips, while settings' hide-tooltips switch is off.
    ToolTipFilter(ToolTips& toolTips, const StationSettings& settings, QObject* parent = nullptr)
        : QObject(parent), toolTips_(toolTips), settings_(settings) {}

    // Watches every widget under root that has a tip text.
    void watchControlsUnder(QWidget& root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ToolTips& toolTips_;
    const StationSettings& settings_;
};
