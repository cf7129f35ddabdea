#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QUuid>

namespace vr {

// One short message of the coach's card. The text is plain text: it can hold the
// name of another program and is never read as markup.
struct CoachMessage
{
    enum class MessageType { warning, encouragement, info };

    QUuid id;
    QString text;
    QDateTime timestamp;
    MessageType type = MessageType::warning;

    friend bool operator==(const CoachMessage &, const CoachMessage &) = default;
};

} // namespace vr

Q_DECLARE_METATYPE(vr::CoachMessage)
