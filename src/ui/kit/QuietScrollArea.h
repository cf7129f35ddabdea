#pragma once

#include <QScrollArea>

namespace vr {

// The scroll area of the design: no frame, no scroll bars, a clear background (the
// content and what lies behind show through), content as wide (or as high) as the
// area. A horizontal one also scrolls with the ordinary vertical wheel, which is the
// only one most mice have.
class QuietScrollArea final : public QScrollArea
{
    Q_OBJECT
public:
    explicit QuietScrollArea(Qt::Orientation orientation = Qt::Vertical, QWidget *parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    Qt::Orientation m_orientation;
};

} // namespace vr
