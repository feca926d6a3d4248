#pragma once

#include <cstdint>
#include <string>

// The base of every in-game window: its rectangle, drag state, visibility, place in the interface
// manager's z order and drag lock, the positions it keeps in CONFIG.INI (one section per screen
// resolution) and the shared drag-by-mouse behaviour.
class CWindow
{
public:
    CWindow() = default;
    virtual ~CWindow() = default;
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    // The per-frame input step: 0 = this frame's input was not used, anything else = it was.
    // On-demand windows also return 2 to ask to be closed, and codes of their own.
    virtual int32_t Process() = 0;
    virtual void Render() = 0;
    // Position and other settings of the window's resolution section of CONFIG.INI.
    virtual void LoadConfig() {}
    virtual void SaveConfig() {}
    // Blocks (1) or frees (0) the window's keyboard input.
    virtual void SetInputLock(int32_t lock) { (void)lock; }
    // Clears transient state.
    virtual void Reset() {}
    // Reads x from keyX and y from keyY of the resolution section, falling back to
    // "INTERFACE_1024X768" (Algorithms in the .cpp); clamp 1 keeps the window on the screen.
    // Returns the section used, for further keys of the same window.
    virtual std::string ReadPosition(const char* keyX, const char* keyY, int32_t clamp);
    // Writes x and y to the resolution section; returns its name.
    virtual std::string WritePosition(const char* keyX, const char* keyY);
    // A queued interface event for this window.
    virtual void OnEvent(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                         int32_t p5)
    {
        (void)windowId, (void)type, (void)p1, (void)p2, (void)p3, (void)p4, (void)p5;
    }

    void ClampToScreen();
    void ReloadPosition();
    // Call first in Process: 1 while the mouse is busy dragging this window (the caller then
    // returns at once with the input used), else 0.
    int32_t DragMove();

    // The section of the window positions for a resolution index; indexes outside the table take
    // the current screen size.
    static std::string PositionSection(int32_t screenLayout, int32_t screenWidth, int32_t screenHeight);
    // The resolution section of the running program.
    static std::string CurrentPositionSection();
    // A CONFIG.INI integer as the player may have edited it: decimal after optional blanks and
    // sign; no digits reads 0; values beyond the 32-bit range clamp to it.
    static int32_t ParseConfigInt(const std::string& text);

    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t dragging = 0;
    int32_t dragOffsetX = 0;
    int32_t dragOffsetY = 0;
    int32_t visible = 1;
    int32_t zPos = 0;
    int32_t locked = 0;
};
