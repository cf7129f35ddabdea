#include "ui/sheets/ResourceBadge.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "core/TaskResource.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolButton.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vr {

namespace {

constexpr int kPadX = 10;
constexpr int kPadY = 6;
constexpr int kGap = 8;
constexpr int kSymbol = 12;
constexpr int kRemove = 14;
// The least of a long name a narrowed chip still shows.
constexpr int kMinNameWidth = 60;

QFont nameFont()
{
    return appFont(12, QFont::Medium);
}

} // namespace

QString ResourceBadge::symbolFor(const TaskResource &resource)
{
    return resource.isImage() ? QStringLiteral("photo") : QStringLiteral("doc.fill");
}

ResourceBadge::ResourceBadge(TaskResource *resource, QWidget *parent)
    : QAbstractButton(parent)
    , m_resource(resource)
{
    setObjectName(QStringLiteral("resourceBadge"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setProperty("focusRingRadius", -1);
    // Its name's width at most; narrower where the row is, the name elided.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    const QString name = resource ? resource->name() : QString();
    setText(name);
    setAccessibleName(name);
    setToolTip(name);

    m_remove = new SymbolButton(QStringLiteral("xmark.circle.fill"), 12, withAlpha(Palette::error(), 0.7),
                                QSize(kRemove, kRemove), this);
    m_remove->setObjectName(QStringLiteral("removeResourceButton"));
    m_remove->setCircularHitArea(true);
    m_remove->setFocusPolicy(Qt::StrongFocus);
    m_remove->installEventFilter(this);
    m_remove->hide();
    auto name_ = [this] {
        // Each file's own: a screen reader tells the files' buttons apart.
        m_remove->setAccessibleName(m_resource ? localizedArgs(QStringLiteral("a11y_remove_named_file"), m_resource->name())
                                               : localized(QStringLiteral("a11y_remove_file")));
        m_remove->setToolTip(m_remove->accessibleName());
    };
    name_();
    connect(&Localizer::instance(), &Localizer::languageChanged, this, name_);
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        if (m_resource)
            Q_EMIT removeRequested(m_resource.data());
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_resource)
            Q_EMIT openRequested(m_resource.data());
    });
}

void ResourceBadge::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    followHover();
}

void ResourceBadge::followHover()
{
    const bool shown = isHovered();
    setProperty("hovered", shown);
    if (shown == m_remove->isVisible())
        return;
    m_remove->setVisible(shown);
    // The chip widens by the button, and the flow arranges its rows again.
    updateGeometry();
    update();
}

void ResourceBadge::followFocus()
{
    const bool within = hasFocus() || m_remove->hasFocus();
    if (within == m_focusWithin)
        return;
    m_focusWithin = within;
    followHover();
}

bool ResourceBadge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_remove && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        QMetaObject::invokeMethod(this, [this] { followFocus(); }, Qt::QueuedConnection);
    return QAbstractButton::eventFilter(watched, event);
}

void ResourceBadge::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    followFocus();
}

void ResourceBadge::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    QMetaObject::invokeMethod(this, [this] { followFocus(); }, Qt::QueuedConnection);
}

QSize ResourceBadge::sizeHint() const
{
    const QFontMetricsF fm(nameFont());
    return chipSize(int(std::ceil(fm.horizontalAdvance(text()))));
}

QSize ResourceBadge::minimumSizeHint() const
{
    const QFontMetricsF fm(nameFont());
    const int shortest = int(std::ceil(fm.horizontalAdvance(QStringLiteral("\u2026"))));
    return chipSize(std::min(int(std::ceil(fm.horizontalAdvance(text()))), kMinNameWidth + shortest));
}

QSize ResourceBadge::chipSize(int nameWidth) const
{
    int w = kPadX + kSymbol + kGap + nameWidth + kPadX;
    if (isHovered())
        w += kGap + kRemove;
    const int h = kPadY + std::max(int(std::ceil(QFontMetricsF(nameFont()).height())), kRemove) + kPadY;
    return {w, h};
}

int ResourceBadge::nameWidth() const
{
    return std::max(0, width() - (kPadX + kSymbol + kGap) - kPadX - (isHovered() ? kGap + kRemove : 0));
}

QString ResourceBadge::shownName() const
{
    return QFontMetricsF(nameFont()).elidedText(text(), Qt::ElideMiddle, nameWidth());
}

void ResourceBadge::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    m_remove->move(width() - kPadX - kRemove, (height() - kRemove) / 2);
}

void ResourceBadge::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void ResourceBadge::leaveEvent(QEvent *event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void ResourceBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(Shapes::capsule(box), withAlpha(Qt::white, 0.05));
    p.setPen(QPen(Palette::borderSubtle(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Shapes::capsule(box));
    const qreal mid = height() / 2.0;
    if (m_resource)
        IconMap::paint(p, QRectF(kPadX, mid - kSymbol / 2.0, kSymbol, kSymbol), symbolFor(*m_resource),
                       Palette::accentCyan());
    const QFontMetricsF fm(nameFont());
    p.setFont(nameFont());
    p.setPen(Palette::textPrimary());
    p.drawText(QPointF(kPadX + kSymbol + kGap, mid - fm.height() / 2 + fm.ascent()), shownName());
}

} // namespace vr
