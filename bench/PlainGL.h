#pragma once

// The plain OpenGL side of the like-for-like benchmarks: a hidden window with the attributes the
// device asks for, its context without vertical sync, and a program linked from two sources.
// The reference draws what the device draws, with nothing of ours in between.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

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

} // namespace bench
