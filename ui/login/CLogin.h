#pragma once

#include <cstdint>

// The login screen. Until its scene, account entry and server list exist it shows nothing and
// stays on screen: Update asks to be drawn every frame.
class CLogin
{
public:
    CLogin() = default;
    virtual ~CLogin() = default;

    // Loads the login world (variant 1 the full scene, 0 the rest); 0 on failure.
    virtual int32_t LoadScene(int32_t variant)
    {
        (void)variant;
        return 1;
    }
    // 0 quit, 1 go on to the character selection, 2 draw.
    virtual int32_t Update() { return 2; }
    virtual void Render() {}

    // The login step the socket-error handler reads.
    int32_t LoginStep = 0;
};
