#include "core/Preferences.h"

#include "core/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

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

bool isStringList(const QVariant &v)
{
    if (v.typeId() == QMetaType::QStringList)
        return true;
    if (v.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList list = v.toList();
    return std::all_of(list.cbegin(), list.cend(), [](const QVariant &item) { return item.typeId() == QMetaType::QString; });
}

bool isSiteMap(const QVariant &v)
{
    if (v.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = v.toMap();
    return std::all_of(map.cbegin(), map.cend(), isStringList);
}

// The known keys whose stored value is not of its type. Such a value reads as its
// default and the next write would replace it.
QStringList illTypedKeys(const QVariantMap &values)
{
    using Check = bool (*)(const QVariant &);
    const auto isText = [](const QVariant &v) { return v.typeId() == QMetaType::QString; };
    const auto isBoolean = [](const QVariant &v) { return v.typeId() == QMetaType::Bool; };
    static const QList<std::pair<const char *, Check>> checks = {
        {Preferences::kAppLanguage, isText},
        {Preferences::kInactivityDetectorEnabled, isBoolean},
        {Preferences::kInactivityThresholdMinutes, isNumber},
        {Preferences::kBlockedApps, isStringList},
        {Preferences::kWhitelistedApps, isStringList},
        {Preferences::kBrowserWhitelistedSites, isSiteMap},
        {Preferences::kBrowserBlockedSites, isSiteMap},
        {Preferences::kAmbientSoundVolume, isNumber},
        {Preferences::kSelectedAmbientSound, isText},
        {Preferences::kTickSoundVolume, isNumber},
        {Preferences::kTickSoundEnabled, isBoolean},
        {Preferences::kTickSoundType, isText},
    };
    QStringList keys;
    for (const auto &[key, check] : checks) {
        const auto it = values.constFind(QLatin1String(key));
        if (it != values.cend() && !check(*it))
            keys << QLatin1String(key);
    }
    return keys;
}

} // namespace

Preferences::Preferences(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_path(filePath)
{
    load();
}

Preferences::~Preferences() = default;

QString Preferences::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.json");
}

QString Preferences::filePath() const
{
    return m_path;
}

void Preferences::load()
{
    const QFileInfo info(m_path);
    if (!info.exists() && !info.isSymLink())
        return; // a first start: the defaults, and the file comes with the first write

    QFile file(m_path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        setAside(QStringLiteral("cannot be read (%1)").arg(info.isFile() ? file.errorString()
                                                                          : QStringLiteral("not a regular file")));
        return;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setAside(QStringLiteral("cannot be read (%1)").arg(file.errorString()));
        return;
    }
    file.close();
    if (data.trimmed().isEmpty())
        return; // nothing in it to lose

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        setAside(QStringLiteral("is not valid JSON (%1 at offset %2)").arg(error.errorString()).arg(error.offset));
        return;
    }
    if (!doc.isObject()) {
        setAside(QStringLiteral("does not hold a JSON object"));
        return;
    }
    m_values = doc.object().toVariantMap();
    m_onDisk = data;
    // The other values are good and stay; a copy keeps those that are not, which
    // then go (once copied, the file is no longer set aside at every start).
    const QStringList illTyped = illTypedKeys(m_values);
    if (!illTyped.isEmpty()
        && setAside(QStringLiteral("holds values of the wrong type (%1)").arg(illTyped.join(QLatin1String(", "))),
                    false)) {
        for (const QString &key : illTyped)
            m_values.remove(key);
    }
}

bool Preferences::setAside(const QString &why, bool moveAway)
{
    const QFileInfo info(m_path);
    const QDir dir = info.absoluteDir();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target;
    for (int n = 1;; ++n) {
        target = dir.filePath(QStringLiteral("preferences.broken-%1%2.json")
                                  .arg(stamp, n == 1 ? QString() : QStringLiteral("-%1").arg(n)));
        if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
            break;
    }
    // A rename keeps the bytes exactly as they were, even of a file this program
    // may not read.
    if (moveAway ? QFile::rename(m_path, target) : QFile::copy(m_path, target)) {
        m_setAsidePath = target;
        Log::line(QStringLiteral("Preferences: %1 %2; %3 as %4, %5.")
                      .arg(m_path, why, moveAway ? QStringLiteral("set aside") : QStringLiteral("copied aside"), target,
                           moveAway ? QStringLiteral("starting from the defaults")
                                    : QStringLiteral("that value starting from its default")));
        return true;
    }
    m_mayWrite = false;
    Log::line(QStringLiteral("Preferences: %1 %2 and cannot be set aside; %3nothing is written to it while the "
                             "application runs.")
                  .arg(m_path, why, moveAway ? QStringLiteral("starting from the defaults, and ") : QString()));
    return false;
}

bool Preferences::write()
{
    if (!m_mayWrite)
        return false;
    const QByteArray data = QJsonDocument(QJsonObject::fromVariantMap(m_values)).toJson(QJsonDocument::Indented);
    // A value set to what it already was (the sound service restores its volume at
    // every start) leaves the file alone: a write ends with a wait for the disk.
    if (data == m_onDisk && !m_writeFailing)
        return true;
    QString error;
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        error = QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
    } else {
        // Written to a new file that replaces the old one only once complete.
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
            error = file.errorString();
    }
    if (error.isEmpty()) {
        if (m_writeFailing)
            Log::line(QStringLiteral("Preferences: %1 written again.").arg(m_path));
        m_writeFailing = false;
        m_onDisk = data;
        return true;
    }
    // Once per run of failures, not at every move of a slider.
    if (!m_writeFailing)
        Log::line(QStringLiteral("Preferences: cannot write %1 (%2); the change is kept until the application ends.")
                      .arg(m_path, error));
    m_writeFailing = true;
    return false;
}

bool Preferences::contains(const QString &key) const
{
    return m_values.contains(key);
}

QVariant Preferences::value(const QString &key) const
{
    return m_values.value(key);
}

bool Preferences::setValue(const QString &key, const QVariant &value)
{
    return setValues({{key, value}});
}

bool Preferences::setValues(const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_values.insert(it.key(), it.value());
    const bool written = write();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        emitChanged(it.key());
    return written;
}

bool Preferences::remove(const QString &key)
{
    m_values.remove(key);
    const bool written = write();
    emitChanged(key);
    return written;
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
    const QVariant v = m_values.value(QLatin1String(key));
    if (!isNumber(v))
        return std::nullopt;
    return v.toDouble();
}

std::optional<bool> Preferences::boolean(const char *key) const
{
    const QVariant v = m_values.value(QLatin1String(key));
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

std::optional<QStringList> Preferences::stringList(const char *key) const
{
    const QVariant v = m_values.value(QLatin1String(key));
    if (v.typeId() == QMetaType::QVariantList)
        return toStringList(v.toList());
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    return std::nullopt;
}

std::optional<Preferences::SiteMap> Preferences::siteMap(const char *key) const
{
    const QVariant v = m_values.value(QLatin1String(key));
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
    const QVariant v = m_values.value(QLatin1String(kAppLanguage));
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

QString Preferences::appLanguage() const
{
    return storedAppLanguage().value_or(QStringLiteral("fr"));
}

bool Preferences::setAppLanguage(const QString &code)
{
    return setValue(QLatin1String(kAppLanguage), code);
}

bool Preferences::isInactivityDetectorEnabled() const
{
    return boolean(kInactivityDetectorEnabled).value_or(true);
}

bool Preferences::setInactivityDetectorEnabled(bool enabled)
{
    return setValue(QLatin1String(kInactivityDetectorEnabled), enabled);
}

int Preferences::inactivityThresholdMinutes() const
{
    const double v = number(kInactivityThresholdMinutes).value_or(0.0);
    if (!(v > -2147483648.0 && v < 2147483647.0))
        return 0;
    return int(v);
}

bool Preferences::setInactivityThresholdMinutes(int minutes)
{
    return setValue(QLatin1String(kInactivityThresholdMinutes), minutes);
}

std::optional<QStringList> Preferences::blockedApps() const
{
    return stringList(kBlockedApps);
}

bool Preferences::setBlockedApps(const QStringList &ids)
{
    return setValue(QLatin1String(kBlockedApps), QVariant(QVariantList(ids.cbegin(), ids.cend())));
}

std::optional<QStringList> Preferences::whitelistedApps() const
{
    return stringList(kWhitelistedApps);
}

bool Preferences::setWhitelistedApps(const QStringList &ids)
{
    return setValue(QLatin1String(kWhitelistedApps), QVariant(QVariantList(ids.cbegin(), ids.cend())));
}

std::optional<Preferences::SiteMap> Preferences::browserWhitelistedSites() const
{
    return siteMap(kBrowserWhitelistedSites);
}

bool Preferences::setBrowserWhitelistedSites(const SiteMap &sites)
{
    return setValue(QLatin1String(kBrowserWhitelistedSites), fromSiteMap(sites));
}

std::optional<Preferences::SiteMap> Preferences::browserBlockedSites() const
{
    return siteMap(kBrowserBlockedSites);
}

bool Preferences::setBrowserBlockedSites(const SiteMap &sites)
{
    return setValue(QLatin1String(kBrowserBlockedSites), fromSiteMap(sites));
}

bool Preferences::setBlockLists(const QStringList &blockedApps, const QStringList &whitelistedApps,
                                const SiteMap &browserWhitelistedSites, const SiteMap &browserBlockedSites)
{
    return setValues({
        {QLatin1String(kBlockedApps), QVariant(QVariantList(blockedApps.cbegin(), blockedApps.cend()))},
        {QLatin1String(kWhitelistedApps), QVariant(QVariantList(whitelistedApps.cbegin(), whitelistedApps.cend()))},
        {QLatin1String(kBrowserWhitelistedSites), fromSiteMap(browserWhitelistedSites)},
        {QLatin1String(kBrowserBlockedSites), fromSiteMap(browserBlockedSites)},
    });
}

double Preferences::clampedVolume(double volume)
{
    if (std::isnan(volume))
        return 0.5;
    return std::clamp(volume, 0.0, 1.0);
}

double Preferences::ambientSoundVolume() const
{
    const double v = number(kAmbientSoundVolume).value_or(0.0);
    return v == 0.0 ? 0.5 : v;
}

bool Preferences::setAmbientSoundVolume(double volume)
{
    return setValue(QLatin1String(kAmbientSoundVolume), volume);
}

std::optional<QString> Preferences::selectedAmbientSound() const
{
    const QVariant v = m_values.value(QLatin1String(kSelectedAmbientSound));
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

bool Preferences::setSelectedAmbientSound(const std::optional<QString> &id)
{
    if (id)
        return setValue(QLatin1String(kSelectedAmbientSound), *id);
    return remove(QLatin1String(kSelectedAmbientSound));
}

double Preferences::tickSoundVolume() const
{
    return number(kTickSoundVolume).value_or(0.5);
}

bool Preferences::setTickSoundVolume(double volume)
{
    return setValue(QLatin1String(kTickSoundVolume), volume);
}

bool Preferences::tickSoundEnabled() const
{
    return boolean(kTickSoundEnabled).value_or(true);
}

bool Preferences::setTickSoundEnabled(bool enabled)
{
    return setValue(QLatin1String(kTickSoundEnabled), enabled);
}

QString Preferences::tickSoundType() const
{
    const QVariant v = m_values.value(QLatin1String(kTickSoundType));
    if (v.typeId() != QMetaType::QString)
        return QStringLiteral("clock");
    return v.toString();
}

bool Preferences::setTickSoundType(const QString &type)
{
    return setValue(QLatin1String(kTickSoundType), type);
}

} // namespace vr
