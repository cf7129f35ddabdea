#include "core/Localizer.h"

#include "core/FormatString.h"
#include "core/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace vr {

Localizer &Localizer::instance()
{
    static Localizer localizer;
    return localizer;
}

void Localizer::install(Preferences *preferences)
{
    if (m_preferencesConnection)
        disconnect(m_preferencesConnection);
    m_preferences = preferences;
    if (preferences)
        m_preferencesConnection = connect(preferences, &Preferences::appLanguageChanged, this, &Localizer::languageChanged);
    Q_EMIT languageChanged();
}

void Localizer::setBundleSearchPaths(const QStringList &folders)
{
    m_searchPaths = folders;
    m_bundlePath.reset();
    m_languages.reset();
    m_tables.clear();
    m_folderForLanguage.clear();
}

QString Localizer::moduleBundlePath()
{
    if (m_bundlePath)
        return *m_bundlePath;
    QStringList folders = m_searchPaths;
    if (folders.isEmpty()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        folders = {appDir, appDir + QStringLiteral("/../share/vosken-rarar")};
    }
    for (const QString &folder : folders) {
        const QFileInfo info(QDir(folder).filePath(QLatin1String(kBundleName)));
        if (info.isDir()) {
            m_bundlePath = info.canonicalFilePath();
            return *m_bundlePath;
        }
    }
    // Without its texts the application cannot show anything meaningful.
    std::fputs("unable to find bundle named VoskenRarar_VoskenRarar\n", stderr);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

QString Localizer::languageFolderFor(const QString &appLanguage)
{
    // The value comes from a file the user can edit and becomes a folder name:
    // only a language tag is accepted.
    static const QRegularExpression tag(QStringLiteral("^[A-Za-z0-9_-]{1,35}$"));
    if (!tag.match(appLanguage).hasMatch())
        return {};
    return appLanguage.section(u'-', 0, 0);
}

QString Localizer::appBundlePath()
{
    const QString language = m_preferences ? m_preferences->appLanguage() : QStringLiteral("fr");
    // Every text asks: the folder is looked for on disk once per language, not at
    // each of the hundreds of texts a screen shows.
    if (const auto known = m_folderForLanguage.constFind(language); known != m_folderForLanguage.cend())
        return *known;
    const QString bundle = moduleBundlePath();
    QString found = bundle;
    const QString folder = languageFolderFor(language);
    if (!folder.isEmpty()) {
        const QString path = bundle + u'/' + folder + QStringLiteral(".lproj");
        if (QFileInfo(path).isDir())
            found = path;
    }
    m_folderForLanguage.insert(language, found);
    return found;
}

QStringList Localizer::availableLanguages()
{
    if (m_languages)
        return *m_languages;
    QStringList out;
    const QDir dir(moduleBundlePath());
    for (const QString &entry : dir.entryList({QStringLiteral("*.lproj")}, QDir::Dirs))
        out.append(entry.chopped(6));
    m_languages = out;
    return out;
}

// The language the bundle itself answers in: the user's preferred languages
// matched against the bundle's tables, else French, the product's own language.
QString Localizer::fallbackLanguageFolder()
{
    const QStringList available = availableLanguages();
    for (const QString &ui : QLocale::system().uiLanguages()) {
        const QString lang = ui.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
        if (available.contains(lang))
            return lang;
    }
    return QStringLiteral("fr");
}

QLocale Localizer::appLocale() const
{
    if (m_preferences) {
        if (const auto stored = m_preferences->storedAppLanguage())
            return QLocale(*stored);
    }
    // No choice stored: the user's first preferred language that the application
    // has a table for, else the system locale.
    auto *self = const_cast<Localizer *>(this);
    const QStringList available = self->availableLanguages();
    for (const QString &ui : QLocale::system().uiLanguages()) {
        const QString lang = ui.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
        if (available.contains(lang))
            return QLocale(ui);
    }
    return QLocale::system();
}

const QHash<QString, QString> &Localizer::table(const QString &folder)
{
    auto it = m_tables.find(folder);
    if (it != m_tables.end())
        return *it;
    QHash<QString, QString> entries;
    QFile file(folder + QStringLiteral("/Localizable.json"));
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto e = object.begin(); e != object.end(); ++e)
            if (e.value().isString())
                entries.insert(e.key(), e.value().toString());
    }
    return *m_tables.insert(folder, entries);
}

QString Localizer::interfaceLanguage()
{
    const QString folder = appBundlePath();
    if (folder == moduleBundlePath())
        return fallbackLanguageFolder();
    return QFileInfo(folder).completeBaseName();
}

QString Localizer::text(const QString &key)
{
    QString folder = appBundlePath();
    if (folder == moduleBundlePath())
        folder += u'/' + fallbackLanguageFolder() + QStringLiteral(".lproj");
    const auto &entries = table(folder);
    const auto it = entries.constFind(key);
    return it != entries.cend() ? *it : key;
}

QString Localizer::localized(const QString &key, const QVariantList &args)
{
    const QString format = text(key);
    if (args.isEmpty() && !format.contains(u'%'))
        return format;
    return formatString(format, args, appLocale());
}

namespace {

struct Token
{
    QChar field; // 0 for a literal
    QString text;
};

// Splits a QLocale date format into fields (d, M, y) and literal runs.
QList<Token> tokenize(const QString &format)
{
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == u'\'') {
            qsizetype j = format.indexOf(u'\'', i + 1);
            if (j < 0)
                j = format.size();
            const QString quoted = format.mid(i, j - i + 1);
            if (!tokens.isEmpty() && tokens.last().field.isNull())
                tokens.last().text += quoted;
            else
                tokens.append({QChar(), quoted});
            i = j + 1;
            continue;
        }
        if (c == u'd' || c == u'M' || c == u'y') {
            qsizetype j = i;
            while (j < format.size() && format[j] == c)
                ++j;
            QChar field = c;
            if (c == u'd' && j - i >= 3)
                field = u'E'; // weekday
            tokens.append({field, format.mid(i, j - i)});
            i = j;
            continue;
        }
        if (!tokens.isEmpty() && tokens.last().field.isNull())
            tokens.last().text += c;
        else
            tokens.append({QChar(), QString(c)});
        ++i;
    }
    return tokens;
}

} // namespace

QString Localizer::formatDate(const QDateTime &date, std::optional<WeekdayWidth> weekday,
                              std::optional<DayForm> day, std::optional<MonthForm> month,
                              std::optional<YearForm> year) const
{
    const QLocale locale = appLocale();
    const bool numericMonth = month && (*month == MonthForm::defaultDigits || *month == MonthForm::twoDigits);
    if (!weekday && !day && !month && !year)
        return locale.toString(date, QLocale::ShortFormat);

    // Start from the locale's own long (or numeric) date layout, keep the fields
    // asked for with the widths asked for, and drop the rest with their separators.
    QString base = locale.dateFormat(numericMonth ? QLocale::ShortFormat : QLocale::LongFormat);
    if (numericMonth && weekday)
        base = QStringLiteral("dddd ") + base;
    QList<Token> tokens = tokenize(base);

    auto fieldText = [&](const Token &token) -> std::optional<QString> {
        switch (token.field.unicode()) {
        case 'E':
            if (!weekday)
                return std::nullopt;
            if (*weekday == WeekdayWidth::wide)
                return QStringLiteral("dddd");
            if (*weekday == WeekdayWidth::abbreviated)
                return QStringLiteral("ddd");
            return QStringLiteral("'\u0001'");
        case 'd':
            if (!day)
                return std::nullopt;
            return *day == DayForm::twoDigits ? QStringLiteral("dd") : QStringLiteral("d");
        case 'M':
            if (!month)
                return std::nullopt;
            // A locale whose long layout writes the month as a number with a unit
            // after it (3月) already has its name in that pair: a month name there
            // would carry the unit twice.
            if (!numericMonth && token.text.size() <= 2)
                return QStringLiteral("M");
            switch (*month) {
            case MonthForm::wide: return QStringLiteral("MMMM");
            case MonthForm::abbreviated: return QStringLiteral("MMM");
            case MonthForm::narrow: return QStringLiteral("'\u0002'");
            case MonthForm::twoDigits: return QStringLiteral("MM");
            case MonthForm::defaultDigits: return QStringLiteral("M");
            }
            return std::nullopt;
        case 'y':
            if (!year)
                return std::nullopt;
            return *year == YearForm::twoDigits ? QStringLiteral("yy") : QStringLiteral("yyyy");
        default:
            return std::nullopt;
        }
    };

    // Keep the kept fields and, between two kept fields, the literal that followed
    // the first of them in the locale's layout.
    QList<QString> parts;
    bool pendingLiteral = false;
    QString literal;
    for (const Token &t : tokens) {
        if (t.field.isNull()) {
            if (!parts.isEmpty() && !pendingLiteral) {
                literal = t.text;
                pendingLiteral = true;
            }
            continue;
        }
        const auto f = fieldText(t);
        if (!f)
            continue;
        if (!parts.isEmpty())
            parts.append(pendingLiteral ? literal : QStringLiteral(" "));
        parts.append(*f);
        pendingLiteral = false;
    }
    // A unit written straight after the last kept field (日, 일) belongs to it.
    if (pendingLiteral) {
        qsizetype n = 0;
        while (n < literal.size() && literal[n].isLetter())
            ++n;
        if (n > 0)
            parts.append(u'\'' + literal.left(n) + u'\'');
    }
    QString pattern;
    for (const QString &p : parts)
        pattern += p;

    QString out = locale.toString(date, pattern);
    if (weekday && *weekday == WeekdayWidth::narrow)
        out.replace(QChar(0x0001), locale.dayName(date.date().dayOfWeek(), QLocale::NarrowFormat));
    if (month && *month == MonthForm::narrow)
        out.replace(QChar(0x0002), locale.monthName(date.date().month(), QLocale::NarrowFormat));
    return out;
}

QString localized(const QString &key, const QVariantList &args)
{
    return Localizer::instance().localized(key, args);
}

} // namespace vr
