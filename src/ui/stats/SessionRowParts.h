#pragma once

#include "core/SessionRecord.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QTime>

class QBoxLayout;
class QWidget;

namespace vr {

class ElidedLabel;

// What the two session rows of the statistics share: the start time as the
// interface language writes hours and minutes, a label in one of their styles, and
// the trailing length capsule with the score badge when there is a score.
struct SessionRowParts final
{
    static QString startTimeText(const SessionRecord &session);
    // Hours and minutes in the interface language, never the seconds some locales'
    // short format carries.
    static QString hourMinuteText(const QTime &time);
    static ElidedLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent);
    static void addTrailing(QBoxLayout *row, const SessionRecord &session, QWidget *parent);
};

} // namespace vr
