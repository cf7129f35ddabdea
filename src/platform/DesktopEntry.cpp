#include "platform/DesktopEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace vr {

namespace {

// The escapes of a string value: \s \n \t \r \\ (and \; inside lists).
QString unescape(const QString &value, bool keepListSeparators)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        case ';':
            if (keepListSeparators)
                out += QLatin1String("\\;");
            else
                out += QLatin1Char(';');
            break;
        default: out += QLatin1Char('\\'); out += next; break;
        }
    }
    return out;
}

QStringList splitList(const QString &value)
{
    QStringList out;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size() && value.at(i + 1) == QLatin1Char(';')) {
            current += QLatin1Char(';');
            ++i;
        } else if (c == QLatin1Char(';')) {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        out << current;
    out.removeAll(QString());
    return out;
}

QString bounded(const QString &text, int max)
{
    return text.size() > max ? text.left(max) : text;
}

bool isTrue(const QString &value)
{
    return value.trimmed() == QLatin1String("true");
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray &content)
{
    if (content.size() > kMaxFileSize)
        return std::nullopt;
    const QString text = QString::fromUtf8(content);
    DesktopEntry entry;
    bool inMainGroup = false;
    bool sawMainGroup = false;
    bool hasName = false;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Only the first [Desktop Entry] group counts; actions and others are skipped.
            inMainGroup = !sawMainGroup && line == QLatin1String("[Desktop Entry]");
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        QStringView key = line.left(eq).trimmed();
        const QString rawValue = line.mid(eq + 1).trimmed().toString();
        if (rawValue.size() > kMaxValueLength)
            continue;

        QString locale;
        const qsizetype bracket = key.indexOf(QLatin1Char('['));
        if (bracket > 0) {
            if (!key.endsWith(QLatin1Char(']')))
                continue;
            locale = key.mid(bracket + 1, key.size() - bracket - 2).toString();
            key = key.left(bracket);
        }

        if (key == QLatin1String("Name")) {
            const QString value = displayText(unescape(rawValue, false));
            if (locale.isEmpty()) {
                entry.name = value;
                hasName = true;
            } else if (entry.localizedNames.size() < kMaxLocalizedNames) {
                entry.localizedNames.insert(locale, value);
            }
        } else if (!locale.isEmpty()) {
            continue;
        } else if (key == QLatin1String("Type")) {
            entry.type = unescape(rawValue, false);
        } else if (key == QLatin1String("Icon")) {
            entry.icon = unescape(rawValue, false);
        } else if (key == QLatin1String("Categories")) {
            entry.categories = splitList(unescape(rawValue, true));
        } else if (key == QLatin1String("StartupWMClass")) {
            entry.startupWMClass = bounded(unescape(rawValue, false), kMaxNameLength);
        } else if (key == QLatin1String("Exec")) {
            entry.exec = unescape(rawValue, false);
        } else if (key == QLatin1String("NoDisplay")) {
            entry.noDisplay = isTrue(rawValue);
        } else if (key == QLatin1String("Hidden")) {
            entry.hidden = isTrue(rawValue);
        }
    }
    if (!sawMainGroup || (!hasName && !entry.hidden))
        return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::read(const QString &filePath)
{
    const QFileInfo info(filePath);
    // A regular file only: a FIFO or device in the folder would block or never end.
    if (!info.isFile() || info.size() > kMaxFileSize)
        return std::nullopt;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read as it comes rather than into a buffer of the limit's size: that buffer,
    // one byte over the C library's threshold for blocks of their own, was mapped and
    // unmapped for every entry (a third of a millisecond each while the program
    // starts). One byte past the limit tells a file grown past it since the check.
    QByteArray content;
    content.reserve(std::min(file.size(), kMaxFileSize) + 1);
    char chunk[4096];
    while (content.size() <= kMaxFileSize) {
        const qint64 got = file.read(chunk, std::min<qint64>(sizeof chunk, kMaxFileSize + 1 - content.size()));
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        content.append(chunk, got);
    }
    auto entry = parse(content);
    if (entry)
        entry->filePath = filePath;
    return entry;
}

QString DesktopEntry::displayText(const QString &text)
{
    QString out = text.left(kMaxNameLength * 2);
    for (QChar &c : out)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return bounded(out.trimmed(), kMaxNameLength);
}

bool DesktopEntry::isValidId(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxIdLength)
        return false;
    if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('-')) || text.contains(QLatin1String("..")))
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.'
                        || u == '-' || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

QString DesktopEntry::localizedName(const QString &localeName) const
{
    // localeName is "lang", "lang_COUNTRY", possibly with ".ENCODING" and "@MODIFIER".
    QString lang = localeName;
    QString modifier;
    const qsizetype at = lang.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        modifier = lang.mid(at + 1);
        lang.truncate(at);
    }
    const qsizetype dot = lang.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        lang.truncate(dot);
    QString country;
    const qsizetype underscore = lang.indexOf(QLatin1Char('_'));
    if (underscore >= 0) {
        country = lang.mid(underscore + 1);
        lang.truncate(underscore);
    }
    QStringList candidates;
    if (!country.isEmpty() && !modifier.isEmpty())
        candidates << lang + QLatin1Char('_') + country + QLatin1Char('@') + modifier;
    if (!country.isEmpty())
        candidates << lang + QLatin1Char('_') + country;
    if (!modifier.isEmpty())
        candidates << lang + QLatin1Char('@') + modifier;
    candidates << lang;
    for (const QString &candidate : candidates) {
        const auto it = localizedNames.constFind(candidate);
        if (it != localizedNames.cend() && !it.value().isEmpty())
            return it.value();
    }
    return name;
}

QString DesktopEntry::execProgram(const QString &exec)
{
    // Split into words the way the Exec key quotes them.
    QStringList words;
    QString current;
    bool inQuotes = false;
    bool hasWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            hasWord = true;
        } else if (c.isSpace()) {
            if (hasWord) {
                words << current;
                current.clear();
                hasWord = false;
                if (words.size() > 16)
                    break;
            }
        } else {
            current += c;
            hasWord = true;
        }
    }
    if (hasWord)
        words << current;

    qsizetype i = 0;
    if (i < words.size() && (words.at(i) == QLatin1String("env") || words.at(i).endsWith(QLatin1String("/env")))) {
        ++i;
        while (i < words.size() && (words.at(i).contains(QLatin1Char('=')) || words.at(i).startsWith(QLatin1Char('-')))) {
            // The options of env that take a value as the next word.
            const QString &word = words.at(i);
            const bool takesValue = word == QLatin1String("-u") || word == QLatin1String("--unset")
                                    || word == QLatin1String("-C") || word == QLatin1String("--chdir");
            i += takesValue ? 2 : 1;
        }
    }
    if (i >= words.size() || words.at(i).startsWith(QLatin1Char('%')))
        return {};
    return words.at(i);
}

} // namespace vr
