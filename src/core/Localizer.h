#pragma once

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <optional>

// Marks a literal as a localisation key for the key-coverage test, where the key is
// chosen at run time rather than passed straight to localized().
#define VR_KEY(key) QStringLiteral(key)

namespace vr {

class Preferences;

// The interface language: the resource bundle "VoskenRarar_VoskenRarar" with one
// "<lang>.lproj/Localizable.json" table per language, the language chosen by the
// "app_language" preference, and the matching locale. Every text of the interface
// is looked up here; a key without an entry shows as the key itself.
class Localizer final : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kBundleName = "VoskenRarar_VoskenRarar";

    enum class WeekdayWidth { abbreviated, wide, narrow };
    enum class DayForm { defaultDigits, twoDigits };
    enum class MonthForm { abbreviated, wide, narrow, defaultDigits, twoDigits };
    enum class YearForm { defaultDigits, twoDigits };

    // The process-wide instance; install() gives it the preferences to read.
    static Localizer &instance();
    void install(Preferences *preferences);
    Preferences *preferences() const { return m_preferences; }

    // Where the resource bundle is looked for; the default is beside the executable,
    // then ../share/vosken-rarar/. Setting paths forgets the bundle already found.
    void setBundleSearchPaths(const QStringList &folders);

    // The resource bundle folder. The program stops with
    // "unable to find bundle named VoskenRarar_VoskenRarar" when it is missing.
    QString moduleBundlePath();
    // The chosen language's folder, or the resource bundle itself.
    QString appBundlePath();
    // The locale of the chosen language.
    QLocale appLocale() const;
    // The language the texts are shown in, as its folder names it ("fr", "pt"): the
    // chosen one's, else the one the bundle answers in.
    QString interfaceLanguage();

    // The text of a key in the chosen language, unformatted.
    QString text(const QString &key);
    // The text of a key used as a format and filled with args in appLocale().
    QString localized(const QString &key, const QVariantList &args = {});

    QString formatDate(const QDateTime &date, std::optional<WeekdayWidth> weekday,
                       std::optional<DayForm> day, std::optional<MonthForm> month,
                       std::optional<YearForm> year) const;

    // The language folder a value of "app_language" leads to: the part before the
    // first "-", when it is a plain language tag (it becomes a folder name).
    static QString languageFolderFor(const QString &appLanguage);

Q_SIGNALS:
    // The interface language changed: every visible screen retranslates.
    void languageChanged();

private:
    Localizer() = default;
    const QHash<QString, QString> &table(const QString &folder);
    QStringList availableLanguages();
    QString fallbackLanguageFolder();

    Preferences *m_preferences = nullptr;
    QStringList m_searchPaths;
    std::optional<QString> m_bundlePath;
    // The bundle's languages, listed once: every formatted date asks for them.
    std::optional<QStringList> m_languages;
    QHash<QString, QHash<QString, QString>> m_tables;
    // appBundlePath() by interface language.
    QHash<QString, QString> m_folderForLanguage;
    QMetaObject::Connection m_preferencesConnection;
};

// Shorthands for Localizer::instance().localized(key, args...).
QString localized(const QString &key, const QVariantList &args = {});

template<typename... Args>
QString localizedArgs(const QString &key, Args &&...args)
{
    return localized(key, QVariantList{QVariant::fromValue(std::forward<Args>(args))...});
}

} // namespace vr
