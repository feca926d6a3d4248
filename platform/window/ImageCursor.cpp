/*
 * Keeps each image cursor as its own copy of the ARGB pixels and builds the SDL surface and cursor
 * from them only when SetImageCursor first shows it while the video system runs. A file-wide
 * pointer records the cursor set last, even when SDL cannot show it, and destroying that cursor
 * first hides it through SetImageCursor(nullptr).
 */
#include "platform/window/ImageCursor.h"

#include <SDL.h>

#include <vector>

#include "platform/window/Window.h"

namespace platform::window
{

struct ImageCursor
{
    std::vector<uint32_t> pixels;
    int width = 0, height = 0, hotX = 0, hotY = 0;
    SDL_Surface* surface = nullptr;
    SDL_Cursor* sdl = nullptr; // made on first use while the video system runs
};

namespace
{

constexpr int kMaxSide = 256;
const ImageCursor* g_current = nullptr;

} // namespace

ImageCursor* CreateImageCursor(const uint32_t* argb, int width, int height, int hotX, int hotY)
{
    if (!argb || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    auto* c = new ImageCursor;
    c->pixels.assign(argb, argb + size_t(width) * size_t(height));
    c->width = width;
    c->height = height;
    // The hot spot is clamped into the image: with width 32, hotX 40 becomes 31 and -3 becomes 0.
    c->hotX = hotX < 0 ? 0 : (hotX >= width ? width - 1 : hotX);
    c->hotY = hotY < 0 ? 0 : (hotY >= height ? height - 1 : hotY);
    return c;
}

void DestroyImageCursor(ImageCursor* cursor)
{
    if (!cursor)
        return;
    if (g_current == cursor)
        SetImageCursor(nullptr);
    // After the video system is gone (the end of the run) its cursors went with it.
    if (cursor->sdl && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_FreeCursor(cursor->sdl);
    if (cursor->surface)
        SDL_FreeSurface(cursor->surface);
    delete cursor;
}

void SetImageCursor(const ImageCursor* cursor)
{
    g_current = cursor;
    if (!cursor)
    {
        SetCursor(nullptr);
        return;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // Building the SDL objects on first use writes into the cursor behind the const handle.
    auto* c = const_cast<ImageCursor*>(cursor);
    if (!c->sdl)
    {
        // The surface reads straight from `pixels` instead of copying them, so the vector must
        // stay unchanged while the surface lives.
        if (!c->surface)
            c->surface = SDL_CreateRGBSurfaceWithFormatFrom(c->pixels.data(), c->width, c->height, 32,
                                                            c->width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (c->surface)
            c->sdl = SDL_CreateColorCursor(c->surface, c->hotX, c->hotY);
    }
    if (c->sdl)
        SDL_SetCursor(c->sdl);
    SDL_ShowCursor(SDL_ENABLE);
}

const ImageCursor* CurrentImageCursor()
{
    return g_current;
}

void ImageCursorHotSpot(const ImageCursor* cursor, int& hotX, int& hotY)
{
    hotX = cursor ? cursor->hotX : 0;
    hotY = cursor ? cursor->hotY : 0;
}

} // namespace platform::window
