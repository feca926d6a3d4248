// bare_clear_swap: the reference of bench_startup and bench_resources. A bare SDL + OpenGL
// program that opens a window like the game's (OpenGL 4.5 compatibility, double-buffered, 24-bit
// depth, 8-bit stencil, no vertical sync), then clears and swaps as fast as it can under the
// same bound as the device's Present: at most three frames in flight, a fence per frame, a wait
// on the oldest.
//
//   bare_clear_swap [--size WxH] [--seconds S]
//
// Writes "first frame presented" to stdout once the first frame is swapped, and runs until the
// window is closed, SIGTERM arrives or S seconds have passed.
//
// It is the reference for OpenGL by design, so it includes SDL and OpenGL.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

int main(int argc, char** argv)
{
    int width = 1280, height = 1024; // the sample CONFIG.INI's window
    double seconds = 0;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--size") == 0 && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2)
            continue;
        if (std::strcmp(argv[i], "--seconds") == 0)
        {
            seconds = std::atof(argv[i + 1]);
            continue;
        }
        std::fprintf(stderr, "usage: bare_clear_swap [--size WxH] [--seconds S]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "bare_clear_swap: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
    {
        std::fprintf(stderr, "bare_clear_swap: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    constexpr size_t kMaxFramesInFlight = 3;
    std::deque<GLsync> inFlight;
    const Uint64 start = SDL_GetPerformanceCounter();
    const double frequency = double(SDL_GetPerformanceFrequency());
    bool first = true, running = true;
    while (running)
    {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT)
                running = false;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (inFlight.size() >= kMaxFramesInFlight)
        {
            glClientWaitSync(inFlight.front(), GL_SYNC_FLUSH_COMMANDS_BIT, 10000000000ull);
            glDeleteSync(inFlight.front());
            inFlight.pop_front();
        }
        SDL_GL_SwapWindow(window);
        inFlight.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
        if (first)
        {
            std::printf("first frame presented\n");
            std::fflush(stdout);
            first = false;
        }
        if (seconds > 0 && double(SDL_GetPerformanceCounter() - start) / frequency >= seconds)
            running = false;
    }
    for (GLsync s : inFlight)
        glDeleteSync(s);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
