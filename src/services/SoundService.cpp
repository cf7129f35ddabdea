#include "services/SoundService.h"

#include "platform/EffectPlayer.h"

namespace vr {

QString SoundService::Effect::soundName() const
{
    switch (m_kind) {
    case Kind::phaseComplete:
        return m_isWork ? QStringLiteral("Glass") : QStringLiteral("Hero");
    case Kind::start:
    case Kind::resume:
        return QStringLiteral("Ping");
    case Kind::pause:
        return QStringLiteral("Blow");
    case Kind::stop:
        return QStringLiteral("Bottle");
    case Kind::pop:
        return QStringLiteral("Pop");
    }
    return {};
}

SoundService::SoundService(EffectPlayer &player, QObject *parent)
    : QObject(parent)
    , m_player(player)
{
}

void SoundService::play(const Effect &effect, double volume)
{
    const QString name = effect.soundName();
    QMetaObject::invokeMethod(this, [this, name, volume] { m_player.play(name, volume); }, Qt::QueuedConnection);
}

} // namespace vr
