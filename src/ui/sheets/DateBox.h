#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QDateTime>

#include <optional>

namespace vr {

class SymbolButton;

// A date of a task as the user chooses it in a sheet: the date the picker holds and
// whether the task is to get it. A date can be held while off (a day clicked in a
// popover that was then closed without validating); only "on" gives it to the task.
struct TaskDateChoice final
{
    std::optional<QDateTime> date;
    bool isOn = false;

    // What the picker shows: the held date, else now.
    QDateTime shown(const QDateTime &now) const { return date.value_or(now); }
    // A day clicked in the picker.
    void pick(const QDateTime &day) { date = day; }
    // The picker's validate button: the shown date becomes the task's.
    void validate(const QDateTime &now)
    {
        if (!date)
            date = now;
        isOn = true;
    }
    // The clear button.
    void clear()
    {
        isOn = false;
        date.reset();
    }
    // What the task gets.
    std::optional<QDateTime> value() const { return isOn ? date : std::nullopt; }
    // What its box says: the day (day, abbreviated month, year) while on with one,
    // else the text of onKey while on, of offKey while off.
    QString text(const QString &onKey, const QString &offKey) const;
};

// The box of one date in a task sheet: a symbol and a text on a rounded box, and,
// while the date is on, a clear button at its end. A click on the box opens its
// picker; a click on the clear button clears. A screen reader reads the text as the
// box's description; the sheet names the box after its date (planning, deadline).
class DateBox final : public QAbstractButton
{
    Q_OBJECT
public:
    struct Look
    {
        QString symbol;
        QColor symbolColor;
        QString text;
        QColor textColor;
        QColor fill;
        QColor stroke;
        bool clearable = false;
    };

    explicit DateBox(QWidget *parent = nullptr);

    const Look &look() const { return m_look; }
    void setLook(const Look &look);
    SymbolButton *clearButton() const { return m_clear; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clearClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Look m_look;
    SymbolButton *m_clear = nullptr;
};

} // namespace vr
