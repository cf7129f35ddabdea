#include "ui/stats/SessionRowParts.h"

#include "core/Localizer.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/ScoreBadge.h"
#include "ui/stats/DurationCapsule.h"

#include <QBoxLayout>
#include <QRegularExpression>

namespace vr {

QString SessionRowParts::startTimeText(const SessionRecord &session)
{
    return hourMinuteText(session.startTime.toLocalTime().time());
}

QString SessionRowParts::hourMinuteText(const QTime &time)
{
    const QLocale locale = Localizer::instance().appLocale();
    static const QRegularExpression seconds(QStringLiteral("[:.]s{1,2}"));
    return locale.toString(time, locale.timeFormat(QLocale::ShortFormat).remove(seconds));
}

ElidedLabel *SessionRowParts::label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    return new ElidedLabel(text, font, color, parent);
}

void SessionRowParts::addTrailing(QBoxLayout *row, const SessionRecord &session, QWidget *parent)
{
    row->addWidget(new DurationCapsule(session.durationMinutes, parent), 0, Qt::AlignVCenter);
    if (session.score) {
        row->addSpacing(8);
        row->addWidget(new ScoreBadge(*session.score, 24, parent), 0, Qt::AlignVCenter);
    }
}

} // namespace vr
