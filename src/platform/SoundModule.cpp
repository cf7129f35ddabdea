#include "platform/SoundModule.h"

#include "core/Log.h"
#include "platform/Modules.h"

namespace vr {

namespace {

template<typename Create>
Create soundFunction(const QString &module, const char *symbol, QString *why)
{
    return reinterpret_cast<Create>(moduleFunction(module, symbol, why));
}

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

constexpr char kCreateLoopedSound[] = "vosken_create_looped_sound";

} // namespace

ModuleAmbientPlayerFactory::ModuleAmbientPlayerFactory(QString module)
    : m_module(std::move(module))
{
}

bool ModuleAmbientPlayerFactory::preload(QString *why)
{
    return moduleFunction(m_module, kCreateLoopedSound, why) != nullptr;
}

std::unique_ptr<AmbientPlayer> ModuleAmbientPlayerFactory::createPlayer(const QUrl &file, QString *error)
{
    QString why;
    const auto create = soundFunction<VoskenCreateLoopedSound>(m_module, kCreateLoopedSound, &why);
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

ModuleEffectPlayer::ModuleEffectPlayer(QString module)
    : m_module(std::move(module))
{
}

ModuleEffectPlayer::~ModuleEffectPlayer() = default;

void ModuleEffectPlayer::play(const QString &name, double volume)
{
    if (!m_player && !m_unavailable) {
        QString why;
        if (const auto create = soundFunction<VoskenCreateEffectPlayer>(m_module, "vosken_create_effect_player", &why))
            m_player.reset(create());
        else
            Log::line(QStringLiteral("❌ No sound effects: the sound module cannot be opened: ") + why);
        m_unavailable = !m_player;
    }
    if (m_player)
        m_player->play(name, volume);
}

ModuleBufferOutput::ModuleBufferOutput(QString module)
    : m_module(std::move(module))
{
}

ModuleBufferOutput::~ModuleBufferOutput() = default;

bool ModuleBufferOutput::start(QString *error)
{
    if (!m_output) {
        QString why;
        const auto create = soundFunction<VoskenCreateBufferOutput>(m_module, "vosken_create_buffer_output", &why);
        if (!create) {
            if (error)
                *error = QStringLiteral("The sound module cannot be opened: %1").arg(why);
            return false;
        }
        m_output.reset(create());
        if (m_playing)
            m_output->play();
    }
    return m_output->start(error);
}

void ModuleBufferOutput::stop()
{
    if (m_output)
        m_output->stop();
}

bool ModuleBufferOutput::isRunning() const
{
    return m_output && m_output->isRunning();
}

void ModuleBufferOutput::schedule(std::vector<float> samples)
{
    if (m_output)
        m_output->schedule(std::move(samples));
}

bool ModuleBufferOutput::isPlaying() const
{
    return m_output ? m_output->isPlaying() : m_playing;
}

void ModuleBufferOutput::play()
{
    m_playing = true;
    if (m_output)
        m_output->play();
}

} // namespace vr
