#pragma once

#include <csignal>

#include <sys/resource.h>

namespace vr::test {

// While it lives, every write of this process that would put a byte in a file
// fails, as on a disk with no room left (without needing such a disk, or root); or,
// with room given, every write past that many bytes of a file (small files are
// written, a large one is not).
class NoRoomToWrite final
{
public:
    explicit NoRoomToWrite(rlim_t room = 0)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        struct rlimit none = m_previous;
        none.rlim_cur = room;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoRoomToWrite()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    NoRoomToWrite(const NoRoomToWrite &) = delete;
    NoRoomToWrite &operator=(const NoRoomToWrite &) = delete;

private:
    struct rlimit m_previous = {};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace vr::test
