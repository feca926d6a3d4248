#pragma once

#include <cstdint>

// The notice and timed-prompt state with its three drawings.
// Stand-in until its real class is built: it only tracks its life and draws nothing.
class CNoticeState
{
public:
    void Init() { initialised = 1; }
    void Free() { initialised = 0; }
    void RenderCentreNotices() {}
    void RenderTimedPrompts() {}
    void RenderDeathPrompt() {}

    int32_t initialised = 0;
};
