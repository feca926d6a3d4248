#pragma once

// The plain OpenGL side of the like-for-like benchmarks: a hidden window with the attributes the
// device asks for, its context without vertical sync, and a program linked from two sources.
// The reference draws what the device draws, with nothing of ours in between.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/font/FontFace.h"
#include "platform/gfx/GLDevice.h"

namespace bench
{

class PlainGLWindow
{
public:
    PlainGLWindow(int width, int height)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        {
            GfxPrepareWindowAttributes();
            m_window = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        }
        m_context = m_window ? SDL_GL_CreateContext(m_window) : nullptr;
        if (m_context)
            SDL_GL_SetSwapInterval(0);
    }
    ~PlainGLWindow()
    {
        if (m_context)
            SDL_GL_DeleteContext(m_context);
        if (m_window)
            GfxDestroyWindow(m_window);
    }
    PlainGLWindow(const PlainGLWindow&) = delete;
    PlainGLWindow& operator=(const PlainGLWindow&) = delete;

    bool Ready() const { return m_context != nullptr; }
    void Swap() { SDL_GL_SwapWindow(m_window); }

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
};

// The linked program, in use; 0 when it does not link.
inline GLuint LinkProgram(const char* vertexSource, const char* fragmentSource)
{
    auto compile = [](GLenum type, const char* src)
    {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint prog = glCreateProgram();
    glAttachShader(prog, compile(GL_VERTEX_SHADER, vertexSource));
    glAttachShader(prog, compile(GL_FRAGMENT_SHADER, fragmentSource));
    glLinkProgram(prog);
    GLint linked = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &linked);
    if (!linked)
        return 0;
    glUseProgram(prog);
    return prog;
}

// A vertex array over one new buffer (returned in `buffer`) of vertices laid out as position
// (`positionSize` floats), BGRA colour and one texture pair, bound, with alpha blending on.
inline GLuint ColouredVertexArray(GLint positionSize, GLsizei stride, GLuint& buffer)
{
    GLuint vao = 0;
    glCreateVertexArrays(1, &vao);
    glCreateBuffers(1, &buffer);
    const GLuint colourAt = GLuint(positionSize) * 4;
    glVertexArrayVertexBuffer(vao, 0, buffer, 0, stride);
    glEnableVertexArrayAttrib(vao, 0);
    glVertexArrayAttribFormat(vao, 0, positionSize, GL_FLOAT, GL_FALSE, 0);
    glEnableVertexArrayAttrib(vao, 1);
    glVertexArrayAttribFormat(vao, 1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, colourAt);
    glEnableVertexArrayAttrib(vao, 2);
    glVertexArrayAttribFormat(vao, 2, 2, GL_FLOAT, GL_FALSE, colourAt + 4);
    for (GLuint a = 0; a < 3; ++a)
        glVertexArrayAttribBinding(vao, a, 0);
    glBindVertexArray(vao);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return vao;
}

// The printable ASCII glyphs of a face in one single-channel texture, for the references that
// draw text as glyph quads.
class GlyphAtlas
{
public:
    static constexpr int kSide = 512;
    struct Slot
    {
        int x = 0, y = 0;
    };

    explicit GlyphAtlas(FontFace& face)
    {
        std::vector<uint8_t> pixels(size_t(kSide) * kSide, 0);
        int penX = 1, penY = 1, rowHeight = 0;
        for (int c = 32; c < 127; ++c)
        {
            const FontGlyph& g = face.Glyph(uint32_t(c));
            if (penX + g.width + 1 > kSide)
            {
                penX = 1;
                penY += rowHeight + 1;
                rowHeight = 0;
            }
            m_slots[size_t(c)] = {penX, penY};
            for (int y = 0; y < g.height; ++y)
                std::memcpy(&pixels[size_t(penY + y) * kSide + size_t(penX)],
                            &g.coverage[size_t(y) * g.width], size_t(g.width));
            penX += g.width + 1;
            rowHeight = std::max(rowHeight, g.height);
        }
        glCreateTextures(GL_TEXTURE_2D, 1, &m_texture);
        glTextureStorage2D(m_texture, 1, GL_R8, kSide, kSide);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTextureSubImage2D(m_texture, 0, 0, 0, kSide, kSide, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
        glTextureParameteri(m_texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTextureParameteri(m_texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    ~GlyphAtlas() { glDeleteTextures(1, &m_texture); }
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    GLuint Texture() const { return m_texture; }
    Slot At(char c) const { return m_slots[size_t(uint8_t(c)) & 127]; }

private:
    std::vector<Slot> m_slots = std::vector<Slot>(128);
    GLuint m_texture = 0;
};

} // namespace bench
