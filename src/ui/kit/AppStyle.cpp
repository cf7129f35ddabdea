#include "ui/kit/AppStyle.h"

#include "core/Palette.h"
#include "ui/kit/KeyboardAccess.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>
#include <QWidget>

#include <cmath>

namespace vr {

QFont appFont(qreal pixelSize, QFont::Weight weight, FontDesign design)
{
    QFont font;
    if (design == FontDesign::monospaced)
        font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    else
        font.setFamilies({QStringLiteral("Inter"), QStringLiteral("DejaVu Sans"),
                          QStringLiteral("sans-serif")});
    font.setStyleHint(design == FontDesign::monospaced ? QFont::Monospace : QFont::SansSerif);
    font.setPixelSize(qMax(1, int(std::lround(pixelSize))));
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    widget->setPalette(p);
}

void applyAppStyle(QApplication &app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setFont(appFont(13));

    QPalette p;
    const QColor text = Palette::textPrimary();
    const QColor muted = Palette::textMuted();
    p.setColor(QPalette::Window, Palette::bgBase());
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, Palette::bgSurface());
    p.setColor(QPalette::AlternateBase, Palette::bgElevated());
    p.setColor(QPalette::ToolTipBase, Palette::bgElevated());
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, muted);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, Palette::bgElevated());
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, Palette::brand());
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, Palette::brandLight());
    p.setColor(QPalette::LinkVisited, Palette::brandDark());
    p.setColor(QPalette::Light, Palette::bgElevated().lighter(130));
    p.setColor(QPalette::Midlight, Palette::bgElevated());
    p.setColor(QPalette::Mid, Palette::bgSurface());
    p.setColor(QPalette::Dark, Palette::bgBase());
    p.setColor(QPalette::Shadow, Qt::black);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, muted);
    app.setPalette(p);
    KeyboardAccess::install(app);
}

} // namespace vr
