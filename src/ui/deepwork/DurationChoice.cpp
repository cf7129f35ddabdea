#include "ui/deepwork/DurationChoice.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "services/PomodoroTimerService.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/Shapes.h"
#include "ui/shell/MenuBarView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vr {

namespace {
constexpr int kHoverFadeMs = 150;
constexpr qreal kTileRadius = 12;
} // namespace

DurationChip::DurationChip(int duration, QWidget *parent)
    : DeepWorkButton(parent)
    , m_duration(duration)
{
    setObjectName(QStringLiteral("durationChip%1").arg(duration));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCheckable(true);
    // One duration of the row is chosen; assistive technology chooses by a click.
    AccessibleControl::setRole(this, QAccessible::RadioButton);
    setHoverFadeMs(kHoverFadeMs);
    // The minutes and their unit are shown as written in every language.
    setText(QString::number(duration) + QStringLiteral(" min"));
    applyShadow();
}

void DurationChip::setSelected(bool selected)
{
    setChecked(selected);
    applyShadow();
    update();
}

qreal DurationChip::tileScale() const
{
    return isSelected() ? 1.0 : 1.0 + (kHoverScale - 1.0) * hoverAmount();
}

QSize DurationChip::sizeHint() const
{
    return kTileSize + QSize(2 * kRoom, 2 * kRoom);
}

QRectF DurationChip::tileRect() const
{
    return QRectF(QPointF(kRoom, kRoom), QSizeF(kTileSize));
}

QPainterPath DurationChip::outline() const
{
    return Shapes::continuousRoundedRect(tileRect().adjusted(-1, -1, 1, 1), kTileRadius + 1);
}

void DurationChip::applyShadow()
{
    auto *effect = LayeredShadowEffect::of(this);
    if (!effect)
        return;
    if (isSelected())
        effect->setLayer(QStringLiteral("shadow"),
                         {withAlpha(Palette::brand(), 0.4), 10, QPointF(0, 4),
                          Shapes::continuousRoundedRect(tileRect(), kTileRadius)});
    else
        effect->removeLayer(QStringLiteral("shadow"));
}

void DurationChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = tileRect();
    const qreal scale = tileScale();
    p.translate(tile.center());
    p.scale(scale, scale);
    p.translate(-tile.center());

    const bool selected = isSelected();
    const qreal hover = hoverAmount();
    const QPainterPath shape = Shapes::continuousRoundedRect(tile, kTileRadius);
    p.fillPath(shape, selected ? Palette::brand() : withAlpha(Qt::white, 0.03 + 0.03 * hover));
    p.setPen(QPen(selected ? withAlpha(Palette::brand(), 0.5) : Palette::borderSubtle(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Shapes::continuousRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), kTileRadius));

    const QFont numberFont = appFont(18, QFont::Bold, FontDesign::rounded);
    const QFont unitFont = appFont(10, QFont::Medium, FontDesign::rounded);
    const qreal numberHeight = QFontMetricsF(numberFont).height();
    const qreal unitHeight = QFontMetricsF(unitFont).height();
    const qreal top = tile.center().y() - (numberHeight + 2 + unitHeight) / 2.0;
    const QColor numberColor = selected ? QColor(Qt::white) : mixed(Palette::textMuted(), Palette::textSecondary(), hover);
    p.setFont(numberFont);
    p.setPen(numberColor);
    p.drawText(QRectF(tile.left(), top, tile.width(), numberHeight), Qt::AlignCenter, QString::number(m_duration));
    p.setFont(unitFont);
    p.setPen(selected ? withAlpha(Qt::white, 0.7) : Palette::textMuted());
    p.drawText(QRectF(tile.left(), top + numberHeight + 2, tile.width(), unitHeight), Qt::AlignCenter,
               QStringLiteral("min"));
    p.resetTransform();
    paintFocusRing(p);
}

const QList<int> &DurationChoice::durations()
{
    // The lengths the tray panel offers.
    return MenuBarView::quickStartDurations();
}

DurationChoice::DurationChoice(PomodoroTimerService &timer, QWidget *parent)
    : QWidget(parent)
    , m_timer(timer)
    , m_caption(new QLabel(this))
{
    setObjectName(QStringLiteral("durationPicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // 8 between the caption and the tiles, whose widgets leave room for the hover.
    column->setSpacing(8 - DurationChip::kRoom);
    QFont captionFont = appFont(10, QFont::Bold, FontDesign::rounded);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    m_caption->setFont(captionFont);
    setTextColor(m_caption, Palette::textMuted());
    m_caption->setAlignment(Qt::AlignCenter);
    column->addWidget(m_caption, 0, Qt::AlignHCenter);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8 - 2 * DurationChip::kRoom);
    row->addStretch();
    for (const int d : durations()) {
        auto *chip = new DurationChip(d, this);
        // The write happens at once; the chips follow the timer's signal.
        connect(chip, &QAbstractButton::clicked, this, [this, d] {
            m_timer.setSelectedDuration(d);
            refresh();
        });
        row->addWidget(chip);
        m_chips.append(chip);
    }
    row->addStretch();
    column->addLayout(row);

    connect(&m_timer, &PomodoroTimerService::selectedDurationChanged, this, &DurationChoice::refresh);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &DurationChoice::retranslate);
    retranslate();
    refresh();
}

QString DurationChoice::captionText() const
{
    return m_caption->text();
}

void DurationChoice::retranslate()
{
    m_caption->setText(localized(QStringLiteral("session_duration")).toUpper());
}

void DurationChoice::refresh()
{
    for (DurationChip *chip : std::as_const(m_chips))
        chip->setSelected(chip->duration() == m_timer.selectedDuration());
}

} // namespace vr
