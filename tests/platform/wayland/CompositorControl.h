#pragma once

// What a test asks of the real compositor it runs under (wayland-session.sh), by the
// compositor's own means and not through the code under test: sway through swaymsg,
// KWin through its scripting over the session bus.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace vr::test {

class CompositorControl
{
public:
    static constexpr int kTimeoutMs = 20000;

    virtual ~CompositorControl() = default;
    // sway when SWAYSOCK is set, else KWin.
    static std::unique_ptr<CompositorControl> forSession();

    virtual QString name() const = 0;
    // Gives the focus to the window of that process; returns once it is asked.
    virtual void focus(qint64 pid) = 0;
    // The process and title of the active window (0 and nothing when none).
    virtual qint64 activeProcess() = 0;
    virtual QString activeTitle() = 0;
    // Whether the process has a window the compositor lists.
    virtual bool hasWindow(qint64 pid) = 0;
    // Whether every window of the process is out of sight.
    virtual bool isHidden(qint64 pid) = 0;
};

// sway, through swaymsg.
class SwayControl final : public CompositorControl
{
public:
    QString name() const override { return QStringLiteral("sway"); }
    void focus(qint64 pid) override { swaymsg({QStringLiteral("[pid=%1] focus").arg(pid)}); }
    qint64 activeProcess() override
    {
        const QJsonObject view = focused();
        return qint64(view.value(QStringLiteral("pid")).toDouble());
    }
    QString activeTitle() override { return focused().value(QStringLiteral("name")).toString(); }
    bool hasWindow(qint64 pid) override
    {
        for (const QJsonObject &view : views())
            if (qint64(view.value(QStringLiteral("pid")).toDouble()) == pid)
                return true;
        return false;
    }
    bool isHidden(qint64 pid) override
    {
        bool any = false;
        for (const QJsonObject &view : views()) {
            if (qint64(view.value(QStringLiteral("pid")).toDouble()) != pid)
                continue;
            any = true;
            if (view.value(QStringLiteral("visible")).toBool())
                return false;
        }
        return any;
    }

private:
    static QByteArray swaymsg(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral("swaymsg"), arguments);
        process.waitForFinished(kTimeoutMs);
        return process.readAllStandardOutput();
    }
    static QList<QJsonObject> views()
    {
        QList<QJsonObject> out;
        std::function<void(const QJsonObject &)> walk = [&](const QJsonObject &node) {
            if (node.contains(QStringLiteral("pid")))
                out << node;
            for (const char *key : {"nodes", "floating_nodes"})
                for (const QJsonValue &child : node.value(QLatin1String(key)).toArray())
                    walk(child.toObject());
        };
        walk(QJsonDocument::fromJson(swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")})).object());
        return out;
    }
    static QJsonObject focused()
    {
        for (const QJsonObject &view : views())
            if (view.value(QStringLiteral("focused")).toBool())
                return view;
        return {};
    }
};

// What KWin's scripts report back, over the session bus.
class KWinScriptReports : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vosken.CompositorControl")
public:
    QStringList reports;
public Q_SLOTS:
    Q_SCRIPTABLE void report(const QString &value) { reports << value; }
};

// KWin, through its scripting over the session bus.
class KWinControl final : public CompositorControl
{
public:
    KWinControl()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.registerService(QStringLiteral("org.vosken.CompositorControl"));
        bus.registerObject(QStringLiteral("/"), &m_reports, QDBusConnection::ExportScriptableSlots);
    }
    QString name() const override { return QStringLiteral("KWin"); }

    void focus(qint64 pid) override
    {
        // Left loaded until the next question: KWin runs a script after it is started,
        // and one unloaded at once may never have run.
        run("for (const c of workspace.clientList()) { if (c.pid == " + QByteArray::number(pid)
            + ") workspace.activeClient = c; }");
    }
    qint64 activeProcess() override
    {
        return query("workspace.activeClient ? workspace.activeClient.pid : 0").toLongLong();
    }
    QString activeTitle() override { return query("workspace.activeClient ? workspace.activeClient.caption : ''"); }
    bool hasWindow(qint64 pid) override
    {
        return query("workspace.clientList().some(c => c.pid == " + QByteArray::number(pid) + ")") == "true";
    }
    bool isHidden(qint64 pid) override
    {
        const QByteArray windows = "workspace.clientList().filter(c => c.pid == " + QByteArray::number(pid) + ")";
        return query(windows + ".length > 0 && " + windows + ".every(c => c.minimized)") == "true";
    }

private:
    // Runs a script in KWin; returns once KWin has started it.
    void run(const QByteArray &script)
    {
        const QString name = QStringLiteral("vosken-control-%1").arg(++m_scripts);
        const QString path = m_folder.filePath(name + ".js");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(script);
        file.close();
        QDBusInterface scripting(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                 QStringLiteral("org.kde.kwin.Scripting"));
        scripting.call(QStringLiteral("loadScript"), path, name);
        scripting.call(QStringLiteral("start"));
        m_running << name;
    }
    void unloadAll()
    {
        QDBusInterface scripting(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                 QStringLiteral("org.kde.kwin.Scripting"));
        for (const QString &name : std::as_const(m_running))
            scripting.call(QStringLiteral("unloadScript"), name);
        m_running.clear();
    }
    // The value of a JavaScript expression in KWin.
    QString query(const QByteArray &expression)
    {
        unloadAll();
        const qsizetype before = m_reports.reports.size();
        run("callDBus('org.vosken.CompositorControl', '/', 'org.vosken.CompositorControl', 'report', String("
            + expression + "));");
        const QDeadlineTimer deadline(kTimeoutMs);
        while (m_reports.reports.size() <= before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        unloadAll();
        return m_reports.reports.value(before);
    }

    QTemporaryDir m_folder;
    KWinScriptReports m_reports;
    QStringList m_running;
    int m_scripts = 0;
};

inline std::unique_ptr<CompositorControl> CompositorControl::forSession()
{
    if (!qEnvironmentVariableIsEmpty("SWAYSOCK"))
        return std::make_unique<SwayControl>();
    return std::make_unique<KWinControl>();
}

} // namespace vr::test
