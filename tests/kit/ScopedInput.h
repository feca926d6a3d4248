#pragma once

// The input object for a test's scope, as the program's process objects make it at start-up
// (the devices are not opened: Init is the test's own call):
//
//     testkit::ScopedInput input;
//
// An input object that already exists (an outer scope's) is kept and left in place; otherwise a
// fresh one is made and deleted at the end. Declare it before the windows a test makes, so that
// a window's destructor still finds it. Header only: a suite that includes it links the engine.

#include "engine/CInput.h"

namespace testkit
{

class ScopedInput
{
public:
    ScopedInput() : m_made(TheInput == nullptr) { CreateInput(); }
    ~ScopedInput()
    {
        if (m_made)
            DestroyInput();
    }
    ScopedInput(const ScopedInput&) = delete;
    ScopedInput& operator=(const ScopedInput&) = delete;

    CInput& operator*() const { return *TheInput; }
    CInput* operator->() const { return TheInput; }

private:
    bool m_made;
};

} // namespace testkit
