#pragma once

// The game camera for a test's scope, as the program's process objects make it at start-up:
//
//     testkit::ScopedGameCamera camera;
//
// A camera that already exists (an outer scope's) is kept and left in place; otherwise a fresh
// one is made and deleted at the end. Header only: a suite that includes it links the world.

#include "world/CCamera.h"

namespace testkit
{

class ScopedGameCamera
{
public:
    ScopedGameCamera() : m_made(TheGameCamera == nullptr) { CreateGameCamera(); }
    ~ScopedGameCamera()
    {
        if (m_made)
            DestroyGameCamera();
    }
    ScopedGameCamera(const ScopedGameCamera&) = delete;
    ScopedGameCamera& operator=(const ScopedGameCamera&) = delete;

    CCamera& operator*() const { return *TheGameCamera; }
    CCamera* operator->() const { return TheGameCamera; }

private:
    bool m_made;
};

} // namespace testkit
