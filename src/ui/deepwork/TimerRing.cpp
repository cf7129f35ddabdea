#include "ui/deepwork/TimerRing.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/deepwork/DeepWorkView.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/BreathingPulse.h"
#include "ui/kit/CachedPainting.h"
#include "ui/kit/CentredText.h"
#include "ui/kit/DirectFrames.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Motion.h"
#include "ui/kit/ScreenPresence.h"
#include "ui/kit/ScoreBadge.h"
#include "ui/kit/Shadows.h"
#include "ui/shell/MenuBarView.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vr {

namespace {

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

QFont timeFont()
{
    return appFont(36, QFont::Bold, FontDesign::monospaced);
}

QFont labelFont()
{
    QFont font = appFont(11, QFont::Bold, FontDesign::rounded);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    return font;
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

// Draws the breathing disc beneath the ring, over an area that reaches kReach beyond
// the ring on every side. The disc is 6 % of the state colour, so its whole breath
// changes a pixel by a few levels: it is drawn from one image per visible step of
// the breath, made once per look, and repainted only when the step changes.
class TimerRing::Halo final : public QWidget
{
public:
    static constexpr int kReach = 70;

    explicit Halo(TimerRing *ring)
        : QWidget(ring->parentWidget())
        , m_ring(ring)
        , m_frames(this, [this](QPainter &p, const QRegion &area) { paintStep(p, area.boundingRect()); })
    {
        setObjectName(QStringLiteral("timerRingHalo"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        m_breath = new BreathingPulse(new ScreenPresence(this), kDiscSwingMs, [this](qreal phase) {
            const int step = stepAt(phase);
            if (step != m_step) {
                // Only where the disc's pictures differ: the band its edge crosses,
                // not the still middle of the disc nor the corners around it. Beneath
                // the ring's glow, the glow shows it in a frame of its own: the
                // widgets beneath and above (the ring, the time) are not painted
                // again for it.
                const QRegion change = changeBetween(m_step, step);
                m_step = step;
                GlowEffect *glow = m_ring ? GlowEffect::of(m_ring) : nullptr;
                if (!glow || !glow->showChangeBeneath(m_frames, change))
                    update(change);
            }
        });
        m_breath->setWanted(false);
        ring->installEventFilter(this);
        follow();
    }

    // The state changed: what is drawn and whether it breathes.
    void restyle(const QColor &color, bool active)
    {
        if (color != m_color) {
            m_color = color;
            m_steps.clear();
        }
        m_active = active;
        // The disc breathes while it can be seen (active).
        m_breath->setWanted(active);
        follow();
        update();
    }

    bool isBreathing() const { return m_breath->isRunning(); }
    // How many pictures the breath goes through, and the one shown now.
    int steps() const { return int(m_steps.size()); }
    int step() const { return m_step; }
    // Where the pictures of two steps differ (all of the layer while they are not made).
    QRegion changeBetween(int from, int to) const
    {
        if (from > to)
            std::swap(from, to);
        if (from < 0 || to >= int(m_steps.size()) || m_changes.size() + 1 != m_steps.size())
            return rect();
        QRegion region;
        for (int i = from; i < to; ++i)
            region += m_changes[size_t(i)];
        return region;
    }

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

    void paintEvent(QPaintEvent *event) override
    {
        QPoint shift;
        const QPaintDevice *target = redirected(&shift);
        m_frames.painting(event->region(), target, shift);
        QPainter p(this);
        paintStep(p, event->rect());
    }
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        m_frames.forget();
    }

private:
    void paintStep(QPainter &p, const QRect &area)
    {
        if (!m_active || !m_ring)
            return;
        const qreal dpr = devicePixelRatioOf(this);
        if (m_steps.empty() || m_imageRatio != dpr)
            makeDisc();
        const auto &[origin, image] = m_steps[size_t(std::clamp(m_step, 0, int(m_steps.size()) - 1))];
        drawInBands(p, origin, image, area);
    }

    // The step of the breath a phase falls on.
    int stepAt(qreal phase) const
    {
        const int last = m_steps.empty() ? 1 : int(m_steps.size()) - 1;
        return int(std::lround(std::clamp(phase, 0.0, 1.0) * last));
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

    // The disc, brand-tinted at 6 % and blurred, at rest and grown through its breath
    // up to 1.05, one image for each step of kStepLevels levels of its largest change.
    void makeDisc()
    {
        const qreal dpr = devicePixelRatioOf(this);
        m_imageRatio = dpr;
        QPainterPath circle;
        const QPointF centre = QRectF(rect()).center();
        circle.addEllipse(centre, kDiscDiameter / 2, kDiscDiameter / 2);
        const Shadows::Mask mask = Shadows::shapeMask(circle, kDiscBlur, dpr);
        QImage rest = Shadows::tinted(mask.image, withAlpha(m_color, 0.06));
        rest.setDevicePixelRatio(dpr);
        auto grownBy = [&](qreal scale) {
            // Grown about the disc's centre, on an image of the layer's size.
            QImage grown((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            grown.setDevicePixelRatio(dpr);
            grown.fill(Qt::transparent);
            QPainter p(&grown);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.translate(centre);
            p.scale(scale, scale);
            p.translate(-centre);
            p.drawImage(mask.topLeft, rest);
            return grown;
        };
        const QImage widest = grownBy(kDiscGrowth);
        QImage atRest = grownBy(1.0);
        const int levels = largestChange(atRest, widest);
        const int count = std::max(1, int(std::ceil(levels / GlowEffect::kStepLevels)));
        m_steps.clear();
        m_steps.emplace_back(QPointF(0, 0), atRest);
        for (int i = 1; i < count; ++i)
            m_steps.emplace_back(QPointF(0, 0), grownBy(1.0 + (kDiscGrowth - 1.0) * i / count));
        if (count > 1 || levels > 0)
            m_steps.emplace_back(QPointF(0, 0), widest);
        // Where each step's picture differs from the next, in the layer's pixels, by
        // bands of 8 device rows (a region of a few dozen rectangles).
        m_changes.clear();
        for (size_t i = 0; i + 1 < m_steps.size(); ++i) {
            QRegion change;
            for (const QRect &r : Pixels::differences(m_steps[i].second, m_steps[i + 1].second, 8))
                change += QRectF(QPointF(r.topLeft()) / dpr, QSizeF(r.size()) / dpr).toAlignedRect();
            m_changes.push_back(change);
        }
        m_step = stepAt(m_breath->phase());
        // The breath wakes only for a phase that reaches another step.
        m_breath->setMinimumStep(m_steps.size() > 1 ? 0.5 / qreal(m_steps.size() - 1) : 1.0);
    }

    QPointer<TimerRing> m_ring;
    BreathingPulse *m_breath = nullptr;
    QColor m_color;
    bool m_active = false;
    std::vector<std::pair<QPointF, QImage>> m_steps;
    std::vector<QRegion> m_changes; // between each step and the next
    int m_step = 0;
    qreal m_imageRatio = 0;
    // What lies beneath the disc, for the glow above to show its steps over.
    DirectFrames m_frames;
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
    , m_timeText(new CentredText(timeFont(), this))
{
    setObjectName(QStringLiteral("mainTimer"));
    m_timeText->setObjectName(QStringLiteral("ringTime"));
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
    connect(m_arcAnimation, &QAbstractAnimation::finished, this, &TimerRing::glowChanged);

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
    if (event->type() == QEvent::ParentChange && !m_halo && parentWidget()) {
        m_halo = new Halo(this);
        refresh();
    }
}

int TimerRing::haloSteps() const
{
    return m_halo ? m_halo->steps() : 0;
}

QWidget *TimerRing::timeWidget() const
{
    return m_timeText;
}

// The ring glows while a phase runs (pulsing) or is paused (steady), in the state
// colour; the time is blurred on its own.
void TimerRing::restyleGlow(bool active, bool running)
{
    GlowEffect *glow = GlowEffect::of(this);
    if (!active || !parentWidget()) {
        delete glow;
        return;
    }
    if (glow && glow->color() == m_color && glow->animate() == running)
        return;
    glow = GlowEffect::apply(this, m_color, kGlowRadius, running);
    glow->addSeparatePart(m_timeText);
}

// The ring's picture changed beyond the time: its glow takes the new shape.
void TimerRing::glowChanged()
{
    if (GlowEffect *glow = GlowEffect::of(this))
        glow->contentChanged();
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

    const bool changed = centre != m_centre || color != m_color || label != m_label;
    m_centre = centre;
    m_color = color;
    m_label = label;
    setAccessibleName(centre == Centre::remainingTime ? m_time + QLatin1Char(' ') + m_label : QString());
    const bool active = DeepWorkView::isActive(state);
    if (m_halo)
        m_halo->restyle(color, active);
    restyleGlow(active, state == TimerState::running);
    refreshTime();
    if (changed) {
        m_pictureValid = false;
        m_staticValid = false;
        glowChanged();
    }
    update();
}

void TimerRing::refreshTime()
{
    const QString time = m_timer.timeRemainingString();
    if (time != m_time) {
        m_time = time;
        if (m_centre == Centre::remainingTime)
            setAccessibleName(m_time + QLatin1Char(' ') + m_label);
    }
    const TimerState state = m_timer.state();
    placeTime();
    const double arc = arcEnd(state, DeepWorkView::progress(state, m_timer.timeRemaining(), m_timer.initialDuration()));
    if (!arcMoveShows(m_targetArc, arc))
        return;
    const double arcBefore = m_shownArc;
    setArc(arc);
    if (m_shownArc != arcBefore) {
        update(ringRect().adjusted(-kLineWidth, -kLineWidth, kLineWidth, kLineWidth).toAlignedRect());
        glowChanged();
    }
}

bool TimerRing::arcMoveShows(double from, double to)
{
    if (to == from)
        return false;
    return std::abs(to - from) * std::numbers::pi * (kRingDiameter - kLineWidth) >= 1.0 || (from <= 0.0) != (to <= 0.0)
           || (to >= 1.0) != (from >= 1.0);
}

// The time in the ring's centre, over the state label, in its colour for the state.
void TimerRing::placeTime()
{
    const bool shown = m_centre == Centre::remainingTime;
    m_timeText->setVisible(shown);
    // Measured and laid out only while it shows: the idle ring, the first one seen at
    // each start, shows its play button, and the clock's face is a font of its own to
    // load.
    if (!shown)
        return;
    const qreal timeHeight = QFontMetricsF(timeFont()).height();
    const qreal top = kSide / 2.0 - (timeHeight + 4 + QFontMetricsF(labelFont()).height()) / 2.0;
    const QColor color = m_timer.state() == TimerState::running ? Palette::textPrimary() : Palette::textSecondary();
    m_timeText->set(m_time, color, QRectF(0, top, kSide, timeHeight));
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

void TimerRing::paintArc(QPainter &p) const
{
    if (m_shownArc <= 0)
        return;
    const bool active = DeepWorkView::isActive(m_timer.state());
    const QRectF circle = ringRect().adjusted(kLineWidth / 2, kLineWidth / 2, -kLineWidth / 2, -kLineWidth / 2);
    // From twelve o'clock clockwise.
    QLinearGradient gradient(ringRect().topLeft(), ringRect().bottomRight());
    gradient.setColorAt(0, active ? m_color : withAlpha(m_color, 0.3));
    gradient.setColorAt(1, withAlpha(m_color, active ? 0.4 : 0.1));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(gradient), kLineWidth, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(circle, 90 * 16, -int(std::lround(std::min(m_shownArc, 1.0) * 360 * 16)));
}

void TimerRing::paintStatic(QPainter &p) const
{
    const QRectF circle = ringRect().adjusted(kLineWidth / 2, kLineWidth / 2, -kLineWidth / 2, -kLineWidth / 2);
    // The track.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(Qt::white, 0.05), kLineWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(circle);
    if (m_centre != Centre::remainingTime)
        return;
    // The state label under the time (a child of its own).
    const QFont font = labelFont();
    const qreal timeHeight = QFontMetricsF(timeFont()).height();
    const qreal labelHeight = QFontMetricsF(font).height();
    const QRectF box(0, 0, kSide, kSide);
    const qreal top = box.center().y() - (timeHeight + 4 + labelHeight) / 2.0;
    const TimerState state = m_timer.state();
    p.setFont(font);
    p.setPen(state == TimerState::paused ? Palette::warning() : Palette::textMuted());
    p.drawText(QRectF(0, top + timeHeight + 4, kSide, labelHeight), Qt::AlignCenter, m_label.toUpper());
}

// The track and the label stay while the arc grows: they are drawn once per look, and
// each move of the arc strokes only the arc over a copy of them. Stroking the whole
// track too, a circle this size, would be handed to the raster engine's worker threads,
// waking each of them, every time the arc grows by a pixel. The label lies well inside
// the band: drawn before the arc rather than after, every pixel comes out the same.
const QPixmap &TimerRing::picture()
{
    const qreal dpr = devicePixelRatioF();
    if (!m_staticValid || m_static.devicePixelRatio() != dpr) {
        m_static = QPixmap((QSizeF(size()) * dpr).toSize());
        m_static.setDevicePixelRatio(dpr);
        m_static.fill(Qt::transparent);
        QPainter p(&m_static);
        p.setRenderHint(QPainter::Antialiasing);
        paintStatic(p);
        m_staticValid = true;
        m_pictureValid = false;
        ++m_staticDraws;
    }
    if (!m_pictureValid || m_picture.devicePixelRatio() != dpr) {
        // A copy of the pixels, without a painter (which would hand so tall a draw
        // to the worker threads as well).
        m_picture = m_static.copy();
        m_picture.setDevicePixelRatio(dpr);
        if (m_shownArc > 0) {
            QPainter p(&m_picture);
            p.setRenderHint(QPainter::Antialiasing);
            paintArc(p);
        }
        m_pictureValid = true;
    }
    return m_picture;
}

void TimerRing::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    drawInBands(p, QPointF(0, 0), picture(), event->rect());
}

} // namespace vr
