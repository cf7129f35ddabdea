#include "ui/deepwork/DeepWorkHeader.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "services/AmbientSoundService.h"
#include "services/AppUsageService.h"
#include "services/TickSoundService.h"
#include "ui/deepwork/ActivityStatusIndicator.h"
#include "ui/deepwork/DeepWorkView.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/BreathingPulse.h"
#include "ui/kit/CardTransition.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/ScoreBadge.h"
#include "ui/kit/ScreenPresence.h"
#include "ui/kit/ServerFrames.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStaticText>
#include <QVBoxLayout>

#include <cmath>

namespace vr {

namespace {

constexpr qreal kDot = 7;
// The screen's spring, on which everything that follows the timer's state moves.
constexpr Spring kScreenSpring{0.4, 0.75};
// How far the live block travels from the top edge on its way in and out.
constexpr qreal kLiveTravel = 40;

QFont badgeFont()
{
    return appFont(11, QFont::Bold, FontDesign::rounded);
}

// The screen's symbol, filled with the brand gradient.
class GradientSymbol final : public QWidget
{
public:
    GradientSymbol(const QString &symbol, int side, QWidget *parent)
        : QWidget(parent)
        , m_symbol(symbol)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal dpr = devicePixelRatioF();
        QImage image((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        {
            QPainter ip(&image);
            IconMap::paint(ip, QRectF(rect()), m_symbol, Qt::white);
            ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
            ip.fillRect(QRectF(rect()), Palette::brandGradient(QRectF(rect())));
        }
        QPainter p(this);
        p.drawImage(QPointF(0, 0), image);
    }

private:
    QString m_symbol;
};

} // namespace

StatusBadge::StatusBadge(QWidget *parent)
    : QWidget(parent)
    , m_frames(
          this, [this](QPainter &p, const QRegion &) { paintDot(p); },
          [this](const QRect &area, QList<ServerLayer> &layers) {
              if (m_dot)
                  layers.append(oneColourLayer(m_dotPicture, area, int(devicePixelRatioF()), Palette::success(),
                                               [this](QPainter &p) { paintDot(p); }));
              return true;
          })
{
    setObjectName(QStringLiteral("statusBadge"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    AccessibleControl::setRole(this, QAccessible::StaticText);
}

void StatusBadge::set(const QString &text, const QColor &color, bool dot)
{
    if (text == m_text && color == m_color && dot == m_dot)
        return;
    const bool resized = text != m_text || dot != m_dot;
    m_text = text;
    m_color = color;
    m_dot = dot;
    AccessibleControl::setName(this, text);
    if (dot && !m_pulse) {
        auto *presence = new ScreenPresence(this, this);
        m_pulse = new BreathingPulse(presence, kDotSwingMs, [this](qreal phase) {
            m_phase = phase;
            // Only the dot: the capsule and its text stay as they are.
            const qreal side = kDot * 1.4 + 2;
            const QRect dot = QRectF(12 + kDot / 2 - side / 2, height() / 2.0 - side / 2, side, side).toAlignedRect();
            if (!m_frames.drawFrame(dot))
                update(dot);
        });
        // A dot of 7 px growing by 2.8: a step of 0.15 of its swing moves its edge
        // by a fifth of a pixel, and at the ends of the swing, where it moves
        // slowly, fewer frames are drawn.
        m_pulse->setMinimumStep(0.15);
    } else if (!dot && m_pulse) {
        delete m_pulse->parent();
        m_pulse = nullptr;
        m_phase = 0;
    }
    if (resized)
        updateGeometry();
    update();
}

QSize StatusBadge::sizeHint() const
{
    const QFontMetricsF fm(badgeFont());
    qreal w = 12 + fm.horizontalAdvance(m_text) + 12;
    if (m_dot)
        w += kDot + 6;
    return {int(std::ceil(w)), int(std::ceil(fm.height() + 12))};
}

void StatusBadge::paintEvent(QPaintEvent *event)
{
    QPoint shift;
    const QPaintDevice *target = redirected(&shift);
    QPainter p(this);
    p.setClipRegion(event->region());
    paintStill(p);
    // The frames of the dot's breath put back the window with the capsule in it.
    m_frames.painting(event->region(), target, shift);
    paintDot(p);
}

void StatusBadge::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_frames.forget();
}

void StatusBadge::paintStill(QPainter &p)
{
    const QRectF box(rect());
    const qreal textX = m_dot ? 12 + kDot + 6 : 12;
    const QString key = m_text + QLatin1Char('|') + m_color.name(QColor::HexArgb) + QLatin1Char('|')
                        + QString::number(textX);
    m_still.paint(p, QPointF(0, 0), size(), key, [&](QPainter &still) {
        still.setRenderHint(QPainter::Antialiasing);
        const QPainterPath capsule = Shapes::capsule(box.adjusted(0.5, 0.5, -0.5, -0.5));
        still.fillPath(capsule, withAlpha(m_color, 0.12));
        still.setPen(QPen(withAlpha(m_color, 0.25), 1));
        still.drawPath(capsule);
        // Laid out once per text.
        const QFont font = badgeFont();
        if (m_shownText.text() != m_text) {
            m_shownText.setTextFormat(Qt::PlainText);
            m_shownText.setText(m_text);
            m_shownText.prepare(QTransform(), font);
        }
        still.setFont(font);
        still.setPen(m_color);
        still.setClipRect(QRectF(textX, 0, box.width() - textX, box.height()));
        still.drawStaticText(QPointF(textX, (box.height() - QFontMetricsF(font).height()) / 2.0), m_shownText);
    });
}

void StatusBadge::paintDot(QPainter &p) const
{
    if (!m_dot)
        return;
    const qreal d = kDot * (1.0 + 0.4 * m_phase);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::success());
    p.drawEllipse(QPointF(12 + kDot / 2, height() / 2.0), d / 2, d / 2);
}

QString DeepWorkHeader::headerSubtitle(TimerState state, PomodoroPhase phase)
{
    switch (state) {
    case TimerState::idle:
        return VR_KEY("ready_to_start_subtitle");
    case TimerState::running:
        switch (phase) {
        case PomodoroPhase::work:
            return VR_KEY("session_in_progress_subtitle");
        case PomodoroPhase::breakTime:
            return VR_KEY("break_subtitle");
        case PomodoroPhase::rearming:
            return VR_KEY("preparation_subtitle");
        }
        break;
    case TimerState::paused:
        return VR_KEY("session_paused_subtitle");
    case TimerState::completed:
        return VR_KEY("session_completed_subtitle");
    }
    return VR_KEY("ready_to_start_subtitle");
}

QString DeepWorkHeader::statusBadgeText(TimerState state, PomodoroPhase phase)
{
    switch (state) {
    case TimerState::idle:
        return VR_KEY("waiting");
    case TimerState::running:
        switch (phase) {
        case PomodoroPhase::work:
            return VR_KEY("in_progress_caps");
        case PomodoroPhase::breakTime:
            return VR_KEY("break_caps");
        case PomodoroPhase::rearming:
            return VR_KEY("preparation_caps");
        }
        break;
    case TimerState::paused:
        return VR_KEY("interrupted_caps");
    case TimerState::completed:
        return VR_KEY("completed_caps");
    }
    return VR_KEY("waiting");
}

bool DeepWorkHeader::showsLiveBlock(TimerState state, PomodoroPhase phase)
{
    return DeepWorkView::isActive(state) && phase == PomodoroPhase::work;
}

bool DeepWorkHeader::showsAmbientButton(TimerState state)
{
    return state != TimerState::idle;
}

bool DeepWorkHeader::showsBadgeDot(TimerState state)
{
    return state == TimerState::running;
}

QString DeepWorkHeader::ambientSymbol(bool isPlaying, const QList<AmbientSound> &sounds,
                                      const std::optional<QString> &selectedSoundID)
{
    if (!isPlaying)
        return QStringLiteral("waveform.slash");
    if (selectedSoundID) {
        for (const AmbientSound &s : sounds) {
            if (s.id == *selectedSoundID)
                return s.icon;
        }
    }
    return QStringLiteral("waveform");
}

QString DeepWorkHeader::tickSymbol(bool enabled)
{
    return enabled ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("speaker.slash.fill");
}

DeepWorkHeader::DeepWorkHeader(PomodoroTimerService &timer, AppUsageService *usage, AmbientSoundService *ambient,
                               TickSoundService *ticks, std::function<void()> openAmbientSettings,
                               AutomationPermissionBanner::OpenUrl openUrl, QWidget *parent)
    : QWidget(parent)
    , m_timer(timer)
    , m_usage(usage)
    , m_ambient(ambient)
    , m_ticks(ticks)
{
    setObjectName(QStringLiteral("deepWorkHeader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    // The left block.
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new GradientSymbol(QStringLiteral("brain.head.profile"), 18, this));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("headerTitle"));
    m_title->setFont(appFont(20, QFont::Bold, FontDesign::rounded));
    setTextColor(m_title, Palette::textPrimary());
    titleRow->addWidget(m_title);
    titleRow->addStretch(1);
    left->addLayout(titleRow);
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("headerSubtitle"));
    m_subtitle->setFont(appFont(13, QFont::Normal, FontDesign::rounded));
    setTextColor(m_subtitle, Palette::textMuted());
    left->addWidget(m_subtitle);

    m_liveBlock = new QWidget(this);
    m_liveBlock->setObjectName(QStringLiteral("liveBlock"));
    auto *live = new QVBoxLayout(m_liveBlock);
    live->setContentsMargins(0, 0, 0, 0);
    live->setSpacing(5);
    auto *scoreRow = new QHBoxLayout;
    scoreRow->setSpacing(6);
    m_liveScore = new ScoreBadge(m_timer.calculateCurrentScore(), 18, m_liveBlock);
    m_liveScore->setObjectName(QStringLiteral("liveScoreBadge"));
    scoreRow->addWidget(m_liveScore);
    m_liveNote = new QLabel(m_liveBlock);
    m_liveNote->setFont(appFont(10, QFont::Bold, FontDesign::rounded));
    setTextColor(m_liveNote, withAlpha(Palette::success(), 0.8));
    scoreRow->addWidget(m_liveNote);
    scoreRow->addStretch(1);
    live->addLayout(scoreRow);
    if (m_usage) {
        m_activity = new ActivityStatusIndicator(*m_usage, m_liveBlock);
        live->addWidget(m_activity, 0, Qt::AlignLeft);
        m_banner = new AutomationPermissionBanner(openUrl, m_liveBlock);
        live->addWidget(m_banner, 0, Qt::AlignLeft);
        m_shellBanner = new ShellExtensionBanner(std::move(openUrl), m_liveBlock);
        live->addWidget(m_shellBanner, 0, Qt::AlignLeft);
    }
    left->addWidget(m_liveBlock);
    CardTransition::Look above;
    above.opacity = 0;
    above.translation = QPointF(0, -kLiveTravel);
    m_liveMotion = new CardTransition(m_liveBlock, kScreenSpring, above, above);
    row->addLayout(left);
    row->addStretch(1);

    // The right block.
    auto *right = new QHBoxLayout;
    right->setSpacing(16);
    m_ambientButton = new SymbolButton(QStringLiteral("waveform.slash"), 12, Palette::textMuted(), QSize(28, 28), this);
    m_ambientButton->setObjectName(QStringLiteral("ambientSettingsButton"));
    m_ambientButton->setCircularHitArea(true);
    m_ambientButton->setCursor(Qt::PointingHandCursor);
    m_ambientButton->setFocusPolicy(Qt::StrongFocus);
    m_ambientButton->setProperty("focusRingRadius", -1);
    if (openAmbientSettings)
        connect(m_ambientButton, &QAbstractButton::clicked, this, std::move(openAmbientSettings));
    right->addWidget(m_ambientButton);
    // It grows from nearly nothing about its centre as it fades in, and shrinks away.
    CardTransition::Look tiny;
    tiny.opacity = 0;
    tiny.scale = 0.01;
    m_ambientMotion = new CardTransition(m_ambientButton, kScreenSpring, tiny, tiny);
    m_tickButton = new SymbolButton(tickSymbol(true), 14, Palette::brand(), QSize(20, 20), this);
    m_tickButton->setObjectName(QStringLiteral("tickSoundButton"));
    m_tickButton->setCursor(Qt::PointingHandCursor);
    m_tickButton->setFocusPolicy(Qt::StrongFocus);
    AccessibleControl::setRole(m_tickButton, QAccessible::CheckBox);
    AccessibleControl::setNameKey(m_tickButton, VR_KEY("a11y_tick_sound"));
    connect(m_tickButton, &QAbstractButton::clicked, this, [this] {
        if (m_ticks)
            m_ticks->setEnabled(!m_ticks->isEnabled());
    });
    right->addWidget(m_tickButton);
    m_badge = new StatusBadge(this);
    right->addWidget(m_badge);
    row->addLayout(right);
    row->setAlignment(right, Qt::AlignVCenter);

    connect(&m_timer, &PomodoroTimerService::stateChanged, this, &DeepWorkHeader::refresh);
    connect(&m_timer, &PomodoroTimerService::phaseChanged, this, &DeepWorkHeader::refresh);
    // The live score moves with every figure it is made of.
    for (auto signal : {&PomodoroTimerService::timeRemainingChanged, &PomodoroTimerService::interruptionCountChanged,
                        &PomodoroTimerService::blockedAttemptsCountChanged,
                        &PomodoroTimerService::blockedSiteAttemptsCountChanged,
                        &PomodoroTimerService::completedTasksCountChanged,
                        &PomodoroTimerService::completedSubtasksCountChanged})
        connect(&m_timer, signal, this, &DeepWorkHeader::refreshScore);
    if (m_usage) {
        connect(m_usage, &AppUsageService::isAutomationGrantedChanged, this, &DeepWorkHeader::refreshBanner);
        connect(m_usage, &AppUsageService::followStateChanged, this, &DeepWorkHeader::refreshBanner);
        connect(m_usage, &AppUsageService::sessionLegitimateTimeChanged, this, &DeepWorkHeader::refreshScore);
        connect(m_usage, &AppUsageService::sessionDistractedTimeChanged, this, &DeepWorkHeader::refreshScore);
    }
    if (m_ambient) {
        connect(m_ambient, &AmbientSoundService::isPlayingChanged, this, &DeepWorkHeader::refreshAmbient);
        connect(m_ambient, &AmbientSoundService::selectedSoundIDChanged, this, &DeepWorkHeader::refreshAmbient);
        connect(m_ambient, &AmbientSoundService::soundsChanged, this, &DeepWorkHeader::refreshAmbient);
    }
    if (m_ticks)
        connect(m_ticks, &TickSoundService::isEnabledChanged, this, &DeepWorkHeader::refreshTick);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &DeepWorkHeader::retranslate);
    retranslate();
    refreshAmbient();
    refreshBanner();
}

QString DeepWorkHeader::subtitleText() const
{
    return m_subtitle->text();
}

void DeepWorkHeader::retranslate()
{
    m_title->setText(localized(QStringLiteral("deep_work")));
    m_liveNote->setText(localized(QStringLiteral("note_rarar_live")));
    const QString ambient = localized(QStringLiteral("ambient_settings"));
    m_ambientButton->setToolTip(ambient);
    m_ambientButton->setText(ambient);
    AccessibleControl::setName(m_ambientButton, ambient);
    m_tickButton->setText(localized(QStringLiteral("a11y_tick_sound")));
    refreshTick();
    refresh();
}

void DeepWorkHeader::refresh()
{
    const TimerState state = m_timer.state();
    const PomodoroPhase phase = m_timer.phase();
    m_subtitle->setText(localized(headerSubtitle(state, phase)));
    m_badge->set(localized(statusBadgeText(state, phase)), DeepWorkView::stateColor(state, phase),
                 showsBadgeDot(state));
    // They come and go on the screen's spring (in place at once while the header
    // cannot be seen, as when it is first arranged).
    m_ambientMotion->setShown(showsAmbientButton(state));
    m_liveShown = showsLiveBlock(state, phase);
    m_liveMotion->setShown(m_liveShown);
    refreshScore();
}

void DeepWorkHeader::refreshScore()
{
    if (m_liveShown)
        m_liveScore->setScore(m_timer.calculateCurrentScore());
}

void DeepWorkHeader::refreshAmbient()
{
    const bool playing = m_ambient && m_ambient->isPlaying();
    m_ambientButton->setSymbol(m_ambient ? ambientSymbol(playing, m_ambient->sounds(), m_ambient->selectedSoundID())
                                         : ambientSymbol(false, {}, std::nullopt));
    m_ambientButton->setColor(playing ? Palette::brand() : Palette::textMuted());
    m_ambientButton->setCircleFill(playing ? withAlpha(Palette::brand(), 0.12) : withAlpha(Qt::white, 0.05));
}

void DeepWorkHeader::refreshTick()
{
    const bool enabled = m_ticks && m_ticks->isEnabled();
    m_tickButton->setSymbol(tickSymbol(enabled));
    m_tickButton->setColor(enabled ? Palette::brand() : Palette::textMuted());
    m_tickButton->setToolTip(localized(enabled ? VR_KEY("disable_tick_sound") : VR_KEY("enable_tick_sound")));
    AccessibleControl::setChosen(m_tickButton, enabled);
}

void DeepWorkHeader::refreshBanner()
{
    if (m_banner)
        m_banner->setVisible(m_usage && !m_usage->isAutomationGranted());
    if (m_shellBanner)
        m_shellBanner->setVisible(m_usage
                                  && m_usage->followState() == Workspace::FollowState::shellExtensionMissing);
}

} // namespace vr
