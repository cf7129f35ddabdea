#include "ui/agenda/AgendaActionButton.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Shapes.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace vr {

namespace {

constexpr qreal kSymbolSize = 14;
constexpr qreal kGap = 6;
constexpr int kPadX = 20;
constexpr int kPadY = 10;

QFont titleFont()
{
    return appFont(13, QFont::Bold, FontDesign::standard);
}

} // namespace

AgendaActionButton::AgendaActionButton(const QString &titleKey, const QString &symbol, Look look, QWidget *parent)
    : QAbstractButton(parent)
    , m_key(titleKey)
    , m_symbol(symbol)
    , m_look(look)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setProperty("focusRingRadius", 10);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &AgendaActionButton::retranslate);
    retranslate();
}

void AgendaActionButton::setExpanding(bool expanding)
{
    setSizePolicy(expanding ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AgendaActionButton::retranslate()
{
    setText(localized(m_key));
    setAccessibleName(text());
    updateGeometry();
    update();
}

QSize AgendaActionButton::sizeHint() const
{
    const QFontMetricsF fm(titleFont());
    return QSizeF(kPadX * 2 + kSymbolSize + kGap + fm.horizontalAdvance(text()), kPadY * 2 + fm.height())
        .toSize()
        .grownBy(QMargins(1, 0, 1, 0));
}

QSize AgendaActionButton::minimumSizeHint() const
{
    return sizeHint();
}

void AgendaActionButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void AgendaActionButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = Shapes::continuousRoundedRect(area, 10);
    QColor content;
    if (m_look == Look::filled) {
        p.fillPath(shape, Palette::brandGradient(area));
        content = Qt::white;
    } else {
        p.fillPath(shape, withAlpha(Palette::brand(), 0.1));
        p.setPen(QPen(withAlpha(Palette::brand(), 0.2), 1));
        p.drawPath(shape);
        content = Palette::brand();
    }
    if (isDown())
        p.fillPath(shape, withAlpha(Qt::black, 0.12));
    const QFont font = titleFont();
    const QFontMetricsF fm(font);
    const qreal width = kSymbolSize + kGap + fm.horizontalAdvance(text());
    qreal x = (width < area.width()) ? area.center().x() - width / 2 : area.left() + kPadX;
    IconMap::paint(p, QRectF(x, area.center().y() - kSymbolSize / 2, kSymbolSize, kSymbolSize), m_symbol, content);
    x += kSymbolSize + kGap;
    p.setFont(font);
    p.setPen(content);
    p.drawText(QRectF(x, area.top(), area.right() - x, area.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace vr
