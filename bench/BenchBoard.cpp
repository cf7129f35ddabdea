// The board of a project of 5,000 tasks: how long the GUI thread is held when the
// board opens and when a drop moves a task to another column (the longest time the
// event loop did not turn, watched by a 1 ms timer), and the resident memory before
// and after it opened.
//
//   QT_QPA_PLATFORM=offscreen BenchBoard [tasks]   (or on a display)
#include "core/Clock.h"
#include "core/ModelContext.h"
#include "core/Project.h"
#include "core/TaskItem.h"
#include "ui/board/KanbanBoardView.h"
#include "ui/board/KanbanColumnView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace vr;

namespace {

double residentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}

// The longest time between two turns of the event loop since the last reset.
class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed());
            m_since.restart();
        });
        m_since.start();
        m_timer.start();
    }
    double takeLongestMs()
    {
        const double ms = double(std::max(m_longest, m_since.nsecsElapsed())) / 1e6;
        m_longest = 0;
        return ms;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
    QTemporaryDir folder;
    auto opened = ModelContext::open(folder.path(), Clock::system());
    if (!opened.ok())
        qFatal("cannot open the store");
    ModelContext &context = *opened.context;
    const QDateTime start = QDateTime::currentDateTime().addDays(-30);
    auto *project = new Project(QUuid::createUuid(), QStringLiteral("Large"), QStringLiteral("About it"),
                                QStringLiteral("#7c3aed"), QStringLiteral("🚀"), start);
    context.insert(project);
    QList<TaskItem *> tasks;
    for (int t = 0; t < count; ++t) {
        auto *task = new TaskItem(QUuid::createUuid(), QStringLiteral("Task %1 with a title of ordinary length").arg(t),
                                  QStringLiteral("A description of a few words."), TaskStatus(t % 3),
                                  TaskPriority(t % 3), start.addDays(t % 60), start.addDays(t % 50),
                                  start.addSecs(t * 60), project, nullptr);
        context.insert(task);
        tasks.append(task);
    }
    if (!context.save())
        qFatal("cannot save");
    std::printf("%d tasks in one project\n", count);

    StallWatch watch;
    std::unique_ptr<KanbanBoardView> board;
    const double before = residentMB();
    auto at = [](int ms, auto step) { QTimer::singleShot(ms, step); };
    at(300, [&] {
        watch.takeLongestMs();
        board = std::make_unique<KanbanBoardView>(context, project);
        board->resize(1300, 800);
        board->show();
    });
    at(2300, [&] {
        std::printf("open: longest stall %8.1f ms, resident memory %.1f → %.1f MB\n", watch.takeLongestMs(), before,
                    residentMB());
        const TaskItem *first = board->column(TaskStatus::todo)->tasks().first();
        board->column(TaskStatus::inProgress)->dropTexts({first->id().toString(QUuid::WithoutBraces)});
    });
    at(3300, [&] {
        std::printf("first drop: longest stall %8.1f ms\n", watch.takeLongestMs());
        const TaskItem *first = board->column(TaskStatus::inProgress)->tasks().first();
        board->column(TaskStatus::done)->dropTexts({first->id().toString(QUuid::WithoutBraces)});
    });
    at(4300, [&] {
        std::printf("second drop: longest stall %8.1f ms\n", watch.takeLongestMs());
        app.quit();
    });
    return app.exec();
}
