#pragma once

#include <QObject>
#include <QString>

namespace vr {

// What the blocked-site alert shows: the domain, as plain text.
class BrowserAlertModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString domain READ domain WRITE setDomain NOTIFY domainChanged)
public:
    using QObject::QObject;

    QString domain() const { return m_domain; }
    void setDomain(const QString &domain);

Q_SIGNALS:
    void domainChanged();

private:
    QString m_domain;
};

// The screen-wide alert window, made by the interface layer: the services only
// ask for it to appear over the screen and to go away.
class BrowserAlertPresenter
{
public:
    virtual ~BrowserAlertPresenter() = default;
    // Builds and shows a new alert window following model (its entrance runs again).
    virtual void present(BrowserAlertModel &model) = 0;
    // Takes the window off screen and releases it.
    virtual void withdraw() = 0;
};

} // namespace vr
