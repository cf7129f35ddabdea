#pragma once

#include <QByteArray>
#include <QFuture>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace vr {

// The user's preferences: one JSON file in the application's configuration folder,
// read where a value is used and written at once on every change. Each getter
// gives the documented default for a missing or ill-typed value.
//
// The file is the user's: one that cannot be read or is not a JSON object (a hand
// edit with a stray comma) is never written over. It is set aside, byte for byte,
// as "preferences.broken-<date-time>.json" and the values start from the defaults;
// when it cannot even be set aside, nothing is written to it for the whole run.
// A file that reads well but holds a known key with a value of another type (a
// block list stored as a text) is copied aside the same way, since that value
// reads as its default and the next write replaces it; the others are kept.
// A file larger than kMaxFileBytes, far more than any this program writes, is no
// preferences file of its own: it is set aside the same way without being read.
//
// Every write replaces the file whole (a full disk leaves the old one intact). It
// is made and written on a thread of its own, never on the caller's: a setter
// changes the value, tells of it and returns; the file follows a moment later.
// Changes made while a write runs go to the file together in the next one.
class Preferences final : public QObject
{
    Q_OBJECT
public:
    using SiteMap = QMap<QString, QStringList>;

    // The keys, exactly as stored.
    static constexpr const char *kAppLanguage = "app_language";
    static constexpr const char *kInactivityDetectorEnabled = "is_inactivity_detector_enabled";
    static constexpr const char *kInactivityThresholdMinutes = "inactivity_threshold_minutes";
    static constexpr const char *kBlockedApps = "VoskenBlockedApps";
    static constexpr const char *kWhitelistedApps = "VoskenWhitelistedApps";
    static constexpr const char *kBrowserWhitelistedSites = "VoskenBrowserWhitelistedSites";
    static constexpr const char *kBrowserBlockedSites = "VoskenBrowserBlockedSites";
    static constexpr const char *kAmbientSoundVolume = "ambient_sound_volume";
    static constexpr const char *kSelectedAmbientSound = "selected_ambient_sound";
    static constexpr const char *kTickSoundVolume = "tick_sound_volume";
    static constexpr const char *kTickSoundEnabled = "tick_sound_enabled";
    static constexpr const char *kTickSoundType = "tick_sound_type";

    // The largest file read as preferences. The program's own files are a few
    // kilobytes: even 10,000 sites typed into the block lists make less than 500 KB.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    // Why the file found at start was set aside.
    enum class SetAsideReason {
        none,
        // Unreadable, not JSON, not an object, or a value of the wrong type.
        damaged,
        // Larger than kMaxFileBytes: set aside unread.
        tooLarge,
    };

    explicit Preferences(const QString &filePath, QObject *parent = nullptr);
    // Waits for the writes under way.
    ~Preferences() override;

    // <AppConfigLocation>/preferences.json
    static QString defaultFilePath();
    QString filePath() const;
    // Where an unreadable, ill-formed or ill-typed file was set aside (or copied) at
    // start; empty otherwise.
    QString setAsidePath() const { return m_setAsidePath; }
    SetAsideReason setAsideReason() const { return m_setAsideReason; }

    // Generic access, for keys without a typed accessor.
    bool contains(const QString &key) const;
    QVariant value(const QString &key) const;
    // The value changes in memory in any case and is written shortly, off this
    // thread. False when it cannot reach the file: the file is not written in this
    // run (it could not be set aside), or the last write failed (it is tried again
    // with the next change).
    bool setValue(const QString &key, const QVariant &value);
    bool remove(const QString &key);

    // Waits until every change made so far is in the file (or its write failed);
    // true when the file holds them all.
    bool flush();
    // Calls done, on this thread and never before returning, once every change made
    // so far is in the file (true) or its write failed (false). Nothing is called
    // once context is gone.
    void whenWritten(QObject *context, std::function<void(bool written)> done);

    // "app_language": the raw stored text (none when absent or not a text), and
    // the language the interface uses ("fr" when absent).
    std::optional<QString> storedAppLanguage() const;
    QString appLanguage() const;
    bool setAppLanguage(const QString &code);

    // true when missing or not a Boolean.
    bool isInactivityDetectorEnabled() const;
    bool setInactivityDetectorEnabled(bool enabled);

    // Whole minutes; 0 when missing or not a number.
    int inactivityThresholdMinutes() const;
    bool setInactivityThresholdMinutes(int minutes);

    // Block lists: none when the key was never written (first run), which is not
    // the same as an empty stored list.
    std::optional<QStringList> blockedApps() const;
    bool setBlockedApps(const QStringList &ids);
    std::optional<QStringList> whitelistedApps() const;
    bool setWhitelistedApps(const QStringList &ids);
    std::optional<SiteMap> browserWhitelistedSites() const;
    bool setBrowserWhitelistedSites(const SiteMap &sites);
    std::optional<SiteMap> browserBlockedSites() const;
    bool setBrowserBlockedSites(const SiteMap &sites);
    // The four lists at once, in one write of the file (a first start stores them all).
    bool setBlockLists(const QStringList &blockedApps, const QStringList &whitelistedApps,
                       const SiteMap &browserWhitelistedSites, const SiteMap &browserBlockedSites);

    // A stored volume as the players take it: 0 to 1, 0.5 for a value that is not
    // a number (a hand-edited file can hold anything, -1e308 included).
    static double clampedVolume(double volume);

    // 0.5 when missing, 0 or not a number.
    double ambientSoundVolume() const;
    bool setAmbientSoundVolume(double volume);
    std::optional<QString> selectedAmbientSound() const;
    bool setSelectedAmbientSound(const std::optional<QString> &id);

    // 0.5 when missing or not a number (a stored 0 stays 0).
    double tickSoundVolume() const;
    bool setTickSoundVolume(double volume);
    // true when missing or not a Boolean.
    bool tickSoundEnabled() const;
    bool setTickSoundEnabled(bool enabled);
    // The stored text, "clock" when missing or not a text.
    QString tickSoundType() const;
    bool setTickSoundType(const QString &type);

Q_SIGNALS:
    void changed(const QString &key);
    void appLanguageChanged();
    void inactivityDetectorEnabledChanged();
    void inactivityThresholdMinutesChanged();
    void blockedAppsChanged();
    void whitelistedAppsChanged();
    void browserWhitelistedSitesChanged();
    void browserBlockedSitesChanged();
    void ambientSoundVolumeChanged();
    void selectedAmbientSoundChanged();
    void tickSoundVolumeChanged();
    void tickSoundEnabledChanged();
    void tickSoundTypeChanged();

private:
    // How a write went: the bytes the file holds now, or why it could not be written.
    struct Written
    {
        QByteArray bytes;
        QString error;
        bool ok = false;
        // Keys left out so that the file stays within kMaxFileBytes, and where the
        // file was copied before.
        QStringList leftOut;
        QString copiedAs;
    };
    static Written writeFile(const QString &path, const QVariantMap &values, const QByteArray &onDisk, bool force);

    void load();
    // Renames the file aside, or copies it when moveAway is false.
    bool setAside(const QString &why, SetAsideReason reason, bool moveAway = true);
    // Asks for the values as they are now to be written.
    bool write();
    void startWrite();
    void finishWrite(const Written &written);
    // Sets every value given, writes the file once, then tells of each change.
    bool setValues(const QVariantMap &values);
    void emitChanged(const QString &key);
    std::optional<QStringList> stringList(const char *key) const;
    std::optional<SiteMap> siteMap(const char *key) const;
    std::optional<double> number(const char *key) const;
    std::optional<bool> boolean(const char *key) const;

    QString m_path;
    QVariantMap m_values;
    QString m_setAsidePath;
    SetAsideReason m_setAsideReason = SetAsideReason::none;
    // What the file held when last read or written by this object.
    QByteArray m_onDisk;
    // The writes run one at a time on a thread of their own: the one running, if
    // any, and whether the values changed since it took them.
    std::unique_ptr<QThreadPool> m_writer;
    QFuture<Written> m_running;
    bool m_writing = false;
    bool m_writeWanted = false;
    quint64 m_writeSerial = 0;
    // Who waits for which write.
    struct Waiter
    {
        quint64 serial;
        QPointer<QObject> context;
        std::function<void(bool)> done;
    };
    QList<Waiter> m_waiters;
    // False when the file could be neither read nor set aside: it stays as it is.
    bool m_mayWrite = true;
    // The last write failed (logged once until one succeeds again).
    bool m_writeFailing = false;
};

} // namespace vr
