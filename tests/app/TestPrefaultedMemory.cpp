#include "app/PrefaultedMemory.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QtTest>
#include <QWidget>

#include <cstdint>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace vr;

namespace {

std::size_t pageSize()
{
    return std::size_t(sysconf(_SC_PAGESIZE));
}

// The pages under [address, address + bytes): the first one's address and how many.
struct Pages
{
    std::uintptr_t start;
    std::size_t count;
};

Pages pagesUnder(const void *address, std::size_t bytes)
{
    const auto page = std::uintptr_t(pageSize());
    const auto start = std::uintptr_t(address) & ~(page - 1);
    const auto end = (std::uintptr_t(address) + bytes + page - 1) & ~(page - 1);
    return {start, (end - start) / page};
}

// How many of the pages under [address, address + bytes) are in memory.
std::size_t residentPages(const void *address, std::size_t bytes)
{
    const Pages pages = pagesUnder(address, bytes);
    std::vector<unsigned char> flags(pages.count);
    if (mincore(reinterpret_cast<void *>(pages.start), pages.count * pageSize(), flags.data()) != 0)
        return 0;
    std::size_t resident = 0;
    for (unsigned char flag : flags)
        resident += flag & 1;
    return resident;
}

bool kernelPopulates()
{
    const std::size_t bytes = pageSize();
    void *probe = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const bool populates = probe != MAP_FAILED && PrefaultedMemory::populate(probe, bytes);
    if (probe != MAP_FAILED)
        munmap(probe, bytes);
    return populates;
}

// Fills the whole window, opaque, and notes at its first paint after each resize how
// much of the window's picture was already in memory before it painted anything.
class Probe final : public QWidget
{
public:
    using QWidget::QWidget;

    std::vector<double> residentAtPaint;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPaintDevice *device = window()->backingStore()->paintDevice();
        QVERIFY(device && device->devType() == QInternal::Image);
        const auto *picture = static_cast<const QImage *>(device);
        if (picture->constBits() != m_bits) {
            m_bits = picture->constBits();
            const auto bytes = std::size_t(picture->sizeInBytes());
            residentAtPaint.push_back(double(residentPages(m_bits, bytes)) / double(pagesUnder(m_bits, bytes).count));
        }
        QPainter(this).fillRect(rect(), Qt::darkCyan);
    }

private:
    const uchar *m_bits = nullptr;
};

} // namespace

class TestPrefaultedMemory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
#ifdef __GLIBC__
        // As the program does: every picture of the window is a mapping of its own,
        // fresh from the system, rather than a reused stretch of the heap.
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
        if (!kernelPopulates())
            QSKIP("this kernel cannot map memory ahead (Linux 5.14 and later can)");
    }

    void populateMapsPagesWithoutChangingThem()
    {
        const std::size_t page = pageSize();
        const std::size_t bytes = 64 * page;
        auto *memory = static_cast<unsigned char *>(
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        QVERIFY(memory != MAP_FAILED);
        // Some pages already written, as another thread may be writing them meanwhile.
        for (std::size_t i = 0; i < 64; i += 5)
            std::memset(memory + i * page, int(i + 1), page);
        QCOMPARE(residentPages(memory, bytes), std::size_t(13));

        // From the middle of a page to the middle of another: every page under it.
        QVERIFY(PrefaultedMemory::populate(memory + page / 2, bytes - page));
        QCOMPARE(residentPages(memory, bytes), std::size_t(64));
        for (std::size_t i = 0; i < 64; ++i) {
            const unsigned char expected = i % 5 == 0 ? (unsigned char)(i + 1) : 0;
            QVERIFY2(memory[i * page] == expected && memory[(i + 1) * page - 1] == expected,
                     qPrintable(QStringLiteral("page %1 changed").arg(i)));
        }
        munmap(memory, bytes);

        QVERIFY(!PrefaultedMemory::populate(nullptr, bytes));
        QVERIFY(!PrefaultedMemory::populate(&bytes, 0));
    }

    void heapGrownAheadAndGivenBack()
    {
        const std::size_t bytes = 2 * 1024 * 1024;
        const PrefaultedMemory::Range heap = PrefaultedMemory::growHeap(bytes);
#if defined(__SANITIZE_ADDRESS__)
        if (heap.bytes == 0)
            QSKIP("the heap is the address sanitizer's, not the C library's");
#endif
        QVERIFY(heap.bytes >= bytes);
        // Grown, not yet written: the pages come in when mapped ahead.
        QVERIFY(residentPages(heap.begin, heap.bytes) < pagesUnder(heap.begin, heap.bytes).count / 2);
        QVERIFY(PrefaultedMemory::populate(heap.begin, heap.bytes));
        QCOMPARE(residentPages(heap.begin, heap.bytes), pagesUnder(heap.begin, heap.bytes).count);

        // Once settled, the padding is no longer kept: the heap's top comes back down.
        PrefaultedMemory::settleHeap();
        const auto *top = static_cast<char *>(sbrk(0));
        QVERIFY2(top < static_cast<char *>(heap.begin) + heap.bytes - bytes / 2,
                 "the heap kept the start-up's padding");
    }

    void firstWindowPictureMappedBeforeAnythingPaints()
    {
        QWidget window;
        // The window is covered by a widget that paints every pixel of its own, so the
        // window itself never paints.
        auto *probe = new Probe(&window);
        probe->setAttribute(Qt::WA_OpaquePaintEvent);
        window.resize(400, 300);
        probe->resize(window.size());
        PrefaultedMemory::populateFirstWindowPicture(&window);
        dropFreeHeapPages();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(probe->residentAtPaint.size(), std::size_t(1));
        QCOMPARE(probe->residentAtPaint[0], 1.0);

        // Only the first: a resize's new picture is written page by page, which the
        // probe must be able to tell.
        dropFreeHeapPages();
        window.resize(520, 380);
        probe->resize(window.size());
        QTRY_COMPARE(probe->residentAtPaint.size(), std::size_t(2));
        QVERIFY2(probe->residentAtPaint[1] < 0.5, qPrintable(QString::number(probe->residentAtPaint[1])));
    }

private:
    // A picture may come from memory the heap already holds: its free pages are
    // dropped first, so what is in memory when the probe looks was put there for it.
    static void dropFreeHeapPages()
    {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
};

QTEST_MAIN(TestPrefaultedMemory)
#include "TestPrefaultedMemory.moc"
