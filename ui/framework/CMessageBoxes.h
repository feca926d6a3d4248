#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the message boxes share in the process: whether a request popup of the interface manager
// covers the boxes of the windows, and the state of ErrorMessage's modal box. ErrorMessage is
// called from start-up (the login screens) to exit (the world, the network answers), before any
// screen or manager exists and across them all, so the state belongs to the process: one object,
// TheMessageBoxes, built by the compiler (constinit) and so there from the first call.
class CMessageBoxes
{
public:
    constexpr CMessageBoxes() = default;

    // -1 follows the system message boxes (answered by themselves when headless); 0 or 1 forces
    // whether ErrorMessage's box answers by itself.
    int32_t autoAnswer = -1;
    // ErrorMessage loops running: a call made from inside the loop (a handler run by its pump)
    // only logs.
    int32_t showing = 0;
    // Set by the manager's popup step while a request popup lies above the windows' boxes: they
    // then take no Enter.
    bool coveredByPopup = false;
    // The texts ErrorMessage showed, oldest first.
    std::vector<std::string> texts;
};

extern CMessageBoxes TheMessageBoxes;
