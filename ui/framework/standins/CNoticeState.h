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
    // The timed notices' input step: 99 when it used the input (tests set it).
    int32_t ProcessTimedNotices() { return timedNoticesResult; }
    // The death and revival prompt: non-zero while it is up.
    int32_t ProcessDeathPrompt() { return deathPromptResult; }

    int32_t initialised = 0;
    int32_t timedNoticesResult = 0;
    int32_t deathPromptResult = 0;
};
