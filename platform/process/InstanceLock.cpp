#include "platform/process/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace platform
{

namespace
{

std::mutex LockGuard;
int LockFd = -1;
std::string LockPathHeld;
pid_t LockOwner = 0; // a forked child does not own its parent's lock

} // namespace

std::string InstanceLockFolder()
{
    for (const char* var : {"CLIENT_LOCK_DIR", "XDG_RUNTIME_DIR"})
    {
        const char* value = std::getenv(var);
        if (value && *value)
        {
            std::string folder = value;
            while (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            return folder;
        }
    }
    return "/tmp";
}

std::string InstanceLockPath(const std::string& name)
{
    std::string file;
    for (char c : name)
        file += (c == '\\' || c == '/' || c == '\0') ? '_' : c;
    // push_back rather than assigning "_": GCC 12 reports a false -Wrestrict on the assignment.
    if (file.empty())
        file.push_back('_');
    return InstanceLockFolder() + "/" + file + ".lock";
}

InstanceLockResult AcquireInstanceLock(const std::string& name)
{
    std::lock_guard<std::mutex> guard(LockGuard);
    std::string path = InstanceLockPath(name);
    if (LockFd >= 0 && path == LockPathHeld && LockOwner == ::getpid())
        return InstanceLockResult::Acquired;

    // The file may belong to another user (a machine-wide name): a read-only descriptor still
    // takes the lock.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return InstanceLockResult::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? InstanceLockResult::AlreadyExists : InstanceLockResult::Failed;
    }
    if (LockFd >= 0 && LockOwner == ::getpid())
        ::close(LockFd);
    LockFd = fd;
    LockPathHeld = path;
    LockOwner = ::getpid();
    return InstanceLockResult::Acquired;
}

void ReleaseInstanceLock()
{
    std::lock_guard<std::mutex> guard(LockGuard);
    if (LockFd >= 0)
    {
        ::close(LockFd); // closing the only descriptor drops the lock
        LockFd = -1;
        LockPathHeld.clear();
    }
}

} // namespace platform
