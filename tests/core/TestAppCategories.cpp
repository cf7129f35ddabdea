#include "core/AppCategories.h"
#include "core/AppIdentifiers.h"

#include <QtTest>

using vr::AppCategories;
using OptionalList = std::optional<QStringList>;

Q_DECLARE_METATYPE(OptionalList)

class TestAppCategories : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void resolves_data();
    void resolves();
    void desktopCategories_data();
    void desktopCategories();
    void systemCategories();
    void overridesCoverLinuxIds();
};

void TestAppCategories::resolves_data()
{
    QTest::addColumn<QString>("bundleID");
    QTest::addColumn<OptionalList>("declared");
    QTest::addColumn<QString>("expected");

    const OptionalList none;
    QTest::newRow("override browser") << "com.apple.Safari" << none << "category_navigation";
    QTest::newRow("override is exact") << "WhatsApp" << none << "category_communication"; // keyword, not override
    QTest::newRow("override whatsapp") << "whatsapp" << OptionalList(QStringList{"Game"}) << "category_communication";
    QTest::newRow("browser rule before declared")
        << "com.brave.Browser" << OptionalList(QStringList{"Office"}) << "category_navigation";
    QTest::newRow("linux browser id") << "firefox-esr" << none << "category_navigation";
    QTest::newRow("flatpak browser id") << "org.chromium.Chromium" << none << "category_navigation";
    QTest::newRow("linux override") << "org.gnome.Terminal" << none << "category_development";
    QTest::newRow("telegram keeps its pair") << "org.telegram.desktop" << none << "category_communication";
    QTest::newRow("declared chat") << "org.example.Social" << OptionalList(QStringList{"Network", "Chat"})
                                   << "category_communication";
    QTest::newRow("declared unknown beats keyword")
        << "org.example.spotify" << OptionalList(QStringList{"Education"}) << "category_other";
    QTest::newRow("empty declared list passes on") << "org.example.spotify" << OptionalList(QStringList{})
                                                   << "category_entertainment";
    // Toolkit, desktop and catch-all categories declare nothing: the keywords decide.
    QTest::newRow("only generic categories") << "us.zoom.Zoom" << OptionalList(QStringList{"Network", "Application"})
                                             << "category_communication";
    QTest::newRow("only toolkit and desktop") << "com.example.Spotify"
                                              << OptionalList(QStringList{"GNOME", "GTK", "Qt", "KDE", "X-Vendor"})
                                              << "category_entertainment";
    QTest::newRow("only a utility") << "org.example.Obsidian" << OptionalList(QStringList{"Utility"})
                                    << "category_productivity";
    QTest::newRow("only generic, no keyword") << "org.example.Tool" << OptionalList(QStringList{"Utility", "GTK"})
                                              << "category_other";
    QTest::newRow("generic beside a real one") << "org.example.spotify"
                                               << OptionalList(QStringList{"GTK", "Network", "Email"})
                                               << "category_communication";
    QTest::newRow("notion helper") << "notion.id.NotionHelper" << none << "category_productivity";
    QTest::newRow("github") << "com.github.GitHubClient" << none << "category_development";
    QTest::newRow("communication before entertainment") << "org.music.slack" << none << "category_communication";
    QTest::newRow("fork substring") << "com.binarynights.forklift" << none << "category_development";
    QTest::newRow("word substring") << "com.example.wordle" << none << "category_productivity";
    QTest::newRow("social keyword") << "com.example.reddit" << none << "category_social";
    QTest::newRow("design keyword") << "org.blender.Blender" << none << "category_design";
    QTest::newRow("unknown") << "unknown" << none << "category_other";
}

void TestAppCategories::resolves()
{
    QFETCH(QString, bundleID);
    QFETCH(OptionalList, declared);
    QFETCH(QString, expected);
    QCOMPARE(AppCategories::resolveCategory(bundleID, declared), expected);
}

void TestAppCategories::desktopCategories_data()
{
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QString>("expected"); // empty: none

    QTest::newRow("office") << QStringList{"Office", "WordProcessor"} << "category_productivity";
    QTest::newRow("calendar") << QStringList{"Calendar"} << "category_productivity";
    QTest::newRow("terminal over utility") << QStringList{"GTK", "Utility", "TerminalEmulator", "System"}
                                           << "category_development";
    QTest::newRow("ide") << QStringList{"Qt", "IDE"} << "category_development";
    QTest::newRow("email") << QStringList{"Network", "Email"} << "category_communication";
    QTest::newRow("video conference") << QStringList{"VideoConference"} << "category_communication";
    QTest::newRow("player") << QStringList{"AudioVideo", "Player"} << "category_entertainment";
    QTest::newRow("game") << QStringList{"Game", "ArcadeGame"} << "category_entertainment";
    QTest::newRow("settings") << QStringList{"Settings", "DesktopSettings"} << "category_system";
    QTest::newRow("graphics") << QStringList{"Graphics", "VectorGraphics"} << "category_design";
    QTest::newRow("raster kind alone") << QStringList{"RasterGraphics"} << "category_design";
    QTest::newRow("photography") << QStringList{"Photography"} << "category_design";
    QTest::newRow("unknown") << QStringList{"Education", "Science"} << "category_other";
    QTest::newRow("case matters") << QStringList{"office"} << "category_other";
    QTest::newRow("empty") << QStringList{} << "";
    QTest::newRow("only blanks") << QStringList{""} << "";
    QTest::newRow("only generic") << QStringList{"GTK", "GNOME", "Network", "Utility", "Application"} << "";
    QTest::newRow("generic and unknown") << QStringList{"Qt", "Education"} << "category_other";
}

void TestAppCategories::desktopCategories()
{
    QFETCH(QStringList, categories);
    QFETCH(QString, expected);
    const auto key = AppCategories::mapDesktopCategories(categories);
    if (expected.isEmpty())
        QVERIFY(!key);
    else
        QCOMPARE(key.value_or(QString()), expected);
}

void TestAppCategories::systemCategories()
{
    QCOMPARE(AppCategories::mapSystemCategory("public.app-category.social-networking"), "category_communication");
    QCOMPARE(AppCategories::mapSystemCategory("public.app-category.games"), "category_entertainment");
    QCOMPARE(AppCategories::mapSystemCategory("public.app-category.photography"), "category_design");
    QCOMPARE(AppCategories::mapSystemCategory("public.app-category.lifestyle"), "category_other");
    QCOMPARE(AppCategories::mapSystemCategory("Public.app-category.games"), "category_other");
}

void TestAppCategories::overridesCoverLinuxIds()
{
    // Every original pair is kept, and each Linux id of a row takes its category.
    const auto &overrides = AppCategories::manualOverrides();
    QCOMPARE(overrides.value("com.apple.finder"), "category_system");
    QCOMPARE(overrides.value("com.spotify.client"), "category_entertainment");
    for (const QString &id : vr::AppIdentifiers::linuxIdsFor("com.spotify.client"))
        QCOMPARE(overrides.value(id), "category_entertainment");
    QVERIFY(!overrides.contains("com.Spotify.client"));
    QCOMPARE(AppCategories::allKeys().size(), 9);
    for (const QString &value : overrides)
        QVERIFY(AppCategories::allKeys().contains(value));
}

QTEST_GUILESS_MAIN(TestAppCategories)
#include "TestAppCategories.moc"
