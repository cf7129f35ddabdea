#include "core/Log.h"
#include "platform/AppCatalog.h"
#include "platform/linux/X11Workspace.h"

#include <QtTest>

// Without an X display (offscreen, or Wayland without XWayland) nothing is ever in
// front, every request is a harmless no-op, and the reason is logged once.
class TestX11WorkspaceNoDisplay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noDisplay();
};

void TestX11WorkspaceNoDisplay::noDisplay()
{
    QTemporaryDir dir;
    vr::AppCatalog catalog({dir.path()});
    vr::LogCapture log;

    qunsetenv("DISPLAY");
    vr::X11Workspace unset(catalog);
    QVERIFY(!unset.isConnected());
    QVERIFY(!unset.frontmostApplication());
    QVERIFY(unset.runningApplications().isEmpty());
    vr::AppIdentity app;
    app.desktopId = "org.example.App";
    app.pid = 1;
    app.window = 42;
    unset.hide(app);
    unset.activateOwnWindow();
    unset.beep();
    QCOMPARE(unset.identify(42).desktopId, QString());

    qputenv("DISPLAY", ":4093");
    vr::X11Workspace unreachable(catalog);
    QVERIFY(!unreachable.isConnected());
    QVERIFY(!unreachable.frontmostApplication());

    QCOMPARE(log.lines(),
             QStringList{"X11Workspace: no X display (DISPLAY is not set); the front application is not followed"});
}

QTEST_GUILESS_MAIN(TestX11WorkspaceNoDisplay)
#include "TestX11WorkspaceNoDisplay.moc"
