// Common ground of the objects that own the main window's event handlers.
//
// The window holds one such object per subsystem (receive, transmit, images, editor, network and
// its own frame); each handler is a method of the object whose subsystem owns the behaviour, and
// reaches the controls through the window.
#pragma once

class Window1;

class WindowHandlers {
public:
    explicit WindowHandlers(Window1& window) : window(window) {}
    WindowHandlers(const WindowHandlers&) = delete;
    WindowHandlers& operator=(const WindowHandlers&) = delete;

protected:
    ~WindowHandlers() = default;

    Window1& window;
};
