// Every key the code looks up exists in all six language tables, and the tables
// agree with each other: same keys, same placeholders.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

const QStringList kLanguages = {"fr", "en", "es", "it", "pt", "de"};

QJsonObject table(const QString &lang)
{
    QFile f(QStringLiteral(VOSKEN_SOURCE_DIR "/resources/VoskenRarar_VoskenRarar/") + lang
            + ".lproj/Localizable.json");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    return error.error == QJsonParseError::NoError ? doc.object() : QJsonObject();
}

QStringList placeholders(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("%(?:(\\d+)\\$)?[-+ 0#]*\\d*(?:\\.\\d+)?(?:ll|l|h|q)?([dius@fxXcegG])"));
    QStringList out;
    auto it = re.globalMatch(text);
    int sequential = 0;
    while (it.hasNext()) {
        const auto m = it.next();
        const int position = m.captured(1).isEmpty() ? ++sequential : m.captured(1).toInt();
        QString kind = m.captured(2);
        if (kind == "i" || kind == "u")
            kind = "d";
        out.append(QString::number(position) + kind);
    }
    out.sort();
    return out;
}

// Keys named in code: localized("key"...), localizedArgs("key"...), text("key") and
// keys listed with the VR_KEY("key") marker (keys chosen at run time).
QSet<QString> keysUsedInCode()
{
    static const QRegularExpression re(QStringLiteral(
        "\\b(?:localized|localizedArgs|VR_KEY|trKey)\\s*\\(\\s*(?:QStringLiteral\\s*\\(\\s*)?(?:u)?\"([a-z][a-z0-9_]*)\""));
    QSet<QString> keys;
    QDirIterator it(QStringLiteral(VOSKEN_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(f.readAll());
        auto m = re.globalMatch(source);
        while (m.hasNext())
            keys.insert(m.next().captured(1));
    }
    return keys;
}

} // namespace

class TestLocalizationKeys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tablesAgree();
    void everyKeyInCodeIsTranslated();
};

void TestLocalizationKeys::tablesAgree()
{
    const QJsonObject reference = table("fr");
    QVERIFY2(reference.size() > 0, "the French table is readable");
    for (const QString &lang : kLanguages) {
        const QJsonObject t = table(lang);
        QVERIFY2(!t.isEmpty(), qPrintable(lang + " table is readable JSON"));
        const QStringList rk = reference.keys();
        const QSet<QString> a(rk.cbegin(), rk.cend());
        const QStringList tk = t.keys();
        const QSet<QString> b(tk.cbegin(), tk.cend());
        QVERIFY2(a == b, qPrintable(lang + ": keys differ from fr: "
                                    + QStringList((a - b).values()).join(',') + " / "
                                    + QStringList((b - a).values()).join(',')));
        for (const QString &key : tk) {
            const QString text = t.value(key).toString();
            QVERIFY2(!text.trimmed().isEmpty(), qPrintable(lang + ": empty text for " + key));
            QCOMPARE(placeholders(text), placeholders(reference.value(key).toString()));
        }
    }
}

void TestLocalizationKeys::everyKeyInCodeIsTranslated()
{
    const QSet<QString> used = keysUsedInCode();
    for (const QString &lang : kLanguages) {
        const QJsonObject t = table(lang);
        QStringList missing;
        for (const QString &key : used)
            if (!t.contains(key))
                missing.append(key);
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(lang + " lacks: " + missing.join(", ")));
    }
}

QTEST_GUILESS_MAIN(TestLocalizationKeys)
#include "TestLocalizationKeys.moc"
