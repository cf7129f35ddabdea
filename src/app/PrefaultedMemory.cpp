#include "app/PrefaultedMemory.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QWidget>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vr::PrefaultedMemory {

namespace {

// The C library's padding at the heap's top (its documented default).
constexpr int kUsualTopPad = 128 * 1024;
// Small enough to come from the heap whatever the threshold for blocks of their own.
constexpr std::size_t kGrowingBlock = 64 * 1024;

// Until the window's first picture is mapped: the first widget of the window to paint
// (the window itself, unless widgets that paint every pixel of theirs cover it) does
// so into the picture its backing store has just made ready, before anything is
// written into it.
class FirstWindowPicture final : public QObject
{
public:
    explicit FirstWindowPicture(QWidget *window)
        : QObject(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QWidget *const window = static_cast<QWidget *>(parent());
        if (event->type() != QEvent::Paint || !watched->isWidgetType()
            || static_cast<QWidget *>(watched)->window() != window)
            return false;
        QBackingStore *store = window->backingStore();
        QPaintDevice *device = store ? store->paintDevice() : nullptr;
        if (device && device->devType() == QInternal::Image) {
            const auto *picture = static_cast<const QImage *>(device);
            populate(picture->constBits(), std::size_t(picture->sizeInBytes()));
        }
        deleteLater();
        QCoreApplication::instance()->removeEventFilter(this);
        return false;
    }
};

} // namespace

bool populate(const void *address, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (!address || bytes == 0)
        return false;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto start = std::uintptr_t(address) & ~(page - 1);
    const auto end = (std::uintptr_t(address) + bytes + page - 1) & ~(page - 1);
    return madvise(reinterpret_cast<void *>(start), end - start, MADV_POPULATE_WRITE) == 0;
#else
    Q_UNUSED(address)
    Q_UNUSED(bytes)
    return false;
#endif
}

Range growHeap(std::size_t bytes)
{
#ifdef __GLIBC__
    auto *const before = static_cast<char *>(sbrk(0));
    if (before == reinterpret_cast<char *>(-1) || bytes > std::size_t(INT_MAX))
        return {};
    mallopt(M_TOP_PAD, int(bytes));
    // Blocks taken until the heap grows, which it then does by the padding as well:
    // as many as its top still holds, and two more. Freed at once, they go back to the
    // top, which keeps the padding. Their list is made first, below them.
    const std::size_t most = mallinfo2().keepcost / kGrowingBlock + 2;
    std::vector<void *> blocks;
    blocks.reserve(most);
    while (blocks.size() < most && static_cast<char *>(sbrk(0)) == before) {
        void *block = std::malloc(kGrowingBlock);
        if (!block)
            break;
        blocks.push_back(block);
    }
    for (void *block : blocks)
        std::free(block);
    // The heap's top, free, from the last block in use to the new end.
    auto *const after = static_cast<char *>(sbrk(0));
    const std::size_t top = mallinfo2().keepcost;
    if (after <= before || top < bytes)
        return {};
    return {after - top, top};
#else
    Q_UNUSED(bytes)
    return {};
#endif
}

void settleHeap()
{
#ifdef __GLIBC__
    mallopt(M_TOP_PAD, kUsualTopPad);
    malloc_trim(0);
#endif
}

void populateFirstWindowPicture(QWidget *window)
{
    if (window && QCoreApplication::instance())
        new FirstWindowPicture(window);
}

} // namespace vr::PrefaultedMemory
