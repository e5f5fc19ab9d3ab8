// The spectrum on the "Receive" page: its paint, and the right-click menu of its four colours.
#pragma once

class QAction;
class QMenu;
class QPainter;
class QRegion;

namespace receive {

class ReceiveContext;

class SpectrumControl {
public:
    // Connects the spectrum canvas to the handlers below.
    explicit SpectrumControl(ReceiveContext& context);

    // Draws the levels the last tick fetched into the window's spectrum buffer and shows the
    // frequency of the strongest column.
    void SpectrumCanvas_Paint(QPainter& g, const QRegion& areas);
    bool SpectrumCanvas_ConstructContextualMenu(QMenu& base, int x, int y);
    // Opens the colour picker for the chosen colour; a cancelled picker keeps the colour.
    bool SpectrumCanvas_ContextualMenuAction(QAction& item);

private:
    ReceiveContext& context_;
};

} // namespace receive
