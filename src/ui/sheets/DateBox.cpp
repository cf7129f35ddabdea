#include "ui/sheets/DateBox.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vr {

QString TaskDateChoice::text(const QString &onKey, const QString &offKey) const
{
    if (isOn && date)
        return Localizer::instance().formatDate(*date, std::nullopt, Localizer::DayForm::defaultDigits,
                                                Localizer::MonthForm::abbreviated, Localizer::YearForm::defaultDigits);
    return localized(isOn ? onKey : offKey);
}

namespace {

constexpr int kPadX = 14;
constexpr int kPadY = 10;
constexpr int kGap = 10;
constexpr qreal kSymbol = 14;

QFont boxFont()
{
    return appFont(13, QFont::DemiBold);
}

} // namespace

DateBox::DateBox(QWidget *parent)
    : QAbstractButton(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setProperty("focusRingRadius", 12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_clear = new SymbolButton(QStringLiteral("xmark.circle.fill"), 14, withAlpha(Palette::textMuted(), 0.5),
                               QSize(18, 18), this);
    m_clear->setObjectName(QStringLiteral("clearDateButton"));
    m_clear->setFocusPolicy(Qt::StrongFocus);
    m_clear->setCircularHitArea(true);
    m_clear->hide();
    connect(m_clear, &QAbstractButton::clicked, this, &DateBox::clearClicked);
    auto name = [this] {
        m_clear->setAccessibleName(localized(QStringLiteral("a11y_clear_date")));
        m_clear->setToolTip(m_clear->accessibleName());
    };
    name();
    connect(&Localizer::instance(), &Localizer::languageChanged, this, name);
}

void DateBox::setLook(const Look &look)
{
    m_look = look;
    setText(look.text);
    // Named by the sheet after the date it holds; what it says is its description.
    setAccessibleDescription(look.text);
    m_clear->setVisible(look.clearable);
    updateGeometry();
    update();
}

QSize DateBox::sizeHint() const
{
    const QFontMetricsF fm(boxFont());
    const int w = kPadX + int(kSymbol) + kGap + int(std::ceil(fm.horizontalAdvance(m_look.text))) + kGap + 18 + kPadX;
    const int h = kPadY + int(std::ceil(std::max<qreal>(fm.height(), 18))) + kPadY;
    return {w, h};
}

QSize DateBox::minimumSizeHint() const
{
    return {kPadX * 2 + int(kSymbol) + kGap + 40, sizeHint().height()};
}

void DateBox::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    m_clear->move(width() - kPadX - m_clear->width(), (height() - m_clear->height()) / 2);
}

void DateBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = Shapes::continuousRoundedRect(box, 12);
    p.fillPath(shape, m_look.fill);
    if (m_look.stroke.isValid()) {
        p.setPen(QPen(m_look.stroke, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }
    const qreal mid = height() / 2.0;
    IconMap::paint(p, QRectF(kPadX, mid - kSymbol / 2, kSymbol, kSymbol), m_look.symbol, m_look.symbolColor);
    const QFontMetricsF fm(boxFont());
    const qreal x = kPadX + kSymbol + kGap;
    const qreal room = width() - x - kPadX - (m_look.clearable ? m_clear->width() + kGap : 0);
    p.setFont(boxFont());
    p.setPen(m_look.textColor);
    p.drawText(QPointF(x, mid - fm.height() / 2 + fm.ascent()),
               fm.elidedText(m_look.text, Qt::ElideRight, std::max<qreal>(0, room)));
}

} // namespace vr
