#include "ui/board/AllProjectsView.h"

#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/NavigationSelectionModel.h"
#include "core/Palette.h"
#include "ui/board/ProjectCard.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ButtonStyles.h"
#include "ui/kit/ConfirmationDialog.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/LazyList.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/SheetPresentation.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolButton.h"
#include "ui/sheets/ProjectSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace vr {

namespace {

// A symbol painted with the brand gradient, on a fill: the header's tile and the
// empty state's circle.
class BrandSymbol final : public QWidget
{
public:
    BrandSymbol(const QString &symbol, qreal symbolSize, qreal side, qreal radius, qreal fillAlpha,
                QWidget *parent = nullptr)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_symbolSize(symbolSize)
        , m_radius(radius)
        , m_fillAlpha(fillAlpha)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(int(side), int(side));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        const QPainterPath shape = m_radius < 0 ? Shapes::capsule(box) : Shapes::continuousRoundedRect(box, m_radius);
        p.fillPath(shape, withAlpha(Palette::brand(), m_fillAlpha));
        const QRectF icon(box.center().x() - m_symbolSize / 2, box.center().y() - m_symbolSize / 2, m_symbolSize,
                          m_symbolSize);
        IconMap::paintFilled(p, icon, m_symbol, Palette::brandGradient(icon));
    }

private:
    QString m_symbol;
    qreal m_symbolSize;
    qreal m_radius;
    qreal m_fillAlpha;
};

} // namespace

// --- the rules -------------------------------------------------------------------

AllProjectsView::GridColumns AllProjectsView::gridColumns(qreal width)
{
    const int count = std::max(1, int(std::floor((width + kColumnSpacing) / (kColumnMinimum + kColumnSpacing))));
    const qreal share = (width - (count - 1) * kColumnSpacing) / count;
    return {count, std::clamp(share, qreal(0), kColumnMaximum)};
}

QString AllProjectsView::countKey(qsizetype projects)
{
    return projects == 1 ? QStringLiteral("projects_count_singular %d") : QStringLiteral("projects_count_plural %d");
}

QString AllProjectsView::countText(qsizetype projects)
{
    return localizedArgs(countKey(projects), qlonglong(projects));
}

// --- the screen ------------------------------------------------------------------

AllProjectsView::AllProjectsView(ModelContext &context, NavigationSelectionModel &selection,
                                 LiveQuery<Project> *projects, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_selection(selection)
    , m_projects(projects)
{
    setObjectName(QStringLiteral("allProjectsScreen"));
    m_projects->setParent(this);
    buildUi();
    connect(m_projects, &LiveQueryBase::resultsChanged, this, &AllProjectsView::sync);
    // A task added or removed elsewhere changes a card's count.
    connect(&m_context, &ModelContext::objectsChanged, this, [this](ModelKinds kinds) {
        if (kinds & ModelKind::taskItem) {
            for (ProjectCard *card : cards())
                card->refresh();
        }
    });
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &AllProjectsView::retranslate);
    retranslate();
    sync();
}

AllProjectsView::~AllProjectsView() = default;

bool AllProjectsView::isShowingEmptyState() const
{
    return m_content->currentIndex() == 0;
}

QString AllProjectsView::countLine() const
{
    return m_count->text();
}

QList<ProjectCard *> AllProjectsView::cards() const
{
    QList<ProjectCard *> out;
    for (QWidget *widget : m_grid->widgets())
        out.append(static_cast<ProjectCard *>(widget));
    return out;
}

void AllProjectsView::setHoveredProjectID(const std::optional<QUuid> &id)
{
    if (id == m_hoveredProjectID)
        return;
    m_hoveredProjectID = id;
    for (ProjectCard *card : cards())
        card->setPointerHovered(card->project() && id && card->project()->id() == *id);
}

void AllProjectsView::openProject(Project *project)
{
    if (project && project->isInserted())
        m_selection.select(NavigationItem::project(project));
}

void AllProjectsView::createProject()
{
    if (m_createSheet)
        return;
    // The selection outlives this screen (which the new selection replaces).
    NavigationSelectionModel *selection = &m_selection;
    QPointer<AllProjectsView> self(this);
    m_createSheet = presentSheet(new ProjectSheet(
        m_context, nullptr,
        [selection, self](Project *project) {
            // Creating a project here opens its board.
            if (self && project && project->isInserted())
                selection->select(NavigationItem::project(project));
        },
        {}, window()));
}

void AllProjectsView::editProject(Project *project)
{
    if (!project || !project->isInserted() || m_editSheet)
        return;
    m_editSheet = presentSheet(new ProjectSheet(m_context, project, {}, {}, window()));
}

void AllProjectsView::requestDelete(Project *project)
{
    if (!project || !project->isInserted())
        return;
    QPointer<AllProjectsView> self(this);
    QPointer<Project> target(project);
    ConfirmationDialog::ask(this, {VR_KEY("confirm_delete_project_title"), VR_KEY("confirm_delete_project_message")},
                            QStringLiteral("deleteProjectConfirmation"), [self, target] {
                                if (self && target)
                                    self->deleteProject(target);
                            });
}

void AllProjectsView::deleteProject(Project *project)
{
    if (!project || !project->isInserted())
        return;
    m_context.deleteRecord(project);
    m_context.save();
}

// --- widgets ---------------------------------------------------------------------

void AllProjectsView::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildHeader());
    auto *divider = new QWidget;
    auto *inset = new QHBoxLayout(divider);
    inset->setContentsMargins(20, 0, 20, 0);
    inset->addWidget(new HorizontalRule(Palette::borderSubtle()));
    root->addWidget(divider);

    m_content = new QStackedWidget;
    m_content->setObjectName(QStringLiteral("projectsContent"));
    m_content->addWidget(buildEmptyState());
    auto *scroll = new QuietScrollArea(Qt::Vertical);
    scroll->setObjectName(QStringLiteral("projectsScroll"));
    // Cards only for the rows that can be seen and a screenful on either side: the
    // others are laid out from their heights alone.
    LazyList::Source source;
    source.height = [this](qsizetype index, int width) {
        const Project *project = m_shownProjects.value(index);
        return project ? ProjectCard::heightFor(*project, width) : 0;
    };
    source.shape = [this](qsizetype index) -> size_t {
        const Project *project = m_shownProjects.value(index);
        return project ? qHash(project->projectDescription()) : 0;
    };
    source.make = [this](qsizetype index) -> QWidget * {
        Project *project = m_shownProjects.value(index);
        return project ? makeCard(project) : nullptr;
    };
    source.refresh = [](QWidget *widget) { static_cast<ProjectCard *>(widget)->refresh(); };
    source.lastInFocusChain = [](QWidget *widget) -> QWidget * {
        return static_cast<ProjectCard *>(widget)->menuButton();
    };
    m_grid = new LazyList(scroll, std::move(source));
    m_grid->setObjectName(QStringLiteral("projectGrid"));
    m_grid->setMargins(QMargins(kGridSideMargin, kGridTopMargin, kGridSideMargin, kGridTopMargin));
    m_grid->setSpacing(kGridRowSpacing);
    // Adaptive columns, 16 apart, the grid centred; a card stands in the middle of
    // its row.
    m_grid->setColumnRule([](int width) {
        const qreal available = std::max(0, width - 2 * kGridSideMargin);
        const GridColumns columns = gridColumns(available);
        const qreal gridWidth = columns.count * columns.width + (columns.count - 1) * kColumnSpacing;
        const qreal left = kGridSideMargin + (available - gridWidth) / 2;
        LazyList::Columns out;
        out.width = int(std::floor(columns.width));
        for (int i = 0; i < columns.count; ++i)
            out.lefts.append(int(std::round(left + i * (columns.width + kColumnSpacing))));
        return out;
    });
    m_content->addWidget(scroll);
    root->addWidget(m_content, 1);
}

QWidget *AllProjectsView::buildHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("projectsHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(28, 28, 28, 24);
    row->setSpacing(16);

    auto *icon = new BrandSymbol(QStringLiteral("folder.fill"), 20, 44, 12, 0.15);
    icon->setObjectName(QStringLiteral("projectsIcon"));

    auto *titles = new QWidget;
    auto *column = new QVBoxLayout(titles);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("projectsTitle"));
    m_title->setFont(appFont(24, QFont::Bold));
    setTextColor(m_title, Palette::textPrimary());
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("projectsCount"));
    m_count->setFont(appFont(13, QFont::Medium));
    setTextColor(m_count, Palette::textMuted());
    column->addWidget(m_title);
    column->addWidget(m_count);

    m_newButton = new PrimaryButton;
    m_newButton->setObjectName(QStringLiteral("newProjectButton"));
    m_newButton->setSymbol(QStringLiteral("plus"));
    connect(m_newButton, &QAbstractButton::clicked, this, &AllProjectsView::createProject);

    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(titles, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_newButton, 0, Qt::AlignVCenter);
    return header;
}

QWidget *AllProjectsView::buildEmptyState()
{
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("projectsEmptyState"));
    auto *column = new QVBoxLayout(empty);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(24);
    column->addStretch(1);

    auto *circle = new BrandSymbol(QStringLiteral("folder.badge.plus"), 40, 100, -1, 0.08);
    circle->setObjectName(QStringLiteral("emptyStateSymbol"));
    GlowEffect::apply(circle, Palette::brand(), 20, true);
    column->addWidget(circle, 0, Qt::AlignHCenter);

    auto *texts = new QWidget;
    auto *textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(8);
    m_emptyTitle = new QLabel;
    m_emptyTitle->setObjectName(QStringLiteral("emptyStateTitle"));
    m_emptyTitle->setFont(appFont(20, QFont::Bold));
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    setTextColor(m_emptyTitle, Palette::textPrimary());
    m_emptyDescription = new QLabel;
    m_emptyDescription->setObjectName(QStringLiteral("emptyStateDescription"));
    m_emptyDescription->setFont(appFont(14));
    m_emptyDescription->setAlignment(Qt::AlignCenter);
    m_emptyDescription->setWordWrap(true);
    setTextColor(m_emptyDescription, Palette::textMuted());
    textColumn->addWidget(m_emptyTitle);
    textColumn->addWidget(m_emptyDescription);
    column->addWidget(texts, 0, Qt::AlignHCenter);

    m_emptyButton = new PrimaryButton;
    m_emptyButton->setObjectName(QStringLiteral("createProjectButton"));
    m_emptyButton->setSymbol(QStringLiteral("plus"));
    connect(m_emptyButton, &QAbstractButton::clicked, this, &AllProjectsView::createProject);
    column->addWidget(m_emptyButton, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return empty;
}

// --- following the store ---------------------------------------------------------

void AllProjectsView::sync()
{
    const QList<Project *> projects = m_projects->results();
    m_count->setText(countText(projects.size()));
    m_content->setCurrentIndex(projects.isEmpty() ? 0 : 1);

    m_shownProjects.clear();
    m_shownProjects.reserve(projects.size());
    QList<LazyList::Key> keys;
    keys.reserve(projects.size());
    for (Project *project : projects) {
        m_shownProjects.append(project);
        keys.append(project);
    }
    m_grid->setItems(keys);
    if (m_hoveredProjectID) {
        bool listed = false;
        for (const Project *project : projects)
            listed = listed || project->id() == *m_hoveredProjectID;
        if (!listed)
            m_hoveredProjectID.reset();
    }
}

ProjectCard *AllProjectsView::makeCard(Project *project)
{
    auto *card = new ProjectCard(project);
    QPointer<Project> guarded(project);
    card->onTap = [this, guarded] { openProject(guarded); };
    card->onEdit = [this, guarded] { editProject(guarded); };
    card->onDelete = [this, guarded] { requestDelete(guarded); };
    connect(card, &ProjectCard::pointerHoverChanged, this, [this, card](bool hovered) {
        const QUuid id = card->project() ? card->project()->id() : QUuid();
        if (hovered)
            setHoveredProjectID(id);
        else if (m_hoveredProjectID == id)
            setHoveredProjectID(std::nullopt);
    });
    card->setPointerHovered(m_hoveredProjectID && project->id() == *m_hoveredProjectID);
    return card;
}

void AllProjectsView::retranslate()
{
    m_title->setText(localized(QStringLiteral("all_projects_title")));
    m_count->setText(countText(m_projects->count()));
    m_newButton->setText(localized(QStringLiteral("new_project_button")));
    m_emptyTitle->setText(localized(QStringLiteral("no_projects_title")));
    m_emptyDescription->setText(localized(QStringLiteral("no_projects_description")));
    m_emptyButton->setText(localized(QStringLiteral("create_project_button")));
    // "no_description" may wrap otherwise in the new language.
    if (m_grid)
        m_grid->remeasure();
}

} // namespace vr
