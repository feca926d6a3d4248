#pragma once

// The glow pass. The world manager holds none, so the environment set-up and the render skip it.
class CGlow
{
public:
    void Init() {}
    void Capture() {}
    void Composite() {}
};
