#include "ui/deepwork/EntranceTransition.h"

#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/Motion.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace vr::EntranceTransition {

namespace {

constexpr Spring kScreenSpring{0.4, 0.75};
// How far a block travels on its way in, at most.
constexpr qreal kMaxTravel = 40;

// Takes the effect away once the block is at rest, unless it also draws a shadow.
void settle(QWidget *widget)
{
    auto *effect = qobject_cast<LayeredShadowEffect *>(widget->graphicsEffect());
    if (!effect)
        return;
    effect->setPresentation({});
    if (!effect->layer(QStringLiteral("shadow")))
        widget->setGraphicsEffect(nullptr);
}

} // namespace

void enter(QWidget *widget, Edge from)
{
    if (!widget)
        return;
    widget->show();
    if (Motion::instant())
        return;
    auto *effect = LayeredShadowEffect::of(widget);
    if (!effect)
        return;
    const qreal travel = std::min<qreal>(kMaxTravel, std::max(widget->height(), widget->sizeHint().height()));
    QPointF start;
    switch (from) {
    case Edge::top:
        start = QPointF(0, -travel);
        break;
    case Edge::bottom:
        start = QPointF(0, travel);
        break;
    case Edge::trailing:
        start = QPointF(travel, 0);
        break;
    }
    // One run per widget: a new entrance replaces the running one.
    auto *previous = widget->findChild<SpringAnimation *>(QStringLiteral("entrance"), Qt::FindDirectChildrenOnly);
    delete previous;
    auto *animation = new SpringAnimation(kScreenSpring, widget);
    animation->setObjectName(QStringLiteral("entrance"));
    QPointer<QWidget> guarded(widget);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget, [guarded, start](const QVariant &v) {
        if (!guarded)
            return;
        auto *e = qobject_cast<LayeredShadowEffect *>(guarded->graphicsEffect());
        if (!e)
            return;
        const qreal t = v.toReal();
        LayeredShadowEffect::Presentation look;
        look.opacity = std::clamp(t, 0.0, 1.0);
        look.translation = start * (1.0 - t);
        e->setPresentation(look);
    });
    QObject::connect(animation, &QAbstractAnimation::finished, widget, [guarded, animation] {
        if (guarded)
            settle(guarded);
        animation->deleteLater();
    });
    LayeredShadowEffect::Presentation first;
    first.opacity = 0;
    first.translation = start;
    effect->setPresentation(first);
    animation->springTo(0.0, 1.0);
}

} // namespace vr::EntranceTransition
