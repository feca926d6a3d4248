#pragma once

#include <cstdint>

// A full-screen black quad whose opacity runs from 0 to 1 (towards black) or from 1 to 0 (from
// black) at `speed` per second of frame time. Synchronous: the caller steps it, draws its screen
// and the quad, and presents, until Step reports the end (the application's RunFade); the card game
// steps one per frame of its own.
class CFade
{
public:
    CFade() = default;
    virtual ~CFade() = default;

    // 1 on success, 0 without a graphics device (the steps still run; Render draws nothing).
    int32_t Start(int32_t direction, float speed);
    // Start without reading the clock, for a fade stepped by Advance.
    int32_t Begin(int32_t direction, float speed);
    // 1 while the fade runs, 0 when it has finished; the exit code of a quit message taken here.
    int32_t Step();
    // One step of `elapsed` seconds inside a frame that already took the messages and the clock
    // (a screen that fades while its own frames go on); 1 while the fade runs, 0 at its end.
    int32_t Advance(float elapsed);
    void Render();

    // The quad's colour as ARGB from (red, green, blue, level).
    uint32_t Colour() const;

    float speed = 1.0f;
    int32_t direction = 0;
    float red = 0.0f, green = 0.0f, blue = 0.0f;
    float level = 0.0f;

private:
    bool m_hasDevice = false;
};
