// The spectrum on the "Receive" page: its paint, and the right-click menu of its four colours.
#pragma once

class QAction;
class QMenu;
class QPainter;

namespace receive {

class ReceiveContext;

class SpectrumControl {
public:
    explicit SpectrumControl(ReceiveContext& context) : context_(context) {}

    // Draws the levels the last tick fetched into the window's spectrum buffer and shows the
    // frequency of the strongest column.
    void paint(QPainter& g);
    bool constructColourMenu(QMenu& base);
    // Opens the colour picker for the chosen colour; a cancelled picker keeps the colour.
    bool colourChosen(QAction& item);

private:
    ReceiveContext& context_;
};

} // namespace receive
