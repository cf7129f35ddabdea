#pragma once

#include "core/AmbientSound.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace vr {

class AmbientPlayer;
class AmbientPlayerFactory;
class Preferences;

// Plays one sound of the catalogue in an endless loop at the chosen volume,
// remembers the volume and the last sound started, and tells the screens which
// sounds have a file. Independent of the focus session.
class AmbientSoundService final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<vr::AmbientSound> sounds READ sounds NOTIFY soundsChanged)
    Q_PROPERTY(QString selectedSoundID READ selectedSoundIDText NOTIFY selectedSoundIDChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)

public:
    // soundFolders: where sound files are looked for, in order; the default is
    // defaultSoundFolders().
    AmbientSoundService(Preferences &preferences, AmbientPlayerFactory &players,
                        QObject *parent = nullptr);
    AmbientSoundService(Preferences &preferences, AmbientPlayerFactory &players,
                        QStringList soundFolders, QObject *parent = nullptr);
    ~AmbientSoundService() override;

    // The resource bundle's "Sounds" folder, the bundle itself, then
    // "vosken-rarar/Sounds" in each XDG data folder.
    static QStringList defaultSoundFolders();

    const QList<AmbientSound> &sounds() const { return m_sounds; }
    const std::optional<QString> &selectedSoundID() const { return m_selectedSoundID; }
    bool isPlaying() const { return m_isPlaying; }
    double volume() const { return m_volume; }
    // Applied to the playing sound at once and stored.
    void setVolume(double volume);

    // The screens' one entry point: starts the sound, or stops it when it is the
    // one playing.
    void toggleSound(const AmbientSound &sound);
    void play(const AmbientSound &sound);
    void refreshSoundsState();
    // The first "<id>.m4a" of the sound folders, in their order.
    std::optional<QUrl> getSoundURL(const QString &id) const;

Q_SIGNALS:
    void soundsChanged();
    void selectedSoundIDChanged();
    void isPlayingChanged();
    void volumeChanged();

private:
    QString selectedSoundIDText() const { return m_selectedSoundID.value_or(QString()); }
    void setIsPlaying(bool playing);
    void setSelectedSoundID(const QString &id);
    void dropPlayer();
    void playerFailed(AmbientPlayer *player, const QString &description);

    Preferences &m_preferences;
    AmbientPlayerFactory &m_players;
    QStringList m_soundFolders;

    QList<AmbientSound> m_sounds;
    std::optional<QString> m_selectedSoundID;
    bool m_isPlaying = false;
    double m_volume = 0.5;
    AmbientPlayer *m_player = nullptr; // owned
    QString m_playerSoundName;
};

} // namespace vr
