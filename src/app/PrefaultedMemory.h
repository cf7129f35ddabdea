// Memory the start-up is about to write, mapped ahead in one request to the kernel
// instead of one page fault per page as each is first written. A fault costs from
// under a microsecond on bare hardware to over ten in some virtual machines, and the
// first paint writes a couple of thousand pages never touched before: the window's
// picture (4 MB at 1200×820) and the heap that the screens' objects fill. Linux 5.14
// and later; elsewhere nothing is mapped ahead and the pages fault in as before.
#pragma once

#include <cstddef>

class QWidget;

namespace vr::PrefaultedMemory {

// Maps the pages under [address, address + bytes) as if written, their contents
// unchanged, so it is safe on memory another thread is using meanwhile. False when
// the kernel cannot.
bool populate(const void *address, std::size_t bytes);

struct Range
{
    void *begin = nullptr;
    std::size_t bytes = 0;
};

// Grows the C library's heap by at least bytes now and keeps that much free at its
// top until settleHeap(), so what the start-up allocates comes from one stretch that
// populate() can map ahead. Empty where the heap is not the C library's own
// (another allocator, or a heap that cannot grow in place).
Range growHeap(std::size_t bytes);

// The C library's usual padding at the heap's top again, and every free page of the
// heap given back to the system.
void settleHeap();

// The window's first picture is mapped once its first paint begins, before anything
// is painted into it. Needs the application object.
void populateFirstWindowPicture(QWidget *window);

} // namespace vr::PrefaultedMemory
