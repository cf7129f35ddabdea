// The ambient sound catalogue, its display keys and the record's keyed form.
#include "core/AmbientSound.h"
#include "core/Localizer.h"
#include "support/TestEnvironment.h"

#include <QSet>
#include <QtTest>

using namespace vr;
using Category = AmbientSound::SoundCategory;

class TestAmbientSound : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void catalogueInOrder();
    void displayKeysAreTranslated();
    void roundTrip();
    void decodingRejects_data();
    void decodingRejects();
};

void TestAmbientSound::catalogueInOrder()
{
    struct Row { const char *id; const char *name; const char *icon; Category category; };
    const Row expected[] = {
        {"Fire", "Feu de bois", "flame.fill", Category::nature},
        {"Stream", "Ruisseau", "water.waves", Category::nature},
        {"Rain", "Pluie", "cloud.rain.fill", Category::nature},
        {"Ocean", "Océan", "water.waves.and.arrow.up", Category::nature},
        {"Night", "Nuit", "moon.stars.fill", Category::nature},
        {"RainOnRoof", "Pluie sur toit", "roof.fill", Category::nature},
        {"WhiteNoise", "Bruit Blanc", "waveform.path.ecg", Category::noise},
        {"BrownNoise", "Bruit Sombre", "waveform.path", Category::noise},
        {"PinkNoise", "Bruit Rose", "waveform", Category::noise},
        {"Babble", "Brouhaha", "person.2.wave.2.fill", Category::focus},
        {"Train", "Train", "tram.fill", Category::focus},
        {"Airplane", "Avion", "airplane", Category::focus},
        {"Boat", "Bateau", "ferry.fill", Category::focus},
        {"Bus", "Bus", "bus.fill", Category::focus},
        {"Steam", "Vapeur", "smoke.fill", Category::noise},
        {"QuietNight", "Nuit Calme", "moon.fill", Category::nature},
    };
    const QList<AmbientSound> &catalogue = AmbientSound::catalogue();
    QCOMPARE(catalogue.size(), 16);
    QSet<QString> ids;
    for (int i = 0; i < 16; ++i) {
        const AmbientSound &s = catalogue.at(i);
        QCOMPARE(s.id, QString::fromUtf8(expected[i].id));
        QCOMPARE(s.name, QString::fromUtf8(expected[i].name));
        QCOMPARE(s.icon, QString::fromUtf8(expected[i].icon));
        QCOMPARE(s.category, expected[i].category);
        QVERIFY(!s.isDownloaded);
        QCOMPARE(s.downloadProgress, 0.0);
        QVERIFY(!s.isDownloading);
        ids.insert(s.id);
    }
    QCOMPARE(ids.size(), 16);
    QCOMPARE(AmbientSound::rawValue(Category::focus), QStringLiteral("focus"));
    QCOMPARE(AmbientSound::categoryKey(Category::focus), QStringLiteral("category_focus"));
}

void TestAmbientSound::displayKeysAreTranslated()
{
    test::TestEnvironment env;
    for (const QString lang : {"fr", "en", "de"}) {
        env.preferences().setAppLanguage(lang);
        for (const AmbientSound &s : AmbientSound::catalogue()) {
            QCOMPARE(s.displayKey(), QStringLiteral("sound_") + s.id.toLower());
            const QString shown = Localizer::instance().text(s.displayKey());
            QVERIFY2(shown != s.displayKey(), qPrintable(lang + ": " + s.displayKey()));
        }
        for (Category c : AmbientSound::allCategories()) {
            const QString key = AmbientSound::categoryKey(c);
            QVERIFY2(Localizer::instance().text(key) != key, qPrintable(lang + ": " + key));
        }
    }
    QCOMPARE(AmbientSound::catalogue().at(5).displayKey(), QStringLiteral("sound_rainonroof"));
}

void TestAmbientSound::roundTrip()
{
    AmbientSound s = AmbientSound::catalogue().at(9);
    s.isDownloaded = true;
    s.downloadProgress = 1.0;
    const QJsonObject json = s.toJson();
    QCOMPARE(json.value("category").toString(), QStringLiteral("focus"));
    QCOMPARE(json.keys().size(), 7);
    const auto back = AmbientSound::fromJson(json);
    QVERIFY(back.has_value());
    QCOMPARE(*back, s);

    AmbientSound other = s;
    other.downloadProgress = 0.5;
    QVERIFY(!(other == s)); // equality covers every field
}

void TestAmbientSound::decodingRejects_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value"); // undefined: key removed

    QTest::newRow("category in capitals") << "category" << QJsonValue("Nature");
    QTest::newRow("unknown category") << "category" << QJsonValue("rarar");
    QTest::newRow("empty category") << "category" << QJsonValue("");
    QTest::newRow("missing category") << "category" << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("missing id") << "id" << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("missing isDownloading") << "isDownloading" << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("progress as text") << "downloadProgress" << QJsonValue("1");
    QTest::newRow("flag as number") << "isDownloaded" << QJsonValue(1);
}

void TestAmbientSound::decodingRejects()
{
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    QJsonObject json = AmbientSound::catalogue().first().toJson();
    QVERIFY(AmbientSound::fromJson(json).has_value());
    if (value.isUndefined())
        json.remove(field);
    else
        json.insert(field, value);
    QVERIFY(!AmbientSound::fromJson(json).has_value());
}

QTEST_GUILESS_MAIN(TestAmbientSound)
#include "TestAmbientSound.moc"
