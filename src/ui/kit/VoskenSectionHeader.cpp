#include "ui/kit/VoskenSectionHeader.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vr {

namespace {
QFont headerFont()
{
    QFont font = appFont(10, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return font;
}
} // namespace

VoskenSectionHeader::VoskenSectionHeader(const QString &titleKey, QWidget *parent)
    : QWidget(parent)
    , m_key(titleKey)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, [this] {
        updateGeometry();
        update();
    });
}

QString VoskenSectionHeader::displayText() const
{
    return Localizer::instance().appLocale().toUpper(Localizer::instance().text(m_key));
}

QSize VoskenSectionHeader::sizeHint() const
{
    const QFontMetricsF fm(headerFont());
    return {int(std::ceil(fm.horizontalAdvance(displayText()) + 32)),
            int(std::ceil(fm.height() + 12))};
}

QSize VoskenSectionHeader::minimumSizeHint() const
{
    return {32, sizeHint().height()};
}

void VoskenSectionHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(headerFont());
    p.setPen(Palette::textMuted());
    const QRectF box = QRectF(rect()).adjusted(16, 8, -16, -4);
    const QString text = QFontMetricsF(p.font()).elidedText(displayText(), Qt::ElideRight, box.width());
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

} // namespace vr
