#pragma once

#include <QMap>
#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace vr {

// The user's preferences: one JSON file in the application's configuration folder,
// read where a value is used and written at once on every change. Each getter
// gives the documented default for a missing or ill-typed value.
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

    explicit Preferences(const QString &filePath, QObject *parent = nullptr);
    ~Preferences() override;

    // <AppConfigLocation>/preferences.json
    static QString defaultFilePath();
    QString filePath() const;

    // Generic access, for keys without a typed accessor.
    bool contains(const QString &key) const;
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // "app_language": the raw stored text (none when absent or not a text), and
    // the language the interface uses ("fr" when absent).
    std::optional<QString> storedAppLanguage() const;
    QString appLanguage() const;
    void setAppLanguage(const QString &code);

    // true when missing or not a Boolean.
    bool isInactivityDetectorEnabled() const;
    void setInactivityDetectorEnabled(bool enabled);

    // Whole minutes; 0 when missing or not a number.
    int inactivityThresholdMinutes() const;
    void setInactivityThresholdMinutes(int minutes);

    // Block lists: none when the key was never written (first run), which is not
    // the same as an empty stored list.
    std::optional<QStringList> blockedApps() const;
    void setBlockedApps(const QStringList &ids);
    std::optional<QStringList> whitelistedApps() const;
    void setWhitelistedApps(const QStringList &ids);
    std::optional<SiteMap> browserWhitelistedSites() const;
    void setBrowserWhitelistedSites(const SiteMap &sites);
    std::optional<SiteMap> browserBlockedSites() const;
    void setBrowserBlockedSites(const SiteMap &sites);

    // 0.5 when missing, 0 or not a number.
    double ambientSoundVolume() const;
    void setAmbientSoundVolume(double volume);
    std::optional<QString> selectedAmbientSound() const;
    void setSelectedAmbientSound(const std::optional<QString> &id);

    // 0.5 when missing or not a number (a stored 0 stays 0).
    double tickSoundVolume() const;
    void setTickSoundVolume(double volume);
    // true when missing or not a Boolean.
    bool tickSoundEnabled() const;
    void setTickSoundEnabled(bool enabled);
    // The stored text, "clock" when missing or not a text.
    QString tickSoundType() const;
    void setTickSoundType(const QString &type);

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
    void emitChanged(const QString &key);
    std::optional<QStringList> stringList(const char *key) const;
    std::optional<SiteMap> siteMap(const char *key) const;
    std::optional<double> number(const char *key) const;
    std::optional<bool> boolean(const char *key) const;

    std::unique_ptr<QSettings> m_settings;
};

} // namespace vr
