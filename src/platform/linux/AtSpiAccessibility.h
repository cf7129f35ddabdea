#pragma once

#include "platform/Accessibility.h"

#include <QDBusConnection>
#include <QObject>

namespace vr {

// Accessibility as the desktop's accessibility bus reports it: the IsEnabled
// property of org.a11y.Status on the session bus. No session bus, no answer in
// time or any error reads as false. There is no prompt to show on this system.
class AtSpiAccessibility final : public QObject, public Accessibility
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 1000;

    explicit AtSpiAccessibility(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                QObject *parent = nullptr);

    void queryTrusted(std::function<void(bool trusted)> answer) override;

private:
    QDBusConnection m_bus;
};

} // namespace vr
