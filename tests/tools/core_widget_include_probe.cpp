// Compiled with the core library's include folders by a test that wants it to fail: a core file that
// names a Qt Widgets header by its module folder must not build.
#include <QtWidgets/QWidget>
