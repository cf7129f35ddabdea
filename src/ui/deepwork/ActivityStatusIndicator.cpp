#include "ui/deepwork/ActivityStatusIndicator.h"

#include "core/Palette.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/BreathingPulse.h"
#include "ui/kit/Motion.h"
#include "ui/kit/ScreenPresence.h"
#include "ui/kit/ServerFrames.h"
#include "ui/kit/Shapes.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vr {

namespace {

constexpr qreal kHalo = 14;
constexpr qreal kDot = 6;
constexpr qreal kSpacing = 5;
constexpr qreal kPadH = 7;
constexpr qreal kPadV = 4;
constexpr Spring kSpring{0.35, 0.75};

QFont labelFont()
{
    return appFont(10, QFont::Medium, FontDesign::rounded);
}

QFont tagFont()
{
    return appFont(9, QFont::Normal, FontDesign::rounded);
}

} // namespace

QString ActivityStatusIndicator::label(const CurrentActivityStatus &status)
{
    if (status.kind == CurrentActivityStatus::Kind::idle)
        return QString();
    if (!status.domain)
        return status.appName;
    return status.appName + QStringLiteral(" · ") + *status.domain;
}

QColor ActivityStatusIndicator::indicatorColor(CurrentActivityStatus::Kind kind)
{
    switch (kind) {
    case CurrentActivityStatus::Kind::legitimate:
        return Palette::success();
    case CurrentActivityStatus::Kind::distracted:
        return Palette::warning();
    case CurrentActivityStatus::Kind::idle:
        break;
    }
    return Palette::textMuted();
}

QString ActivityStatusIndicator::shownLabel(const QString &label)
{
    // One line; only both ends of a long text can show, so the middle of a huge one
    // is never measured.
    QString text = label;
    constexpr qsizetype kEnd = 200;
    if (text.size() > 2 * kEnd)
        text = text.left(kEnd) + text.right(kEnd);
    for (QChar &c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    const QString shown = QFontMetricsF(labelFont()).elidedText(text, Qt::ElideMiddle, kMaxLabelWidth);
    // A text cut above that still fits (zero-width characters) keeps its mark.
    if (shown == text && text.size() != label.size())
        return text.left(kEnd) + QChar(0x2026) + text.right(kEnd);
    return shown;
}

QString ActivityStatusIndicator::distractionTag()
{
    return QStringLiteral("· distraction");
}

ActivityStatusIndicator::ActivityStatusIndicator(AppUsageService &usage, QWidget *parent)
    : QWidget(parent)
    , m_usage(usage)
    , m_frames(
          this, [this](QPainter &p, const QRegion &) { paintDot(p); },
          [this](const QRect &area, QList<ServerLayer> &layers) {
              layers.append(oneColourLayer(m_dotPicture, area, int(devicePixelRatioF()), currentColor(),
                                           [this](QPainter &p) { paintDot(p); }));
              return true;
          })
{
    setObjectName(QStringLiteral("activityStatusIndicator"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    AccessibleControl::setRole(this, QAccessible::StaticText);
    m_spring = new SpringAnimation(kSpring, this);
    connect(m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_mix = v.toReal();
        update();
    });
    connect(&m_usage, &AppUsageService::currentActivityStatusChanged, this, &ActivityStatusIndicator::refresh);
    m_status = m_usage.currentActivityStatus();
    m_from = indicatorColor(m_status.kind);
    refresh();
}

QColor ActivityStatusIndicator::currentColor() const
{
    return mixed(m_from, indicatorColor(m_status.kind), m_mix);
}

void ActivityStatusIndicator::refresh()
{
    const CurrentActivityStatus now = m_usage.currentActivityStatus();
    const bool wasLegitimate = m_status.kind == CurrentActivityStatus::Kind::legitimate;
    const bool isLegitimate = now.kind == CurrentActivityStatus::Kind::legitimate;
    if (wasLegitimate != isLegitimate && m_status.kind != CurrentActivityStatus::Kind::idle) {
        // Between legitimate and the rest the colour moves on the spring.
        m_from = currentColor();
        m_mix = 0;
        m_spring->springTo(0.0, 1.0);
        // An instant spring ends at once, and says nothing when it ends where the
        // last one did.
        if (m_spring->state() != QAbstractAnimation::Running)
            m_mix = 1;
    } else if (m_spring->state() != QAbstractAnimation::Running) {
        m_from = indicatorColor(now.kind);
        m_mix = 1;
    }
    m_status = now;
    m_shown = shownLabel(label(now));
    const bool idle = now.kind == CurrentActivityStatus::Kind::idle;
    setVisible(!idle);

    // The halo breathes while the time does not count as legitimate.
    const bool breathe = !idle && !isLegitimate;
    if (breathe && !m_pulse) {
        auto *presence = new ScreenPresence(this, this);
        m_pulse = new BreathingPulse(presence, kHaloSwingMs, [this](qreal phase) {
            m_haloPhase = phase;
            // Only the halo: the capsule and its label stay as they are.
            const qreal side = kHalo * 1.4 + 2;
            const QRect halo
                = QRectF(kPadH + kHalo / 2 - side / 2, height() / 2.0 - side / 2, side, side).toAlignedRect();
            if (!m_frames.drawFrame(halo))
                update(halo);
        });
        // A 14 px halo growing by 5.6: a step of a twentieth of its swing moves its
        // edge by a seventh of a pixel.
        m_pulse->setMinimumStep(0.05);
    } else if (!breathe && m_pulse) {
        delete m_pulse->parent(); // the presence, and the pulse with it
        m_pulse = nullptr;
        m_haloPhase = 0;
    }

    QString name = m_shown;
    if (now.kind == CurrentActivityStatus::Kind::distracted)
        name += QLatin1Char(' ') + distractionTag();
    AccessibleControl::setName(this, name);
    setToolTip(label(now) == m_shown ? QString() : label(now));
    updateGeometry();
    update();
}

QSize ActivityStatusIndicator::sizeHint() const
{
    const QFontMetricsF fm(labelFont());
    qreal w = kPadH + kHalo + kSpacing + fm.horizontalAdvance(m_shown) + kPadH;
    if (m_status.kind == CurrentActivityStatus::Kind::distracted)
        w += kSpacing + QFontMetricsF(tagFont()).horizontalAdvance(distractionTag());
    const qreal h = std::max(kHalo, fm.height()) + 2 * kPadV;
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void ActivityStatusIndicator::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

void ActivityStatusIndicator::paintEvent(QPaintEvent *event)
{
    QPoint shift;
    const QPaintDevice *target = redirected(&shift);
    QPainter p(this);
    p.setClipRegion(event->region());
    paintStill(p);
    // The frames of the halo's breath put back the window with the capsule in it.
    m_frames.painting(event->region(), target, shift);
    paintDot(p);
}

void ActivityStatusIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_frames.forget();
}

void ActivityStatusIndicator::paintStill(QPainter &p)
{
    const QRectF box(rect());
    const QColor color = currentColor();
    const bool distracted = m_status.kind == CurrentActivityStatus::Kind::distracted;
    const QString key = m_shown + QLatin1Char('|') + color.name(QColor::HexArgb) + QLatin1Char('|')
                        + (distracted ? distractionTag() : QString()) + QLatin1Char('|')
                        + font().key();
    m_still.paint(p, QPointF(0, 0), size(), key, [&](QPainter &still) {
        still.setRenderHint(QPainter::Antialiasing);
        const QPainterPath capsule = Shapes::capsule(box.adjusted(0.5, 0.5, -0.5, -0.5));
        still.fillPath(capsule, withAlpha(color, 0.08));
        still.setPen(QPen(withAlpha(color, 0.2), 1));
        still.drawPath(capsule);
        const QFontMetricsF fm(labelFont());
        qreal x = kPadH + kHalo + kSpacing;
        const qreal labelWidth = fm.horizontalAdvance(m_shown);
        still.setFont(labelFont());
        still.setPen(color);
        still.drawText(QRectF(x, 0, labelWidth + 1, box.height()),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_shown);
        if (distracted) {
            x += labelWidth + kSpacing;
            still.setFont(tagFont());
            still.setPen(withAlpha(Palette::warning(), 0.7));
            still.drawText(QRectF(x, 0, box.width() - x, box.height()),
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, distractionTag());
        }
    });
}

// The halo and the dot, of one colour.
void ActivityStatusIndicator::paintDot(QPainter &p) const
{
    const QColor color = currentColor();
    const QPointF centre(kPadH + kHalo / 2, height() / 2.0);
    const qreal halo = kHalo * (1.0 + 0.4 * m_haloPhase);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(color, 0.25));
    p.drawEllipse(centre, halo / 2, halo / 2);
    p.setBrush(color);
    p.drawEllipse(centre, kDot / 2, kDot / 2);
}

} // namespace vr
