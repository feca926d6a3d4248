/*
 * Maps an fopen mode to open(2) flags, opens the file with owner-only mode bits, narrows a
 * writable file's bits and wraps the descriptor in a FILE.
 */
#include "platform/registry/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace platform
{

std::FILE* OpenPrivateFile(const std::string& path, const char* mode)
{
    if (!mode || !*mode)
        return nullptr;
    bool plus = std::strchr(mode, '+') != nullptr;
    int flags = 0;
    switch (mode[0])
    {
    case 'r':
        flags = plus ? O_RDWR : O_RDONLY;
        break;
    case 'w':
        flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        break;
    default:
        return nullptr;
    }
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return nullptr;
    // The 0600 given to open applies only to a file it creates; an existing file opened for
    // writing is narrowed here instead.
    if (flags & (O_WRONLY | O_RDWR))
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    std::FILE* f = ::fdopen(fd, mode);
    if (!f)
        ::close(fd);
    return f;
}

} // namespace platform
