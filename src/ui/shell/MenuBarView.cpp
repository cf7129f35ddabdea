#include "ui/shell/MenuBarView.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "core/TaskItem.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ElidedText.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/IconMap.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vr {

namespace {

// The task title's tooltip: a few lines of this width, never the whole of a long title.
constexpr qreal kToolTipWidth = 360;

QString rgba(QColor color, qreal alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF() * alpha, 'f', 3));
}

QWidget *divider(QWidget *parent)
{
    return new HorizontalRule(QColor(255, 255, 255, 26), parent);
}

} // namespace

const QList<int> &MenuBarView::quickStartDurations()
{
    static const QList<int> durations{15, 25, 45, 60};
    return durations;
}

QString MenuBarView::statusKey(TimerState state, PomodoroPhase phase)
{
    switch (state) {
    case TimerState::idle:
        return VR_KEY("ready_to_work");
    case TimerState::running:
        switch (phase) {
        case PomodoroPhase::work:
            return VR_KEY("rarar");
        case PomodoroPhase::breakTime:
            return VR_KEY("break_time");
        case PomodoroPhase::rearming:
            return VR_KEY("rearming");
        }
        break;
    case TimerState::paused:
        return VR_KEY("suspended");
    case TimerState::completed:
        return VR_KEY("completed");
    }
    return {};
}

QList<MenuBarView::Control> MenuBarView::controls(TimerState state)
{
    QList<Control> result;
    if (state == TimerState::running)
        result << Control{QStringLiteral("pause.fill"), VR_KEY("pause"), Palette::textPrimary(),
                          QStringLiteral("pauseButton")};
    else if (state == TimerState::paused)
        result << Control{QStringLiteral("play.fill"), VR_KEY("resume"), Palette::brand(),
                          QStringLiteral("resumeButton")};
    if (state != TimerState::idle) {
        QColor stop = Palette::error();
        stop.setAlphaF(0.8f);
        result << Control{QStringLiteral("stop.fill"), VR_KEY("stop"), stop, QStringLiteral("stopButton")};
    }
    return result;
}

MenuBarView::MenuBarView(PomodoroTimerService &timer, QWidget *mainWindow, QWidget *parent)
    : QFrame(parent)
    , m_timer(timer)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("menuBarPanel"));
    setFixedWidth(kWidth);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Palette::bgSurface());
    pal.setColor(QPalette::WindowText, Palette::textPrimary());
    pal.setColor(QPalette::ButtonText, Palette::textPrimary());
    setPalette(pal);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Status row.
    auto *statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(16, 12, 16, 12);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusText"));
    m_status->setFont(appFont(14, QFont::Bold, FontDesign::rounded));
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("timeText"));
    m_time->setFont(appFont(14, QFont::Bold, FontDesign::monospaced));
    m_time->setStyleSheet(QStringLiteral("color: %1").arg(Palette::brandLight().name()));
    statusRow->addWidget(m_status);
    statusRow->addStretch();
    statusRow->addWidget(m_time);
    column->addLayout(statusRow);
    column->addWidget(divider(this));

    // Quick-start block.
    m_quickStart = new QWidget(this);
    m_quickStart->setObjectName(QStringLiteral("quickStart"));
    auto *quick = new QVBoxLayout(m_quickStart);
    quick->setContentsMargins(16, 12, 16, 12);
    quick->setSpacing(12);
    m_caption = new QLabel(m_quickStart);
    m_caption->setFont(appFont(10, QFont::Bold));
    m_caption->setStyleSheet(QStringLiteral("color: %1").arg(Palette::textMuted().name()));
    quick->addWidget(m_caption);
    auto *durations = new QHBoxLayout;
    durations->setSpacing(8);
    for (int minutes : quickStartDurations()) {
        auto *button = new QPushButton(QString::number(minutes), m_quickStart);
        button->setObjectName(QStringLiteral("start%1").arg(minutes));
        button->setFixedSize(44, 32);
        button->setFont(appFont(12, QFont::Bold));
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::TabFocus);
        button->setStyleSheet(QStringLiteral("QPushButton { background: rgba(255,255,255,0.05); border: none;"
                                             " border-radius: 8px; color: %1; }"
                                             "QPushButton:hover { background: rgba(255,255,255,0.10); }"
                                             "QPushButton:pressed { background: rgba(255,255,255,0.14); }")
                                  .arg(Palette::textPrimary().name()));
        connect(button, &QPushButton::clicked, this, [this, minutes] { quickStart(minutes); });
        durations->addWidget(button);
        m_durationButtons << button;
    }
    durations->addStretch();
    quick->addLayout(durations);
    column->addWidget(m_quickStart);

    // Session block.
    m_session = new QWidget(this);
    m_session->setObjectName(QStringLiteral("sessionControls"));
    auto *session = new QVBoxLayout(m_session);
    session->setContentsMargins(16, 12, 16, 12);
    session->setSpacing(12);
    m_taskRow = new QWidget(m_session);
    m_taskRow->setObjectName(QStringLiteral("taskRow"));
    auto *taskLayout = new QHBoxLayout(m_taskRow);
    taskLayout->setContentsMargins(0, 0, 0, 0);
    taskLayout->setSpacing(8);
    auto *target = new QLabel(m_taskRow);
    target->setPixmap(IconMap::pixmap(QStringLiteral("target"), QSize(12, 12), Palette::brand(), devicePixelRatioF()));
    m_taskTitle = new QLabel(m_taskRow);
    m_taskTitle->setObjectName(QStringLiteral("taskTitle"));
    m_taskTitle->setFont(appFont(12, QFont::Medium));
    taskLayout->addWidget(target);
    taskLayout->addWidget(m_taskTitle, 1);
    session->addWidget(m_taskRow);
    auto *controlRow = new QHBoxLayout;
    controlRow->setSpacing(12);
    auto makeControl = [this, controlRow](const Control &control) {
        auto *button = new QPushButton(m_session);
        button->setObjectName(control.name);
        button->setIcon(IconMap::icon(control.icon, control.color));
        button->setIconSize(QSize(10, 10));
        button->setFont(appFont(11, QFont::Bold));
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::TabFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                             " border-radius: 8px; padding: 8px 6px; }"
                                             "QPushButton:hover { background: %3; }")
                                  .arg(rgba(control.color, 0.10), rgba(control.color, 1.0),
                                       rgba(control.color, 0.18)));
        controlRow->addWidget(button, 1);
        return button;
    };
    m_pauseButton = makeControl(controls(TimerState::running).at(0));
    m_resumeButton = makeControl(controls(TimerState::paused).at(0));
    m_stopButton = makeControl(controls(TimerState::completed).at(0));
    connect(m_pauseButton, &QPushButton::clicked, this, [this] {
        m_timer.pauseSession();
        Q_EMIT actionTriggered();
    });
    connect(m_resumeButton, &QPushButton::clicked, this, [this] {
        m_timer.resumeSession();
        Q_EMIT actionTriggered();
    });
    connect(m_stopButton, &QPushButton::clicked, this, [this] {
        m_timer.stopSession();
        Q_EMIT actionTriggered();
    });
    session->addLayout(controlRow);
    column->addWidget(m_session);

    column->addWidget(divider(this));
    m_openRow = makeRow(QStringLiteral("macwindow"), QStringLiteral("openRow"));
    m_quitRow = makeRow(QStringLiteral("power"), QStringLiteral("quitRow"));
    connect(m_openRow, &QPushButton::clicked, this, [this] {
        openMainWindow();
        Q_EMIT actionTriggered();
    });
    connect(m_quitRow, &QPushButton::clicked, this, [this] {
        Q_EMIT actionTriggered();
        Q_EMIT quitRequested();
    });
    column->addWidget(m_openRow);
    column->addWidget(m_quitRow);

    connect(&m_timer, &PomodoroTimerService::stateChanged, this, &MenuBarView::refresh);
    connect(&m_timer, &PomodoroTimerService::phaseChanged, this, &MenuBarView::refresh);
    connect(&m_timer, &PomodoroTimerService::activeTaskChanged, this, &MenuBarView::refresh);
    connect(&m_timer, &PomodoroTimerService::timeRemainingChanged, this, [this] {
        m_time->setText(m_timer.timeRemainingString());
    });
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &MenuBarView::retranslate);
    retranslate();
}

QPushButton *MenuBarView::makeRow(const QString &symbol, const QString &name)
{
    auto *row = new QPushButton(this);
    row->setObjectName(name);
    row->setIcon(IconMap::icon(symbol, Palette::textPrimary()));
    row->setIconSize(QSize(14, 14));
    row->setFocusPolicy(Qt::TabFocus);
    row->setProperty("focusRingRadius", 4);
    row->setCursor(Qt::PointingHandCursor);
    row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 10px 16px; border: none;"
                                      " background: transparent; color: %1; }"
                                      "QPushButton:hover { background: rgba(255,255,255,0.06); }")
                           .arg(Palette::textPrimary().name()));
    return row;
}

void MenuBarView::retranslate()
{
    m_caption->setText(localized(QStringLiteral("start_a_session")).toUpper());
    m_pauseButton->setText(localized(QStringLiteral("pause")));
    m_resumeButton->setText(localized(QStringLiteral("resume")));
    m_stopButton->setText(localized(QStringLiteral("stop")));
    m_openRow->setText(localized(QStringLiteral("open_vosken")));
    m_quitRow->setText(localized(QStringLiteral("quit")));
    // A duration button shows only its number: screen readers hear what it starts.
    for (QPushButton *button : std::as_const(m_durationButtons))
        button->setAccessibleName(localizedArgs(QStringLiteral("a11y_quick_start"), button->text().toInt()));
    refresh();
}

void MenuBarView::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
}

void MenuBarView::refresh()
{
    const TimerState state = m_timer.state();
    m_status->setText(localized(statusKey(state, m_timer.phase())));
    m_time->setText(m_timer.timeRemainingString());
    m_time->setVisible(state != TimerState::idle);
    const bool idle = state == TimerState::idle;
    m_quickStart->setVisible(idle);
    m_session->setVisible(!idle);
    TaskItem *task = m_timer.activeTask();
    m_taskRow->setVisible(task != nullptr);
    if (task) {
        // Only what fits is laid out, however long the title.
        m_taskTitle->setToolTip(ElidedText::lines(task->title(), m_taskTitle->font(), kToolTipWidth, 8));
        m_taskTitle->setText(ElidedText::line(task->title(), m_taskTitle->font(), kWidth - 32 - 20));
    }
    m_pauseButton->setVisible(state == TimerState::running);
    m_resumeButton->setVisible(state == TimerState::paused);
    m_stopButton->setVisible(!idle);
    adjustSize();
}

QString MenuBarView::statusText() const
{
    return m_status->text();
}

QString MenuBarView::timeText() const
{
    return m_time->text();
}

bool MenuBarView::showsTime() const
{
    return !m_time->isHidden();
}

bool MenuBarView::showsQuickStart() const
{
    return !m_quickStart->isHidden();
}

bool MenuBarView::showsTaskRow() const
{
    return !m_session->isHidden() && !m_taskRow->isHidden();
}

QString MenuBarView::taskTitle() const
{
    return m_taskTitle->text();
}

QStringList MenuBarView::visibleButtons() const
{
    QStringList names;
    QList<QPushButton *> all;
    if (showsQuickStart())
        all << m_durationButtons;
    else
        all << m_pauseButton << m_resumeButton << m_stopButton;
    all << m_openRow << m_quitRow;
    for (QPushButton *button : std::as_const(all))
        if (!button->isHidden())
            names << button->objectName();
    return names;
}

void MenuBarView::openMainWindow()
{
    QWidget *window = m_mainWindow;
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

void MenuBarView::quickStart(int minutes)
{
    if (m_timer.state() != TimerState::idle)
        return; // the quick starts never replace a phase in progress
    m_timer.setSelectedDuration(minutes);
    m_timer.startSession(nullptr, PomodoroPhase::work, minutes * 60);
    Q_EMIT actionTriggered();
}

void MenuBarView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!isWindow())
        return;
    // Open as a panel, its edge sets it apart from the window beneath, as a menu's does.
    QPainter p(this);
    p.setPen(QColor(255, 255, 255, 26));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace vr
