#include "services/AmbientSoundService.h"

#include "core/Localizer.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "platform/AmbientPlayer.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

namespace vr {

AmbientSoundService::AmbientSoundService(Preferences &preferences, AmbientPlayerFactory &players,
                                         QObject *parent)
    : AmbientSoundService(preferences, players, defaultSoundFolders(), parent)
{
}

AmbientSoundService::AmbientSoundService(Preferences &preferences, AmbientPlayerFactory &players,
                                         QStringList soundFolders, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_players(players)
    , m_soundFolders(std::move(soundFolders))
{
    // A missing or zero stored volume gives 0.5; the value is written back at once.
    setVolume(m_preferences.ambientSoundVolume());
    m_selectedSoundID = m_preferences.selectedAmbientSound();
    refreshSoundsState();
}

AmbientSoundService::~AmbientSoundService()
{
    if (m_player) {
        m_player->stop();
        delete m_player;
    }
}

QStringList AmbientSoundService::defaultSoundFolders()
{
    const QString bundle = Localizer::instance().moduleBundlePath();
    QStringList folders = {bundle + QStringLiteral("/Sounds"), bundle};
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.append(data + QStringLiteral("/vosken-rarar/Sounds"));
    return folders;
}

std::optional<QUrl> AmbientSoundService::getSoundURL(const QString &id) const
{
    // The identifier becomes a file name: nothing that could leave the folder.
    if (id.isEmpty() || id.contains(u'/') || id.contains(u'\\') || id.startsWith(u'.'))
        return std::nullopt;
    const QString fileName = id + QStringLiteral(".m4a");
    for (const QString &folder : m_soundFolders) {
        const QFileInfo file(QDir(folder).filePath(fileName));
        if (file.isFile())
            return QUrl::fromLocalFile(file.absoluteFilePath());
    }
    return std::nullopt;
}

void AmbientSoundService::refreshSoundsState()
{
    QList<AmbientSound> sounds;
    for (const AmbientSound &entry : AmbientSound::catalogue()) {
        AmbientSound s = entry;
        s.isDownloaded = getSoundURL(entry.id).has_value();
        s.downloadProgress = s.isDownloaded ? 1.0 : 0.0;
        s.isDownloading = false;
        sounds.append(s);
    }
    if (sounds == m_sounds)
        return;
    m_sounds = sounds;
    Q_EMIT soundsChanged();
}

void AmbientSoundService::toggleSound(const AmbientSound &requested)
{
    // A copy: the screens hand in an entry of sounds(), which the re-check below
    // replaces.
    const AmbientSound sound = requested;
    if (m_selectedSoundID == sound.id && m_isPlaying) {
        setIsPlaying(false);
        dropPlayer();
        return;
    }
    if (sound.isDownloaded) {
        play(sound);
        return;
    }
    // The file may have been added since the list was built.
    refreshSoundsState();
    for (const AmbientSound &fresh : std::as_const(m_sounds)) {
        if (fresh.id == sound.id && fresh.isDownloaded) {
            play(fresh);
            return;
        }
    }
    Log::line(QStringLiteral("⚠️ Sound ") + sound.name
              + QStringLiteral(" is not available on this machine/bundle."));
}

void AmbientSoundService::play(const AmbientSound &sound)
{
    const std::optional<QUrl> url = getSoundURL(sound.id);
    if (!url) {
        Log::line(QStringLiteral("⚠️ Sound file not found for ") + sound.id + QStringLiteral(", stopping."));
        setIsPlaying(false);
        dropPlayer();
        return;
    }

    setSelectedSoundID(sound.id);
    m_preferences.setSelectedAmbientSound(sound.id);
    setIsPlaying(true);

    // The new player replaces the current one, whose playback ends with it.
    dropPlayer();
    QString error;
    std::unique_ptr<AmbientPlayer> player = m_players.createPlayer(*url, &error);
    if (!player) {
        Log::line(QStringLiteral("❌ Failed to play ") + sound.name + QStringLiteral(": ") + error);
        setIsPlaying(false);
        return;
    }
    m_player = player.release();
    m_player->setParent(this);
    m_playerSoundName = sound.name;
    AmbientPlayer *created = m_player;
    connect(m_player, &AmbientPlayer::failed, this,
            [this, created](const QString &description) { playerFailed(created, description); });
    m_player->setVolume(float(m_volume));
    m_player->play();
}

void AmbientSoundService::playerFailed(AmbientPlayer *player, const QString &description)
{
    // A failure of a player already replaced concerns nothing that plays now.
    if (player != m_player)
        return;
    Log::line(QStringLiteral("❌ Failed to play ") + m_playerSoundName + QStringLiteral(": ") + description);
    setIsPlaying(false);
    dropPlayer();
}

void AmbientSoundService::setVolume(double volume)
{
    // The stored value can be anything a hand-edited file holds; the player
    // only takes 0 to 1.
    volume = Preferences::clampedVolume(volume);
    const bool changed = volume != m_volume;
    m_volume = volume;
    if (m_player)
        m_player->setVolume(float(volume));
    m_preferences.setAmbientSoundVolume(volume);
    if (changed)
        Q_EMIT volumeChanged();
}

void AmbientSoundService::setIsPlaying(bool playing)
{
    if (m_isPlaying == playing)
        return;
    m_isPlaying = playing;
    Q_EMIT isPlayingChanged();
}

void AmbientSoundService::setSelectedSoundID(const QString &id)
{
    if (m_selectedSoundID == id)
        return;
    m_selectedSoundID = id;
    Q_EMIT selectedSoundIDChanged();
}

void AmbientSoundService::dropPlayer()
{
    if (!m_player)
        return;
    AmbientPlayer *player = m_player;
    m_player = nullptr;
    player->disconnect(this);
    player->stop();
    // It may be the sender of the signal being handled: deleted on a later turn.
    player->deleteLater();
}

} // namespace vr
