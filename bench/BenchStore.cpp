// Times the store at the size of a long-used installation: 2,000 tasks, 20,000
// session records and 500,000 usage records. Measures opening, the session records
// read and made at once (as for a deletion), one save of one edit and reading one
// week of usage records, and opening the same store without its usage records
// (opening must not grow with them).
//
//   BenchStore [folder]   (a temporary folder by default)
#include "support/LongUsedStore.h"

#include "core/Clock.h"
#include "core/ModelContext.h"
#include "core/TaskItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

using namespace vr;
using namespace vr::bench;

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QList<double> repeat(int times, const std::function<void()> &body)
{
    QList<double> out;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer timer;
        timer.start();
        body();
        out.append(double(timer.nsecsElapsed()) / 1e6);
    }
    return out;
}

void report(const char *what, const QList<double> &ms)
{
    std::printf("%-44s median %9.3f ms   min %9.3f ms   max %9.3f ms   (%lld runs)\n", what, median(ms),
                *std::min_element(ms.cbegin(), ms.cend()), *std::max_element(ms.cbegin(), ms.cend()),
                static_cast<long long>(ms.size()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An option is no folder: "BenchStore --help" once left its stores under "--help".
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: BenchStore [folder]   (a temporary folder by default)\n");
        return argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) ? 0 : 2;
    }
    QTemporaryDir temporary;
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString full = QDir(root).filePath(QStringLiteral("full"));
    const QString lean = QDir(root).filePath(QStringLiteral("without-usage"));

    // A folder given on the command line keeps its stores for the next run.
    if (!QFileInfo::exists(QDir(full).filePath(ModelContext::storeFileName()))) {
        QElapsedTimer timer;
        timer.start();
        writeLongUsedStore(full, true);
        std::printf("built %d tasks, %d session records, %d usage records in %.1f s\n", kTasks, kSessions,
                    kUsageRecords, double(timer.elapsed()) / 1000.0);
        writeLongUsedStore(lean, false);
    }
    std::printf("store file: %.1f MB\n",
                double(QFileInfo(QDir(full).filePath(ModelContext::storeFileName())).size()) / 1e6);

    report("open (500,000 usage records)", repeat(7, [&] {
               auto result = ModelContext::open(full, Clock::system());
               if (!result.ok() || result.context->tasks().size() != kTasks)
                   qFatal("open failed");
           }));
    report("open (no usage records)", repeat(7, [&] {
               auto result = ModelContext::open(lean, Clock::system());
               if (!result.ok())
                   qFatal("open failed");
           }));

    // The session records stay in the file until a reader wants them; one that needs
    // them at once (a deletion, a read of the list) has them read and made in its turn.
    QList<double> sessionsAtOnce;
    for (int run = 0; run < 7; ++run) {
        auto result = ModelContext::open(full, Clock::system());
        if (!result.ok())
            qFatal("open failed");
        QElapsedTimer timer;
        timer.start();
        result.context->loadSessions();
        sessionsAtOnce.append(double(timer.nsecsElapsed()) / 1e6);
        if (result.context->sessions().size() != kSessions)
            qFatal("the session records were not all read");
    }
    report("session records read and made at once", sessionsAtOnce);

    auto opened = ModelContext::open(full, Clock::system());
    ModelContext &context = *opened.context;
    const QList<TaskItem *> tasks = context.tasks();
    int n = 0;
    report("save of one edit", repeat(25, [&] {
               tasks.at(n % tasks.size())->setTitle(QStringLiteral("Edited %1 %2").arg(n).arg(QUuid::createUuid().toString()));
               ++n;
               if (!context.save())
                   qFatal("save failed");
           }));

    qsizetype rows = 0;
    int week = 0;
    report("read one week of usage records", repeat(25, [&] {
               const QDateTime from = longUsedStoreStart().addDays(7 * (week++ % 70));
               rows = context.appUsageSessions(from, from.addDays(7)).size();
           }));
    std::printf("one week holds %lld usage records\n", static_cast<long long>(rows));
    return 0;
}
