// Desktop notifications against a notification server of our own on a private
// session bus: availability follows the server, and Notify carries the texts.
#include "platform/linux/DBusNotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QSignalSpy>
#include <QtTest>

namespace {

class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call
    {
        QString appName;
        uint replacesId;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };
    QList<Call> calls;

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        calls.append({appName, replacesId, icon, summary, body, actions, hints, timeout});
        return uint(calls.size());
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
};

const QString kService = QStringLiteral("org.freedesktop.Notifications");

} // namespace

class TestDBusNotifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void followsTheServer();
    void serverAlreadyThere();
    void noBus();

private:
    QDBusConnection serverConnection(const QString &name)
    {
        m_serverConnections << name;
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    }
    QStringList m_serverConnections;
};

void TestDBusNotifier::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "runs on a private session bus");
}

// A case that failed half-way still holds the server's name: closing its connections
// releases it, so the next case starts on a bus without a server.
void TestDBusNotifier::cleanup()
{
    for (const QString &name : std::as_const(m_serverConnections))
        QDBusConnection::disconnectFromBus(name);
    m_serverConnections.clear();
    QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value());
}

void TestDBusNotifier::followsTheServer()
{
    const QDBusReply<QStringList> activatable = QDBusConnection::sessionBus().interface()->activatableServiceNames();
    if (activatable.isValid() && activatable.value().contains(kService))
        QSKIP("a notification server can be started on this bus");

    vr::DBusNotifier notifier;
    QSignalSpy changed(&notifier, &vr::DBusNotifier::serverAvailabilityChanged);
    QTest::qWait(300);
    QVERIFY(!notifier.isServerAvailable());
    QCOMPARE(changed.count(), 0);

    FakeNotificationServer server;
    QDBusConnection connection = serverConnection(QStringLiteral("fake-server-1"));
    QVERIFY(connection.registerObject(QString::fromLatin1(vr::DBusNotifier::kPath), &server,
                                      QDBusConnection::ExportAllSlots));
    QVERIFY(connection.registerService(kService));
    QTRY_VERIFY(notifier.isServerAvailable());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toBool(), true);

    notifier.notify(QStringLiteral("Session Rarar terminée"), QStringLiteral("Beau travail ! <b>%@</b> & 100 %"));
    QVERIFY2(server.calls.isEmpty(), "the call does not wait for the server");
    QTRY_COMPARE(server.calls.size(), 1);
    const FakeNotificationServer::Call &call = server.calls.first();
    QCOMPARE(call.summary, QStringLiteral("Session Rarar terminée"));
    QCOMPARE(call.body, QStringLiteral("Beau travail ! <b>%@</b> & 100 %"));
    QCOMPARE(call.replacesId, 0u);
    QCOMPARE(call.appName, QStringLiteral("Vosken Rarar"));
    QVERIFY(call.actions.isEmpty());
    QCOMPARE(call.hints.value("desktop-entry").toString(), QStringLiteral("vosken-rarar"));
    QCOMPARE(call.timeout, -1);

    notifier.notify(QStringLiteral("B"), QStringLiteral("b"));
    QTRY_COMPARE(server.calls.size(), 2);
    QCOMPARE(server.calls.last().replacesId, 0u); // every notification is a new one

    QVERIFY(connection.unregisterService(kService));
    QTRY_VERIFY(!notifier.isServerAvailable());
    QCOMPARE(changed.count(), 2);
}

void TestDBusNotifier::serverAlreadyThere()
{
    FakeNotificationServer server;
    QDBusConnection connection = serverConnection(QStringLiteral("fake-server-2"));
    QVERIFY(connection.registerObject(QString::fromLatin1(vr::DBusNotifier::kPath), &server,
                                      QDBusConnection::ExportAllSlots));
    QVERIFY(connection.registerService(kService));

    vr::DBusNotifier notifier;
    QTRY_VERIFY(notifier.isServerAvailable());
    notifier.notify(QStringLiteral("Pause terminée"), QString());
    QTRY_COMPARE(server.calls.size(), 1);
    QCOMPARE(server.calls.first().summary, QStringLiteral("Pause terminée"));
    QCOMPARE(server.calls.first().body, QString());
}

void TestDBusNotifier::noBus()
{
    const QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("disabled:"), QStringLiteral("none"));
    QVERIFY(!none.isConnected());
    vr::DBusNotifier notifier(none);
    QVERIFY(!notifier.isServerAvailable());
    notifier.notify(QStringLiteral("t"), QStringLiteral("b")); // nothing happens, nothing breaks
    QCoreApplication::processEvents();
    QVERIFY(!notifier.isServerAvailable());
}

QTEST_GUILESS_MAIN(TestDBusNotifier)
#include "TestDBusNotifier.moc"
