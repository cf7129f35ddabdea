#include "ui/shell/SidebarView.h"

#include "core/Clock.h"
#include "core/LiveQuery.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/NavigationSelectionModel.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/TaskItem.h"
#include "ui/sheets/ProjectSheet.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ConfirmationDialog.h"
#include "ui/kit/ElidedText.h"
#include "ui/kit/EmojiCell.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Motion.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/VoskenLogo.h"
#include "ui/kit/VoskenSectionHeader.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vr {

namespace {

constexpr int kHoverFadeMs = 150;

// The separator line on borderSubtle, inset by the given margins.
QWidget *divider(int left, int top, int right, int bottom)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(left, top, right, bottom);
    layout->addWidget(new HorizontalRule(Palette::borderSubtle()));
    return box;
}

// A row placed with a margin around it.
QWidget *inset(QWidget *row, int left, int top, int right, int bottom)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    layout->addWidget(row);
    return box;
}

} // namespace

// --- rows ------------------------------------------------------------------------

// What the two kinds of list row share: the item they stand for, the shared hover
// (faded in and out), the selection, and a click that selects the item.
class SidebarRow : public QAbstractButton
{
public:
    SidebarRow(SidebarView *sidebar, const NavigationItem &item)
        : QAbstractButton(nullptr)
        , m_sidebar(sidebar)
        , m_item(item)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setProperty("focusRingRadius", 9);
        AccessibleControl::setRole(this, QAccessible::ListItem);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_fade = new QVariantAnimation(this);
        QObject::connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_hoverAmount = v.toReal();
            update();
        });
        // A click selects the row's item at once, without animation.
        QObject::connect(this, &QAbstractButton::clicked, this, [this] { m_sidebar->setSelection(m_item); });
    }

    const NavigationItem &item() const { return m_item; }
    bool isSelected() const { return m_sidebar->selection() == m_item; }
    bool isHovered() const { return m_sidebar->hoveredItem() == m_item; }
    qreal hoverAmount() const { return m_hoverAmount; }

    // The shared state changed: fade towards the hovered look or away from it.
    void sync()
    {
        const bool hovered = isHovered();
        const bool selected = isSelected();
        // Only the rows whose look changes repaint: with thousands of projects, a
        // repaint of every row at each change of the selection held the window over
        // 100 ms (each row painted is checked against every sibling above it).
        if (m_synced && hovered == m_syncedHovered && selected == m_syncedSelected)
            return;
        m_synced = true;
        m_syncedHovered = hovered;
        m_syncedSelected = selected;
        setProperty("hovered", hovered);
        AccessibleControl::setChosen(this, selected);
        const qreal target = hovered ? 1.0 : 0.0;
        if (m_fade->endValue().isValid() && qFuzzyCompare(m_fade->endValue().toReal() + 1, target + 1)
            && (m_fade->state() == QAbstractAnimation::Running || qFuzzyCompare(m_hoverAmount + 1, target + 1))) {
            update();
            return;
        }
        m_fade->stop();
        m_fade->setStartValue(m_hoverAmount);
        m_fade->setEndValue(target);
        Motion::start(m_fade, kHoverFadeMs, Motion::easeInOut());
        update();
    }

protected:
    // Text and symbol colour: textPrimary when selected, else from textMuted towards
    // textSecondary as the hover fades in.
    QColor foreground() const
    {
        if (isSelected())
            return Palette::textPrimary();
        return mixed(Palette::textMuted(), Palette::textSecondary(), m_hoverAmount);
    }

    void paintBackground(QPainter &p, const QColor &selectedColor, qreal selectedFill) const
    {
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath path = Shapes::continuousRoundedRect(box, 9);
        if (isSelected()) {
            p.fillPath(path, withAlpha(selectedColor, selectedFill));
            p.setPen(QPen(withAlpha(selectedColor, 0.3), 1));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        } else if (m_hoverAmount > 0) {
            p.fillPath(path, withAlpha(Qt::white, 0.04 * m_hoverAmount));
        }
    }

    // The hover rule: entering takes the shared hover; leaving gives it up only when
    // it is still this row's, so a quick move to the next row keeps that one hovered.
    void enterEvent(QEnterEvent *event) override
    {
        m_sidebar->setHoveredItem(m_item);
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        if (m_sidebar->hoveredItem() == m_item)
            m_sidebar->setHoveredItem(std::nullopt);
        QAbstractButton::leaveEvent(event);
    }

    SidebarView *m_sidebar;
    NavigationItem m_item;

private:
    QVariantAnimation *m_fade = nullptr;
    // The state the row last showed.
    bool m_synced = false;
    bool m_syncedHovered = false;
    bool m_syncedSelected = false;
    qreal m_hoverAmount = 0;
};

// A fixed row: a symbol, a title key, and the dot or the badge.
class NavItem final : public SidebarRow
{
public:
    NavItem(SidebarView *sidebar, const QString &symbol, const QString &labelKey, const NavigationItem &item)
        : SidebarRow(sidebar, item)
        , m_symbol(symbol)
        , m_label(labelKey)
    {
        setObjectName(QStringLiteral("navItem_") + labelKey);
        setFixedHeight(8 + 18 + 8);
        AccessibleControl::setNameKey(this, labelKey);
    }

    QString labelKey() const { return m_label; }
    int badgeCount() const { return m_badgeCount; }
    void setBadgeCount(int count)
    {
        if (count == m_badgeCount)
            return;
        m_badgeCount = count;
        setProperty("badgeCount", count);
        retranslate();
        update();
    }
    // The badge, for screen readers.
    void retranslate()
    {
        setAccessibleDescription(m_badgeCount > 0 ? localizedArgs(QStringLiteral("a11y_overdue_count"), m_badgeCount)
                                                  : QString());
    }
    SidebarView::TrailingMark trailingMark() const
    {
        return SidebarView::trailingMark(isSelected(), m_badgeCount);
    }

    static QFont badgeFont() { return appFont(10, QFont::Bold); }
    // The badge's frame: at least 18 by 18, wider for wider digits.
    static QSizeF badgeFrame(int count)
    {
        const QFontMetricsF fm(badgeFont());
        return {std::max(18.0, fm.horizontalAdvance(QString::number(count))), std::max(18.0, fm.height())};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintBackground(p, Palette::brand(), 0.18);
        const bool selected = isSelected();
        const QRectF content = QRectF(rect()).adjusted(12, 8, -12, -8);
        const qreal cy = content.center().y();

        // Symbol, 14 in a 20-wide frame.
        const QColor symbolColor = selected ? Palette::brandLight()
                                            : mixed(Palette::textMuted(), Palette::textSecondary(), hoverAmount());
        IconMap::paint(p, QRectF(content.left() + 3, cy - 7, 14, 14), m_symbol, symbolColor);

        // Trailing mark, laid out first so the title knows its room.
        qreal right = content.right();
        switch (trailingMark()) {
        case SidebarView::TrailingMark::dot:
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::brandLight());
            p.drawEllipse(QRectF(right - 6, cy - 3, 6, 6));
            right -= 6 + 10;
            break;
        case SidebarView::TrailingMark::badge: {
            const QSizeF frame = badgeFrame(m_badgeCount);
            const QRectF box(right - frame.width(), cy - frame.height() / 2, frame.width(), frame.height());
            // The clip is the largest circle of the frame: a frame widened by long
            // digits keeps a circle as wide as the frame is high.
            const qreal d = std::min(box.width(), box.height());
            QPainterPath circle;
            circle.addEllipse(QRectF(box.center().x() - d / 2, box.center().y() - d / 2, d, d));
            p.save();
            p.setClipPath(circle);
            p.fillRect(box, Palette::error());
            p.setFont(badgeFont());
            p.setPen(Qt::white);
            p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, QString::number(m_badgeCount));
            p.restore();
            right -= frame.width() + 10;
            break;
        }
        case SidebarView::TrailingMark::none:
            break;
        }

        // Title.
        const qreal x = content.left() + 20 + 10;
        p.setFont(appFont(13, selected ? QFont::DemiBold : QFont::Medium));
        p.setPen(foreground());
        const QRectF textBox(x, content.top() - 4, std::max(0.0, right - x), content.height() + 8);
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(p.font()).elidedText(localized(m_label), Qt::ElideRight, textBox.width()));
    }

private:
    QString m_symbol;
    QString m_label;
    int m_badgeCount = 0;
};

// One project: its emoji, its name on one line, its top-level task count, in its own
// colour when selected; a context menu edits or deletes it.
class ProjectNavItem final : public SidebarRow
{
public:
    ProjectNavItem(SidebarView *sidebar, Project *project)
        : SidebarRow(sidebar, NavigationItem::project(project))
        , m_project(project)
    {
        setObjectName(QStringLiteral("projectNavItem"));
        setProperty("projectId", project->id());
        setFixedHeight(7 + 20 + 7);
        refresh();
    }

    // The project changed: its name for screen readers, and its drawing.
    void refresh()
    {
        if (m_project)
            AccessibleControl::setName(this, m_project->name());
        update();
    }

    Project *project() const { return m_project; }

    static QFont countFont() { return appFont(10, QFont::Bold); }

    // The context menu's two entries.
    QMenu *buildMenu()
    {
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("projectContextMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QAction *edit = menu->addAction(IconMap::icon(QStringLiteral("pencil"), Palette::textSecondary()),
                                        localized(QStringLiteral("edit_project")));
        edit->setObjectName(QStringLiteral("editProjectAction"));
        QAction *remove = menu->addAction(IconMap::icon(QStringLiteral("trash"), Palette::error()),
                                          localized(QStringLiteral("delete_project")));
        remove->setObjectName(QStringLiteral("deleteProjectAction"));
        QPointer<Project> project = m_project;
        SidebarView *sidebar = m_sidebar;
        QObject::connect(edit, &QAction::triggered, sidebar, [sidebar, project] {
            if (project)
                sidebar->editProject(project);
        });
        QObject::connect(remove, &QAction::triggered, sidebar, [sidebar, project] {
            if (project)
                sidebar->requestDeleteProject(project);
        });
        return menu;
    }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        if (!m_project)
            return;
        QMenu *menu = buildMenu();
        // The menu takes the pointer; what lies under it when it closes is hovered.
        SidebarView *sidebar = m_sidebar;
        QObject::connect(menu, &QMenu::aboutToHide, sidebar, &SidebarView::refreshHover, Qt::QueuedConnection);
        // From the keyboard, the menu opens on the row with its first entry active.
        if (event->reason() == QContextMenuEvent::Keyboard) {
            menu->popup(mapToGlobal(QPoint(width() / 2, height())));
            menu->setActiveAction(menu->actions().constFirst());
        } else {
            menu->popup(event->globalPos());
        }
        event->accept();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // The menu key and Shift+F10 open the context menu.
        if (event->key() == Qt::Key_Menu
            || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(width() / 2, height()),
                                   mapToGlobal(QPoint(width() / 2, height())));
            contextMenuEvent(&menu);
            return;
        }
        SidebarRow::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!m_project)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = colorFromHex(m_project->colorHex());
        paintBackground(p, color, 0.15);
        const bool selected = isSelected();
        const QRectF content = QRectF(rect()).adjusted(12, 7, -12, -7);
        const qreal cy = content.center().y();

        // Emoji, 16 in a 22-wide frame; a picture shared by the rows showing the same one.
        EmojiCell::paint(p, QRectF(content.left(), content.top() - 4, 22, content.height() + 8), m_project->emoji(),
                         appFont(16, QFont::Normal, FontDesign::standard), Palette::textPrimary());

        // The count of top-level tasks, in a capsule.
        qreal right = content.right();
        const int count = m_project->topLevelTasksCount();
        if (count > 0) {
            const QString digits = QString::number(count);
            const QFontMetricsF fm(countFont());
            const QSizeF size(fm.horizontalAdvance(digits) + 12, fm.height() + 4);
            const QRectF box(right - size.width(), cy - size.height() / 2, size.width(), size.height());
            p.fillPath(Shapes::capsule(box), withAlpha(Qt::white, 0.07));
            p.setFont(countFont());
            p.setPen(Palette::textMuted());
            p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, digits);
            right -= size.width() + 10;
        }

        // Name, on one line, cut at the end.
        const qreal x = content.left() + 22 + 10;
        p.setFont(appFont(13, selected ? QFont::DemiBold : QFont::Medium));
        p.setPen(foreground());
        const QRectF textBox(x, content.top() - 4, std::max(0.0, right - x), content.height() + 8);
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   ElidedText::line(m_project->name(), p.font(), textBox.width()));
    }

private:
    QPointer<Project> m_project;
};

namespace {

// The profile row: the avatar, "local account" over "manage profile", a chevron.
class ProfileRow final : public QAbstractButton
{
public:
    explicit ProfileRow(SidebarView *sidebar)
        : m_sidebar(sidebar)
    {
        setObjectName(QStringLiteral("profileRow"));
        setAttribute(Qt::WA_TranslucentBackground);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setProperty("focusRingRadius", 12);
        AccessibleControl::setRole(this, QAccessible::ListItem);
        AccessibleControl::setNameKey(this, VR_KEY("local_account"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(10 + 28 + 10);
        connect(this, &QAbstractButton::clicked, this, [this] { m_sidebar->setSelection(NavigationItem::profile()); });
    }

    bool isSelected() const { return m_sidebar->selection() == NavigationItem::profile(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool selected = isSelected();
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath path = Shapes::continuousRoundedRect(box, 12);
        p.fillPath(path, selected ? withAlpha(Palette::brand(), 0.12) : withAlpha(Qt::white, 0.03));
        if (selected) {
            p.setPen(QPen(withAlpha(Palette::brand(), 0.3), 1));
            p.drawPath(path);
        }
        const QRectF content = QRectF(rect()).adjusted(12, 10, -12, -10);
        const qreal cy = content.center().y();

        const QRectF avatar(content.left(), cy - 14, 28, 28);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::brandGradient(avatar));
        p.drawEllipse(avatar);
        IconMap::paint(p, QRectF(avatar.center().x() - 6, avatar.center().y() - 6, 12, 12),
                       QStringLiteral("person.fill"), Qt::white);

        const qreal chevron = 10;
        IconMap::paint(p, QRectF(content.right() - chevron, cy - chevron / 2, chevron, chevron),
                       QStringLiteral("chevron.right"), withAlpha(Palette::textMuted(), 0.5));

        const qreal x = avatar.right() + 8;
        const qreal width = std::max(0.0, content.right() - chevron - 8 - x);
        const QFont title = appFont(12, QFont::DemiBold);
        const QFont subtitle = appFont(10, QFont::Medium);
        const QFontMetricsF ft(title), fs(subtitle);
        const qreal top = cy - (ft.height() + fs.height()) / 2;
        p.setFont(title);
        p.setPen(selected ? Palette::textPrimary() : Palette::textSecondary());
        p.drawText(QRectF(x, top, width, ft.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   ft.elidedText(localized(QStringLiteral("local_account")), Qt::ElideRight, width));
        p.setFont(subtitle);
        p.setPen(Palette::textMuted());
        p.drawText(QRectF(x, top + ft.height(), width, fs.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fs.elidedText(localized(QStringLiteral("manage_profile")), Qt::ElideRight, width));
    }

private:
    SidebarView *m_sidebar;
};

} // namespace

// --- pure rules ------------------------------------------------------------------

SidebarView::TrailingMark SidebarView::trailingMark(bool selected, int badgeCount)
{
    if (selected && badgeCount == 0)
        return TrailingMark::dot;
    if (badgeCount >= 1)
        return TrailingMark::badge;
    return TrailingMark::none;
}

bool SidebarView::projectNameLess(const Project &a, const Project &b)
{
    const int folded = QString::compare(a.name(), b.name(), Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return a.name() < b.name();
}

// --- the sidebar -----------------------------------------------------------------

SidebarView::SidebarView(ModelContext &context, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("sidebar"));
    setMinimumWidth(kMinimumWidth);
    setMaximumWidth(kMaximumWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Palette::bgSurface());
    setPalette(p);

    m_projects = std::make_unique<LiveQuery<Project>>(
        &m_context, LiveQuery<Project>::Predicate(), &SidebarView::projectNameLess,
        ModelKinds(ModelKind::taskItem)); // a task added or removed changes a row's count
    m_openTasks = std::make_unique<LiveQuery<TaskItem>>(
        &m_context, [](const TaskItem &task) { return task.statusValue() != QLatin1String("Done"); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(divider(8, 0, 8, 0));
    column->addWidget(buildList(), 1);
    auto *feedback = new NavItem(this, QStringLiteral("paperplane.fill"), VR_KEY("feedback_title"),
                                 NavigationItem::feedback());
    m_navItems.append(feedback);
    m_feedbackItem = feedback;
    column->addWidget(inset(feedback, 8, 0, 8, 8));
    column->addWidget(divider(8, 0, 8, 0));
    m_profileRow = new ProfileRow(this);
    column->addWidget(inset(m_profileRow, 12, 12, 12, 12));

    connect(m_projects.get(), &LiveQueryBase::resultsChanged, this, &SidebarView::refreshProjects);
    connect(m_openTasks.get(), &LiveQueryBase::resultsChanged, this, &SidebarView::refreshOverdueCount);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &SidebarView::retranslate);

    m_midnightTimer = m_clock.createTimer();
    m_midnightTimer->setSingleShot(true);
    connect(m_midnightTimer.get(), &Timer::timeout, this, [this] {
        refreshOverdueCount();
        armMidnightTimer();
    });

    retranslate();
    refreshProjects();
    refreshOverdueCount();
    armMidnightTimer();
}

SidebarView::~SidebarView() = default;

SidebarView *SidebarView::boundTo(NavigationSelectionModel &selection, ModelContext &context, Clock &clock,
                                  QWidget *parent)
{
    auto *sidebar = new SidebarView(context, clock, parent);
    sidebar->setSelection(selection.selection());
    connect(sidebar, &SidebarView::selectionChanged, &selection,
            [sidebar, &selection] { selection.setSelection(sidebar->selection()); });
    connect(&selection, &NavigationSelectionModel::selectionChanged, sidebar,
            [sidebar, &selection] { sidebar->setSelection(selection.selection()); });
    return sidebar;
}

QSize SidebarView::sizeHint() const
{
    return {kIdealWidth, QWidget::sizeHint().height()};
}

QWidget *SidebarView::buildHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("sidebarHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 52, 16, 16);
    row->setSpacing(10);
    row->addWidget(new VoskenLogo(28), 0, Qt::AlignVCenter);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(1);
    m_brandTitle = new QLabel;
    m_brandTitle->setFont(appFont(15, QFont::Bold));
    setTextColor(m_brandTitle, Palette::textPrimary());
    m_brandSubtitle = new QLabel;
    m_brandSubtitle->setFont(appFont(11, QFont::Medium));
    setTextColor(m_brandSubtitle, Palette::textMuted());
    lines->addWidget(m_brandTitle);
    lines->addWidget(m_brandSubtitle);
    row->addLayout(lines);
    row->addStretch(1);
    return header;
}

QWidget *SidebarView::buildList()
{
    // The list shows the column's own colour through; its rows paint over it.
    auto *scroll = new QuietScrollArea;
    scroll->setObjectName(QStringLiteral("sidebarList"));
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    m_listLayout = new QVBoxLayout(content);
    m_listLayout->setContentsMargins(0, 4, 0, 4);
    m_listLayout->setSpacing(2);

    auto addRow = [this](const char *symbol, const QString &key, const NavigationItem &item) {
        auto *row = new NavItem(this, QString::fromLatin1(symbol), key, item);
        m_navItems.append(row);
        m_listLayout->addWidget(inset(row, 8, 0, 8, 0));
        return row;
    };
    m_listLayout->addWidget(new VoskenSectionHeader(VR_KEY("rarar_section")));
    addRow("brain.head.profile", VR_KEY("deep_work"), NavigationItem::deepWork());
    m_listLayout->addWidget(new VoskenSectionHeader(VR_KEY("views")));
    m_agendaItem = addRow("calendar.day.timeline.left", VR_KEY("daily_agenda"), NavigationItem::agenda());
    addRow("folder.fill", VR_KEY("all_projects"), NavigationItem::allProjects());
    addRow("chart.bar.fill", VR_KEY("statistics"), NavigationItem::statistics());
    addRow("shield.fill", VR_KEY("block_list"), NavigationItem::settings());
    m_listLayout->addWidget(divider(8, 8, 8, 8));

    auto *projectsHeader = new QWidget;
    auto *headerRow = new QHBoxLayout(projectsHeader);
    headerRow->setContentsMargins(0, 0, 12, 0);
    headerRow->setSpacing(0);
    headerRow->addWidget(new VoskenSectionHeader(VR_KEY("projects")), 1);
    auto *create = new SymbolButton(QStringLiteral("plus"), 11, Palette::textMuted(), QSize(20, 20));
    m_createButton = create;
    create->setObjectName(QStringLiteral("createProjectButton"));
    create->setCircleFill(withAlpha(Qt::white, 0.06));
    AccessibleControl::setNameKey(create, VR_KEY("create_project_title"));
    connect(create, &QAbstractButton::clicked, this, &SidebarView::showCreateProject);
    headerRow->addWidget(create, 0, Qt::AlignVCenter);
    m_listLayout->addWidget(projectsHeader);
    m_projectRowsStart = m_listLayout->count();
    m_listLayout->addStretch(1);

    scroll->setWidget(content);
    return scroll;
}

void SidebarView::retranslate()
{
    m_brandTitle->setText(localized(QStringLiteral("vosken")));
    m_brandSubtitle->setText(localized(QStringLiteral("planner")));
    if (m_profileRow)
        m_profileRow->setAccessibleDescription(localized(QStringLiteral("manage_profile")));
    if (m_agendaItem)
        m_agendaItem->retranslate();
    update();
    for (QWidget *w : findChildren<QWidget *>())
        w->update();
}

// --- selection and hover -------------------------------------------------------------

void SidebarView::setSelection(const NavigationSelection &selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    updateRows();
    Q_EMIT selectionChanged(m_selection);
}

void SidebarView::setHoveredItem(const NavigationSelection &item)
{
    if (item == m_hoveredItem)
        return;
    m_hoveredItem = item;
    updateRows();
    Q_EMIT hoveredItemChanged(m_hoveredItem);
}

void SidebarView::coverRows()
{
    // A sheet over the window takes the pointer: no row stays lit under it.
    setHoveredItem(std::nullopt);
}

void SidebarView::refreshHover()
{
    // The row under the pointer now, if any: the pointer may have left the row it
    // was on while a sheet or a menu covered it, and no leave was delivered then.
    NavigationSelection hovered;
    const QPoint pointer = QCursor::pos();
    auto under = [&pointer](const SidebarRow *row) {
        return row->isVisible() && row->rect().contains(row->mapFromGlobal(pointer));
    };
    for (NavItem *row : std::as_const(m_navItems))
        if (under(row))
            hovered = row->item();
    for (ProjectNavItem *row : std::as_const(m_projectRowOrder))
        if (under(row))
            hovered = row->item();
    setHoveredItem(hovered);
}

void SidebarView::updateRows()
{
    for (NavItem *row : std::as_const(m_navItems))
        row->sync();
    for (ProjectNavItem *row : std::as_const(m_projectRowOrder))
        row->sync();
    if (m_profileRow) {
        AccessibleControl::setChosen(m_profileRow, m_selection == NavigationItem::profile());
        m_profileRow->update();
    }
}

// --- projects ------------------------------------------------------------------------

QList<Project *> SidebarView::projects() const
{
    QList<Project *> out;
    for (ProjectNavItem *row : m_projectRowOrder)
        out.append(row->project());
    return out;
}

void SidebarView::refreshProjects()
{
    // Rows are kept per project and only put in the query's order again, so a row
    // under the pointer stays what it is while the list changes around it.
    QHash<QUuid, ProjectNavItem *> previous = m_projectRows;
    for (ProjectNavItem *row : std::as_const(m_projectRowOrder))
        m_listLayout->removeWidget(row->parentWidget());
    m_projectRows.clear();
    m_projectRowOrder.clear();
    int at = m_projectRowsStart;
    for (Project *project : m_projects->results()) {
        ProjectNavItem *row = previous.take(project->id());
        if (!row || row->project() != project) {
            if (row)
                previous.insert(project->id(), row); // another record with that id: drop the old row
            row = new ProjectNavItem(this, project);
            inset(row, 8, 0, 8, 0);
        }
        m_listLayout->insertWidget(at++, row->parentWidget());
        row->parentWidget()->show();
        m_projectRows.insert(project->id(), row);
        m_projectRowOrder.append(row);
        row->sync();
        row->refresh();
    }
    // Tab goes down the column as it is drawn: the create button, the projects in
    // their order, then the rows below the list.
    QWidget *before = m_createButton;
    for (ProjectNavItem *row : std::as_const(m_projectRowOrder)) {
        setTabOrder(before, row);
        before = row;
    }
    if (m_feedbackItem && m_profileRow) {
        setTabOrder(before, m_feedbackItem);
        setTabOrder(m_feedbackItem, m_profileRow);
    }
    for (ProjectNavItem *gone : std::as_const(previous)) {
        if (m_hoveredItem == gone->item())
            m_hoveredItem.reset();
        gone->parentWidget()->hide();
        gone->parentWidget()->deleteLater();
    }
}

void SidebarView::showCreateProject()
{
    if (m_createSheet)
        return;
    QPointer<SidebarView> self(this);
    m_createSheet = new ProjectSheet(
        m_context, nullptr,
        [self](Project *project) {
            // Creating a project from here selects it.
            if (self)
                self->setSelection(NavigationItem::project(project));
        },
        {}, window());
    connect(m_createSheet, &ProjectSheet::isPresentedChanged, this, [this](bool presented) {
        if (presented || !m_createSheet)
            return;
        m_createSheet->deleteLater();
        m_createSheet.clear();
        refreshHover();
    });
    coverRows();
    m_createSheet->open();
}

void SidebarView::editProject(Project *project)
{
    if (!project || !project->isInserted() || m_editSheet)
        return;
    // The selection does not change, and the sheet reports nothing back.
    m_editSheet = new ProjectSheet(m_context, project, {}, {}, window());
    connect(m_editSheet, &ProjectSheet::isPresentedChanged, this, [this](bool presented) {
        if (presented || !m_editSheet)
            return;
        m_editSheet->deleteLater();
        m_editSheet.clear();
        refreshHover();
    });
    coverRows();
    m_editSheet->open();
}

void SidebarView::requestDeleteProject(Project *project)
{
    if (!project || !project->isInserted())
        return;
    m_projectToDelete = project;
    if (m_deleteConfirmation)
        return;
    auto *box = new ConfirmationDialog({VR_KEY("confirm_delete_project_title"),
                                        VR_KEY("confirm_delete_project_message")},
                                       window());
    m_deleteConfirmation = box;
    box->setObjectName(QStringLiteral("deleteProjectConfirmation"));
    connect(box, &ConfirmationDialog::confirmed, this, &SidebarView::deleteConfirmed);
    // However the dialog closes, it is gone afterwards.
    connect(box, &QDialog::finished, this, [this, box] {
        box->deleteLater();
        if (m_deleteConfirmation == box)
            m_deleteConfirmation.clear();
        refreshHover();
    });
    coverRows();
    box->open();
}

void SidebarView::deleteConfirmed()
{
    Project *project = m_projectToDelete.data();
    if (!project || !project->isInserted())
        return;
    const QUuid id = project->id();
    // Its phases and tasks go with it by the delete rules.
    m_context.deleteRecord(project);
    m_context.save(); // a failure keeps the deletion pending for a later save
    if (m_selection && m_selection->isProject() && m_selection->projectId() == id)
        setSelection(NavigationItem::allProjects());
}

// --- the agenda badge --------------------------------------------------------------

void SidebarView::refreshOverdueCount()
{
    const int count = TaskItem::lateCount(m_openTasks->results(), m_clock);
    if (m_agendaItem)
        m_agendaItem->setBadgeCount(count);
    if (count == m_overdueCount)
        return;
    m_overdueCount = count;
    Q_EMIT overdueCountChanged(count);
}

void SidebarView::armMidnightTimer()
{
    const QDateTime now = m_clock.now();
    const QDateTime midnight = now.date().addDays(1).startOfDay();
    const qint64 ms = std::max<qint64>(1, now.msecsTo(midnight));
    m_midnightTimer->start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
}

void SidebarView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The count is taken whenever the sidebar comes on screen.
    refreshOverdueCount();
}

} // namespace vr
