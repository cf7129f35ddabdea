#pragma once

#include <QObject>
#include <QString>

namespace vr {

class EffectPlayer;

// The short sounds that mark the steps of a session and a few task actions. Playing
// is queued to a later turn of the event loop of the service's thread, so the sound
// follows the caller's changes, whatever thread calls.
class SoundService final : public QObject
{
    Q_OBJECT
public:
    class Effect
    {
    public:
        enum class Kind { phaseComplete, start, pause, resume, stop, pop };

        static Effect phaseComplete(bool isWork) { return Effect(Kind::phaseComplete, isWork); }
        static Effect start() { return Effect(Kind::start); }
        static Effect pause() { return Effect(Kind::pause); }
        static Effect resume() { return Effect(Kind::resume); }
        static Effect stop() { return Effect(Kind::stop); }
        static Effect pop() { return Effect(Kind::pop); }

        Kind kind() const { return m_kind; }
        // Only meaningful for phaseComplete.
        bool isWork() const { return m_isWork; }
        // The named sound the effect plays.
        QString soundName() const;

        bool operator==(const Effect &other) const = default;

    private:
        explicit Effect(Kind kind, bool isWork = false)
            : m_kind(kind)
            , m_isWork(isWork)
        {
        }
        Kind m_kind;
        bool m_isWork;
    };

    explicit SoundService(EffectPlayer &player, QObject *parent = nullptr);

    // volume from 0 to 1; every caller passes 1.0.
    void play(const Effect &effect, double volume);

private:
    EffectPlayer &m_player;
};

} // namespace vr
