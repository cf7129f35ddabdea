#pragma once

#include "platform/AmbientPlayer.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace vr {

// One sound file played in an endless loop, as the sound module makes it. The module
// holds the only use of Qt's multimedia library, which with the network, Kerberos and
// proxy libraries it links costs about 1.5 MB of resident memory in every running
// copy; most starts never play an ambient sound. Not a QObject, so the module and the
// program share no code but Qt's: everything here is inline.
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

// Ambient players whose sound is made by the sound module, opened the first time a
// player is asked for (or preload()ed); none, with *error saying why, when the module
// cannot be opened.
class ModuleAmbientPlayerFactory final : public AmbientPlayerFactory
{
public:
    // The module's file name in the program's module folder.
    explicit ModuleAmbientPlayerFactory(QString module = QStringLiteral("vosken-sound.so"));

    std::unique_ptr<AmbientPlayer> createPlayer(const QUrl &file, QString *error) override;
    // Opens the module now, so a later first player starts without waiting for it.
    // False, with *why set, when it cannot be opened.
    bool preload(QString *why = nullptr);

private:
    QString m_module;
};

} // namespace vr

// What the sound module exports: a new looped sound for a local file, owned by the
// caller; null, with *error set, when the file cannot be read.
extern "C" {
using VoskenCreateLoopedSound = vr::LoopedSound *(*)(const QUrl &file, QString *error);
}
