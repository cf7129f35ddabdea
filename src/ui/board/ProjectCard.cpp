#include "ui/board/ProjectCard.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ClampedText.h"
#include "ui/kit/ElidedText.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Shadows.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolButton.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <cmath>
#include <utility>

namespace vr {

namespace {

constexpr qreal kRadius = 16;
constexpr qreal kTile = 48;
constexpr int kCornerInset = 12;
const Spring kHoverSpring{0.25, 0.7};

QFont nameFont() { return appFont(16, QFont::Bold); }
QFont descriptionFont() { return appFont(12); }
QFont hintFont() { return appFont(11, QFont::DemiBold); }
QFont countFont() { return appFont(11, QFont::Bold); }
QFont emojiFont() { return appFont(26, QFont::Normal, FontDesign::standard); }

qreal lineHeight(const QFont &font)
{
    return std::ceil(QFontMetricsF(font).height());
}

// The menu key, and Shift+F10 for keyboards without one.
bool opensMenu(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier)
        || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
}

qreal between(qreal a, qreal b, qreal t)
{
    return a + (b - a) * t;
}

QSizeF countPillSize(const QString &count)
{
    return {8 + 10 + 4 + QFontMetricsF(countFont()).horizontalAdvance(count) + 8,
            std::max<qreal>(10, lineHeight(countFont())) + 8};
}

} // namespace

ProjectCard::Corner ProjectCard::cornerFor(bool hovered, qsizetype taskCount)
{
    if (hovered)
        return Corner::menu;
    return taskCount > 0 ? Corner::taskCount : Corner::none;
}

ProjectCard::ProjectCard(Project *project, QWidget *parent)
    : QAbstractButton(parent)
    , m_project(project)
{
    setObjectName(QStringLiteral("projectCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_menuButton = new SymbolButton(QStringLiteral("ellipsis"), 14, Palette::textMuted(), QSize(28, 28), this);
    m_menuButton->setObjectName(QStringLiteral("projectMenuButton"));
    m_menuButton->setCircleFill(withAlpha(Qt::white, 0.08));
    m_menuButton->setFocusPolicy(Qt::StrongFocus);
    m_menuButton->installEventFilter(this);
    m_menuButton->hide();
    connect(m_menuButton, &QAbstractButton::clicked, this, [this] { showMenu(); });

    m_hoverAnimation = new SpringAnimation(kHoverSpring, this);
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverAmount = value.toReal();
        applyHover();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onTap)
            onTap();
    });
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &ProjectCard::refresh);
    applyHover();
    refresh();
}

ProjectCard::~ProjectCard() = default;

qsizetype ProjectCard::taskCount() const
{
    return m_project ? m_project->tasks().size() : 0;
}

void ProjectCard::refresh()
{
    const QString name = m_project ? m_project->name() : QString();
    setText(name);
    setAccessibleName(name);
    const QString description = m_project ? m_project->projectDescription() : QString();
    setAccessibleDescription(description.isEmpty() ? localized(QStringLiteral("no_description")) : description);
    m_menuButton->setAccessibleName(localized(QStringLiteral("a11y_project_menu")));
    m_menuButton->setToolTip(localized(QStringLiteral("a11y_project_menu")));
    setProperty("taskCount", qlonglong(taskCount()));
    updateGeometry();
    update();
}

void ProjectCard::setPointerHovered(bool hovered)
{
    if (hovered == m_pointerHovered)
        return;
    m_pointerHovered = hovered;
    followHover();
}

void ProjectCard::followHover()
{
    const bool hovered = isHovered();
    setProperty("hovered", hovered);
    m_menuButton->setVisible(hovered);
    if (hovered == m_lookHovered)
        return;
    m_lookHovered = hovered;
    m_hoverAnimation->stop();
    m_hoverAnimation->springTo(m_hoverAmount, hovered ? 1.0 : 0.0);
    update();
}

void ProjectCard::followFocus()
{
    // The focus may be on the card or on its menu button; either keeps it lit.
    const bool within = hasFocus() || m_menuButton->hasFocus();
    if (within == m_focusWithin)
        return;
    m_focusWithin = within;
    followHover();
}

bool ProjectCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_menuButton && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        if (event->type() == QEvent::FocusOut)
            m_buttonLeftBackwards = static_cast<QFocusEvent *>(event)->reason() == Qt::BacktabFocusReason;
        QMetaObject::invokeMethod(this, [this] { followFocus(); }, Qt::QueuedConnection);
    }
    return QAbstractButton::eventFilter(watched, event);
}

void ProjectCard::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    // The menu button is drawn after the card, in its top trailing corner, and shows
    // only while the card is lit: Shift+Tab coming from the controls after the card
    // reaches the button first, as Tab reaches it last.
    const bool fromButton = std::exchange(m_buttonLeftBackwards, false);
    if (event->reason() == Qt::BacktabFocusReason && !fromButton) {
        m_menuButton->show();
        m_menuButton->setFocus(Qt::BacktabFocusReason);
        return;
    }
    followFocus();
}

void ProjectCard::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    // The focus lands on the next widget after this event: look once it has.
    QMetaObject::invokeMethod(this, [this] { followFocus(); }, Qt::QueuedConnection);
}

void ProjectCard::applyHover()
{
    auto *effect = LayeredShadowEffect::of(this);
    if (!effect)
        return;
    const qreal t = std::clamp<qreal>(m_hoverAmount, 0, 1);
    const QColor colour = colorFromHex(m_project ? m_project->colorHex() : QString());
    LayeredShadowEffect::Layer shadow;
    shadow.color = mixed(withAlpha(Qt::black, 0.15), withAlpha(colour, 0.15), t);
    shadow.radius = between(4, 16, t);
    shadow.offset = QPointF(0, between(2, 6, t));
    shadow.shape = Shapes::continuousRoundedRect(QRectF(rect()), kRadius);
    effect->setLayer(QStringLiteral("shadow"), shadow);
    LayeredShadowEffect::Presentation presentation;
    presentation.scale = 1.0 + 0.02 * m_hoverAmount;
    effect->setPresentation(presentation);
    update();
}

// --- geometry --------------------------------------------------------------------

namespace {

QStringList descriptionLinesOf(const QString &description, int width)
{
    const qreal inner = width - 2 * ProjectCard::kPadding;
    if (description.isEmpty())
        return ClampedText::lines(localized(QStringLiteral("no_description")), descriptionFont(), inner, 1);
    return ClampedText::lines(description, descriptionFont(), inner, 2);
}

} // namespace

QStringList ProjectCard::descriptionLines(int width) const
{
    return descriptionLinesOf(m_project ? m_project->projectDescription() : QString(), width);
}

int ProjectCard::heightForWidth(int width) const
{
    return heightFor(descriptionLines(width));
}

int ProjectCard::heightFor(const Project &project, int width)
{
    return heightFor(descriptionLinesOf(project.projectDescription(), width));
}

int ProjectCard::heightFor(const QStringList &lines)
{
    qreal h = kPadding + kTile;
    h += kSpacing + lineHeight(nameFont());
    h += kSpacing + ClampedText::height(std::max<int>(1, int(lines.size())), descriptionFont(), 2);
    h += kSpacing + std::max<qreal>(10, lineHeight(hintFont()));
    h += kPadding;
    return int(std::ceil(h));
}

QSize ProjectCard::sizeHint() const
{
    return {280, heightForWidth(280)};
}

QSize ProjectCard::minimumSizeHint() const
{
    return {160, heightForWidth(160)};
}

void ProjectCard::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    m_menuButton->move(width() - kCornerInset - m_menuButton->width(), kCornerInset);
    applyHover();
}

// --- painting --------------------------------------------------------------------

void ProjectCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = std::clamp<qreal>(m_hoverAmount, 0, 1);
    const QColor colour = colorFromHex(m_project ? m_project->colorHex() : QString());

    // Chrome: bgElevated from 50 % to 90 %, outlined in borderSubtle or the colour at 40 %.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = Shapes::continuousRoundedRect(box, kRadius);
    p.fillPath(shape, withAlpha(Palette::bgElevated(), between(0.5, 0.9, t)));
    p.setPen(QPen(mixed(Palette::borderSubtle(), withAlpha(colour, 0.4), t), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    if (hasFocus()) {
        p.setPen(QPen(Palette::brandLight(), 2));
        p.drawPath(Shapes::continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius - 0.5));
    }

    // The icon tile, glowing in the project colour while hovered.
    const QRectF tile(kPadding, kPadding, kTile, kTile);
    const QPainterPath tileShape = Shapes::continuousRoundedRect(tile, 12);
    if (t > 0)
        Shadows::paintShadow(p, tileShape, withAlpha(colour, 0.4 * t), 12);
    p.fillPath(tileShape, withAlpha(colour, 0.15));
    p.setFont(emojiFont());
    p.setPen(Palette::textPrimary());
    p.drawText(tile, Qt::AlignCenter, m_project ? m_project->emoji() : QString());

    const qreal left = kPadding;
    const qreal inner = width() - 2 * kPadding;
    qreal y = kPadding + kTile + kSpacing;

    // The name, one line.
    const QFontMetricsF nfm(nameFont());
    p.setFont(nameFont());
    p.setPen(Palette::textPrimary());
    p.drawText(QPointF(left, y + nfm.ascent()), ElidedText::line(text(), nameFont(), inner));
    y += lineHeight(nameFont()) + kSpacing;

    // The description, or "no_description" muted.
    const QString description = m_project ? m_project->projectDescription() : QString();
    const QStringList lines = descriptionLines(width());
    ClampedText::paint(p, QPointF(left, y), lines, descriptionFont(),
                       description.isEmpty() ? withAlpha(Palette::textMuted(), 0.5) : Palette::textSecondary(), 2);
    y += ClampedText::height(std::max<int>(1, int(lines.size())), descriptionFont(), 2) + kSpacing;

    // The open hint at the trailing edge.
    const QString hint = localized(QStringLiteral("open_button"));
    const QFontMetricsF hfm(hintFont());
    const qreal rowH = std::max<qreal>(10, lineHeight(hintFont()));
    const qreal hintW = hfm.horizontalAdvance(hint) + 4 + 10;
    const QColor hintColour = mixed(Palette::textMuted(), colour, t);
    p.save();
    p.setOpacity(between(0.5, 1.0, t));
    p.setFont(hintFont());
    p.setPen(hintColour);
    const qreal hintX = left + inner - hintW;
    p.drawText(QPointF(hintX, y + (rowH - hfm.height()) / 2 + hfm.ascent()), hint);
    IconMap::paint(p, QRectF(left + inner - 10, y + (rowH - 10) / 2, 10, 10), QStringLiteral("arrow.right"),
                   hintColour);
    p.restore();

    // The task count pill, when the menu button does not stand there.
    if (corner() == Corner::taskCount) {
        const QString count = QString::number(taskCount());
        const QSizeF size = countPillSize(count);
        const QRectF pill(width() - kCornerInset - size.width(), kCornerInset, size.width(), size.height());
        p.fillPath(Shapes::capsule(pill), withAlpha(colour, 0.12));
        p.setPen(QPen(withAlpha(colour, 0.25), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(Shapes::capsule(pill.adjusted(0.5, 0.5, -0.5, -0.5)));
        IconMap::paint(p, QRectF(pill.left() + 8, pill.center().y() - 5, 10, 10), QStringLiteral("checklist"),
                       colour);
        const QFontMetricsF cfm(countFont());
        p.setFont(countFont());
        p.setPen(colour);
        p.drawText(QPointF(pill.left() + 8 + 10 + 4, pill.center().y() - cfm.height() / 2 + cfm.ascent()), count);
    }
}

// --- pointer, keys and the menu --------------------------------------------------

void ProjectCard::enterEvent(QEnterEvent *event)
{
    Q_EMIT pointerHoverChanged(true);
    QAbstractButton::enterEvent(event);
}

void ProjectCard::leaveEvent(QEvent *event)
{
    Q_EMIT pointerHoverChanged(false);
    QAbstractButton::leaveEvent(event);
}

void ProjectCard::keyPressEvent(QKeyEvent *event)
{
    if (opensMenu(event)) {
        showMenu(true);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ProjectCard::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu key and a right click open the card's menu too.
    event->accept();
    showMenu(event->reason() == QContextMenuEvent::Keyboard);
}

void ProjectCard::showMenu(bool fromKeyboard)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("projectCardMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *edit = menu->addAction(IconMap::icon(QStringLiteral("pencil"), Palette::textPrimary()),
                                    localized(QStringLiteral("edit_project")));
    edit->setObjectName(QStringLiteral("editProjectAction"));
    QAction *remove = menu->addAction(IconMap::icon(QStringLiteral("trash"), Palette::error()),
                                      localized(QStringLiteral("delete_project")));
    remove->setObjectName(QStringLiteral("deleteProjectAction"));
    QPointer<ProjectCard> self(this);
    connect(edit, &QAction::triggered, this, [self] {
        if (self && self->onEdit)
            self->onEdit();
    });
    connect(remove, &QAction::triggered, this, [self] {
        if (self && self->onDelete)
            self->onDelete();
    });
    const QWidget *anchor = m_menuButton->isVisible() ? static_cast<QWidget *>(m_menuButton) : this;
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
    if (fromKeyboard)
        menu->setActiveAction(edit);
}

} // namespace vr
