#include "ui/deepwork/SoundTile.h"

#include "core/Palette.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

constexpr qreal kSmallDisc = 44;
constexpr qreal kLargeDisc = 56;
constexpr int kSmallWidth = 72;
// A small tile takes its selected or plain colours on this spring.
constexpr Spring kSelectSpring{0.3, 0.825};

QFont captionFont(SoundTile::Size size)
{
    return size == SoundTile::Size::small ? appFont(10, QFont::Medium, FontDesign::rounded)
                                          : appFont(12, QFont::Bold, FontDesign::rounded);
}

QFont detailFont()
{
    return appFont(9, QFont::Normal, FontDesign::standard);
}

} // namespace

// The disc of a tile, a widget of its own so the large tile's glow follows its
// round shape only.
class SoundDisc final : public QWidget
{
public:
    explicit SoundDisc(SoundTile *tile)
        : QWidget(tile)
        , m_tile(tile)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool large = m_tile->size() == SoundTile::Size::large;
        const qreal side = large ? kLargeDisc : kSmallDisc;
        const QRectF disc((width() - side) / 2, (height() - side) / 2, side, side);
        const SoundTile::Look &look = m_tile->look();
        p.setPen(Qt::NoPen);
        if (large && look.selected)
            p.setBrush(Palette::brandGradient(disc));
        else
            p.setBrush(m_tile->discFill());
        p.drawEllipse(disc);
        const qreal symbol = large ? 20 : 16;
        IconMap::paint(p, QRectF(disc.center() - QPointF(symbol / 2, symbol / 2), QSizeF(symbol, symbol)),
                       look.symbol, m_tile->symbolColor());
        if (look.missing) {
            const qreal badge = large ? 12 : 10;
            const qreal offset = large ? 18 : 14;
            const QPointF c = disc.center() + QPointF(offset, offset);
            p.setBrush(Palette::bgSurface());
            p.drawEllipse(c, badge / 2 + 1, badge / 2 + 1);
            IconMap::paint(p, QRectF(c - QPointF(badge / 2, badge / 2), QSizeF(badge, badge)),
                           QStringLiteral("arrow.down.circle.fill"), Palette::brand());
        }
    }

private:
    SoundTile *m_tile;
};

SoundTile::SoundTile(Size size, QWidget *parent)
    : DeepWorkButton(parent)
    , m_size(size)
{
    setCheckable(true);
    // Checked while selected; pressed or toggled by assistive technology, it acts as
    // a click does (the checked state alone would change nothing).
    AccessibleControl::setRole(this, QAccessible::CheckBox);
    // A tap is the owner's action; the checked state only follows the selection.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (on != m_look.selected)
            setChecked(m_look.selected);
    });
    // The bar's tiles tint at once under the pointer; the sheets' large tiles fade.
    if (size == Size::large)
        setHoverFadeMs(120);
    setSizePolicy(size == Size::small ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_disc = new SoundDisc(this);
    if (size == Size::large) {
        GlowEffect::apply(m_disc, Palette::brand(), 10, false);
    } else {
        m_selectSpring = new SpringAnimation(kSelectSpring, this);
        connect(m_selectSpring, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_selection = value.toReal();
            m_disc->update();
            update();
        });
    }
}

void SoundTile::hideEvent(QHideEvent *event)
{
    // Out of sight: at its new look at once.
    if (m_selectSpring && m_selectSpring->state() == QAbstractAnimation::Running)
        m_selectSpring->setCurrentTime(m_selectSpring->duration());
    DeepWorkButton::hideEvent(event);
}

void SoundTile::setLook(const Look &look)
{
    const bool reselected = look.selected != m_look.selected;
    m_look = look;
    setText(look.caption);
    setChecked(look.selected);
    if (m_size == Size::large) {
        if (reselected)
            GlowEffect::apply(m_disc, Palette::brand(), 10, look.selected);
        else if (GlowEffect *glow = GlowEffect::of(m_disc))
            glow->contentChanged();
    } else if (reselected) {
        const qreal target = look.selected ? 1.0 : 0.0;
        if (isVisible()) {
            m_selectSpring->springTo(m_selection, target);
        } else {
            m_selectSpring->stop();
            m_selection = target;
        }
    }
    m_disc->update();
    updateGeometry();
    update();
}

QColor SoundTile::discFill() const
{
    if (m_size == Size::small)
        return mixed(withAlpha(Qt::white, 0.05), withAlpha(Palette::brand(), 0.15), m_selection);
    return m_look.selected ? withAlpha(Palette::brand(), 0.15) : withAlpha(Qt::white, 0.05);
}

QColor SoundTile::symbolColor() const
{
    if (m_look.symbolColor.isValid())
        return m_look.symbolColor;
    const QColor unselected = m_look.missing ? Palette::textMuted() : Palette::textSecondary();
    if (m_size == Size::small)
        return mixed(unselected, Palette::brand(), m_selection);
    return m_look.selected ? QColor(Qt::white) : unselected;
}

qreal SoundTile::discSide() const
{
    return m_size == Size::small ? kSmallDisc : kLargeDisc;
}

QSize SoundTile::sizeHint() const
{
    const QFontMetricsF fm(captionFont(m_size));
    if (m_size == Size::small)
        return {kSmallWidth, int(std::ceil(8 + kSmallDisc + 8 + fm.height() + 8))};
    qreal h = 16 + kLargeDisc + 12 + fm.height() + 16;
    if (!m_look.detail.isEmpty())
        h += 2 + QFontMetricsF(detailFont()).height();
    return {100, int(std::ceil(h))};
}

QSize SoundTile::minimumSizeHint() const
{
    return m_size == Size::small ? sizeHint() : QSize(60, sizeHint().height());
}

QRectF SoundTile::discRect() const
{
    const qreal top = m_size == Size::small ? 8 : 16;
    return QRectF((width() - discSide()) / 2, top, discSide(), discSide());
}

void SoundTile::resizeEvent(QResizeEvent *event)
{
    DeepWorkButton::resizeEvent(event);
    // Room around the disc for the badge.
    m_disc->setGeometry(discRect().adjusted(-4, -4, 8, 8).toAlignedRect());
}

QPainterPath SoundTile::outline() const
{
    return Shapes::continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m_size == Size::small ? 12 : 16);
}

void SoundTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const qreal radius = m_size == Size::small ? 12 : 16;
    const QPainterPath shape = Shapes::continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius);
    if (m_size == Size::large && m_look.selected) {
        p.fillPath(shape, withAlpha(Palette::brand(), 0.08));
        p.setPen(QPen(withAlpha(Palette::brand(), 0.3), 1));
        p.drawPath(shape);
    } else if (hoverAmount() > 0) {
        p.fillPath(shape, withAlpha(Qt::white, 0.04 * hoverAmount()));
    }

    const QColor captionColor = m_look.captionColor.isValid() ? m_look.captionColor
        : m_size == Size::small ? mixed(Palette::textSecondary(), Palette::textPrimary(), m_selection)
        : (m_look.selected ? Palette::textPrimary() : Palette::textSecondary());
    const QFont font = captionFont(m_size);
    const QFontMetricsF fm(font);
    qreal y = discRect().bottom() + (m_size == Size::small ? 8 : 12);
    p.setFont(font);
    p.setPen(captionColor);
    const qreal w = box.width() - 4;
    p.drawText(QRectF(2, y, w, fm.height()), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
               fm.elidedText(m_look.caption, Qt::ElideRight, w));
    if (!m_look.detail.isEmpty()) {
        y += fm.height() + 2;
        const QFontMetricsF dm(detailFont());
        p.setFont(detailFont());
        p.setPen(Palette::textMuted());
        p.drawText(QRectF(2, y, w, dm.height()), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                   dm.elidedText(m_look.detail.toUpper(), Qt::ElideRight, w));
    }
    paintFocusRing(p);
}

VolumeSlider::VolumeSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setRange(0, kSteps);
    setSingleStep(kSteps / 100);
    setPageStep(kSteps / 10);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(20);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(this, &QSlider::valueChanged, this, [this](int v) {
        if (!signalsBlocked())
            Q_EMIT volumeEdited(double(v) / kSteps);
    });
}

void VolumeSlider::setVolume(double volume)
{
    const int v = int(std::lround(std::clamp(volume, 0.0, 1.0) * kSteps));
    if (v == value())
        return;
    const QSignalBlocker block(this);
    setValue(v);
    update();
}

int VolumeSlider::percent(double volume)
{
    // 0.57 * 100 is 56.99999999999999 in binary floating point.
    return int(volume * 100 + 1e-9);
}

QString VolumeSlider::percentText(double volume)
{
    return QString::number(percent(volume)) + QLatin1Char('%');
}

void VolumeSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal knob = 14;
    const qreal left = knob / 2;
    const qreal right = width() - knob / 2;
    const qreal cy = height() / 2.0;
    const qreal t = maximum() > minimum() ? qreal(value() - minimum()) / (maximum() - minimum()) : 0;
    const qreal x = left + (right - left) * t;
    const QRectF track(left, cy - 2, right - left, 4);
    p.fillPath(Shapes::capsule(track), withAlpha(Qt::white, 0.1));
    if (x > left)
        p.fillPath(Shapes::capsule(QRectF(left, cy - 2, x - left, 4)), Palette::brand());
    p.setPen(QPen(withAlpha(Qt::black, 0.25), 0.5));
    p.setBrush(isSliderDown() ? Palette::textSecondary() : QColor(Qt::white));
    p.drawEllipse(QPointF(x, cy), knob / 2, knob / 2);
}

} // namespace vr
