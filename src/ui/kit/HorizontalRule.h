#pragma once

#include <QColor>
#include <QWidget>

namespace vr {

// A separator line one pixel high in one colour, as wide as its layout makes it.
class HorizontalRule final : public QWidget
{
    Q_OBJECT
public:
    explicit HorizontalRule(const QColor &color, QWidget *parent = nullptr);
};

} // namespace vr
