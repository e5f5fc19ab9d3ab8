// The menu items a subsystem serves, by item name: each panel lists its own, and the station binds
// them to the main window's menu bar, so adding a menu command touches only the subsystem that owns
// it.
//
//     MenuHandlers ImagesPanel::menuHandlers() {
//         return {
//             menuItem("FileSaveReceivedImage", *this, &ImagesPanel::_FileSaveReceivedImage_Action),
//             menuItem("EditNextMode", modes, &ModesToDetectControl::_EditNextMode_Action),
//         };
//     }
//
// A handler gets the item's index and returns true when it handled the item; a handler method
// without a result always handles it. The object must outlive the window's bindings (the panels
// live as long as their window).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct MenuHandler {
    QString item;
    std::function<bool(std::int64_t index)> run;
};

using MenuHandlers = std::vector<MenuHandler>;

template <class H> MenuHandler menuItem(const char* item, H& h, void (H::*method)()) {
    return {QString::fromLatin1(item), [&h, method](std::int64_t) {
                (h.*method)();
                return true;
            }};
}
template <class H> MenuHandler menuItem(const char* item, H& h, bool (H::*method)()) {
    return {QString::fromLatin1(item), [&h, method](std::int64_t) { return (h.*method)(); }};
}
template <class H> MenuHandler menuItem(const char* item, H& h, bool (H::*method)(std::int64_t)) {
    return {QString::fromLatin1(item), [&h, method](std::int64_t index) { return (h.*method)(index); }};
}

// Appends the second list to the first.
inline void appendMenuHandlers(MenuHandlers& to, MenuHandlers more) {
    for (MenuHandler& handler : more) {
        to.push_back(std::move(handler));
    }
}
