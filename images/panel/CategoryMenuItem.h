// One entry of the "Set Gallery Category" submenu (in the File menu and in the gallery's context
// menu): choosing it shows the folder its Tag names in the main window's gallery.
#pragma once

#include "images/gallery/CategoryFolders.h"

#include <QAction>
#include <QString>

class QMenu;

namespace images {

class GalleryNeighbours;

class CategoryMenuItem final : public QAction {
    Q_OBJECT
public:
    CategoryMenuItem(const CategoryMenuEntry& entry, GalleryNeighbours& neighbours, QObject* parent);

    // The native path of the folder the entry shows.
    const QString& Tag() const { return tag_; }
    // The entry's shortcut digit, -1 for none.
    int shortcutDigit() const { return shortcut_; }

    // Shows the Tag's folder in the main window's gallery (made anew when closed) and makes it the
    // last gallery folder: false. True, and nothing done, for a tag under 4 characters or a
    // folder that is gone.
    bool Event_Action();

    // The same entry (text, Tag and shortcut) appended to the menu; it acts as this one does.
    CategoryMenuItem* copyInto(QMenu& menu) const;

private:
    CategoryMenuEntry entry() const;

    QString text_;
    QString tag_;
    int shortcut_;
    GalleryNeighbours& neighbours_;
};

} // namespace images
