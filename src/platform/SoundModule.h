#pragma once

#include "platform/AmbientPlayer.h"
#include "platform/AudioBufferOutput.h"
#include "platform/EffectPlayer.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace vr {

// Every sound the program makes comes from the sound module (lib/vosken-rarar/
// vosken-sound.so), opened the first time a sound is to be heard: Qt's multimedia
// library (with the network, Kerberos and proxy libraries it links), libcanberra and
// PulseAudio (with the sound file libraries they link) cost about 2.5 MB of resident
// memory in every running copy, and many starts play nothing. The module and the
// program share no code but Qt's: the interfaces between them are inline.

// One sound file played in an endless loop, as the module makes it.
class LoopedSound
{
public:
    using Failed = std::function<void(const QString &description)>;

    virtual ~LoopedSound() = default;

    // As AmbientPlayer's.
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void setVolume(float volume) = 0;
    // Called, on a later turn of the event loop, when playback cannot go on.
    virtual void setFailureHandler(Failed failed) = 0;
};

// The file name of the module in the program's module folder.
inline QString soundModuleName()
{
    return QStringLiteral("vosken-sound.so");
}

// Ambient players whose sound the module makes; none, with *error saying why, when
// the module cannot be opened.
class ModuleAmbientPlayerFactory final : public AmbientPlayerFactory
{
public:
    explicit ModuleAmbientPlayerFactory(QString module = soundModuleName());

    std::unique_ptr<AmbientPlayer> createPlayer(const QUrl &file, QString *error) override;
    // Opens the module now; false, with *why set, when it cannot be opened.
    bool preload(QString *why = nullptr);

private:
    QString m_module;
};

// The module's effect player, made at the first effect. Without the module, effects
// are dropped, as they are without a sound server.
class ModuleEffectPlayer final : public EffectPlayer
{
public:
    explicit ModuleEffectPlayer(QString module = soundModuleName());
    ~ModuleEffectPlayer() override;

    void play(const QString &name, double volume) override;

private:
    QString m_module;
    std::unique_ptr<EffectPlayer> m_player;
    bool m_unavailable = false;
};

// The module's buffer output, made when first started. Until then (and without the
// module) nothing runs and buffers are dropped, as by a stopped output.
class ModuleBufferOutput final : public AudioBufferOutput
{
public:
    explicit ModuleBufferOutput(QString module = soundModuleName());
    ~ModuleBufferOutput() override;

    bool start(QString *error) override;
    void stop() override;
    bool isRunning() const override;
    void schedule(std::vector<float> samples) override;
    bool isPlaying() const override;
    void play() override;

private:
    QString m_module;
    std::unique_ptr<AudioBufferOutput> m_output;
    bool m_playing = false;
};

} // namespace vr

// What the sound module exports, each made object owned by the caller: a looped
// sound for a local file (null, with *error set, when the file cannot be read), the
// effect player, the buffer output.
extern "C" {
using VoskenCreateLoopedSound = vr::LoopedSound *(*)(const QUrl &file, QString *error);
using VoskenCreateEffectPlayer = vr::EffectPlayer *(*)();
using VoskenCreateBufferOutput = vr::AudioBufferOutput *(*)();
}
