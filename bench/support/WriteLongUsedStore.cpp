// Writes the long-used store (2,000 tasks, 20,000 session records, 500,000 usage
// records) into a folder, for the application to start on.
//
//   bench-long-used-store FOLDER
#include "LongUsedStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-long-used-store FOLDER\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    vr::bench::writeLongUsedStore(QString::fromLocal8Bit(argv[1]), true);
    std::printf("wrote %d tasks, %d session records, %d usage records in %.1f s\n", vr::bench::kTasks,
                vr::bench::kSessions, vr::bench::kUsageRecords, double(timer.elapsed()) / 1000.0);
    return 0;
}
