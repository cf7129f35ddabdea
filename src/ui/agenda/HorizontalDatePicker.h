#pragma once

#include "ui/kit/DateBinding.h"

#include <QAbstractButton>
#include <QDate>
#include <QList>
#include <QWidget>

namespace vr {

class QuietScrollArea;

// One day of the strip: the weekday (or "today_short"), the day number and the
// month, on the brand gradient when it is the chosen day, outlined in brand when it
// is today.
class DateCard final : public QAbstractButton
{
    Q_OBJECT
public:
    DateCard(const QDate &date, bool isToday, QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    bool isToday() const { return m_isToday; }
    // Another day for the card (the strip moved on at midnight).
    void setDate(const QDate &date, bool isToday);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // The three lines: the weekday in capitals without full stops ("today_short"
    // for today), the day of the month, the month with its words capitalised and
    // without full stops; in the interface language.
    static QString weekdayLine(const QDate &date, bool isToday);
    static QString dayLine(const QDate &date);
    static QString monthLine(const QDate &date);

    QSize sizeHint() const override { return {54, 74}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();

    QDate m_date;
    bool m_isToday;
    bool m_selected = false;
};

// The strip of the agenda's header: thirty day cards from today, the card of the
// agenda's chosen day highlighted. A click makes the card's day the chosen one.
// When it first comes on screen it scrolls the chosen card to the centre; later
// choices change the highlight only. A chosen day outside the thirty highlights none.
//
// For the keyboard the strip is one Tab stop, as a group of radio buttons is: Tab
// reaches one card (the chosen day's, else the one last left, else today's), Left
// and Right go to the day before or after, Home and End to the first and last day,
// and Return or Space chooses the day as a click does. The card with the keyboard is
// scrolled into view.
//
// At midnight the agenda moves the strip on: its first card is the new today.
class HorizontalDatePicker final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDays = 30;

    HorizontalDatePicker(const DateBinding &selectedDate, const QDate &today, QWidget *parent = nullptr);

    // today and the next 29 days.
    static QList<QDate> datesFrom(const QDate &today);
    QDate today() const { return m_today; }
    // Starts the strip on another day (the day changed while it was shown) and
    // scrolls the chosen card to the centre again.
    void setToday(const QDate &today);
    const QList<DateCard *> &cards() const { return m_cards; }
    QuietScrollArea *scrollArea() const { return m_scroll; }

    // Highlights the card of the bound date again (after a choice made elsewhere).
    void refresh();

    // The one card Tab reaches.
    DateCard *tabStop() const { return m_tabStop; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollToSelected();
    void setTabStop(DateCard *card);
    void resetTabStop();
    bool keyboardHolds() const;

    DateBinding m_selectedDate;
    QDate m_today;
    QuietScrollArea *m_scroll = nullptr;
    QList<DateCard *> m_cards;
    DateCard *m_tabStop = nullptr;
    bool m_scrolledOnce = false;
};

} // namespace vr
