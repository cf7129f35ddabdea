// Idle time from the X screen saver extension, on a virtual X server, and the
// absence of any idle time without a display.
#include "platform/linux/XScreenSaverIdleTime.h"

#include <QThread>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace vr;

class TestXScreenSaverIdleTime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void growsAndResetsOnInput();
    void noDisplayGivesNoIdleTime();
};

void TestXScreenSaverIdleTime::growsAndResetsOnInput()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server");
    Display *input = XOpenDisplay(nullptr);
    QVERIFY(input);
    XScreenSaverIdleTime source;

    XTestFakeMotionEvent(input, -1, 10, 10, 0);
    XSync(input, False);
    const auto fresh = source.idleSeconds();
    QVERIFY(fresh.has_value());
    QVERIFY2(*fresh < 0.5, qPrintable(QString::number(*fresh)));

    QThread::msleep(1300);
    const auto later = source.idleSeconds();
    QVERIFY(later.has_value());
    QVERIFY2(*later >= 1.0 && *later < 10.0, qPrintable(QString::number(*later)));

    XTestFakeMotionEvent(input, -1, 40, 40, 0);
    XSync(input, False);
    const auto afterInput = source.idleSeconds();
    QVERIFY(afterInput.has_value());
    QVERIFY2(*afterInput < 0.5, qPrintable(QString::number(*afterInput)));
    XCloseDisplay(input);
}

void TestXScreenSaverIdleTime::noDisplayGivesNoIdleTime()
{
    const QByteArray saved = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    {
        XScreenSaverIdleTime source;
        QVERIFY(!source.idleSeconds().has_value());
        QVERIFY(!source.idleSeconds().has_value());
    }
    // An unreachable display is no different.
    qputenv("DISPLAY", ":4711");
    {
        XScreenSaverIdleTime source;
        QVERIFY(!source.idleSeconds().has_value());
    }
    if (saved.isEmpty())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", saved);
}

QTEST_GUILESS_MAIN(TestXScreenSaverIdleTime)
#include "TestXScreenSaverIdleTime.moc"
