#include "ui/agenda/EmptyAgendaView.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/agenda/AgendaActionButton.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/CachedLabel.h"
#include "ui/kit/IconMap.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vr {

namespace {

// The 80-wide circle in brand at 8 % with the calendar mark in brand.
class EmptyDayMark final : public QWidget
{
public:
    explicit EmptyDayMark(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(80, 80);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(Palette::brand(), 0.08));
        p.drawEllipse(QRectF(rect()));
        const QRectF symbol(20, 20, 40, 40);
        IconMap::paintFilled(p, symbol, QStringLiteral("calendar.badge.plus"), Palette::brandGradient(symbol));
    }
};

} // namespace

EmptyAgendaView::EmptyAgendaView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyAgenda"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 0, 28, 0);
    column->setSpacing(20);
    column->addStretch(1);
    column->addWidget(new EmptyDayMark(this), 0, Qt::AlignHCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    m_title = new CachedLabel(this);
    m_title->setObjectName(QStringLiteral("emptyTitle"));
    m_title->setFont(appFont(18, QFont::Normal, FontDesign::standard));
    setTextColor(m_title, Palette::textPrimary());
    m_title->setAlignment(Qt::AlignHCenter);
    m_description = new CachedLabel(this);
    m_description->setObjectName(QStringLiteral("emptyDescription"));
    m_description->setFont(appFont(14, QFont::Normal, FontDesign::standard));
    setTextColor(m_description, Palette::textSecondary());
    m_description->setAlignment(Qt::AlignHCenter);
    m_description->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    m_description->setTextFormat(Qt::PlainText);
    texts->addWidget(m_title);
    texts->addWidget(m_description);
    column->addLayout(texts);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    m_add = new AgendaActionButton(VR_KEY("add_task"), QStringLiteral("plus.circle.fill"),
                                   AgendaActionButton::Look::filled, this);
    m_add->setObjectName(QStringLiteral("emptyAddTaskButton"));
    m_plan = new AgendaActionButton(VR_KEY("plan_task"), QStringLiteral("folder.fill"),
                                    AgendaActionButton::Look::tinted, this);
    m_plan->setObjectName(QStringLiteral("emptyPlanTaskButton"));
    buttons->addWidget(m_add);
    buttons->addWidget(m_plan);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);

    connect(m_add, &QAbstractButton::clicked, this, [this] { Q_EMIT planningSheetRequested(PlanningTab::quickAdd); });
    connect(m_plan, &QAbstractButton::clicked, this,
            [this] { Q_EMIT planningSheetRequested(PlanningTab::pickExisting); });
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &EmptyAgendaView::retranslate);
    retranslate();
}

void EmptyAgendaView::retranslate()
{
    m_title->setText(localized(QStringLiteral("nothing_planned")));
    m_description->setText(localized(QStringLiteral("no_tasks_planned_description")));
}

} // namespace vr
