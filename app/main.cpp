// Entry point of the station program.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel w("Velmora SSTV");
    w.resize(1000, 712);
    w.show();
    return app.exec();
}
