#pragma once

#include <QWidget>

namespace vr {

// The product's mark: a brand-gradient rounded square (radius 0.29 size) with a bold
// white checkmark, over a soft brand shadow that falls below it.
class VoskenLogo final : public QWidget
{
    Q_OBJECT
public:
    explicit VoskenLogo(qreal size, QWidget *parent = nullptr);

    qreal logoSize() const { return m_size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const qreal m_size;
};

} // namespace vr
