#include "platform/linux/MutterIdleTime.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace vr {

namespace {

QDBusMessage getIdletime()
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(MutterIdleTime::kService),
                                          QString::fromLatin1(MutterIdleTime::kPath),
                                          QString::fromLatin1(MutterIdleTime::kInterface),
                                          QStringLiteral("GetIdletime"));
}

} // namespace

MutterIdleTime::MutterIdleTime(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

std::optional<double> MutterIdleTime::idleSeconds()
{
    if (!m_bus.isConnected())
        return std::nullopt;
    if (!m_asked) {
        m_asked = true;
        take(m_bus.call(getIdletime(), QDBus::Block, kFirstAnswerTimeoutMs));
    } else {
        ask();
    }
    if (!m_lastMs)
        return std::nullopt;
    return double(*m_lastMs + quint64(m_since.elapsed())) / 1000.0;
}

void MutterIdleTime::ask()
{
    // One question at a time: a shell slow to answer is not sent a pile of them.
    if (m_pending)
        return;
    m_pending = true;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(getIdletime()), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_pending = false;
        take(w->reply());
    });
}

void MutterIdleTime::take(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        m_lastMs.reset();
        return;
    }
    bool ok = false;
    const quint64 ms = reply.arguments().constFirst().toULongLong(&ok);
    if (!ok) {
        m_lastMs.reset();
        return;
    }
    m_lastMs = ms;
    m_since.start();
}

} // namespace vr
