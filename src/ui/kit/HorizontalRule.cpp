#include "ui/kit/HorizontalRule.h"

namespace vr {

HorizontalRule::HorizontalRule(const QColor &color, QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

} // namespace vr
