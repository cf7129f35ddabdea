#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace vr {

// Plays one sound file in an endless loop until stopped or destroyed.
class AmbientPlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts the loop from the beginning.
    virtual void play() = 0;
    virtual void stop() = 0;
    // Linear, 0 to 1.
    virtual void setVolume(float volume) = 0;

Q_SIGNALS:
    // Playback could not go on (an undecodable file, no audio output, a device
    // error). Always delivered on a later turn of the event loop, never from
    // within a call to the player.
    void failed(const QString &description);
};

class AmbientPlayerFactory
{
public:
    virtual ~AmbientPlayerFactory() = default;

    // A player for the file, or none with *error describing why the file cannot
    // be played at all. Failures found later arrive through failed().
    virtual std::unique_ptr<AmbientPlayer> createPlayer(const QUrl &file, QString *error) = 0;
};

} // namespace vr
