#pragma once

#include "platform/Notifier.h"

#include <QList>
#include <QPair>

namespace vr::test {

// A notification server that is there or not, and remembers what it was sent.
class RecordingNotifier final : public Notifier
{
public:
    bool isServerAvailable() const override { return available; }
    void notify(const QString &title, const QString &body) override { posted.append({title, body}); }

    bool available = true;
    QList<QPair<QString, QString>> posted;
};

} // namespace vr::test
