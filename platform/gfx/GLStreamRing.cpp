/*
 * Grows, maps and fills one persistently mapped OpenGL buffer used as a ring. Stream rounds each
 * copy's start up to the alignment after the previous copy, and wraps to offset zero when the copy
 * would pass the end. Advance moves from one segment to the next: it fences the segment it leaves
 * and waits on the fence of the segment it enters. When the ring grows, Retire keeps the old
 * buffer's name in m_retired instead of deleting it, and DeleteRetired frees those names later.
 */
#include "platform/gfx/GLStreamRing.h"

#include <algorithm>
#include <cstring>

bool GLStreamRing::Create(GLsizeiptr size)
{
    glCreateBuffers(1, &m_buffer);
    GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    glNamedBufferStorage(m_buffer, size, nullptr, flags);
    m_mapped = static_cast<uint8_t*>(glMapNamedBufferRange(m_buffer, 0, size, flags));
    // When mapping fails, m_size stays 0, so the next Stream of any size tries to grow again,
    // starting from InitialSize.
    m_size = m_mapped ? size : 0;
    m_head = 0;
    m_segment = 0;
    return m_mapped != nullptr;
}

void GLStreamRing::Retire()
{
    for (GLsync& f : m_segmentFence)
        if (f)
        {
            glDeleteSync(f);
            f = nullptr;
        }
    if (m_buffer)
    {
        if (m_mapped)
            glUnmapNamedBuffer(m_buffer);
        m_retired.push_back(m_buffer);
    }
    m_buffer = 0;
    m_mapped = nullptr;
    m_size = 0;
}

void GLStreamRing::DeleteRetired()
{
    // OpenGL keeps a deleted buffer until the commands that read it are done.
    if (!m_retired.empty())
        glDeleteBuffers(GLsizei(m_retired.size()), m_retired.data());
    m_retired.clear();
}

void GLStreamRing::Destroy()
{
    Retire();
    DeleteRetired();
}

void GLStreamRing::Advance()
{
    if (m_segmentFence[m_segment])
        glDeleteSync(m_segmentFence[m_segment]);
    m_segmentFence[m_segment] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    m_segment = (m_segment + 1) % Segments;
    if (m_segmentFence[m_segment])
    {
        // The timeout is in nanoseconds, so the wait lasts at most five seconds, and the fence is
        // deleted whatever the wait returned.
        glClientWaitSync(m_segmentFence[m_segment], GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(5000000000ull));
        glDeleteSync(m_segmentFence[m_segment]);
        m_segmentFence[m_segment] = nullptr;
    }
}

GLintptr GLStreamRing::Stream(const void* data, size_t size, size_t alignment)
{
    if (GLsizeiptr(size) > m_size)
    {
        // Doubles until the buffer holds twice the request: a 5 MiB stream into a 4 MiB ring goes
        // 4, then 8 (still under 10), then 16 MiB.
        GLsizeiptr grown = std::max(m_size, InitialSize);
        while (grown < GLsizeiptr(size) * 2)
            grown *= 2;
        Retire();
        if (!Create(grown))
            return 0; // out of memory: the draw reads nothing sensible, but nothing is overrun
    }
    const GLintptr segment = m_size / Segments;
    // Rounds the head up to a multiple of the alignment: head 100 with alignment 64 gives 128.
    GLintptr start = (m_head + GLintptr(alignment) - 1) / GLintptr(alignment) * GLintptr(alignment);
    if (start + GLintptr(size) > m_size)
        start = 0;
    // This is the segment that holds the copy's last byte; the ring advances until it is the
    // current segment.
    int last = int((start + GLintptr(size) - 1) / segment);
    // On a wrap, Advance runs through the remaining segments back to segment 0, so each one is
    // fenced and waited on before it is overwritten.
    if (start == 0 && m_head != 0)
        do
            Advance();
        while (m_segment != 0);
    while (m_segment != last)
        Advance();
    std::memcpy(m_mapped + start, data, size);
    m_head = start + GLintptr(size);
    return start;
}
