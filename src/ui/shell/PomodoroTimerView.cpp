#include "ui/shell/PomodoroTimerView.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "core/TaskItem.h"
#include "services/TickSoundService.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ElidedText.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Shapes.h"
#include "ui/shell/OverlayButton.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace vr {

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
        p.setFont(font());
        p.setPen(m_color);
        const QRectF area = QRectF(rect()).adjusted(8, 0, -8, 0);
        const QString shown = ElidedText::line(m_text, font(), area.width());
        p.drawText(area, Qt::AlignCenter, shown);
    }

private:
    QString m_text;
    QColor m_color;
};

// The progress ring with the remaining time and the state caption in its centre.
class PomodoroTimerView::Ring final : public QWidget
{
public:
    explicit Ring(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("progressRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(100, 100);
    }
    void setProgress(double progress)
    {
        m_progress = progress;
        update();
    }
    void set(const QString &time, const QColor &timeColor, const QString &caption, const QColor &color)
    {
        m_time = time;
        m_timeColor = timeColor;
        m_caption = caption;
        m_color = color;
        update();
    }
    QString time() const { return m_time; }
    QString caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = QRectF(rect()).adjusted(3, 3, -3, -3); // the stroke's middle
        p.setPen(QPen(QColor(255, 255, 255, 15), 6));
        p.drawEllipse(circle);
        if (m_progress > 0.0) {
            QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
            gradient.setColorAt(0, m_color);
            gradient.setColorAt(1, withAlpha(m_color, 0.5));
            p.setPen(QPen(QBrush(gradient), 6, Qt::SolidLine, Qt::RoundCap));
            // From the top, clockwise.
            p.drawArc(circle, 90 * 16, -int(std::lround(m_progress * 360 * 16)));
        }
        const QFont timeFont = appFont(22, QFont::Bold, FontDesign::monospaced);
        QFont captionFont = appFont(9, QFont::Medium, FontDesign::rounded);
        captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        const qreal timeHeight = QFontMetricsF(timeFont).height();
        const qreal captionHeight = QFontMetricsF(captionFont).height();
        const qreal top = (height() - timeHeight - 2 - captionHeight) / 2.0;
        p.setFont(timeFont);
        p.setPen(m_timeColor);
        p.drawText(QRectF(0, top, width(), timeHeight), Qt::AlignCenter, m_time);
        p.setFont(captionFont);
        p.setPen(Palette::textMuted());
        p.drawText(QRectF(0, top + timeHeight + 2, width(), captionHeight), Qt::AlignCenter,
                   m_caption.toUpper());
    }

private:
    double m_progress = 0.0;
    QString m_time;
    QColor m_timeColor;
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
    , m_hoverAnimation(new SpringAnimation(Spring{0.3, 0.7}, this))
    , m_progressAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("miniTimer"));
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
    if (TaskItem *task = m_timer.activeTask())
        m_title->set(task->title(), Palette::textSecondary());
    else
        m_title->set(phase == PomodoroPhase::work ? QStringLiteral("Rarar Time") : QStringLiteral("Break Time"),
                     Palette::textMuted());
    m_mainButton->setSymbol(mainIcon(state, phase));
    AccessibleControl::setNameKey(m_mainButton, mainActionKey(state, phase));
    m_stopButton->setVisible(running || state == TimerState::paused);

    // The ring glows, pulsing, exactly while running; the glow is re-made only when
    // it changes so the pulse keeps its rhythm across ticks.
    const QColor glowColor = running ? color : QColor(Qt::transparent);
    if (property("glowColor").value<QColor>() != glowColor || !property("glowColor").isValid()) {
        setProperty("glowColor", glowColor);
        GlowEffect::apply(m_ring, glowColor, running ? 16 : 0, running);
    }

    if (auto *effect = LayeredShadowEffect::of(this)) {
        const QPainterPath shape = Shapes::continuousRoundedRect(QRectF(rect()), 20 * m_scale);
        effect->setLayer(QStringLiteral("drop"), {QColor(0, 0, 0, 102), 20, QPointF(0, 8), shape});
        effect->setLayer(QStringLiteral("state"), {withAlpha(color, running ? 0.2 : 0.0), 20, QPointF(), shape});
    }
    refreshTick();
    refreshTime();
    update();
}

void PomodoroTimerView::refreshTime()
{
    const TimerState state = m_timer.state();
    const PomodoroPhase phase = m_timer.phase();
    const int remaining = m_timer.timeRemaining();
    m_ring->set(QString::asprintf("%02d:%02d", remaining / 60, remaining % 60),
                state == TimerState::running ? Palette::textPrimary() : Palette::textSecondary(),
                stateLabel(state, phase), stateColor(state, phase));
    const double target = progress(state, remaining, m_timer.initialDuration());
    m_progressAnimation->stop();
    const int ms = Motion::duration(500);
    if (ms <= 0 || !isVisible()) {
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
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = stateColor(m_timer.state(), m_timer.phase());
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = Shapes::continuousRoundedRect(card, 20);
    p.fillPath(shape, withAlpha(Palette::bgSurface(), 0.92));
    // The frosted layer: a faint light wash over the surface.
    p.fillPath(shape, QColor(255, 255, 255, 8));
    p.setPen(QPen(withAlpha(color, 0.25), 1));
    p.drawPath(shape);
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
