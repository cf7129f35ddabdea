#include "platform/LoopedSound.h"

#include "platform/Modules.h"

namespace vr {

namespace {

constexpr char kCreate[] = "vosken_create_looped_sound";

class ModuleAmbientPlayer final : public AmbientPlayer
{
public:
    explicit ModuleAmbientPlayer(std::unique_ptr<LoopedSound> sound)
        : m_sound(std::move(sound))
    {
        // The sound reports on a later turn and is destroyed with this player, so
        // the handler never outlives it.
        m_sound->setFailureHandler([this](const QString &description) { Q_EMIT failed(description); });
    }

    void play() override { m_sound->play(); }
    void stop() override { m_sound->stop(); }
    void setVolume(float volume) override { m_sound->setVolume(volume); }

private:
    std::unique_ptr<LoopedSound> m_sound;
};

} // namespace

ModuleAmbientPlayerFactory::ModuleAmbientPlayerFactory(QString module)
    : m_module(std::move(module))
{
}

bool ModuleAmbientPlayerFactory::preload(QString *why)
{
    return moduleFunction(m_module, kCreate, why) != nullptr;
}

std::unique_ptr<AmbientPlayer> ModuleAmbientPlayerFactory::createPlayer(const QUrl &file, QString *error)
{
    QString why;
    const auto create = reinterpret_cast<VoskenCreateLoopedSound>(moduleFunction(m_module, kCreate, &why));
    if (!create) {
        if (error)
            *error = QStringLiteral("The sound module cannot be opened: %1").arg(why);
        return nullptr;
    }
    std::unique_ptr<LoopedSound> sound(create(file, error));
    if (!sound)
        return nullptr;
    return std::make_unique<ModuleAmbientPlayer>(std::move(sound));
}

} // namespace vr
