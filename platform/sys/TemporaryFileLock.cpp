#include "platform/sys/TemporaryFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform
{

TemporaryFileLock::TemporaryFileLock(const std::string& target, bool wait)
{
    const std::string path = target + ".lock";
    // Read-only is enough for flock.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
    {
        m_error = errno;
        return;
    }
    int result;
    do
        result = ::flock(m_fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0)
    {
        m_error = errno;
        ::close(m_fd);
        m_fd = -1;
    }
}

TemporaryFileLock::~TemporaryFileLock()
{
    // Closing the only descriptor of the open file drops the lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace platform
