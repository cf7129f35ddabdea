// Grabs the whole screen of the X display to a PNG file: the benchmark's camera.
// usage: screen-grab OUT.png [x y width height]
//        screen-grab --color x y      prints the colour of one pixel as "R G B"
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool color = args.size() == 4 && args[1] == QLatin1String("--color");
    if (args.size() != 2 && args.size() != 6 && !color) {
        std::fprintf(stderr, "usage: screen-grab OUT.png [x y width height] | --color x y\n");
        return 2;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "screen-grab: no screen\n");
        return 1;
    }
    if (color) {
        const QImage pixel = screen->grabWindow(0, args[2].toInt(), args[3].toInt(), 1, 1).toImage();
        if (pixel.isNull()) {
            std::fprintf(stderr, "screen-grab: could not grab %s,%s\n", qPrintable(args[2]), qPrintable(args[3]));
            return 1;
        }
        const QColor c = pixel.pixelColor(0, 0);
        std::printf("%d %d %d\n", c.red(), c.green(), c.blue());
        return 0;
    }
    QPixmap shot = args.size() == 6
        ? screen->grabWindow(0, args[2].toInt(), args[3].toInt(), args[4].toInt(), args[5].toInt())
        : screen->grabWindow(0);
    if (shot.isNull() || !shot.save(args[1], "PNG")) {
        std::fprintf(stderr, "screen-grab: could not grab to %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
