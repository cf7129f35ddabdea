#include "ui/shell/PomodoroTimerView.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "core/TaskItem.h"
#include "services/TickSoundService.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/shell/MenuBarView.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/CachedPainting.h"
#include "ui/kit/CardShadow.h"
#include "ui/kit/ElidedText.h"
#include "ui/kit/CentredText.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Shapes.h"
#include "ui/shell/OverlayButton.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace vr {

namespace {

// Text laid out beforehand, centred in area as drawText() centres it.
void drawCentred(QPainter &painter, const QRectF &area, const QStaticText &text)
{
    const QSizeF size = text.size();
    painter.drawStaticText(QPointF(area.left() + (area.width() - size.width()) / 2.0,
                                   area.top() + (area.height() - size.height()) / 2.0),
                           text);
}

} // namespace

// The phase pill: the phase's symbol and its raw value in capitals, on a capsule of
// the state colour at 10 %.
class PomodoroTimerView::Pill final : public QWidget
{
public:
    explicit Pill(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("phasePill"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void set(const QString &symbol, const QString &text, const QColor &color)
    {
        if (symbol == m_symbol && text == m_text && color == m_color)
            return;
        m_symbol = symbol;
        m_text = text;
        m_color = color;
        updateGeometry();
        update();
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font());
        return {int(std::ceil(8 + 10 + 4 + fm.horizontalAdvance(m_text) + 8)),
                int(std::ceil(4 + fm.height() + 4))};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    QFont font() const { return appFont(10, QFont::Bold, FontDesign::rounded); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(Shapes::capsule(rect()), withAlpha(m_color, 0.1));
        const qreal iconSide = 10;
        IconMap::paint(p, QRectF(8, (height() - iconSide) / 2.0, iconSide, iconSide), m_symbol, m_color);
        p.setFont(font());
        p.setPen(m_color);
        p.drawText(QRectF(8 + iconSide + 4, 0, width() - 8 - iconSide - 4, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    QString m_symbol;
    QString m_text;
    QColor m_color;
};

// One line of 12 px semibold text, elided at the end.
class PomodoroTimerView::Title final : public QWidget
{
public:
    explicit Title(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("title"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void set(const QString &text, const QColor &color)
    {
        if (text == m_text && color == m_color)
            return;
        m_text = text;
        m_color = color;
        update();
    }
    QString text() const { return m_text; }
    QFont font() const { return appFont(12, QFont::DemiBold, FontDesign::rounded); }
    QSize sizeHint() const override { return {100, int(std::ceil(QFontMetricsF(font()).height()))}; }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRectF area = QRectF(rect()).adjusted(8, 0, -8, 0);
        // Laid out once per text and width: the glow beneath repaints this often.
        if (m_shownFor != qMakePair(m_text, int(area.width()))) {
            m_shownFor = qMakePair(m_text, int(area.width()));
            m_shown.setTextFormat(Qt::PlainText); // a task's title, as written
            m_shown.setText(ElidedText::line(m_text, m_font, area.width()));
            m_shown.prepare(QTransform(), m_font);
        }
        p.setFont(m_font);
        p.setPen(m_color);
        drawCentred(p, area, m_shown);
    }

private:
    QString m_text;
    QColor m_color;
    QPair<QString, int> m_shownFor;
    QStaticText m_shown;
    QFont m_font = font();
};

// The track and the progress arc as one image, without stroking a path each time the
// arc grows (stroking is costly enough to be handed to worker threads). The ring's
// coverage and its gradient are drawn once per size and colour; for a progress, the
// arc keeps the ring's pixels up to its angle, and the round caps at both ends,
// drawn as small discs, cover the straight cut at the end as a stroke's caps do.
class ProgressRingImage
{
public:
    static constexpr qreal kStroke = 6;

    const QImage &image(const QSize &size, qreal dpr, const QColor &color, double progress)
    {
        const QSize pixels(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)));
        if (pixels != m_band.size() || dpr != m_dpr) {
            m_dpr = dpr;
            m_band = QImage(pixels, QImage::Format_Alpha8);
            m_band.fill(0);
            QPainter band(&m_band);
            band.setRenderHint(QPainter::Antialiasing);
            band.scale(dpr, dpr);
            band.setPen(QPen(Qt::black, kStroke));
            band.drawEllipse(circle(size));
            band.end();
            // Each pixel's angle, clockwise from the top, as a part of the turn.
            m_turns.resize(size_t(pixels.width()) * pixels.height());
            const double cx = pixels.width() / 2.0, cy = pixels.height() / 2.0;
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < pixels.width(); ++x) {
                    double a = std::atan2(x + 0.5 - cx, -(y + 0.5 - cy)) / (2.0 * std::numbers::pi);
                    m_turns[size_t(y) * pixels.width() + x] = float(a < 0 ? a + 1.0 : a);
                }
            m_gradient = QImage();
            m_progress = -1;
        }
        if (color != m_color || m_gradient.isNull()) {
            m_color = color;
            m_gradient = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_gradient.fill(Qt::transparent);
            QPainter fill(&m_gradient);
            fill.scale(dpr, dpr);
            fill.fillRect(QRectF(QPointF(), QSizeF(size)), gradient(size, color));
            m_progress = -1;
        }
        // The span a stroke of the arc would have, in 1/16 degree.
        const int sixteenths = progress > 0.0 ? int(std::lround(progress * 360 * 16)) : 0;
        if (sixteenths == m_progress && !m_result.isNull())
            return m_result;
        m_progress = sixteenths;
        const float end = float(sixteenths / 5760.0);

        QImage caps(pixels, QImage::Format_Alpha8);
        caps.fill(0);
        if (sixteenths > 0) {
            QPainter cap(&caps);
            cap.setRenderHint(QPainter::Antialiasing);
            cap.scale(dpr, dpr);
            cap.setPen(Qt::NoPen);
            cap.setBrush(Qt::black);
            const QRectF c = circle(size);
            const qreal r = c.width() / 2.0;
            for (double turn : {0.0, double(end)}) {
                const double a = turn * 2.0 * std::numbers::pi;
                const QPointF at(c.center().x() + r * std::sin(a), c.center().y() - r * std::cos(a));
                cap.drawEllipse(at, kStroke / 2.0, kStroke / 2.0);
            }
        }

        m_result = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_result.setDevicePixelRatio(dpr);
        for (int y = 0; y < pixels.height(); ++y) {
            const uchar *band = m_band.constScanLine(y);
            const uchar *cap = caps.constScanLine(y);
            const auto *colour = reinterpret_cast<const QRgb *>(m_gradient.constScanLine(y));
            const float *turns = m_turns.data() + size_t(y) * pixels.width();
            auto *out = reinterpret_cast<QRgb *>(m_result.scanLine(y));
            for (int x = 0; x < pixels.width(); ++x) {
                const uint inBand = (sixteenths > 0 && turns[x] <= end) ? band[x] : 0u;
                const uint coverage = std::max(inBand, uint(cap[x]));
                // The arc in its gradient, over the track (white at 6 %).
                const QRgb c = colour[x];
                auto part = [coverage](uint v) { return (v * coverage + 127) / 255; };
                const uint a = part(qAlpha(c)), r = part(qRed(c)), g = part(qGreen(c)), b = part(qBlue(c));
                const uint track = (15u * band[x] + 127) / 255;
                const uint trackLeft = (track * (255 - a) + 127) / 255;
                out[x] = qRgba(int(r + trackLeft), int(g + trackLeft), int(b + trackLeft), int(a + trackLeft));
            }
        }
        return m_result;
    }

private:
    static QRectF circle(const QSize &size) { return QRectF(QPointF(), QSizeF(size)).adjusted(3, 3, -3, -3); }
    static QLinearGradient gradient(const QSize &size, const QColor &color)
    {
        QLinearGradient gradient(QPointF(0, 0), QPointF(size.width() - 1, size.height() - 1));
        gradient.setColorAt(0, color);
        gradient.setColorAt(1, withAlpha(color, 0.5));
        return gradient;
    }

    QImage m_band;
    std::vector<float> m_turns;
    QImage m_gradient;
    QImage m_result;
    QColor m_color;
    qreal m_dpr = 0;
    int m_progress = -1;
};

// The progress ring with the remaining time and the state caption in its centre.
// Its glow takes the shape of whatever it shows, so every change is announced to it;
// the time, which changes every second, has a glow blurred on its own.
class PomodoroTimerView::Ring final : public QWidget
{
public:
    explicit Ring(QWidget *parent)
        : QWidget(parent)
        , m_timeText(new CentredText(timeFont(), this))
    {
        setObjectName(QStringLiteral("progressRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(100, 100);
        m_captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        m_timeText->setObjectName(QStringLiteral("remainingTime"));
        m_timeHeight = QFontMetricsF(timeFont()).height();
        m_captionHeight = QFontMetricsF(m_captionFont).height();
    }
    void setProgress(double progress)
    {
        if (progress == m_progress)
            return;
        const double before = m_progress;
        m_progress = progress;
        update(arcArea(before, progress));
        // The glow is a blur many pixels wide: it takes the arc's new reach once the
        // arc has grown by a pixel (a second of a long phase is a fraction of one).
        // The arc appearing or going (its caps with it) or reaching its end is taken at once.
        if (progress != m_glowProgress
            && (std::abs(arcLength(progress) - arcLength(m_glowProgress)) >= 1.0
                || (progress <= 0.0) != (m_glowProgress <= 0.0) || progress >= 1.0))
            glowChanged();
    }
    void set(const QString &time, const QColor &timeColor, const QString &caption, const QColor &color)
    {
        if (caption != m_caption || color != m_color) {
            if (caption != m_caption) {
                // Laid out once per change, not on every frame of the glow beneath.
                m_captionText.setTextFormat(Qt::PlainText);
                m_captionText.setText(caption.toUpper());
                m_captionText.prepare(QTransform(), m_captionFont);
                m_captionPicture = QImage();
            }
            m_caption = caption;
            m_color = color;
            update();
            glowChanged();
        }
        const qreal top = (height() - m_timeHeight - 2 - m_captionHeight) / 2.0;
        m_timeText->set(time, timeColor, QRectF(0, top, width(), m_timeHeight));
    }
    // How long the arc is, in pixels, for a progress: the circle through the middle of
    // the 6 px stroke.
    static double arcLength(double progress) { return progress * 2.0 * std::numbers::pi * 47.0; }
    QString time() const { return m_timeText->text(); }
    QString caption() const { return m_caption; }
    QWidget *timeText() const { return m_timeText; }
    static QFont timeFont() { return appFont(22, QFont::Bold, FontDesign::monospaced); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        // The track and the arc (from the top, clockwise), from an image made once
        // per change: the glow beneath repaints the ring many times a second. Only
        // where repainted, in bands: a draw of the whole ring is tall enough for the
        // raster engine to wake its worker threads for it.
        drawInBands(p, QPointF(0, 0), m_ring.image(size(), devicePixelRatioF(), m_color, m_progress), event->rect());
        const QRect caption = captionArea();
        if (event->rect().intersects(caption))
            p.drawImage(caption.topLeft(), captionPicture());
    }

private:
    QRect captionArea() const
    {
        const qreal top = (height() - m_timeHeight - 2 - m_captionHeight) / 2.0;
        return QRectF(0, top + m_timeHeight + 2, width(), m_captionHeight).toAlignedRect();
    }
    // The caption drawn once per change on a clear picture of its own, then only laid
    // where it goes: the frames of the glow beneath lay the ring's pixels over each of
    // theirs as a picture too, and a text drawn straight into the window comes out a
    // few levels brighter than the same text laid from a picture.
    const QImage &captionPicture()
    {
        const QRect area = captionArea();
        const qreal dpr = devicePixelRatioF();
        if (m_captionPicture.isNull() || m_captionPicture.devicePixelRatio() != dpr
            || m_captionPicture.size() != (QSizeF(area.size()) * dpr).toSize()) {
            m_captionPicture = QImage((QSizeF(area.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            m_captionPicture.setDevicePixelRatio(dpr);
            m_captionPicture.fill(Qt::transparent);
            QPainter p(&m_captionPicture);
            p.setRenderHint(QPainter::Antialiasing);
            p.setFont(m_captionFont);
            p.setPen(Palette::textMuted());
            p.translate(-area.topLeft());
            const qreal top = (height() - m_timeHeight - 2 - m_captionHeight) / 2.0;
            drawCentred(p, QRectF(0, top + m_timeHeight + 2, width(), m_captionHeight), m_captionText);
        }
        return m_captionPicture;
    }
    void glowChanged()
    {
        m_glowProgress = m_progress;
        if (GlowEffect *glow = GlowEffect::of(this))
            glow->contentChanged();
    }
    // Where the arc changes between two progresses: around the stretch between its
    // two ends, from the top when it appears or goes (all of the ring for a long one).
    QRect arcArea(double from, double to) const
    {
        const double first = std::max(0.0, std::min(from, to)), last = std::max(from, to);
        if (last - first > 0.25)
            return rect();
        const QPointF centre = QRectF(rect()).center();
        QRectF area;
        const int steps = int(std::ceil((last - first) * 72.0)) + 1; // 5 degrees apart at most
        for (int i = 0; i <= steps; ++i) {
            const double a = (first + (last - first) * i / steps) * 2.0 * std::numbers::pi;
            const QPointF at(centre.x() + 47.0 * std::sin(a), centre.y() - 47.0 * std::cos(a));
            area = area.isNull() ? QRectF(at, QSizeF(0, 0)) : area.united(QRectF(at, QSizeF(0, 0)));
        }
        // Half the stroke, the round cap and a pixel of antialiasing around the line.
        const qreal pad = ProgressRingImage::kStroke / 2.0 + 2.0;
        return area.adjusted(-pad, -pad, pad, pad).toAlignedRect() & rect();
    }

    double m_progress = 0.0;
    double m_glowProgress = 0.0; // the progress the glow last took its shape at
    ProgressRingImage m_ring;
    CentredText *m_timeText;
    QFont m_captionFont = appFont(9, QFont::Medium, FontDesign::rounded);
    qreal m_timeHeight = 0;
    qreal m_captionHeight = 0;
    QStaticText m_captionText;
    QImage m_captionPicture;
    QString m_caption;
    QColor m_color;
};

PomodoroTimerView::PomodoroTimerView(PomodoroTimerService &timer, TickSoundService *tickSounds,
                                     QWidget *parent)
    : QWidget(parent)
    , m_timer(timer)
    , m_tickSounds(tickSounds)
    , m_pill(new Pill(this))
    , m_tickButton(new OverlayButton(QStringLiteral("speaker.wave.2.fill"), 11, this))
    , m_title(new Title(this))
    , m_ring(new Ring(this))
    , m_mainButton(new OverlayButton(QStringLiteral("play.circle.fill"), 22, this))
    , m_stopButton(new OverlayButton(QStringLiteral("xmark.circle.fill"), 22, this))
    , m_shadow(new CardShadow(this, [this](const QSizeF &size) {
        return Shapes::continuousRoundedRect(QRectF(QPointF(), size), 20 * m_scale);
    }))
    , m_hoverAnimation(new SpringAnimation(Spring{0.3, 0.7}, this))
    , m_progressAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("miniTimer"));
    m_shadow->setObjectName(QStringLiteral("miniTimerShadow"));
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    m_tickButton->setObjectName(QStringLiteral("tickButton"));
    m_mainButton->setObjectName(QStringLiteral("mainButton"));
    m_mainButton->setBrandGradient(true);
    m_stopButton->setObjectName(QStringLiteral("stopButton"));
    m_stopButton->setColor(withAlpha(Palette::error(), 0.7));
    AccessibleControl::setNameKey(m_stopButton, VR_KEY("stop"));
    AccessibleControl::setRole(m_tickButton, QAccessible::CheckBox);
    AccessibleControl::setNameKey(m_tickButton, VR_KEY("a11y_tick_sound"));
    // What the card shows is read too: the phase, the task and the time left.
    AccessibleControl::setNameKey(this, VR_KEY("a11y_mini_timer"));
    for (QWidget *shown : {static_cast<QWidget *>(m_pill), static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_ring)})
        AccessibleControl::setRole(shown, QAccessible::StaticText);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(16);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addStretch();
    header->addWidget(m_pill);
    header->addWidget(m_tickButton);
    header->addStretch();
    column->addLayout(header);
    column->addWidget(m_title);
    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    auto *controls = new QHBoxLayout;
    controls->setSpacing(16);
    controls->addStretch();
    controls->addWidget(m_mainButton);
    controls->addWidget(m_stopButton);
    controls->addStretch();
    column->addLayout(controls);

    // Every part follows a drag that starts over it; a short press still clicks.
    for (QWidget *child : {static_cast<QWidget *>(m_tickButton), static_cast<QWidget *>(m_mainButton),
                           static_cast<QWidget *>(m_stopButton)})
        child->installEventFilter(this);

    connect(m_mainButton, &QAbstractButton::clicked, this, &PomodoroTimerView::mainAction);
    connect(m_stopButton, &QAbstractButton::clicked, &m_timer, &PomodoroTimerService::stopSession);
    connect(m_tickButton, &QAbstractButton::clicked, this, [this] {
        if (m_tickSounds)
            m_tickSounds->setEnabled(!m_tickSounds->isEnabled());
    });

    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_scale = v.toReal();
        reposition();
    });
    m_progressAnimation->setEasingCurve(QEasingCurve::Linear);
    connect(m_progressAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_shownProgress = v.toDouble();
        m_ring->setProgress(m_shownProgress);
    });

    connect(&m_timer, &PomodoroTimerService::stateChanged, this, &PomodoroTimerView::refresh);
    connect(&m_timer, &PomodoroTimerService::phaseChanged, this, &PomodoroTimerView::refresh);
    connect(&m_timer, &PomodoroTimerService::activeTaskChanged, this, &PomodoroTimerView::refresh);
    connect(&m_timer, &PomodoroTimerService::initialDurationChanged, this, &PomodoroTimerView::refreshTime);
    connect(&m_timer, &PomodoroTimerService::timeRemainingChanged, this, &PomodoroTimerView::refreshTime);
    connect(&m_timer, &PomodoroTimerService::floatingOffsetChanged, this, &PomodoroTimerView::reposition);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &PomodoroTimerView::refresh);
    if (m_tickSounds)
        connect(m_tickSounds, &TickSoundService::isEnabledChanged, this, &PomodoroTimerView::refreshTick);

    if (parent) {
        parent->installEventFilter(this);
        m_containerSize = parent->size();
    }
    refresh();
    measure();
}

QString PomodoroTimerView::stateLabel(TimerState state, PomodoroPhase phase)
{
    switch (state) {
    case TimerState::idle:
        return QStringLiteral("Prêt");
    case TimerState::running:
        return QStringLiteral("En cours");
    case TimerState::paused:
        return QStringLiteral("Pause");
    case TimerState::completed:
        return phase == PomodoroPhase::work ? QStringLiteral("Repos ?") : QStringLiteral("Travail ?");
    }
    return {};
}

QColor PomodoroTimerView::stateColor(TimerState state, PomodoroPhase phase)
{
    switch (state) {
    case TimerState::idle:
        return Palette::textMuted();
    case TimerState::running:
        return phase == PomodoroPhase::work ? Palette::brand() : Palette::accentCyan();
    case TimerState::paused:
        return Palette::warning();
    case TimerState::completed:
        return Palette::success();
    }
    return Palette::textMuted();
}

QString PomodoroTimerView::mainActionKey(TimerState state, PomodoroPhase phase)
{
    switch (state) {
    case TimerState::idle:
        return VR_KEY("a11y_start_work");
    case TimerState::running:
        return VR_KEY("pause");
    case TimerState::paused:
        return VR_KEY("resume");
    case TimerState::completed:
        return phase == PomodoroPhase::work ? VR_KEY("a11y_start_break") : VR_KEY("a11y_start_work");
    }
    return {};
}

QString PomodoroTimerView::mainIcon(TimerState state, PomodoroPhase phase)
{
    switch (state) {
    case TimerState::idle:
    case TimerState::paused:
        return QStringLiteral("play.circle.fill");
    case TimerState::running:
        return QStringLiteral("pause.circle.fill");
    case TimerState::completed:
        return phase == PomodoroPhase::work ? QStringLiteral("cup.and.saucer.fill")
                                            : QStringLiteral("brain.head.profile");
    }
    return {};
}

double PomodoroTimerView::progress(TimerState state, int timeRemaining, int initialDuration)
{
    if (state == TimerState::idle)
        return 0.0;
    const int total = qMax(1, initialDuration);
    const double value = double(total - timeRemaining) / double(total);
    return qMin(qMax(value, 0.0), 1.0);
}

QSizeF PomodoroTimerView::clampOffset(const QSizeF &offset, const QSizeF &containerSize,
                                      const QSizeF &viewSize)
{
    if (!(containerSize.width() > 0) || !(containerSize.height() > 0))
        return offset;
    auto axis = [](qreal c, qreal s, qreal o) {
        const qreal base = c - kInitialPadding - s;
        const qreal proposed = base + o;
        // The lower bound first: in a container too small for both, the upper one wins.
        const qreal bounded = qMin(qMax(proposed, kMargin), c - s - kMargin);
        return bounded - base;
    };
    return {axis(containerSize.width(), viewSize.width(), offset.width()),
            axis(containerSize.height(), viewSize.height(), offset.height())};
}

QSizeF PomodoroTimerView::clampOffset(const QSizeF &offset) const
{
    return clampOffset(offset, m_containerSize, m_viewSize);
}

void PomodoroTimerView::setContainerSize(const QSizeF &size)
{
    if (m_containerSize == size)
        return;
    m_containerSize = size;
    reposition();
}

QPointF PomodoroTimerView::cardPosition() const
{
    const QSizeF offset = clampOffset(m_timer.floatingOffset() + m_dragOffset);
    return {m_containerSize.width() - kInitialPadding - m_viewSize.width() + offset.width(),
            m_containerSize.height() - kInitialPadding - m_viewSize.height() + offset.height()};
}

void PomodoroTimerView::mainAction()
{
    switch (m_timer.state()) {
    case TimerState::idle:
        m_timer.startSession(nullptr, PomodoroPhase::work, std::nullopt);
        break;
    case TimerState::running:
        m_timer.pauseSession();
        break;
    case TimerState::paused:
        m_timer.resumeSession();
        break;
    case TimerState::completed:
        // The card never starts a rearming phase.
        m_timer.startSession(nullptr,
                             m_timer.phase() == PomodoroPhase::work ? PomodoroPhase::breakTime
                                                                    : PomodoroPhase::work,
                             std::nullopt);
        break;
    }
}

QString PomodoroTimerView::titleText() const
{
    return m_title->text();
}

QWidget *PomodoroTimerView::ring() const
{
    return m_ring;
}

QString PomodoroTimerView::pillText() const
{
    return m_pill->text();
}

void PomodoroTimerView::refresh()
{
    const TimerState state = m_timer.state();
    const PomodoroPhase phase = m_timer.phase();
    const QColor color = stateColor(state, phase);
    const bool running = state == TimerState::running;

    m_pill->set(phase == PomodoroPhase::work ? QStringLiteral("brain.head.profile")
                                             : QStringLiteral("cup.and.saucer.fill"),
                PomodoroTimerService::rawValue(phase).toUpper(), color);
    // The pill shows the phase's raw value; a screen reader hears the phase by the
    // name the rest of the application gives it, and hears it change.
    AccessibleControl::setName(m_pill, localized(MenuBarView::statusKey(TimerState::running, phase)));
    if (TaskItem *task = m_timer.activeTask())
        m_title->set(task->title(), Palette::textSecondary());
    else
        m_title->set(phase == PomodoroPhase::work ? QStringLiteral("Rarar Time") : QStringLiteral("Break Time"),
                     Palette::textMuted());
    AccessibleControl::setName(m_title, m_title->text());
    m_mainButton->setSymbol(mainIcon(state, phase));
    AccessibleControl::setNameKey(m_mainButton, mainActionKey(state, phase));
    m_stopButton->setVisible(running || state == TimerState::paused);

    // The ring glows, pulsing, exactly while running; the glow is re-made only when
    // it changes so the pulse keeps its rhythm across ticks.
    const QColor glowColor = running ? color : QColor(Qt::transparent);
    if (property("glowColor").value<QColor>() != glowColor || !property("glowColor").isValid()) {
        setProperty("glowColor", glowColor);
        GlowEffect *glow = GlowEffect::apply(m_ring, glowColor, running ? 16 : 0, running);
        glow->addSeparatePart(m_ring->timeText());
    }

    // Two shadows, drawn beneath the card: black below it, and its state colour
    // all round while running.
    m_shadow->setLayer(QStringLiteral("drop"), {QColor(0, 0, 0, 102), 20, QPointF(0, 8)});
    m_shadow->setLayer(QStringLiteral("state"), {withAlpha(color, running ? 0.2 : 0.0), 20, QPointF()});
    refreshTick();
    refreshTime();
    update();
}

void PomodoroTimerView::refreshTime()
{
    const TimerState state = m_timer.state();
    const PomodoroPhase phase = m_timer.phase();
    const int remaining = m_timer.timeRemaining();
    const QString time = QString::asprintf("%02d:%02d", remaining / 60, remaining % 60);
    m_ring->set(time, state == TimerState::running ? Palette::textPrimary() : Palette::textSecondary(),
                stateLabel(state, phase), stateColor(state, phase));
    // Read as the deep work screen's ring reads: the time, then the state in the
    // interface language (the caption drawn is a fixed text).
    m_ring->setAccessibleName(time + QLatin1Char(' ') + localized(MenuBarView::statusKey(state, phase)));
    const double target = progress(state, remaining, m_timer.initialDuration());
    if (target == m_shownProgress && m_progressAnimation->state() != QAbstractAnimation::Running)
        return;
    m_progressAnimation->stop();
    const int ms = Motion::duration(500);
    // A second of a long phase moves the arc by a fraction of a pixel: sliding it
    // there over half a second would draw 30 frames nobody can tell apart.
    const bool seen = std::abs(Ring::arcLength(target) - Ring::arcLength(m_shownProgress)) >= 1.0;
    if (ms <= 0 || !isVisible() || !seen) {
        m_shownProgress = target;
        m_ring->setProgress(target);
        return;
    }
    m_progressAnimation->setStartValue(m_shownProgress);
    m_progressAnimation->setEndValue(target);
    m_progressAnimation->setDuration(ms);
    m_progressAnimation->start();
}

void PomodoroTimerView::refreshTick()
{
    const bool enabled = m_tickSounds && m_tickSounds->isEnabled();
    m_tickButton->setSymbol(enabled ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("speaker.slash.fill"));
    m_tickButton->setColor(enabled ? stateColor(m_timer.state(), m_timer.phase()) : Palette::textMuted());
    AccessibleControl::setChosen(m_tickButton, enabled);
}

void PomodoroTimerView::measure()
{
    const QSize hint = layout()->sizeHint();
    const QSizeF measured(kCardWidth, hint.height());
    if (measured != m_viewSize)
        m_viewSize = measured;
    reposition();
}

void PomodoroTimerView::reposition()
{
    const QPointF topLeft = cardPosition();
    const QSizeF scaled = m_viewSize * m_scale;
    const QPointF centre = topLeft + QPointF(m_viewSize.width() / 2.0, m_viewSize.height() / 2.0);
    const QRect target = QRectF(centre - QPointF(scaled.width() / 2.0, scaled.height() / 2.0), scaled)
                             .toRect();
    if (geometry() != target) {
        const bool resized = target.size() != size();
        setGeometry(target);
        if (resized)
            refresh();
    }
}

void PomodoroTimerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor color = stateColor(m_timer.state(), m_timer.phase());
    // Drawn again only for another size or state colour: the ring and its glow
    // repaint over it many times a second.
    m_background.paint(p, QPointF(0, 0), size(), color.name(QColor::HexArgb), [this, &color](QPainter &card) {
        card.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = Shapes::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20);
        card.fillPath(shape, withAlpha(Palette::bgSurface(), 0.92));
        // The frosted layer: a faint light wash over the surface.
        card.fillPath(shape, QColor(255, 255, 255, 8));
        card.setPen(QPen(withAlpha(color, 0.25), 1));
        card.drawPath(shape);
    });
}

bool PomodoroTimerView::handlePress(const QPointF &globalPos)
{
    m_pressPos = globalPos;
    m_dragging = false;
    return false;
}

bool PomodoroTimerView::handleMove(QObject *target, const QPointF &globalPos)
{
    if (!m_pressPos)
        return false;
    const QPointF delta = globalPos - *m_pressPos;
    if (!m_dragging) {
        if (std::hypot(delta.x(), delta.y()) < kDragThreshold)
            return false;
        m_dragging = true;
        // The button under the pointer loses its press: a drag is no click.
        if (auto *button = qobject_cast<QAbstractButton *>(target))
            button->setDown(false);
    }
    m_dragOffset = QSizeF(delta.x(), delta.y());
    reposition();
    return true;
}

bool PomodoroTimerView::handleRelease(const QPointF &globalPos)
{
    if (!m_pressPos)
        return false;
    const QPointF delta = globalPos - *m_pressPos;
    const bool wasDragging = m_dragging;
    m_pressPos.reset();
    m_dragging = false;
    if (!wasDragging)
        return false;
    m_dragOffset = QSizeF(0, 0);
    m_timer.setFloatingOffset(clampOffset(m_timer.floatingOffset() + QSizeF(delta.x(), delta.y())));
    reposition();
    return true;
}

void PomodoroTimerView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        handlePress(event->globalPosition());
    event->accept();
}

void PomodoroTimerView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        handleMove(this, event->globalPosition());
    event->accept();
}

void PomodoroTimerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        handleRelease(event->globalPosition());
    event->accept();
}

void PomodoroTimerView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_hovered)
        return;
    m_hovered = true;
    m_hoverAnimation->springTo(m_scale, 1.02);
}

void PomodoroTimerView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!m_hovered)
        return;
    m_hovered = false;
    m_hoverAnimation->springTo(m_scale, 1.0);
}

bool PomodoroTimerView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            setContainerSize(parentWidget()->size());
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton)
            return handlePress(e->globalPosition());
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->buttons() & Qt::LeftButton)
            return handleMove(watched, e->globalPosition());
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton)
            return handleRelease(e->globalPosition());
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vr
