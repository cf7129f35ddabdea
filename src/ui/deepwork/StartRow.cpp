#include "ui/deepwork/StartRow.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "services/PomodoroTimerService.h"
#include "ui/deepwork/CapsuleButton.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/CardTransition.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vr {

namespace {

constexpr qreal kHintSymbol = 11;
// The screen's spring, on which the hint comes and goes like the screen's blocks.
constexpr Spring kScreenSpring{0.4, 0.75};

QFont hintFont()
{
    return appFont(11, QFont::Medium, FontDesign::rounded);
}

CapsuleButton::Look startLook(bool enabled)
{
    CapsuleButton::Look look;
    look.symbol = QStringLiteral("play.fill");
    look.symbolSize = 14;
    look.textKey = VR_KEY("start");
    look.font = appFont(14, QFont::Bold, FontDesign::rounded);
    look.spacing = 10;
    look.horizontalPadding = 32;
    look.foreground = withAlpha(Qt::white, enabled ? 1.0 : 0.5);
    look.fill = CapsuleButton::Fill::solid;
    look.fillColor = enabled ? Palette::brand() : withAlpha(Qt::white, 0.05);
    if (enabled)
        look.shadow = withAlpha(Palette::brand(), 0.4);
    return look;
}

} // namespace

StartHint::StartHint(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("startHint"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &StartHint::retranslate);
    retranslate();
}

void StartHint::retranslate()
{
    m_text = localized(QStringLiteral("add_tasks_to_start"));
    setAccessibleName(m_text);
    updateGeometry();
    update();
}

QSize StartHint::sizeHint() const
{
    const QFontMetricsF fm(hintFont());
    return {int(std::ceil(16 + kHintSymbol + 6 + fm.horizontalAdvance(m_text) + 16)),
            int(std::ceil(8 + fm.height() + 8))};
}

void StartHint::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    p.fillPath(Shapes::capsule(box), withAlpha(Qt::white, 0.03));
    IconMap::paint(p, QRectF(16, box.center().y() - kHintSymbol / 2, kHintSymbol, kHintSymbol),
                   QStringLiteral("info.circle"), Palette::textMuted());
    p.setFont(hintFont());
    p.setPen(Palette::textMuted());
    p.drawText(box.adjusted(16 + kHintSymbol + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

StartRow::StartRow(PomodoroTimerService &timer, std::function<void()> start, QWidget *parent)
    : QWidget(parent)
    , m_timer(timer)
    , m_button(new CapsuleButton(startLook(true), this))
    , m_hint(new StartHint(this))
{
    setObjectName(QStringLiteral("startRow"));
    m_button->setObjectName(QStringLiteral("startButton"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    column->addWidget(m_hint, 0, Qt::AlignHCenter);
    // The hint comes down from the top as it fades in, and goes back up fading out,
    // keeping its place until it has gone.
    CardTransition::Look away;
    away.opacity = 0;
    away.translation = QPointF(0, -m_hint->sizeHint().height());
    m_hintMotion = new CardTransition(m_hint, kScreenSpring, away, away);
    connect(m_button, &QAbstractButton::clicked, this, std::move(start));
    connect(&m_timer, &PomodoroTimerService::taskQueueChanged, this, &StartRow::refresh);
    refresh();
}

void StartRow::refresh()
{
    const bool empty = m_timer.taskQueue().isEmpty();
    m_button->setEnabled(!empty);
    m_button->setLook(startLook(!empty));
    m_hintMotion->setShown(empty);
}

} // namespace vr
