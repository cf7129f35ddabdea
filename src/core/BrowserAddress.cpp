#include "core/BrowserAddress.h"

#include <QSet>
#include <QStringList>

namespace vr {

namespace {

// The browsers' own pages: new tab, settings, history, extensions, error pages.
// "about:blank" would otherwise become the site "about".
bool isBrowserPage(const QString &address)
{
    static const QSet<QString> schemes = {
        QStringLiteral("about"),         QStringLiteral("chrome"),           QStringLiteral("chrome-extension"),
        QStringLiteral("chrome-search"), QStringLiteral("chrome-untrusted"), QStringLiteral("chrome-error"),
        QStringLiteral("devtools"),      QStringLiteral("edge"),             QStringLiteral("brave"),
        QStringLiteral("opera"),         QStringLiteral("vivaldi"),          QStringLiteral("moz-extension"),
        QStringLiteral("resource"),
    };
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    if (colon <= 0 || !schemes.contains(address.left(colon)))
        return false;
    // "opera:8080/x" is a host named so with its port, not a page of the browser.
    QStringView rest = QStringView(address).mid(colon + 1);
    const qsizetype end = rest.indexOf(QLatin1Char('/'));
    if (end >= 0)
        rest = rest.left(end);
    bool port = !rest.isEmpty();
    for (const QChar c : rest)
        port = port && c.isDigit();
    return !port;
}

} // namespace

std::optional<QString> BrowserAddress::extractDomain(const QString &text)
{
    QString s = text.left(kMaxAddressLength).toLower().trimmed();
    if (isBrowserPage(s))
        return std::nullopt;
    const qsizetype scheme = s.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        s = s.mid(scheme + 3);
    if (s.startsWith(QLatin1String("www.")))
        s = s.mid(4);
    for (const QChar cut : {QChar('/'), QChar('?'), QChar('#'), QChar(':')}) {
        const qsizetype at = s.indexOf(cut);
        if (at >= 0)
            s.truncate(at);
    }
    if (s.isEmpty() || s.size() > kMaxDomainLength)
        return std::nullopt;
    // A page can put anything in an address field; a host never holds white space
    // or control characters, and such a text would reach the logs and the alert.
    for (const QChar c : s) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return std::nullopt;
    }
    return s;
}

bool BrowserAddress::looksLikeURL(const QString &text)
{
    const QString s = text.left(kMaxAddressLength).trimmed();
    if (s.size() < 4)
        return false;
    if (s.startsWith(QLatin1String("http://")) || s.startsWith(QLatin1String("https://")))
        return true;
    if (s.contains(QLatin1Char(' ')) || !s.contains(QLatin1Char('.')))
        return false;
    const QStringList pieces = s.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return false;
    return pieces.last().size() >= 2;
}

} // namespace vr
