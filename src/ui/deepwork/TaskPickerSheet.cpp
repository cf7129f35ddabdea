#include "ui/deepwork/TaskPickerSheet.h"

#include "core/Clock.h"
#include "core/LiveQuery.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/TaskItem.h"
#include "services/PomodoroTimerService.h"
#include "ui/deepwork/CapsuleButton.h"
#include "ui/deepwork/DeepWorkButton.h"
#include "ui/deepwork/PickerRows.h"
#include "ui/deepwork/QueueList.h"
#include "ui/deepwork/TaskPickerPages.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/SheetKeyWindowFix.h"
#include "ui/kit/SheetRoom.h"
#include "ui/kit/SymbolButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

// A symbol and a text in one colour, without background.
class TextButton final : public DeepWorkButton
{
public:
    TextButton(const QString &symbol, const QString &key, const QFont &font, const QColor &color, int verticalPadding,
               QWidget *parent)
        : DeepWorkButton(parent)
        , m_symbol(symbol)
        , m_key(key)
        , m_font(font)
        , m_color(color)
        , m_padding(verticalPadding)
    {
        connect(&Localizer::instance(), &Localizer::languageChanged, this, [this] { retranslate(); });
        retranslate();
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(m_font);
        const qreal symbol = m_symbol.isEmpty() ? 0 : fm.height() * 0.9 + 6;
        return {int(std::ceil(symbol + fm.horizontalAdvance(text()) + 8)), int(std::ceil(fm.height() + 2 * m_padding))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFontMetricsF fm(m_font);
        const qreal s = m_symbol.isEmpty() ? 0 : fm.height() * 0.9;
        const qreal w = (s > 0 ? s + 6 : 0) + fm.horizontalAdvance(text());
        qreal x = (width() - w) / 2;
        const QColor c = isHovered() ? m_color.lighter(120) : m_color;
        if (s > 0) {
            IconMap::paint(p, QRectF(x, (height() - s) / 2, s, s), m_symbol, c);
            x += s + 6;
        }
        p.setFont(m_font);
        p.setPen(c);
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        paintFocusRing(p);
    }

private:
    void retranslate()
    {
        setText(localized(m_key));
        updateGeometry();
        update();
    }
    QString m_symbol;
    QString m_key;
    QFont m_font;
    QColor m_color;
    int m_padding;
};

QWidget *divider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, Palette::borderSubtle());
    line->setPalette(pal);
    return line;
}

QLabel *label(const QFont &font, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("color: %1").arg(color.name(QColor::HexArgb)));
    return l;
}

SymbolButton *closeButton(qreal size, QWidget *parent)
{
    auto *b = new SymbolButton(QStringLiteral("xmark.circle.fill"), size, Palette::textMuted(),
                               QSize(int(size) + 8, int(size) + 8), parent);
    b->setObjectName(QStringLiteral("closeButton"));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// The two sheets' sizes, where the screen holds them.
constexpr QSize kPickerSize(460, 580);
constexpr QSize kQueueSize(400, 500);

void darkSheet(QDialog *sheet, const QSize &size)
{
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setModal(true);
    sheet->setFixedSize(size);
    sheet->setAutoFillBackground(true);
    QPalette pal = sheet->palette();
    pal.setColor(QPalette::Window, Palette::bgSurface());
    pal.setColor(QPalette::WindowText, Palette::textPrimary());
    sheet->setPalette(pal);
}

CapsuleButton::Look confirmLook(bool empty, const QString &text)
{
    CapsuleButton::Look look;
    look.text = text;
    look.font = appFont(13, QFont::Bold, FontDesign::standard);
    look.foreground = Qt::white;
    look.horizontalPadding = 24;
    look.verticalPadding = 10;
    look.fill = CapsuleButton::Fill::solid;
    look.fillColor = empty ? withAlpha(Qt::white, 0.1) : Palette::brand();
    return look;
}

} // namespace

TaskPickerSheet::TaskPickerSheet(PomodoroTimerService &timer, ModelContext &context, QWidget *parent)
    : QDialog(parent)
    , m_timer(timer)
    , m_context(&context)
{
    setObjectName(QStringLiteral("taskPickerSheet"));
    darkSheet(this, kPickerSize);
    m_allTasks = std::make_unique<LiveQuery<TaskItem>>(
        &context, LiveQuery<TaskItem>::Predicate(), [](const TaskItem &a, const TaskItem &b) { return a.title() < b.title(); });

    m_pages = new QStackedLayout(this);
    m_root = new QWidget(this);
    auto *column = new QVBoxLayout(m_root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header.
    auto *header = new QWidget(m_root);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 16, 20, 16);
    m_title = label(appFont(16, QFont::Bold, FontDesign::rounded), Palette::textPrimary(), header);
    headerRow->addWidget(m_title);
    headerRow->addStretch(1);
    m_close = closeButton(18, header);
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::accept);
    headerRow->addWidget(m_close);
    column->addWidget(header);
    column->addWidget(divider(m_root));

    // The empty state.
    m_emptyState = new QWidget(m_root);
    m_emptyState->setObjectName(QStringLiteral("queueEmptyState"));
    auto *empty = new QVBoxLayout(m_emptyState);
    empty->setSpacing(20);
    empty->addStretch(1);
    auto *clipboard = new QLabel(m_emptyState);
    clipboard->setPixmap(IconMap::pixmap(QStringLiteral("list.bullet.clipboard"), QSize(48, 48),
                                         withAlpha(Palette::textMuted(), 0.5), devicePixelRatioF()));
    empty->addWidget(clipboard, 0, Qt::AlignHCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    m_emptyTitle = label(appFont(16, QFont::Bold, FontDesign::rounded), Palette::textPrimary(), m_emptyState);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    texts->addWidget(m_emptyTitle);
    m_emptySubtitle = label(appFont(13, QFont::Normal, FontDesign::standard), Palette::textMuted(), m_emptyState);
    m_emptySubtitle->setAlignment(Qt::AlignCenter);
    m_emptySubtitle->setWordWrap(true);
    m_emptySubtitle->setContentsMargins(40, 0, 40, 0);
    texts->addWidget(m_emptySubtitle);
    empty->addLayout(texts);
    CapsuleButton::Look addLook;
    addLook.symbol = QStringLiteral("plus.circle.fill");
    addLook.textKey = VR_KEY("add_tasks");
    addLook.font = appFont(14, QFont::Bold, FontDesign::standard);
    addLook.foreground = Qt::white;
    addLook.horizontalPadding = 24;
    addLook.fill = CapsuleButton::Fill::brandGradient;
    m_addTasks = new CapsuleButton(addLook, m_emptyState);
    m_addTasks->setObjectName(QStringLiteral("addTasksButton"));
    empty->addWidget(m_addTasks, 0, Qt::AlignHCenter);
    m_import = new TextButton(QStringLiteral("calendar.badge.plus"), VR_KEY("import_daily_agenda"),
                              appFont(13, QFont::Medium, FontDesign::standard), Palette::brandLight(), 4, m_emptyState);
    m_import->setObjectName(QStringLiteral("importDailyAgendaButton"));
    empty->addWidget(m_import, 0, Qt::AlignHCenter);
    empty->addStretch(1);
    column->addWidget(m_emptyState, 1);

    // The queue list, then "add_more_tasks".
    m_listBlock = new QWidget(m_root);
    auto *listColumn = new QVBoxLayout(m_listBlock);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_queueList = new QueueList(m_timer, QueueRow::Style::picker);
    auto *area = pickerScrollArea(m_queueList, m_listBlock);
    listColumn->addWidget(area, 1);
    listColumn->addWidget(divider(m_listBlock));
    m_addMore = new TextButton(QStringLiteral("plus"), VR_KEY("add_more_tasks"),
                               appFont(13, QFont::DemiBold, FontDesign::standard), Palette::brandLight(), 12,
                               m_listBlock);
    m_addMore->setObjectName(QStringLiteral("addMoreTasksButton"));
    listColumn->addWidget(m_addMore);
    column->addWidget(m_listBlock, 1);
    column->addWidget(divider(m_root));

    // The bottom bar.
    auto *bottom = new QWidget(m_root);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(16, 16, 16, 16);
    bottomRow->setSpacing(16);
    m_clearAll = new TextButton(QString(), VR_KEY("clear_all"), appFont(13, QFont::Medium, FontDesign::standard),
                                Palette::textMuted(), 4, bottom);
    m_clearAll->setObjectName(QStringLiteral("clearAllButton"));
    bottomRow->addWidget(m_clearAll);
    bottomRow->addStretch(1);
    m_confirm = new CapsuleButton(confirmLook(true, QStringLiteral(" ")), bottom);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    bottomRow->addWidget(m_confirm);
    column->addWidget(bottom);
    m_pages->addWidget(m_root);

    connect(m_addTasks, &QAbstractButton::clicked, this, [this] { push(QStringLiteral("browser")); });
    connect(m_addMore, &QAbstractButton::clicked, this, [this] { push(QStringLiteral("browser")); });
    connect(m_import, &QAbstractButton::clicked, this, &TaskPickerSheet::syncFromAgenda);
    // Emptying the queue leaves every plan as it is.
    connect(m_clearAll, &QAbstractButton::clicked, this, [this] { m_timer.setTaskQueue({}); });
    connect(m_confirm, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(&m_timer, &PomodoroTimerService::taskQueueChanged, this, &TaskPickerSheet::refreshQueue);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &TaskPickerSheet::retranslate);
    retranslate();
    SheetRoom::fit(this, kPickerSize);
    SheetKeyWindowFix::install(this);
}

TaskPickerSheet::~TaskPickerSheet() = default;

void TaskPickerSheet::done(int result)
{
    const bool wasVisible = isVisible();
    QDialog::done(result);
    if (wasVisible)
        m_focusReturn.giveBack();
}

void TaskPickerSheet::retranslate()
{
    m_title->setText(localized(QStringLiteral("my_queue")));
    setWindowTitle(m_title->text());
    m_close->setText(localized(QStringLiteral("close")));
    m_close->setAccessibleName(m_close->text());
    m_emptyTitle->setText(localized(QStringLiteral("queue_empty_title")));
    m_emptySubtitle->setText(localized(QStringLiteral("queue_empty_subtitle")));
    refreshQueue();
}

QString TaskPickerSheet::confirmText() const
{
    const qsizetype count = m_timer.taskQueue().size();
    if (count == 0)
        return localized(QStringLiteral("close"));
    return localizedArgs(QStringLiteral("confirm_count"), qlonglong(count));
}

void TaskPickerSheet::refreshQueue()
{
    const bool empty = m_timer.taskQueue().isEmpty();
    m_emptyState->setVisible(empty);
    m_listBlock->setVisible(!empty);
    m_clearAll->setVisible(!empty);
    static_cast<CapsuleButton *>(m_confirm)->setLook(confirmLook(empty, confirmText()));
}

void TaskPickerSheet::syncFromAgenda()
{
    if (!m_allTasks)
        return;
    TaskPicking::importDailyAgenda(m_allTasks->results(), m_timer, m_context->clock().now().date());
}

void TaskPickerSheet::push(const TaskPicking::Route &route)
{
    m_path.append(route);
    showPage();
}

void TaskPickerSheet::pop()
{
    if (!m_path.isEmpty())
        m_path.removeLast();
    showPage();
}

void TaskPickerSheet::popToRoot()
{
    m_path.clear();
    showPage();
}

void TaskPickerSheet::showPage()
{
    // A page lives while it is on the path: the browser keeps its texts under a
    // project's list, and each new visit builds its page afresh.
    const bool browserOnPath = std::any_of(m_path.cbegin(), m_path.cend(), [](const TaskPicking::Route &r) {
        return TaskPicking::pageFor({r}) == TaskPicking::Page::browser;
    });
    if (m_browser && !browserOnPath)
        m_browser->deleteLater();
    if (m_projectList)
        m_projectList->deleteLater();
    switch (page()) {
    case TaskPicking::Page::root:
    case TaskPicking::Page::nothing:
        m_pages->setCurrentWidget(m_root);
        break;
    case TaskPicking::Page::browser: {
        if (m_browser) {
            m_pages->setCurrentWidget(m_browser);
            break;
        }
        m_browser = new TaskPickerBrowserView(m_timer, *m_context, this);
        connect(m_browser, &TaskPickerBrowserView::projectChosen, this,
                [this](std::optional<Project *> project) { push(project); });
        connect(m_browser, &TaskPickerBrowserView::validated, this, &TaskPickerSheet::popToRoot);
        connect(m_browser, &TaskPickerBrowserView::back, this, &TaskPickerSheet::pop);
        m_pages->addWidget(m_browser);
        m_pages->setCurrentWidget(m_browser);
        break;
    }
    case TaskPicking::Page::projectList: {
        const auto project = std::get<std::optional<Project *>>(m_path.last());
        m_projectList = new ProjectTaskListView(project.value_or(nullptr), m_timer, *m_context, this);
        connect(m_projectList, &ProjectTaskListView::validated, this, &TaskPickerSheet::popToRoot);
        connect(m_projectList, &ProjectTaskListView::back, this, &TaskPickerSheet::pop);
        m_pages->addWidget(m_projectList);
        m_pages->setCurrentWidget(m_projectList);
        break;
    }
    }
}

// ---------------------------------------------------------------------------------

TaskQueueSheet::TaskQueueSheet(PomodoroTimerService &timer, QWidget *parent)
    : QDialog(parent)
    , m_timer(timer)
{
    setObjectName(QStringLiteral("taskQueueSheet"));
    darkSheet(this, kQueueSize);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 24, 24, 24);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto *title = label(appFont(18, QFont::Bold, FontDesign::rounded), Palette::textPrimary(), header);
    auto *subtitle = label(appFont(12, QFont::Normal, FontDesign::standard), Palette::textMuted(), header);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    auto *close = closeButton(24, header);
    connect(close, &QAbstractButton::clicked, this, &QDialog::accept);
    headerRow->addWidget(close);
    column->addWidget(header);
    column->addWidget(divider(this));

    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("queueEmptyState"));
    auto *empty = new QVBoxLayout(m_empty);
    empty->setSpacing(16);
    empty->addStretch(1);
    auto *clipboard = new QLabel(m_empty);
    clipboard->setPixmap(IconMap::pixmap(QStringLiteral("list.bullet.clipboard"), QSize(40, 40), Palette::textMuted(),
                                         devicePixelRatioF()));
    empty->addWidget(clipboard, 0, Qt::AlignHCenter);
    auto *none = label(appFont(14, QFont::Medium, FontDesign::standard), Palette::textMuted(), m_empty);
    none->setAlignment(Qt::AlignCenter);
    empty->addWidget(none);
    empty->addStretch(1);
    column->addWidget(m_empty, 1);

    m_list = new QueueList(m_timer, QueueRow::Style::queueSheet);
    auto *area = pickerScrollArea(m_list, this);
    m_listArea = area;
    column->addWidget(area, 1);

    auto retranslate = [this, title, subtitle, none, close] {
        title->setText(localized(QStringLiteral("queue_title")));
        setWindowTitle(title->text());
        subtitle->setText(localized(QStringLiteral("reorder_tasks_subtitle")));
        none->setText(localized(QStringLiteral("no_tasks_in_queue")));
        close->setText(localized(QStringLiteral("close")));
        close->setAccessibleName(close->text());
    };
    connect(&Localizer::instance(), &Localizer::languageChanged, this, retranslate);
    retranslate();
    connect(&m_timer, &PomodoroTimerService::taskQueueChanged, this, &TaskQueueSheet::refresh);
    refresh();
    SheetRoom::fit(this, kQueueSize);
    SheetKeyWindowFix::install(this);
}

void TaskQueueSheet::refresh()
{
    const bool empty = m_timer.taskQueue().isEmpty();
    m_empty->setVisible(empty);
    m_listArea->setVisible(!empty);
}

} // namespace vr
