#pragma once

// The OpenGL device's streaming buffer: vertices, indices and uniforms drawn from memory are
// copied into one persistently mapped buffer, used as a ring of four segments. Entering a
// segment fences the one left behind and waits until the GPU has finished reading what was
// last written into the new one.
//
// It starts small, since the driver fills a new buffer with zeros (start-up time) and every byte
// of it stays resident; an interface frame streams about a megabyte. A single stream larger
// than the buffer makes a bigger one.

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class GLStreamRing
{
public:
    static constexpr GLsizeiptr InitialSize = 4 << 20;
    static constexpr int Segments = 4;

    GLStreamRing() = default;
    GLStreamRing(const GLStreamRing&) = delete;
    GLStreamRing& operator=(const GLStreamRing&) = delete;

    // Needs the device's context current; false when the buffer cannot be made or mapped.
    bool Create(GLsizeiptr size = InitialSize);
    // Copies bytes into the ring; returns their offset in Buffer(). Buffer() may change on the
    // way (a grown ring); bindings made earlier stay valid until DeleteRetired.
    GLintptr Stream(const void* data, size_t size, size_t alignment);
    GLuint Buffer() const { return m_buffer; }
    GLsizeiptr Size() const { return m_size; }
    // After Present: frees the buffers a grown ring replaced.
    void DeleteRetired();
    // With the context still current, before it goes.
    void Destroy();

private:
    void Retire();
    void Advance();

    GLuint m_buffer = 0;
    GLsizeiptr m_size = 0;
    uint8_t* m_mapped = nullptr;
    GLintptr m_head = 0;
    int m_segment = 0;
    GLsync m_segmentFence[Segments] = {};
    std::vector<GLuint> m_retired;
};
