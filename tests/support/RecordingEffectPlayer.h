#pragma once

#include "platform/EffectPlayer.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QThread>

namespace vr::test {

// Remembers every effect played, with its volume and the thread it was played on.
class RecordingEffectPlayer final : public EffectPlayer
{
public:
    void play(const QString &name, double volume) override
    {
        names.append(name);
        volumes.append(volume);
        threads.append(QThread::currentThread());
    }
    void clear()
    {
        names.clear();
        volumes.clear();
        threads.clear();
    }

    QStringList names;
    QList<double> volumes;
    QList<QThread *> threads;
};

} // namespace vr::test
