// Renders the application's icon from the logo's own painting, so the icon in the
// applications menu is the mark the window shows:
//   vosken-app-icon FOLDER
// writes FOLDER/scalable/apps/vosken-rarar.svg and FOLDER/<n>x<n>/apps/vosken-rarar.png
// for every size of the hicolor theme's usual folders.
#include "ui/kit/VoskenLogo.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

using namespace vr;

namespace {

constexpr auto kIconName = "vosken-rarar";

bool writeSvg(const QString &folder)
{
    constexpr int side = 512;
    if (!QDir().mkpath(folder))
        return false;
    QSvgGenerator svg;
    svg.setFileName(QDir(folder).filePath(QLatin1String(kIconName) + QStringLiteral(".svg")));
    svg.setSize(QSize(side, side));
    svg.setViewBox(QRect(0, 0, side, side));
    svg.setResolution(96); // so the document is 512 px wide, not 512 points
    svg.setTitle(QStringLiteral("Vosken Rarar"));
    QPainter p;
    if (!p.begin(&svg))
        return false;
    p.setRenderHint(QPainter::Antialiasing);
    VoskenLogo::paintMark(p, VoskenLogo::iconSquare(side));
    return p.end();
}

bool writePng(const QString &folder, int side)
{
    if (!QDir().mkpath(folder))
        return false;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    VoskenLogo::paintMark(p, VoskenLogo::iconSquare(side));
    p.end();
    return image.save(QDir(folder).filePath(QLatin1String(kIconName) + QStringLiteral(".png")));
}

} // namespace

int main(int argc, char **argv)
{
    // Painting needs no display: the icons are made while building.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fputs("usage: vosken-app-icon FOLDER\n", stderr);
        return 2;
    }
    const QDir out(args.at(1));
    bool ok = writeSvg(out.filePath(QStringLiteral("scalable/apps")));
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        ok = writePng(out.filePath(QStringLiteral("%1x%1/apps").arg(side)), side) && ok;
    if (!ok) {
        std::fprintf(stderr, "vosken-app-icon: cannot write the icons into %s\n", qPrintable(out.path()));
        return 1;
    }
    return 0;
}
