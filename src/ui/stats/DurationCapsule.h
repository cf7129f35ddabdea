#pragma once

#include <QWidget>

namespace vr {

// A session's length in a brand capsule, as both session rows of the statistics
// end with it.
class DurationCapsule final : public QWidget
{
    Q_OBJECT
public:
    explicit DurationCapsule(qint64 minutes, QWidget *parent = nullptr);

    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const qint64 m_minutes;
};

} // namespace vr
