#include "ui/deepwork/TimerRing.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/deepwork/DeepWorkView.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/BreathingPulse.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Motion.h"
#include "ui/kit/ScreenPresence.h"
#include "ui/kit/ScoreBadge.h"
#include "ui/kit/Shadows.h"
#include "ui/shell/MenuBarView.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QElapsedTimer>

#include <cmath>

namespace vr {

namespace {

constexpr int kGlowSwingMs = 1800;
constexpr int kDiscSwingMs = 2000;
constexpr int kPlaySwingMs = 1500;
constexpr qreal kGlowRadius = 30;
constexpr qreal kDiscDiameter = 200;
constexpr qreal kDiscBlur = 15;
constexpr qreal kDiscGrowth = 1.05;
constexpr int kArcAnimationMs = 500;
// Arc moves smaller than this (about a degree) are drawn at once: a 25-minute phase
// moves a quarter of a degree a second, which no animation would make visible.
constexpr double kSmallestAnimatedArc = 1.0 / 360.0;

// The most any pixel's alpha differs between two images of one size, of 255.
int largestChange(const QImage &a, const QImage &b)
{
    int largest = 0;
    const int width = std::min(a.width(), b.width());
    const int height = std::min(a.height(), b.height());
    for (int y = 0; y < height; ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < width; ++x)
            largest = std::max(largest, std::abs(qAlpha(p[x]) - qAlpha(q[x])));
    }
    return largest;
}

qreal devicePixelRatioOf(const QWidget *widget)
{
    return widget ? widget->devicePixelRatioF() : 1.0;
}

} // namespace

// --- play button ----------------------------------------------------------------------

RingPlayButton::RingPlayButton(QWidget *parent)
    : DeepWorkButton(parent)
{
    setObjectName(QStringLiteral("playButton"));
    setFixedSize(sizeHint());
    m_breath = new BreathingPulse(new ScreenPresence(this), kPlaySwingMs, [this](qreal phase) {
        m_pulse = phase;
        update();
    });
    m_breath->setWanted(false);
}

void RingPlayButton::setQueueEmpty(bool empty)
{
    if (empty == m_queueEmpty && !m_image.isNull())
        return;
    m_queueEmpty = empty;
    setEnabled(!empty);
    m_image = QImage();
    // It breathes only with something to start.
    m_breath->setWanted(!empty);
    update();
}

qreal RingPlayButton::symbolScale() const
{
    return m_queueEmpty ? 1.0 : 1.0 + 0.05 * m_pulse;
}

QPainterPath RingPlayButton::outline() const
{
    QPainterPath path;
    const qreal side = kSymbolSize + 12;
    path.addEllipse(QRectF(rect()).center(), side / 2, side / 2);
    return path;
}

void RingPlayButton::render()
{
    const qreal dpr = devicePixelRatioF();
    m_imageRatio = dpr;
    m_image = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(dpr);
    m_image.fill(Qt::transparent);
    const QRectF box(rect());
    const QRectF symbolRect(box.center().x() - kSymbolSize / 2, box.center().y() - kSymbolSize / 2, kSymbolSize,
                            kSymbolSize);
    // The symbol filled with its gradient: painted in white, then coloured in place.
    QImage symbol = m_image;
    symbol.fill(Qt::transparent);
    {
        QPainter p(&symbol);
        p.setRenderHint(QPainter::Antialiasing);
        IconMap::paint(p, symbolRect, QStringLiteral("play.fill"), Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        if (m_queueEmpty)
            p.fillRect(box, withAlpha(Palette::textMuted(), 0.3));
        else
            p.fillRect(box, Palette::brandGradient(symbolRect));
    }
    QPainter p(&m_image);
    if (!m_queueEmpty) {
        // Its shadow: brand at 30 %, radius 10, 5 px lower.
        QImage shadow = symbol;
        Shadows::blurAlpha(shadow, 10 / 2.0 * dpr);
        shadow = Shadows::tinted(shadow, withAlpha(Palette::brand(), 0.3));
        shadow.setDevicePixelRatio(dpr);
        p.drawImage(QPointF(0, 5), shadow);
    }
    p.drawImage(QPointF(0, 0), symbol);
}

void RingPlayButton::paintEvent(QPaintEvent *)
{
    if (m_image.isNull() || !qFuzzyCompare(m_imageRatio, devicePixelRatioF()))
        render();
    QPainter p(this);
    const QPointF centre = QRectF(rect()).center();
    const qreal scale = symbolScale();
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);
    p.drawImage(QPointF(0, 0), m_image);
    p.resetTransform();
    paintFocusRing(p);
}

// --- the layer beneath ----------------------------------------------------------------

// Draws the breathing disc and the glow around the ring, beneath it, over an area
// that reaches kReach beyond the ring on every side.
class TimerRing::Halo final : public QWidget
{
public:
    static constexpr int kReach = 70;

    explicit Halo(TimerRing *ring)
        : QWidget(ring->parentWidget())
        , m_ring(ring)
    {
        setObjectName(QStringLiteral("timerRingHalo"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        m_breath = new BreathingPulse(new ScreenPresence(this), kGlowSwingMs, [this](qreal) { update(); });
        m_breath->setWanted(false);
        ring->installEventFilter(this);
        follow();
    }

    // The state changed: what is drawn and whether it breathes.
    void restyle(const QColor &color, bool active, bool running)
    {
        const bool colorChanged = color != m_color;
        m_color = color;
        m_active = active;
        m_running = running;
        if (colorChanged)
            m_disc = QImage();
        m_glowDirty = true;
        updateStep();
        // The disc breathes while it can be seen (active); the glow pulses while running.
        m_breath->setWanted(active);
        follow();
        update();
    }

    // The ring's picture changed: the glow takes its new shape at the next frame.
    void contentChanged()
    {
        m_glowDirty = true;
        if (m_active)
            update();
    }

    bool isBreathing() const { return m_breath->isRunning(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_ring) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                follow();
                break;
            default:
                break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!m_active || !m_ring)
            return;
        QPainter p(this);
        const qint64 elapsed = m_breathClockMs();
        const QPointF centre = QRectF(rect()).center();
        // 1. The disc: brand-tinted at 6 %, blurred, breathing between 1.0 and 1.05.
        if (m_disc.isNull())
            makeDisc();
        const qreal discScale = 1.0 + (kDiscGrowth - 1.0) * BreathingPulse::phaseAt(elapsed, kDiscSwingMs);
        p.save();
        p.translate(centre);
        p.scale(discScale, discScale);
        p.translate(-centre);
        p.drawImage(m_discOrigin, m_disc);
        p.restore();
        // 2. The glow of the ring's picture: steady at 40 % while paused, pulsing from
        // 30 % at radius 30 to 70 % at radius 45 while running.
        if (m_glowDirty)
            makeGlow();
        if (m_running) {
            const qreal phase = BreathingPulse::phaseAt(elapsed, kGlowSwingMs);
            const qreal opacity = 0.3 + 0.4 * phase;
            p.setOpacity(opacity * (1.0 - phase));
            p.drawImage(QPointF(0, 0), m_near);
            p.setOpacity(opacity * phase);
            p.drawImage(QPointF(0, 0), m_far);
        } else {
            p.setOpacity(0.4);
            p.drawImage(QPointF(0, 0), m_near);
        }
    }

private:
    qint64 m_breathClockMs() const
    {
        // Both breaths read one clock, so one frame serves the two.
        if (!m_sinceStart.isValid())
            m_sinceStart.start();
        return m_sinceStart.elapsed();
    }

    void follow()
    {
        if (!m_ring)
            return;
        const QRect area = m_ring->geometry().adjusted(-kReach, -kReach, kReach, kReach);
        if (geometry() != area)
            setGeometry(area);
        const bool show = m_ring->isVisibleTo(parentWidget()) && m_active;
        if (show != isVisibleTo(parentWidget()))
            setVisible(show);
        if (show)
            stackUnder(m_ring);
    }

    void makeDisc()
    {
        const qreal dpr = devicePixelRatioOf(this);
        QPainterPath circle;
        const QPointF centre = QRectF(rect()).center();
        circle.addEllipse(centre, kDiscDiameter / 2, kDiscDiameter / 2);
        const Shadows::Mask mask = Shadows::shapeMask(circle, kDiscBlur, dpr);
        m_disc = Shadows::tinted(mask.image, withAlpha(m_color, 0.06));
        m_disc.setDevicePixelRatio(dpr);
        m_discOrigin = mask.topLeft;
        // How far the disc's pixels move through its breath: it against itself grown
        // to the bright end.
        QImage grown(m_disc.size(), QImage::Format_ARGB32_Premultiplied);
        grown.setDevicePixelRatio(dpr);
        grown.fill(Qt::transparent);
        {
            QPainter p(&grown);
            const QPointF discCentre = centre - m_discOrigin;
            p.translate(discCentre);
            p.scale(kDiscGrowth, kDiscGrowth);
            p.translate(-discCentre);
            p.drawImage(QPointF(0, 0), m_disc);
        }
        m_discLevels = largestChange(m_disc, grown);
        updateStep();
    }

    // The breath wakes only for frames that change some pixel by a few levels: the
    // disc at 6 % hardly changes at all, the glow of a running phase more.
    void updateStep()
    {
        const qreal levels = std::max(m_discLevels, m_running ? m_glowLevels : 0.0);
        m_breath->setMinimumStep(levels > 0.0 ? GlowEffect::kStepLevels / levels : 0.0);
    }

    // The ring's own picture blurred at the two ends of the pulse: its alpha taken
    // once and each blur tinted straight from it, as the kit's glow does (the time
    // changes the picture every second).
    void makeGlow()
    {
        m_glowDirty = false;
        const qreal dpr = devicePixelRatioOf(this);
        Shadows::paddedAlpha(m_ring->picture().toImage(), int(std::lround(kReach * dpr)), m_alpha);
        m_blurred = m_alpha;
        Shadows::blurPlane(m_blurred, kGlowRadius / 2.0 * dpr);
        Shadows::tintInto(m_blurred, m_color, m_near);
        m_near.setDevicePixelRatio(dpr);
        if (m_running) {
            m_blurred = m_alpha;
            Shadows::blurPlane(m_blurred, kGlowRadius * 1.5 / 2.0 * dpr);
            Shadows::tintInto(m_blurred, m_color, m_far);
            m_far.setDevicePixelRatio(dpr);
            m_glowLevels = GlowEffect::levelsPerPhase(m_near, m_far);
        } else {
            m_far = QImage();
            m_glowLevels = 0.0;
        }
        updateStep();
    }

    QPointer<TimerRing> m_ring;
    BreathingPulse *m_breath = nullptr;
    mutable QElapsedTimer m_sinceStart;
    QColor m_color;
    bool m_active = false;
    bool m_running = false;
    bool m_glowDirty = true;
    QImage m_disc;
    QPointF m_discOrigin;
    qreal m_discLevels = 0.0; // the fastest a pixel changes, per unit of phase
    qreal m_glowLevels = 0.0;
    Shadows::AlphaPlane m_alpha;
    Shadows::AlphaPlane m_blurred;
    QImage m_near;
    QImage m_far;
};

// --- the ring -------------------------------------------------------------------------

TimerRing::Centre TimerRing::centreFor(TimerState state, PomodoroPhase phase)
{
    if (state == TimerState::idle)
        return Centre::playButton;
    if (state == TimerState::completed && phase == PomodoroPhase::work)
        return Centre::scoreBadge;
    return Centre::remainingTime;
}

QString TimerRing::timerStateLabelKey(TimerState state, PomodoroPhase phase)
{
    switch (state) {
    case TimerState::idle:
        return VR_KEY("ready");
    case TimerState::completed:
        return VR_KEY("completed_check");
    case TimerState::running:
    case TimerState::paused:
        break;
    }
    // A running or paused phase reads as on the tray panel.
    return MenuBarView::statusKey(state, phase);
}

double TimerRing::arcEnd(TimerState state, double progress)
{
    return state == TimerState::idle ? 0.0 : progress;
}

TimerRing::TimerRing(PomodoroTimerService &timer, std::function<void()> start, QWidget *parent)
    : QWidget(parent)
    , m_timer(timer)
    , m_arcAnimation(new QVariantAnimation(this))
    , m_play(new RingPlayButton(this))
{
    setObjectName(QStringLiteral("mainTimer"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kSide, kSide);
    m_play->move((kSide - m_play->width()) / 2, (kSide - m_play->height()) / 2);
    connect(m_play, &QAbstractButton::clicked, this, std::move(start));
    if (parent)
        m_halo = new Halo(this);

    m_arcAnimation->setEasingCurve(QEasingCurve::Linear);
    connect(m_arcAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_shownArc = v.toDouble();
        m_pictureValid = false;
        update();
    });
    // The glow is blurred from the ring's picture: it takes the arc's new reach once
    // the arc has run there, not on each of its frames (two blurs a frame would cost
    // a running break or rearming phase, whose arc moves every second, a third of a core).
    connect(m_arcAnimation, &QAbstractAnimation::finished, this, [this] {
        if (m_halo)
            m_halo->contentChanged();
    });

    connect(&m_timer, &PomodoroTimerService::stateChanged, this, &TimerRing::refresh);
    connect(&m_timer, &PomodoroTimerService::phaseChanged, this, &TimerRing::refresh);
    connect(&m_timer, &PomodoroTimerService::taskQueueChanged, this, &TimerRing::refresh);
    connect(&m_timer, &PomodoroTimerService::timeRemainingChanged, this, &TimerRing::refreshTime);
    connect(&m_timer, &PomodoroTimerService::initialDurationChanged, this, &TimerRing::refreshTime);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &TimerRing::refresh);
    refresh();
}

TimerRing::~TimerRing()
{
    delete m_halo.data();
}

QWidget *TimerRing::halo() const
{
    return m_halo;
}

void TimerRing::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange && !m_halo && parentWidget())
        m_halo = new Halo(this);
}

void TimerRing::refresh()
{
    const TimerState state = m_timer.state();
    const PomodoroPhase phase = m_timer.phase();
    const Centre centre = centreFor(state, phase);
    const QColor color = DeepWorkView::stateColor(state, phase);
    const QString label = localized(timerStateLabelKey(state, phase));

    m_play->setQueueEmpty(m_timer.taskQueue().isEmpty());
    m_play->setToolTip(localized(m_play->isQueueEmpty() ? VR_KEY("add_tasks_to_start_help")
                                                        : VR_KEY("start_session_help")));
    m_play->setText(localized(QStringLiteral("start_session_help")));
    m_play->setVisible(centre == Centre::playButton);

    if (centre == Centre::scoreBadge) {
        // The score of the phase just ended (the service keeps its figures until the
        // next phase starts).
        if (!m_badge || m_centre != Centre::scoreBadge) {
            delete m_badge.data();
            m_badge = new ScoreBadge(m_timer.calculateCurrentScore(), 64, this);
            m_badge->setObjectName(QStringLiteral("ringScoreBadge"));
            m_badge->move((kSide - m_badge->width()) / 2, (kSide - m_badge->height()) / 2);
            m_badge->show();
        }
    } else if (m_badge) {
        delete m_badge.data();
    }

    if (centre != m_centre || color != m_color || label != m_label)
        m_pictureValid = false;
    m_centre = centre;
    m_color = color;
    m_label = label;
    setAccessibleName(centre == Centre::remainingTime ? m_time + QLatin1Char(' ') + m_label : QString());
    if (m_halo)
        m_halo->restyle(color, DeepWorkView::isActive(state), state == TimerState::running);
    refreshTime();
    update();
}

void TimerRing::refreshTime()
{
    const QString time = m_timer.timeRemainingString();
    if (time != m_time) {
        m_time = time;
        m_pictureValid = false;
        if (m_centre == Centre::remainingTime)
            setAccessibleName(m_time + QLatin1Char(' ') + m_label);
    }
    const TimerState state = m_timer.state();
    setArc(arcEnd(state, DeepWorkView::progress(state, m_timer.timeRemaining(), m_timer.initialDuration())));
    if (!m_pictureValid) {
        update(ringRect().adjusted(-kLineWidth, -kLineWidth, kLineWidth, kLineWidth).toAlignedRect());
        if (m_halo)
            m_halo->contentChanged();
    }
}

void TimerRing::setArc(double end)
{
    if (end == m_targetArc && (m_arcAnimation->state() == QAbstractAnimation::Running || end == m_shownArc))
        return;
    m_targetArc = end;
    m_arcAnimation->stop();
    const int ms = Motion::duration(kArcAnimationMs);
    if (ms <= 0 || !isVisible() || std::abs(end - m_shownArc) < kSmallestAnimatedArc) {
        m_shownArc = end;
        m_pictureValid = false;
        return;
    }
    m_arcAnimation->setStartValue(m_shownArc);
    m_arcAnimation->setEndValue(end);
    m_arcAnimation->setDuration(ms);
    m_arcAnimation->start();
}

QRectF TimerRing::ringRect() const
{
    const qreal inset = (kSide - kRingDiameter) / 2.0;
    return QRectF(inset, inset, kRingDiameter, kRingDiameter);
}

void TimerRing::paintRing(QPainter &p) const
{
    const bool active = DeepWorkView::isActive(m_timer.state());
    const QRectF circle = ringRect().adjusted(kLineWidth / 2, kLineWidth / 2, -kLineWidth / 2, -kLineWidth / 2);
    // The track.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(Qt::white, 0.05), kLineWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(circle);
    // The arc, from twelve o'clock clockwise.
    if (m_shownArc > 0) {
        QLinearGradient gradient(ringRect().topLeft(), ringRect().bottomRight());
        gradient.setColorAt(0, active ? m_color : withAlpha(m_color, 0.3));
        gradient.setColorAt(1, withAlpha(m_color, active ? 0.4 : 0.1));
        p.setPen(QPen(QBrush(gradient), kLineWidth, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(circle, 90 * 16, -int(std::lround(std::min(m_shownArc, 1.0) * 360 * 16)));
    }
    if (m_centre != Centre::remainingTime)
        return;
    // The time over the state label.
    const QFont timeFont = appFont(36, QFont::Bold, FontDesign::monospaced);
    QFont labelFont = appFont(11, QFont::Bold, FontDesign::rounded);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    const qreal timeHeight = QFontMetricsF(timeFont).height();
    const qreal labelHeight = QFontMetricsF(labelFont).height();
    const QRectF box(0, 0, kSide, kSide);
    const qreal top = box.center().y() - (timeHeight + 4 + labelHeight) / 2.0;
    const TimerState state = m_timer.state();
    p.setFont(timeFont);
    p.setPen(state == TimerState::running ? Palette::textPrimary() : Palette::textSecondary());
    p.drawText(QRectF(0, top, kSide, timeHeight), Qt::AlignCenter, m_time);
    p.setFont(labelFont);
    p.setPen(state == TimerState::paused ? Palette::warning() : Palette::textMuted());
    p.drawText(QRectF(0, top + timeHeight + 4, kSide, labelHeight), Qt::AlignCenter, m_label.toUpper());
}

const QPixmap &TimerRing::picture()
{
    const qreal dpr = devicePixelRatioF();
    if (!m_pictureValid || m_picture.devicePixelRatio() != dpr) {
        m_picture = QPixmap((QSizeF(size()) * dpr).toSize());
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        QPainter p(&m_picture);
        p.setRenderHint(QPainter::Antialiasing);
        paintRing(p);
        m_pictureValid = true;
    }
    return m_picture;
}

void TimerRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, picture());
}

} // namespace vr
