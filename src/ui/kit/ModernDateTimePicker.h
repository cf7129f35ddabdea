#pragma once

#include "ui/kit/DateBinding.h"

#include <QWidget>

#include <functional>

namespace vr {

class AgendaCalendarPopover;
class Clock;
class ModelContext;
class PopoverFrame;
class PrimaryButton;

// The day chooser of task dates: the month calendar without its card, then one
// confirm button. A tap on a day writes that day's start into the bound date at
// once; the button hands the bound date, as it is then, to onSave. It has no time
// control, no cancel action and never closes itself.
class ModernDateTimePicker final : public QWidget
{
    Q_OBJECT
public:
    ModernDateTimePicker(const DateBinding &selection, std::function<void(const QDateTime &)> onSave,
                         const Clock &clock, QWidget *parent = nullptr);

    AgendaCalendarPopover *calendar() const { return m_calendar; }
    PrimaryButton *saveButton() const { return m_saveButton; }

    // Opens a picker in a popover under anchor, its calendar showing the store's tasks.
    static PopoverFrame *popup(QWidget *anchor, const DateBinding &selection,
                               std::function<void(const QDateTime &)> onSave, ModelContext *context);

Q_SIGNALS:
    void saved(const QDateTime &date);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DateBinding m_selection;
    std::function<void(const QDateTime &)> m_onSave;
    AgendaCalendarPopover *m_calendar;
    PrimaryButton *m_saveButton;
};

} // namespace vr
