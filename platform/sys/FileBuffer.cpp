/*
 * Maps a std::filebuf open mode onto open(2) flags and opens the file with O_CLOEXEC, then wraps
 * the descriptor in a libstdc++ stdio_filebuf. A mode outside the table, a failed open, or a
 * buffer that does not report itself open each give null.
 */
#include "platform/sys/FileBuffer.h"

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{
namespace
{

// std::filebuf's table of modes as open(2) flags; -1 for a mode it refuses.
int OpenFlags(std::ios_base::openmode mode)
{
    using std::ios_base;
    // Only these four bits choose the flags; binary and ate are dropped, so in|binary maps exactly
    // like in.
    const ios_base::openmode kinds = mode & (ios_base::in | ios_base::out | ios_base::trunc | ios_base::app);
    if (kinds == ios_base::in)
        return O_RDONLY;
    if (kinds == ios_base::out || kinds == (ios_base::out | ios_base::trunc))
        return O_WRONLY | O_CREAT | O_TRUNC;
    if (kinds == ios_base::app || kinds == (ios_base::out | ios_base::app))
        return O_WRONLY | O_CREAT | O_APPEND;
    if (kinds == (ios_base::in | ios_base::out))
        return O_RDWR;
    if (kinds == (ios_base::in | ios_base::out | ios_base::trunc))
        return O_RDWR | O_CREAT | O_TRUNC;
    if (kinds == (ios_base::in | ios_base::app) || kinds == (ios_base::in | ios_base::out | ios_base::app))
        return O_RDWR | O_CREAT | O_APPEND;
    // For example trunc alone, in|trunc and app|trunc all land here.
    return -1;
}

} // namespace

std::unique_ptr<std::filebuf> OpenFileBuffer(const std::string& path, std::ios_base::openmode mode)
{
    const int flags = OpenFlags(mode);
    if (flags < 0)
        return nullptr;
    // 0666 is the permission for a newly created file before the process umask is applied.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    // The buffer owns the descriptor from here and closes it when it goes.
    auto buffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, mode);
    if (!buffer->is_open())
    {
        ::close(fd);
        return nullptr;
    }
    return buffer;
}

} // namespace platform
