#include "ui/stats/HistorySessionRow.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/stats/SessionRowParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vr {

HistorySessionRow::HistorySessionRow(const SessionRecord &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setAttribute(Qt::WA_TranslucentBackground);
    const QLocale locale = Localizer::instance().appLocale();
    const QDate day = session.startTime.toLocalTime().date();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 2, 16, 2);
    row->setSpacing(12);

    auto *date = new QVBoxLayout;
    date->setContentsMargins(0, 10, 0, 10);
    date->setSpacing(2);
    auto *dayNumber = SessionRowParts::label(locale.toString(day, QStringLiteral("d")), appFont(18, QFont::Bold),
                                             Palette::textPrimary(), this);
    auto *month = SessionRowParts::label(locale.monthName(day.month(), QLocale::ShortFormat), appFont(9, QFont::Medium),
                                         Palette::textMuted(), this);
    date->addWidget(dayNumber, 0, Qt::AlignHCenter);
    date->addWidget(month, 0, Qt::AlignHCenter);
    auto *dateColumn = new QWidget(this);
    dateColumn->setFixedWidth(36);
    dateColumn->setLayout(date);
    row->addWidget(dateColumn);

    auto *divider = new QWidget(this);
    divider->setFixedWidth(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, QColor(255, 255, 255, 15));
    divider->setPalette(dividerPalette);
    row->addWidget(divider);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *when = new QHBoxLayout;
    when->setSpacing(6);
    const QString weekday = locale.dayName(day.dayOfWeek(), QLocale::LongFormat);
    const QString time = SessionRowParts::startTimeText(session);
    when->addWidget(SessionRowParts::label(weekday, appFont(12, QFont::DemiBold), Palette::textPrimary(), this));
    when->addWidget(SessionRowParts::label(QStringLiteral("·"), appFont(13, QFont::Normal, FontDesign::standard),
                                           Palette::textMuted(), this));
    when->addWidget(SessionRowParts::label(time, appFont(12), Palette::textMuted(), this));
    when->addStretch(1);
    texts->addStretch(1);
    texts->addLayout(when);
    if (session.taskTitle)
        texts->addWidget(SessionRowParts::label(*session.taskTitle, appFont(11), Palette::textMuted(), this));
    texts->addStretch(1);
    row->addLayout(texts, 1);
    SessionRowParts::addTrailing(row, session, this);

    setAccessibleName(QStringLiteral("%1 %2 %3, %4")
                          .arg(weekday, dayNumber->text(), month->text(), time)
                      + (session.taskTitle ? QStringLiteral(", ") + *session.taskTitle : QString()));
}

} // namespace vr
