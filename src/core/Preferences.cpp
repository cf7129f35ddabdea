#include "core/Preferences.h"

#include "core/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFutureWatcher>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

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

// Whether the program itself reads and writes the key.
bool isKnownKey(const QString &key)
{
    static const QSet<QString> known = {
        QLatin1String(Preferences::kAppLanguage),
        QLatin1String(Preferences::kInactivityDetectorEnabled),
        QLatin1String(Preferences::kInactivityThresholdMinutes),
        QLatin1String(Preferences::kBlockedApps),
        QLatin1String(Preferences::kWhitelistedApps),
        QLatin1String(Preferences::kBrowserWhitelistedSites),
        QLatin1String(Preferences::kBrowserBlockedSites),
        QLatin1String(Preferences::kAmbientSoundVolume),
        QLatin1String(Preferences::kSelectedAmbientSound),
        QLatin1String(Preferences::kTickSoundVolume),
        QLatin1String(Preferences::kTickSoundEnabled),
        QLatin1String(Preferences::kTickSoundType),
    };
    return known.contains(key);
}

} // namespace

Preferences::Preferences(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_path(filePath)
    , m_writer(std::make_unique<QThreadPool>())
{
    m_writer->setMaxThreadCount(1);
    load();
}

Preferences::~Preferences()
{
    // The last changes reach the file before the program ends.
    flush();
}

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
                                                                          : QStringLiteral("not a regular file")),
                 SetAsideReason::damaged);
        return;
    }
    // Read no further than the limit, should the file grow meanwhile.
    const auto tooLarge = [this](qint64 size) {
        setAside(QStringLiteral("is %1 bytes long, more than any preferences file (%2 at most); it was not read")
                     .arg(size)
                     .arg(kMaxFileBytes),
                 SetAsideReason::tooLarge);
    };
    if (info.size() > kMaxFileBytes) {
        file.close();
        tooLarge(info.size());
        return;
    }
    const QByteArray data = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        setAside(QStringLiteral("cannot be read (%1)").arg(file.errorString()), SetAsideReason::damaged);
        return;
    }
    file.close();
    if (data.size() > kMaxFileBytes) {
        tooLarge(QFileInfo(m_path).size());
        return;
    }
    if (data.trimmed().isEmpty())
        return; // nothing in it to lose

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        setAside(QStringLiteral("is not valid JSON (%1 at offset %2)").arg(error.errorString()).arg(error.offset),
                 SetAsideReason::damaged);
        return;
    }
    if (!doc.isObject()) {
        setAside(QStringLiteral("does not hold a JSON object"), SetAsideReason::damaged);
        return;
    }
    m_values = doc.object().toVariantMap();
    m_onDisk = data;
    // The other values are good and stay; a copy keeps those that are not, which
    // then go (once copied, the file is no longer set aside at every start).
    const QStringList illTyped = illTypedKeys(m_values);
    if (!illTyped.isEmpty()
        && setAside(QStringLiteral("holds values of the wrong type (%1)").arg(illTyped.join(QLatin1String(", "))),
                    SetAsideReason::damaged, false)) {
        for (const QString &key : illTyped)
            m_values.remove(key);
    }
}

namespace {

// A free name beside the file for a copy of it set aside now.
QString asideName(const QString &path)
{
    const QDir dir = QFileInfo(path).absoluteDir();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1;; ++n) {
        const QString target = dir.filePath(QStringLiteral("preferences.broken-%1%2.json")
                                                .arg(stamp, n == 1 ? QString() : QStringLiteral("-%1").arg(n)));
        if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
            return target;
    }
}

} // namespace

bool Preferences::setAside(const QString &why, SetAsideReason reason, bool moveAway)
{
    const QString target = asideName(m_path);
    // A rename keeps the bytes exactly as they were, even of a file this program
    // may not read.
    if (moveAway ? QFile::rename(m_path, target) : QFile::copy(m_path, target)) {
        m_setAsidePath = target;
        m_setAsideReason = reason;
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

Preferences::Written Preferences::writeFile(const QString &path, const QVariantMap &values, const QByteArray &onDisk,
                                            bool force)
{
    Written written;
    written.bytes = QJsonDocument(QJsonObject::fromVariantMap(values)).toJson(QJsonDocument::Indented);
    // The file must stay within what a start reads. Only keys of another program
    // (or version) can bring it near that: without the indentation first, then
    // without the largest of them, once the file as it was is copied aside.
    if (written.bytes.size() > kMaxFileBytes)
        written.bytes = QJsonDocument(QJsonObject::fromVariantMap(values)).toJson(QJsonDocument::Compact);
    if (written.bytes.size() > kMaxFileBytes) {
        QList<std::pair<qsizetype, QString>> unknown;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (!isKnownKey(it.key()))
                unknown.append({QJsonDocument(QJsonObject{{it.key(), QJsonValue::fromVariant(*it)}}).toJson().size(),
                                it.key()});
        }
        std::sort(unknown.begin(), unknown.end(), std::greater<>());
        QVariantMap kept = values;
        for (const auto &[size, key] : std::as_const(unknown)) {
            if (written.bytes.size() <= kMaxFileBytes)
                break;
            kept.remove(key);
            written.leftOut << key;
            written.bytes = QJsonDocument(QJsonObject::fromVariantMap(kept)).toJson(QJsonDocument::Compact);
        }
        const QString copy = asideName(path);
        if (QFileInfo::exists(path) && QFile::copy(path, copy))
            written.copiedAs = copy;
    }
    // A value set to what it already was (the sound service restores its volume at
    // every start) leaves the file alone: a write ends with a wait for the disk.
    if (written.bytes == onDisk && !force) {
        written.ok = true;
        return written;
    }
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        written.error = QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
        return written;
    }
    // Written to a new file that replaces the old one only once complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(written.bytes) != written.bytes.size() || !file.commit()) {
        written.error = file.errorString();
        return written;
    }
    written.ok = true;
    return written;
}

bool Preferences::write()
{
    if (!m_mayWrite)
        return false;
    m_writeWanted = true;
    if (!m_writing)
        startWrite();
    return !m_writeFailing;
}

void Preferences::startWrite()
{
    m_writeWanted = false;
    m_writing = true;
    const quint64 serial = ++m_writeSerial;
    // The values are shared with the writer, not copied: an edit meanwhile makes
    // this object a copy of its own.
    m_running = QtConcurrent::run(m_writer.get(), &Preferences::writeFile, m_path, m_values, m_onDisk, m_writeFailing);
    auto *watcher = new QFutureWatcher<Written>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, serial] {
        watcher->deleteLater();
        // flush() may have taken this write's outcome already.
        if (m_writing && serial == m_writeSerial)
            finishWrite(m_running.result());
    });
    watcher->setFuture(m_running);
}

void Preferences::finishWrite(const Written &written)
{
    m_writing = false;
    const quint64 serial = m_writeSerial;
    if (written.ok && !written.leftOut.isEmpty()) {
        // Gone from the file, so gone from here too: the next write must not try again.
        for (const QString &key : written.leftOut)
            m_values.remove(key);
        Log::line(QStringLiteral("Preferences: %1 would be larger than %2 bytes; the keys %3, of another program, "
                                 "are left out of it%4.")
                      .arg(m_path)
                      .arg(kMaxFileBytes)
                      .arg(written.leftOut.join(QLatin1String(", ")),
                           written.copiedAs.isEmpty() ? QString()
                                                      : QStringLiteral(" (the file as it was is copied as %1)")
                                                            .arg(written.copiedAs)));
    }
    if (written.ok) {
        if (m_writeFailing)
            Log::line(QStringLiteral("Preferences: %1 written again.").arg(m_path));
        m_writeFailing = false;
        m_onDisk = written.bytes;
    } else {
        // Once per run of failures, not at every move of a slider.
        if (!m_writeFailing)
            Log::line(QStringLiteral("Preferences: cannot write %1 (%2); the change is kept until the application ends.")
                          .arg(m_path, written.error));
        m_writeFailing = true;
    }
    // The values this write took include every change made before it started.
    QList<Waiter> told;
    m_waiters.removeIf([&](const Waiter &waiter) {
        if (waiter.serial > serial)
            return false;
        told.append(waiter);
        return true;
    });
    if (m_writeWanted)
        startWrite();
    for (const Waiter &waiter : std::as_const(told)) {
        if (waiter.context)
            waiter.done(written.ok);
    }
}

void Preferences::whenWritten(QObject *context, std::function<void(bool)> done)
{
    if (!m_writing && !m_writeWanted) {
        // Nothing under way: the file holds every change, unless it may not be written.
        const bool written = m_mayWrite && !m_writeFailing;
        QMetaObject::invokeMethod(context, [done = std::move(done), written] { done(written); }, Qt::QueuedConnection);
        return;
    }
    // The changes since the running write took the values go with the next one.
    m_waiters.append({m_writeWanted ? m_writeSerial + 1 : m_writeSerial, context, std::move(done)});
}

bool Preferences::flush()
{
    while (m_writing || m_writeWanted) {
        if (!m_writing) {
            startWrite();
            continue;
        }
        m_running.waitForFinished();
        finishWrite(m_running.result());
    }
    return m_mayWrite && !m_writeFailing;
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
    // The write leaves the file alone when it holds these values already.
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
