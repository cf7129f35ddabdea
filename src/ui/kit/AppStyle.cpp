#include "ui/kit/AppStyle.h"

#include "core/Palette.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/KeyboardAccess.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QScrollBar>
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

void styleScrollBars(QAbstractScrollArea *area)
{
    const auto rgba = [](const QColor &c, qreal alpha) {
        return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
    };
    const QColor handle = Palette::textMuted();
    const QString sheet =
        QStringLiteral("QScrollBar { background: transparent; border: none; }"
                       "QScrollBar:vertical { width: 10px; margin: 2px 2px 2px 0; }"
                       "QScrollBar:horizontal { height: 10px; margin: 0 2px 2px 2px; }"
                       "QScrollBar::handle { background: %1; border-radius: 3px; }"
                       "QScrollBar::handle:vertical { min-height: 32px; margin: 0 1px 0 3px; }"
                       "QScrollBar::handle:horizontal { min-width: 32px; margin: 3px 0 1px 0; }"
                       "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(rgba(handle, 0.45), rgba(Palette::textSecondary(), 0.7));
    area->verticalScrollBar()->setStyleSheet(sheet);
    area->horizontalScrollBar()->setStyleSheet(sheet);
}

namespace {

// A symbol drawn when the icon is shown, at the size it is shown.
class SymbolIconEngine final : public QIconEngine
{
public:
    SymbolIconEngine(const QString &symbol, const QColor &color)
        : m_symbol(symbol)
        , m_color(color)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        IconMap::paint(*painter, rect, m_symbol, colorFor(mode));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        return IconMap::pixmap(m_symbol, size, colorFor(mode));
    }

    QIconEngine *clone() const override { return new SymbolIconEngine(m_symbol, m_color); }

private:
    QColor colorFor(QIcon::Mode mode) const { return mode == QIcon::Disabled ? Palette::textMuted() : m_color; }

    const QString m_symbol;
    const QColor m_color;
};

// Fusion, with the menu bar's overflow button drawn from a symbol: Fusion's own
// picture is a file, and reading a picture file has Qt load every image format
// plugin it has (and the JPEG library) before the window's first paint, for a button
// that shows only when the menus do not fit.
class AppStyle final : public QProxyStyle
{
public:
    AppStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption *option, const QWidget *widget) const override
    {
        if (pixmap == SP_ToolBarHorizontalExtensionButton)
            return QIcon(new SymbolIconEngine(QStringLiteral("chevron.right"), Palette::textSecondary()));
        if (pixmap == SP_ToolBarVerticalExtensionButton)
            return QIcon(new SymbolIconEngine(QStringLiteral("chevron.down"), Palette::textSecondary()));
        return QProxyStyle::standardIcon(pixmap, option, widget);
    }
};

} // namespace

void applyAppStyle(QApplication &app)
{
    app.setStyle(new AppStyle);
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
    AccessibleControl::listOpenPopups();
}

} // namespace vr
