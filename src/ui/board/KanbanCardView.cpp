#include "ui/board/KanbanCardView.h"

#include "ui/board/KanbanBoardView.h"
#include "ui/board/KanbanColumnView.h"

#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ClampedText.h"
#include "ui/kit/ConfirmationDialog.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/Motion.h"
#include "ui/kit/PillBadge.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SheetPresentation.h"
#include "ui/kit/TaskColors.h"
#include "ui/sheets/TaskDetailView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

constexpr qreal kRadius = 12;
constexpr qreal kBarHeight = 4;
const Spring kHoverSpring{0.25, 0.7};

QFont titleFont() { return appFont(13, QFont::DemiBold); }
QFont descriptionFont() { return appFont(11); }
QFont progressFont() { return appFont(10, QFont::Bold); }
QFont plannedFont(bool late) { return appFont(10, late ? QFont::Bold : QFont::Medium); }
QFont dueFont() { return appFont(10, QFont::Bold); }
QFont priorityFont() { return appFont(10, QFont::DemiBold); }

qreal lineHeight(const QFont &font)
{
    return std::ceil(QFontMetricsF(font).height());
}

qreal between(qreal a, qreal b, qreal t)
{
    return a + (b - a) * t;
}

// One of the two date rows: a symbol at 10 and a text, 6 x 2 inside.
qreal dateRowHeight(const QFont &font)
{
    return 2 + std::max<qreal>(lineHeight(font), 10) + 2;
}

// The planning row, as high whether it is late (bold) or not: a card's height does
// not depend on the day it is.
qreal plannedRowHeight()
{
    return std::max(dateRowHeight(plannedFont(true)), dateRowHeight(plannedFont(false)));
}

qreal dateRowWidth(const QString &text, const QFont &font)
{
    return 6 + 10 + 4 + QFontMetricsF(font).horizontalAdvance(text) + 6;
}

qreal progressBlockHeight()
{
    return 4 + std::max<qreal>(lineHeight(progressFont()), 10) + 6 + kBarHeight + 4;
}

qreal bottomRowHeight()
{
    return std::max({PillBadge::sizeFor(QStringLiteral("A")).height(), lineHeight(priorityFont()), qreal(6)});
}

} // namespace

// --- what a card shows -----------------------------------------------------------

KanbanCardView::Content KanbanCardView::contentOf(const TaskItem &task)
{
    Content c;
    c.title = task.title();
    if (!task.taskDescription().isEmpty())
        c.description = task.taskDescription();
    const qsizetype total = task.subtasks().size();
    if (total > 0) {
        c.showsProgress = true;
        c.progress = task.subtasksProgress();
        c.progressText = localizedArgs(QStringLiteral("subtasks_progress_format"),
                                       qlonglong(task.completedSubtasksCount()), qlonglong(total));
        c.percentText = QString::number(percent(c.progress)) + QLatin1Char('%');
    }
    c.plannedText = task.formattedPlannedDate();
    c.plannedLate = task.isPlannedLate();
    c.dueText = task.formattedDueDate();
    c.overdue = task.isOverdue();
    if (ProjectPhase *phase = task.phase())
        c.phaseName = phase->name();
    c.priority = task.priority();
    c.priorityLabel = task.priorityLabel();
    return c;
}

int KanbanCardView::percent(double progress)
{
    return int(std::trunc(progress * 100.0));
}

QString KanbanCardView::plannedSymbol(bool late)
{
    return late ? QStringLiteral("calendar.badge.exclamationmark") : QStringLiteral("calendar");
}

QString KanbanCardView::dueSymbol(bool overdue)
{
    return overdue ? QStringLiteral("timer") : QStringLiteral("flag.fill");
}

// --- the card --------------------------------------------------------------------

KanbanCardView::KanbanCardView(ModelContext &context, TaskItem *task, QWidget *parent)
    : QAbstractButton(parent)
    , m_context(context)
    , m_task(task)
{
    setObjectName(QStringLiteral("kanbanCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // As high as its width makes it (heightForWidth); a fixed vertical policy would
    // make the ideal height at the ideal width a minimum, and a column's list taller
    // than its cards.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_hoverAnimation = new SpringAnimation(kHoverSpring, this);
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverAmount = value.toReal();
        applyHover();
    });
    connect(this, &QAbstractButton::clicked, this, &KanbanCardView::openDetail);
    applyHover();
    refresh();
}

KanbanCardView::~KanbanCardView() = default;

void KanbanCardView::refresh()
{
    if (!m_task)
        return;
    Content next = contentOf(*m_task);
    const bool sameSize = next.title == m_content.title && next.description == m_content.description
                          && next.showsProgress == m_content.showsProgress
                          && next.plannedText.has_value() == m_content.plannedText.has_value()
                          && next.dueText.has_value() == m_content.dueText.has_value();
    if (next == m_content)
        return;
    m_content = std::move(next);
    m_linesByWidth.clear();
    m_look.invalidate();
    m_face = QPixmap();
    updateAccessibleText();
    if (!sameSize)
        updateGeometry();
    update();
}

QString KanbanCardView::accessibleDetails(const Content &content)
{
    // Each figure with what it is: a date alone does not say whether it is the plan
    // or the deadline, nor a colour that it is past.
    const auto labelled = [](const QString &labelKey, const QString &value) {
        return localizedArgs(QStringLiteral("a11y_labelled_value"), localized(labelKey), value);
    };
    const auto late = [](const QString &value) { return localizedArgs(QStringLiteral("a11y_late_value"), value); };
    QStringList details;
    if (content.description)
        details.append(*content.description);
    if (content.showsProgress)
        details.append(labelled(VR_KEY("subtasks_label"), content.progressText));
    if (content.plannedText)
        details.append(labelled(VR_KEY("planning_label"),
                                content.plannedLate ? late(*content.plannedText) : *content.plannedText));
    if (content.dueText)
        details.append(labelled(VR_KEY("deadline_label"), content.overdue ? late(*content.dueText) : *content.dueText));
    if (content.phaseName)
        details.append(labelled(VR_KEY("phase_label"), *content.phaseName));
    details.append(labelled(VR_KEY("priority_label"), content.priorityLabel));
    return details.join(QStringLiteral(", "));
}

void KanbanCardView::updateAccessibleText()
{
    setText(m_content.title);
    setAccessibleName(m_content.title);
    setAccessibleDescription(accessibleDetails(m_content));
}

// --- geometry --------------------------------------------------------------------

KanbanCardView::Lines KanbanCardView::linesOf(const Content &content, int width)
{
    const qreal inner = width - 2 * kPadding;
    Lines lines;
    lines.title = ClampedText::lines(content.title, titleFont(), inner, 2);
    if (content.description)
        lines.description = ClampedText::lines(*content.description, descriptionFont(), inner, 2);
    return lines;
}

KanbanCardView::Lines KanbanCardView::linesFor(int width) const
{
    // Cut once per content and width: a layout asks for the same few widths again
    // and again, and every paint asks for the card's own.
    if (const auto it = m_linesByWidth.constFind(width); it != m_linesByWidth.cend())
        return *it;
    const Lines lines = linesOf(m_content, width);
    if (m_linesByWidth.size() >= 8)
        m_linesByWidth.clear();
    m_linesByWidth.insert(width, lines);
    return lines;
}

int KanbanCardView::heightOf(const Content &content, const Lines &lines)
{
    qreal h = kPadding;
    // The title always takes its lines, at least one.
    h += ClampedText::height(std::max<int>(1, int(lines.title.size())), titleFont());
    if (content.description)
        h += kSpacing + ClampedText::height(std::max<int>(1, int(lines.description.size())), descriptionFont());
    if (content.showsProgress)
        h += kSpacing + progressBlockHeight();
    if (content.plannedText || content.dueText) {
        h += kSpacing + 2;
        if (content.plannedText)
            h += plannedRowHeight();
        if (content.plannedText && content.dueText)
            h += 6;
        if (content.dueText)
            h += dateRowHeight(dueFont());
    }
    h += kSpacing + bottomRowHeight();
    h += kPadding;
    return int(std::ceil(h));
}

namespace {

// What of a task decides its card's height: the texts that wrap and the blocks
// shown, not what the dates and labels read.
KanbanCardView::Content sizingContentOf(const TaskItem &task)
{
    KanbanCardView::Content c;
    c.title = task.title();
    if (!task.taskDescription().isEmpty())
        c.description = task.taskDescription();
    c.showsProgress = !task.subtasks().isEmpty();
    if (task.plannedDate())
        c.plannedText = QString();
    if (task.dueDate())
        c.dueText = QString();
    return c;
}

} // namespace

int KanbanCardView::heightFor(const TaskItem &task, int width)
{
    const Content content = sizingContentOf(task);
    return heightOf(content, linesOf(content, width));
}

size_t KanbanCardView::shapeOf(const TaskItem &task)
{
    const Content c = sizingContentOf(task);
    const size_t flags = (c.description ? 1 : 0) | (c.showsProgress ? 2 : 0) | (c.plannedText ? 4 : 0)
                         | (c.dueText ? 8 : 0);
    return qHashMulti(0, c.title, c.description.value_or(QString()), flags);
}

int KanbanCardView::heightForWidth(int width) const
{
    return heightOf(m_content, linesFor(width));
}

QSize KanbanCardView::sizeHint() const
{
    const int w = 240;
    return {w, heightForWidth(w)};
}

QSize KanbanCardView::minimumSizeHint() const
{
    // The least height is the one of the widest card; the height a width gives is
    // heightForWidth's.
    return {80, heightForWidth(QWIDGETSIZE_MAX)};
}

void KanbanCardView::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    applyHover();
}

// --- painting --------------------------------------------------------------------

void KanbanCardView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_hoverAnimation->state() == QAbstractAnimation::Running) {
        // The chrome changes at every frame of the hover: drawn around the texts,
        // which are laid out once for the whole movement.
        m_look.invalidate();
        const qreal dpr = p.device()->devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * dpr).toSize();
        if (m_face.isNull() || m_face.size() != pixels || m_face.devicePixelRatio() != dpr) {
            m_face = QPixmap(pixels);
            m_face.setDevicePixelRatio(dpr);
            m_face.fill(Qt::transparent);
            QPainter face(&m_face);
            face.setRenderHint(QPainter::Antialiasing);
            paintFace(face);
            ++m_faceDraws;
        }
        paintChrome(p);
        drawInBands(p, QPointF(0, 0), m_face);
        return;
    }

    // At rest, the whole card is one picture, made once per change of what it shows,
    // of its size, pixel ratio, hover or focus: a repaint of part of it (a bubble
    // rising over the board, the glow of the mini timer breathing above it) copies
    // that part.
    const QString key = QString::number(m_hoverAmount) + (hasFocus() ? QStringLiteral("|focus") : QString());
    m_look.paint(p, QPointF(0, 0), size(), key, [this](QPainter &look) {
        look.setRenderHint(QPainter::Antialiasing);
        paintChrome(look);
        // The texts kept through a hover that just ended are not laid out again.
        const qreal dpr = look.device()->devicePixelRatioF();
        if (!m_face.isNull() && m_face.size() == (QSizeF(size()) * dpr).toSize() && m_face.devicePixelRatio() == dpr) {
            look.drawPixmap(0, 0, m_face);
        } else {
            paintFace(look);
            ++m_faceDraws;
        }
    });
    m_face = QPixmap();
}

void KanbanCardView::paintChrome(QPainter &p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = m_hoverAmount;
    // bgElevated from 65 % to 95 %, the outline from borderSubtle to borderBrand.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = Shapes::continuousRoundedRect(box, kRadius);
    p.fillPath(shape, withAlpha(Palette::bgElevated(), between(0.65, 0.95, std::clamp<qreal>(t, 0, 1))));
    p.setPen(QPen(mixed(Palette::borderSubtle(), Palette::borderBrand(), t), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    if (hasFocus()) {
        p.setPen(QPen(Palette::brandLight(), 2));
        p.drawPath(Shapes::continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius - 0.5));
    }
}

void KanbanCardView::paintFace(QPainter &p) const
{
    const qreal left = kPadding;
    const qreal inner = width() - 2 * kPadding;
    const Lines lines = linesFor(width());
    qreal y = kPadding;

    // Title and description.
    ClampedText::paint(p, QPointF(left, y), lines.title, titleFont(), Palette::textPrimary());
    y += ClampedText::height(std::max<int>(1, int(lines.title.size())), titleFont());
    if (m_content.description) {
        y += kSpacing;
        ClampedText::paint(p, QPointF(left, y), lines.description, descriptionFont(), Palette::textSecondary());
        y += ClampedText::height(std::max<int>(1, int(lines.description.size())), descriptionFont());
    }

    // Subtask progress: the count and the percent over a 4 high bar.
    if (m_content.showsProgress) {
        y += kSpacing + 4;
        const QFont font = progressFont();
        const qreal rowH = std::max<qreal>(lineHeight(font), 10);
        const QColor colour = Palette::textSecondary();
        IconMap::paint(p, QRectF(left, y + (rowH - 10) / 2, 10, 10), QStringLiteral("checklist"), colour);
        p.setFont(font);
        p.setPen(colour);
        const QFontMetricsF fm(font);
        const qreal textY = y + (rowH - fm.height()) / 2 + fm.ascent();
        p.drawText(QPointF(left + 10 + 8, textY), m_content.progressText);
        p.drawText(QPointF(left + inner - fm.horizontalAdvance(m_content.percentText), textY), m_content.percentText);
        y += rowH + 6;
        const QRectF track(left, y, inner, kBarHeight);
        p.fillPath(Shapes::capsule(track), withAlpha(Qt::white, 0.05));
        const qreal filled = inner * std::clamp(m_content.progress, 0.0, 1.0);
        if (filled > 0) {
            const QRectF bar(left, y, filled, kBarHeight);
            // A soft brand glow under the filled part.
            QPainterPath glow = Shapes::capsule(bar.adjusted(-2, -2, 2, 2));
            p.fillPath(glow, withAlpha(Palette::brand(), 0.2));
            p.fillPath(Shapes::capsule(bar), Palette::brandToAccentGradient(track));
        }
        y += kBarHeight + 4;
    }

    // Planning day and deadline.
    if (m_content.plannedText || m_content.dueText) {
        y += kSpacing + 2;
        if (m_content.plannedText) {
            const bool late = m_content.plannedLate;
            const QFont font = plannedFont(late);
            const qreal h = plannedRowHeight();
            const QColor colour = late ? Palette::warning() : Palette::brandLight();
            IconMap::paint(p, QRectF(left + 6, y + (h - 10) / 2, 10, 10), plannedSymbol(late), colour);
            p.setFont(font);
            p.setPen(colour);
            const QFontMetricsF fm(font);
            p.drawText(QPointF(left + 6 + 10 + 4, y + (h - fm.height()) / 2 + fm.ascent()), *m_content.plannedText);
            y += h;
            if (m_content.dueText)
                y += 6;
        }
        if (m_content.dueText) {
            const bool overdue = m_content.overdue;
            const QFont font = dueFont();
            const qreal h = dateRowHeight(font);
            const qreal w = std::min(inner, dateRowWidth(*m_content.dueText, font));
            if (overdue)
                p.fillPath(Shapes::capsule(QRectF(left, y, w, h)), Palette::error());
            const QColor colour = overdue ? QColor(Qt::white) : Palette::textSecondary();
            IconMap::paint(p, QRectF(left + 6, y + (h - 10) / 2, 10, 10), dueSymbol(overdue), colour);
            p.setFont(font);
            p.setPen(colour);
            const QFontMetricsF fm(font);
            p.drawText(QPointF(left + 6 + 10 + 4, y + (h - fm.height()) / 2 + fm.ascent()), *m_content.dueText);
            y += h;
        }
    }

    // Bottom row: the phase pill on the left, the priority on the right.
    y += kSpacing;
    const qreal rowH = bottomRowHeight();
    const QColor priorityColour = vr::priorityColor(m_content.priority);
    const QFont pFont = priorityFont();
    const QFontMetricsF pfm(pFont);
    const qreal priorityW = 6 + 4 + pfm.horizontalAdvance(m_content.priorityLabel);
    const qreal priorityX = left + inner - priorityW;
    p.setPen(Qt::NoPen);
    p.setBrush(priorityColour);
    p.drawEllipse(QRectF(priorityX, y + (rowH - 6) / 2, 6, 6));
    p.setFont(pFont);
    p.setPen(priorityColour);
    p.drawText(QPointF(priorityX + 10, y + (rowH - pfm.height()) / 2 + pfm.ascent()), m_content.priorityLabel);
    if (m_content.phaseName) {
        const QSizeF pill = PillBadge::sizeFor(*m_content.phaseName);
        const qreal pillW = std::max<qreal>(0, std::min(pill.width(), priorityX - 6 - left));
        const QRectF pillRect(left, y + (rowH - pill.height()) / 2, pillW, pill.height());
        // Drawn at 90 % about its centre.
        p.save();
        p.translate(pillRect.center());
        p.scale(0.9, 0.9);
        p.translate(-pillRect.center());
        PillBadge::paint(p, pillRect, *m_content.phaseName, Palette::textMuted());
        p.restore();
    }
}

// --- hover -----------------------------------------------------------------------

void KanbanCardView::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    setProperty("hovered", hovered);
    m_hoverAnimation->stop();
    m_hoverAnimation->springTo(m_hoverAmount, hovered ? 1.0 : 0.0);
}

void KanbanCardView::applyHover()
{
    auto *effect = LayeredShadowEffect::of(this);
    if (!effect)
        return;
    const qreal t = m_hoverAmount;
    const qreal c = std::clamp<qreal>(t, 0, 1);
    // At rest black at 20 %, radius 4, 2 down; hovered brand at 15 %, radius 12, 4 down.
    LayeredShadowEffect::Layer shadow;
    shadow.color = mixed(withAlpha(Qt::black, 0.2), withAlpha(Palette::brand(), 0.15), c);
    shadow.radius = between(4, 12, c);
    shadow.offset = QPointF(0, between(2, 4, c));
    shadow.shape = Shapes::continuousRoundedRect(QRectF(rect()), kRadius);
    effect->setLayer(QStringLiteral("shadow"), shadow);
    LayeredShadowEffect::Presentation presentation;
    presentation.scale = 1.0 + 0.02 * t;
    effect->setPresentation(presentation);
    update();
}

void KanbanCardView::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void KanbanCardView::leaveEvent(QEvent *event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void KanbanCardView::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    update();
}

void KanbanCardView::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

// Out of sight (the board left for another screen), the pictures only take memory.
void KanbanCardView::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    m_look.invalidate();
    m_face = QPixmap();
}

// --- clicks, keys and dragging ---------------------------------------------------

void KanbanCardView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->position().toPoint();
        m_pressed = true;
    }
    QAbstractButton::mousePressEvent(event);
}

void KanbanCardView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_pressed = false;
        // A drag is not a click.
        setDown(false);
        startDrag();
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
}

void KanbanCardView::startDrag()
{
    if (!m_task)
        return;
    auto *mime = new QMimeData;
    mime->setText(dragPayload(*m_task));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    // The card itself is what the pointer carries.
    const QPixmap preview = grab();
    drag->setPixmap(preview);
    drag->setHotSpot(m_pressPos);
    QPointer<KanbanCardView> self(this);
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    if (self)
        self->setHovered(self->underMouse());
}

QString KanbanCardView::dragPayload(const TaskItem &task)
{
    return task.id().toString(QUuid::WithoutBraces).toUpper();
}

void KanbanCardView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    // The menu key, and Shift+F10 for keyboards without one, open the card's menu.
    if ((event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier)
        || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        const QPoint below(width() / 2, height());
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, below, mapToGlobal(below));
        contextMenuEvent(&menu);
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void KanbanCardView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_task)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("cardMenu"));
    QAction *remove = menu.addAction(IconMap::icon(QStringLiteral("trash"), Palette::error()),
                                     localized(QStringLiteral("delete_task")));
    remove->setObjectName(QStringLiteral("deleteTaskAction"));
    connect(remove, &QAction::triggered, this, &KanbanCardView::requestDelete);
    // Opened from the keyboard, its first entry is active once it shows, as menus
    // opened so are.
    if (event->reason() == QContextMenuEvent::Keyboard)
        QTimer::singleShot(0, &menu, [&menu, remove] { menu.setActiveAction(remove); });
    menu.exec(event->globalPos());
}

// --- the detail sheet -----------------------------------------------------------

TaskDetailView *KanbanCardView::openDetail()
{
    if (!m_task || !m_task->isInserted())
        return nullptr;
    if (auto *open = detailSheet())
        return open;
    // The sheet outlives this card when the task moves to another column; the focus
    // then comes back to the task's card there.
    auto *sheet = new TaskDetailView(m_context, m_task.data(), window());
    sheet->setFocusReturn(keyboardStandIn());
    presentSheet(sheet);
    m_detail = sheet;
    return sheet;
}

std::function<QWidget *()> KanbanCardView::keyboardStandIn() const
{
    // The task's card wherever it shows now; deleted, the card that took its place in
    // the column (the last one when it was last), else, its column empty, the board's
    // new-task button.
    QPointer<QWidget> window(this->window());
    QPointer<KanbanColumnView> column;
    for (QWidget *w = parentWidget(); w && !column; w = w->parentWidget())
        column = qobject_cast<KanbanColumnView *>(w);
    QPointer<KanbanBoardView> board;
    for (QWidget *w = column; w && !board; w = w->parentWidget())
        board = qobject_cast<KanbanBoardView *>(w);
    const qsizetype place = column ? column->indexOfCard(this) : -1;
    QPointer<TaskItem> task(m_task.data());
    return [window, column, board, place, task]() -> QWidget * {
        if (!window)
            return nullptr;
        const auto cards = window->findChildren<KanbanCardView *>();
        const auto found = std::find_if(cards.cbegin(), cards.cend(), [&](KanbanCardView *card) {
            return task && card->task() == task && card->isVisible();
        });
        if (found != cards.cend())
            return *found;
        if (column && place >= 0 && !column->tasks().isEmpty())
            return column->showCard(std::min(place, column->tasks().size() - 1));
        return board ? board->addTaskButton() : nullptr;
    };
}

TaskDetailView *KanbanCardView::detailSheet() const
{
    return qobject_cast<TaskDetailView *>(m_detail.data());
}

// --- deleting --------------------------------------------------------------------

void KanbanCardView::requestDelete()
{
    if (!m_task)
        return;
    QPointer<KanbanCardView> self(this);
    ConfirmationDialog::ask(this, {VR_KEY("confirm_delete_task_title"), VR_KEY("confirm_delete_task_message")},
                            QStringLiteral("deleteTaskConfirmation"), [self] {
                                if (self)
                                    self->deleteTask();
                            })
        ->setFocusReturn(keyboardStandIn());
}

void KanbanCardView::deleteTask()
{
    TaskItem *task = m_task.data();
    if (!task || !task->isInserted())
        return;
    m_context.deleteRecord(task);
    m_context.save();
}

} // namespace vr
