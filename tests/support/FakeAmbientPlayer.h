#pragma once

#include "platform/AmbientPlayer.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

namespace vr::test {

// A player that records what it is told: "play", "stop", "volume 0.25".
class FakeAmbientPlayer final : public AmbientPlayer
{
    Q_OBJECT
public:
    explicit FakeAmbientPlayer(const QUrl &file)
        : file(file)
    {
    }

    void play() override
    {
        playing = true;
        events.append(QStringLiteral("play"));
    }
    void stop() override
    {
        playing = false;
        events.append(QStringLiteral("stop"));
    }
    void setVolume(float v) override
    {
        volume = v;
        events.append(QStringLiteral("volume %1").arg(double(v)));
    }

    // Reports a failure the way a real player does: on a later turn.
    void failLater(const QString &description)
    {
        QMetaObject::invokeMethod(this, [this, description] { Q_EMIT failed(description); },
                                  Qt::QueuedConnection);
    }

    QUrl file;
    QStringList events;
    bool playing = false;
    float volume = -1.0f;
};

// Makes fake players and keeps a handle on each; a file named in failures
// cannot be opened.
class FakeAmbientPlayerFactory final : public AmbientPlayerFactory
{
public:
    std::unique_ptr<AmbientPlayer> createPlayer(const QUrl &file, QString *error) override
    {
        requested.append(file);
        if (const auto it = failures.constFind(file.fileName()); it != failures.cend()) {
            if (error)
                *error = *it;
            return nullptr;
        }
        auto player = std::make_unique<FakeAmbientPlayer>(file);
        created.append(player.get());
        return player;
    }

    FakeAmbientPlayer *last() const { return created.isEmpty() ? nullptr : created.last().data(); }
    // Players not yet destroyed.
    int alive() const
    {
        int n = 0;
        for (const auto &p : created)
            n += p ? 1 : 0;
        return n;
    }

    QList<QUrl> requested;
    QList<QPointer<FakeAmbientPlayer>> created;
    QHash<QString, QString> failures; // file name → error description
};

} // namespace vr::test
