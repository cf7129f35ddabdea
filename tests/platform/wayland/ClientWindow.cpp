// A plain Qt window for the Wayland workspace tests: one window of a chosen app id
// (and so, on XWayland, of that WM_CLASS), shown until the program is ended.
//   vosken-client-window <app id> <title>
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    QApplication::setDesktopFileName(QString::fromLocal8Bit(argv[1]));
    QApplication::setApplicationName(QString::fromLocal8Bit(argv[1]));
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromLocal8Bit(argv[2]));
    window.resize(320, 200);
    window.show();
    return app.exec();
}
