#pragma once

#include "core/UsageAggregates.h"
#include "ui/stats/AppProgressRow.h"

#include <QColor>
#include <QScrollArea>
#include <QTimer>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace vr {

class KPIHeroCard;
class StatsSection;

// What both statistics tabs are made of: a column in a scroll area without visible
// scroll bars, a row of key-figure cards, titled sections padded 28 on the sides,
// and the ranked application rows. The column stays hidden until the first figures.
//
// New figures are laid out a section at a time, one per turn of the event loop, so
// the window is never held for long however many widgets and charts they take.
class StatsTabView : public QScrollArea
{
    Q_OBJECT
public:
    KPIHeroCard *card(int index) const { return m_cards.value(index); }
    // Every section shows the last figures given.
    bool isUpToDate() const { return m_steps.isEmpty(); }

    // Hides tab and deletes it a part per turn of the event loop, its charts one
    // by one: deleting a whole tab at once holds the window over 10 ms. keeper
    // holds it meanwhile (and deletes the rest if it goes first); without one the
    // tab is deleted at once.
    static void dismantle(StatsTabView *tab, QWidget *keeper);

protected:
    struct CardSpec
    {
        const char *icon;
        const char *title;
        const char *subtitle;
        QColor color;
    };

    StatsTabView(const QString &objectName, AppIconLookup iconLookup, QWidget *parent);

    // The tab is being dismantled: nothing it runs may reach its parts from now on.
    virtual void letGoOfParts() {}

    // The cards, padded 28 on the sides and `top` above; their texts come from
    // retitleCards().
    void addCardRow(const QString &name, const QList<CardSpec> &specs, int top);
    void retitleCards();
    void replayCards();
    StatsSection *addSection(const char *icon, const char *name);
    // Ends the column with its bottom space.
    void finishColumn();
    void showContent();
    // The optional section that follows `after` (the day's or the period's sessions):
    // the old one goes, and a new one comes when there is a body.
    StatsSection *replaceSection(StatsSection *old, StatsSection *after, const char *icon, const QString &title,
                                 const QString &subtitle, const char *name, QWidget *body);

    // Runs step on a later turn of the event loop, after the steps already queued.
    void queueStep(std::function<void()> step);
    // Drops the steps not run yet (newer figures plan their own).
    void clearSteps();

    // The bold title of a card inside a section.
    static QLabel *cardTitle(const QString &text, QWidget *parent);
    // A card of ranked applications under a title: the first `count`, each measured
    // against the total of all.
    QWidget *appRowsCard(const QString &title, const UsageSummary &usage, int count) const;

    AppIconLookup m_iconLookup;
    QWidget *m_content;
    QVBoxLayout *m_column;

private:
    void runStep();

    QList<KPIHeroCard *> m_cards;
    QList<CardSpec> m_cardSpecs;
    QList<std::function<void()>> m_steps;
    QTimer m_stepTimer;
};

} // namespace vr
