#include "core/Preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace vr {

namespace {

// QSettings' INI format loses types (an empty list comes back invalid, a one-element
// list as a string); JSON keeps Booleans, numbers, arrays and dictionaries.
bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray data = device.readAll();
    if (data.trimmed().isEmpty())
        return true;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    map = doc.object().toVariantMap();
    return true;
}

bool writeJson(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QJsonDocument doc(QJsonObject::fromVariantMap(map));
    return device.write(doc.toJson(QJsonDocument::Indented)) >= 0;
}

QSettings::Format jsonFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QStringList toStringList(const QVariantList &list)
{
    QStringList out;
    for (const QVariant &v : list)
        if (v.typeId() == QMetaType::QString)
            out.append(v.toString());
    return out;
}

QVariantMap fromSiteMap(const Preferences::SiteMap &sites)
{
    QVariantMap map;
    for (auto it = sites.cbegin(); it != sites.cend(); ++it)
        map.insert(it.key(), QVariant(it.value()));
    return map;
}

} // namespace

Preferences::Preferences(const QString &filePath, QObject *parent)
    : QObject(parent)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    m_settings = std::make_unique<QSettings>(filePath, jsonFormat());
}

Preferences::~Preferences() = default;

QString Preferences::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.json");
}

QString Preferences::filePath() const
{
    return m_settings->fileName();
}

bool Preferences::contains(const QString &key) const
{
    return m_settings->contains(key);
}

QVariant Preferences::value(const QString &key) const
{
    return m_settings->value(key);
}

void Preferences::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
    emitChanged(key);
}

void Preferences::remove(const QString &key)
{
    m_settings->remove(key);
    m_settings->sync();
    emitChanged(key);
}

void Preferences::emitChanged(const QString &key)
{
    using Signal = void (Preferences::*)();
    static const QMap<QString, Signal> signalForKey = {
        {QLatin1String(kAppLanguage), &Preferences::appLanguageChanged},
        {QLatin1String(kInactivityDetectorEnabled), &Preferences::inactivityDetectorEnabledChanged},
        {QLatin1String(kInactivityThresholdMinutes), &Preferences::inactivityThresholdMinutesChanged},
        {QLatin1String(kBlockedApps), &Preferences::blockedAppsChanged},
        {QLatin1String(kWhitelistedApps), &Preferences::whitelistedAppsChanged},
        {QLatin1String(kBrowserWhitelistedSites), &Preferences::browserWhitelistedSitesChanged},
        {QLatin1String(kBrowserBlockedSites), &Preferences::browserBlockedSitesChanged},
        {QLatin1String(kAmbientSoundVolume), &Preferences::ambientSoundVolumeChanged},
        {QLatin1String(kSelectedAmbientSound), &Preferences::selectedAmbientSoundChanged},
        {QLatin1String(kTickSoundVolume), &Preferences::tickSoundVolumeChanged},
        {QLatin1String(kTickSoundEnabled), &Preferences::tickSoundEnabledChanged},
        {QLatin1String(kTickSoundType), &Preferences::tickSoundTypeChanged},
    };
    if (const auto it = signalForKey.constFind(key); it != signalForKey.cend())
        Q_EMIT(this->*(*it))();
    Q_EMIT changed(key);
}

std::optional<double> Preferences::number(const char *key) const
{
    const QVariant v = m_settings->value(QLatin1String(key));
    if (!isNumber(v))
        return std::nullopt;
    return v.toDouble();
}

std::optional<bool> Preferences::boolean(const char *key) const
{
    const QVariant v = m_settings->value(QLatin1String(key));
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

std::optional<QStringList> Preferences::stringList(const char *key) const
{
    const QVariant v = m_settings->value(QLatin1String(key));
    if (v.typeId() == QMetaType::QVariantList)
        return toStringList(v.toList());
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    return std::nullopt;
}

std::optional<Preferences::SiteMap> Preferences::siteMap(const char *key) const
{
    const QVariant v = m_settings->value(QLatin1String(key));
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    SiteMap out;
    const QVariantMap map = v.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value().typeId() == QMetaType::QVariantList)
            out.insert(it.key(), toStringList(it.value().toList()));
        else if (it.value().typeId() == QMetaType::QStringList)
            out.insert(it.key(), it.value().toStringList());
    }
    return out;
}

std::optional<QString> Preferences::storedAppLanguage() const
{
    const QVariant v = m_settings->value(QLatin1String(kAppLanguage));
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

QString Preferences::appLanguage() const
{
    return storedAppLanguage().value_or(QStringLiteral("fr"));
}

void Preferences::setAppLanguage(const QString &code)
{
    setValue(QLatin1String(kAppLanguage), code);
}

bool Preferences::isInactivityDetectorEnabled() const
{
    return boolean(kInactivityDetectorEnabled).value_or(true);
}

void Preferences::setInactivityDetectorEnabled(bool enabled)
{
    setValue(QLatin1String(kInactivityDetectorEnabled), enabled);
}

int Preferences::inactivityThresholdMinutes() const
{
    const double v = number(kInactivityThresholdMinutes).value_or(0.0);
    if (!(v > -2147483648.0 && v < 2147483647.0))
        return 0;
    return int(v);
}

void Preferences::setInactivityThresholdMinutes(int minutes)
{
    setValue(QLatin1String(kInactivityThresholdMinutes), minutes);
}

std::optional<QStringList> Preferences::blockedApps() const
{
    return stringList(kBlockedApps);
}

void Preferences::setBlockedApps(const QStringList &ids)
{
    setValue(QLatin1String(kBlockedApps), QVariant(QVariantList(ids.cbegin(), ids.cend())));
}

std::optional<QStringList> Preferences::whitelistedApps() const
{
    return stringList(kWhitelistedApps);
}

void Preferences::setWhitelistedApps(const QStringList &ids)
{
    setValue(QLatin1String(kWhitelistedApps), QVariant(QVariantList(ids.cbegin(), ids.cend())));
}

std::optional<Preferences::SiteMap> Preferences::browserWhitelistedSites() const
{
    return siteMap(kBrowserWhitelistedSites);
}

void Preferences::setBrowserWhitelistedSites(const SiteMap &sites)
{
    setValue(QLatin1String(kBrowserWhitelistedSites), fromSiteMap(sites));
}

std::optional<Preferences::SiteMap> Preferences::browserBlockedSites() const
{
    return siteMap(kBrowserBlockedSites);
}

void Preferences::setBrowserBlockedSites(const SiteMap &sites)
{
    setValue(QLatin1String(kBrowserBlockedSites), fromSiteMap(sites));
}

double Preferences::ambientSoundVolume() const
{
    const double v = number(kAmbientSoundVolume).value_or(0.0);
    return v == 0.0 ? 0.5 : v;
}

void Preferences::setAmbientSoundVolume(double volume)
{
    setValue(QLatin1String(kAmbientSoundVolume), volume);
}

std::optional<QString> Preferences::selectedAmbientSound() const
{
    const QVariant v = m_settings->value(QLatin1String(kSelectedAmbientSound));
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

void Preferences::setSelectedAmbientSound(const std::optional<QString> &id)
{
    if (id)
        setValue(QLatin1String(kSelectedAmbientSound), *id);
    else
        remove(QLatin1String(kSelectedAmbientSound));
}

double Preferences::tickSoundVolume() const
{
    return number(kTickSoundVolume).value_or(0.5);
}

void Preferences::setTickSoundVolume(double volume)
{
    setValue(QLatin1String(kTickSoundVolume), volume);
}

bool Preferences::tickSoundEnabled() const
{
    return boolean(kTickSoundEnabled).value_or(true);
}

void Preferences::setTickSoundEnabled(bool enabled)
{
    setValue(QLatin1String(kTickSoundEnabled), enabled);
}

QString Preferences::tickSoundType() const
{
    const QVariant v = m_settings->value(QLatin1String(kTickSoundType));
    if (v.typeId() != QMetaType::QString)
        return QStringLiteral("clock");
    return v.toString();
}

void Preferences::setTickSoundType(const QString &type)
{
    setValue(QLatin1String(kTickSoundType), type);
}

} // namespace vr
