#include "ui/kit/ModernDateTimePicker.h"

#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Clock.h"
#include "core/Palette.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AgendaCalendarPopover.h"
#include "ui/kit/ButtonStyles.h"
#include "ui/kit/PopoverFrame.h"
#include "ui/kit/Shapes.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vr {

ModernDateTimePicker::ModernDateTimePicker(const DateBinding &selection,
                                           std::function<void(const QDateTime &)> onSave,
                                           const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_selection(selection)
    , m_onSave(std::move(onSave))
    , m_calendar(new AgendaCalendarPopover(selection, false, clock))
    , m_saveButton(new PrimaryButton(localized(QStringLiteral("validate_label"))))
{
    setObjectName(QStringLiteral("modernDateTimePicker"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(320);
    m_saveButton->setObjectName(QStringLiteral("validateButton"));
    m_saveButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_calendar);
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(20, 20, 20, 20);
    actions->setSpacing(12);
    actions->addWidget(m_saveButton);
    layout->addLayout(actions);

    connect(m_saveButton, &QAbstractButton::clicked, this, [this] {
        const QDateTime value = m_selection.get ? m_selection.get() : QDateTime();
        if (m_onSave)
            m_onSave(value);
        Q_EMIT saved(value);
    });
    connect(&Localizer::instance(), &Localizer::languageChanged, this,
            [this] { m_saveButton->setText(localized(QStringLiteral("validate_label"))); });    // Return on the days validates as the button does.
    connect(m_calendar, &AgendaCalendarPopover::activated, m_saveButton, &QAbstractButton::click);
}

PopoverFrame *ModernDateTimePicker::popup(QWidget *anchor, const DateBinding &selection,
                                          std::function<void(const QDateTime &)> onSave,
                                          ModelContext *context)
{
    auto *picker = new ModernDateTimePicker(selection, std::move(onSave),
                                            context ? context->clock() : Clock::system());
    picker->calendar()->showTasksOf(context);
    auto *frame = new PopoverFrame(picker, anchor ? anchor->window() : nullptr);
    AccessibleControl::setNameKey(frame, VR_KEY("a11y_calendar")); // the popup's name for a screen reader
    // The keyboard starts on the days.
    picker->calendar()->setFocus(Qt::PopupFocusReason);
    frame->popup(anchor);
    return frame;
}

void ModernDateTimePicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = Shapes::continuousRoundedRect(QRectF(rect()), 12);
    p.fillPath(shape, Palette::bgSurface());
    p.setPen(QPen(Palette::borderSubtle(), 1));
    p.drawPath(Shapes::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12));
}

} // namespace vr
