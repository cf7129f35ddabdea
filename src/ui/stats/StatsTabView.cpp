#include "ui/stats/StatsTabView.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/stats/KPIHeroCard.h"
#include "ui/stats/StatsSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vr {

namespace {
constexpr int kSide = 28;
} // namespace

StatsTabView::StatsTabView(const QString &objectName, AppIconLookup iconLookup, QWidget *parent)
    : QScrollArea(parent)
    , m_iconLookup(std::move(iconLookup))
    , m_content(new QWidget)
    , m_column(new QVBoxLayout(m_content))
{
    setObjectName(objectName);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_column->setContentsMargins(0, 0, 0, 20);
    m_column->setSpacing(28);
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setInterval(0);
    connect(&m_stepTimer, &QTimer::timeout, this, &StatsTabView::runStep);
}

void StatsTabView::dismantle(StatsTabView *tab, QWidget *keeper)
{
    if (!keeper) {
        delete tab;
        return;
    }
    tab->clearSteps();
    tab->letGoOfParts();
    // Its sections are about to go: nothing may build them again meanwhile.
    disconnect(&Localizer::instance(), nullptr, tab, nullptr);
    tab->hide();
    tab->setParent(keeper);
    auto *next = new QTimer(tab);
    next->setInterval(0);
    connect(next, &QTimer::timeout, tab, [tab, next] {
        const QList<QWidget *> parts = tab->m_content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        if (parts.isEmpty()) {
            next->stop();
            tab->deleteLater();
            return;
        }
        delete parts.last();
    });
    next->start();
}

void StatsTabView::queueStep(std::function<void()> step)
{
    m_steps.append(std::move(step));
    if (!m_stepTimer.isActive())
        m_stepTimer.start();
}

void StatsTabView::clearSteps()
{
    m_steps.clear();
    m_stepTimer.stop();
}

void StatsTabView::runStep()
{
    if (m_steps.isEmpty())
        return;
    const std::function<void()> step = m_steps.takeFirst();
    if (!m_steps.isEmpty())
        m_stepTimer.start();
    step();
}

void StatsTabView::addCardRow(const QString &name, const QList<CardSpec> &specs, int top)
{
    auto *cards = new QWidget(m_content);
    cards->setObjectName(name);
    auto *row = new QHBoxLayout(cards);
    row->setContentsMargins(kSide, top, kSide, 0);
    row->setSpacing(14);
    for (const CardSpec &spec : specs) {
        auto *card = new KPIHeroCard(QString::fromLatin1(spec.icon), QString(), QString(), QString(), spec.color, cards);
        row->addWidget(card);
        m_cards.append(card);
    }
    m_cardSpecs = specs;
    m_column->addWidget(cards);
}

void StatsTabView::retitleCards()
{
    for (int i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setTexts(localized(QString::fromLatin1(m_cardSpecs.at(i).title)),
                             localized(QString::fromLatin1(m_cardSpecs.at(i).subtitle)));
}

void StatsTabView::replayCards()
{
    for (KPIHeroCard *card : std::as_const(m_cards))
        card->replayEntry();
}

StatsSection *StatsTabView::addSection(const char *icon, const char *name)
{
    auto *section = new StatsSection(QString::fromLatin1(icon), QString(), QString(), m_content);
    section->setObjectName(QString::fromLatin1(name));
    section->setContentsMargins(kSide, 0, kSide, 0);
    m_column->addWidget(section);
    return section;
}

void StatsTabView::finishColumn()
{
    m_column->addSpacing(40);
    m_column->addStretch(1);
    setWidget(m_content);
    // Taking the content in turns its background filling on: with its background not
    // drawn (see-through), the content would then count as opaque, and a repaint of a
    // section would skip the window beneath it and draw over what was there before.
    m_content->setAutoFillBackground(false);
    m_content->hide();
}

void StatsTabView::showContent()
{
    m_content->show();
}

StatsSection *StatsTabView::replaceSection(StatsSection *old, StatsSection *after, const char *icon,
                                           const QString &title, const QString &subtitle, const char *name,
                                           QWidget *body)
{
    delete old;
    if (!body)
        return nullptr;
    auto *section = new StatsSection(QString::fromLatin1(icon), title, subtitle, m_content);
    section->setObjectName(QString::fromLatin1(name));
    section->setContentsMargins(kSide, 0, kSide, 0);
    section->setBody(body);
    m_column->insertWidget(m_column->indexOf(after) + 1, section);
    return section;
}

QLabel *StatsTabView::cardTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(appFont(12, QFont::Bold));
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::textSecondary());
    label->setPalette(palette);
    return label;
}

QWidget *StatsTabView::appRowsCard(const QString &title, const UsageSummary &usage, int count) const
{
    auto *apps = new QWidget;
    apps->setObjectName(QStringLiteral("topApplicationsCard"));
    auto *column = new QVBoxLayout(apps);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(cardTitle(title, apps));
    const int shown = std::min<int>(count, int(usage.apps.size()));
    for (int i = 0; i < shown; ++i) {
        const AppTotal &a = usage.apps.at(i);
        column->addWidget(
            new AppProgressRow(i + 1, a.bundleID, a.name, a.duration, usage.seconds, a.category, m_iconLookup, apps));
    }
    column->addStretch(1);
    return StatsSection::card(apps, 20, nullptr);
}

} // namespace vr
