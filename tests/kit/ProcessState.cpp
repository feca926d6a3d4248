#include "tests/kit/ProcessState.h"

#include <cstring>

#include "engine/CInput.h"
#include "engine/SModelFile.h"
#include "engine/STextureList.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/GameTimer.h"
#include "shell/GameWindowState.h"
#include "shell/GlobalDefine.h"
#include "shell/KeyCapture.h"
#include "shell/LaunchOptions.h"
#include "shell/PendingUiRequest.h"
#include "shell/ScreenState.h"
#include "shell/WheelConsumed.h"
#include "shell/WrapAtSpaces.h"
#include "tests/kit/ProgramTaps.h"
#include "ui/framework/WindowMakers.h"

// Weak references to the watched values: their address is null in a test executable that does not
// link their library. The pointers are only compared, so they are read as void* whatever they
// point to, under a name of this file's own bound to the global's symbol (globals outside a
// namespace keep their plain names). The file is kept out of the unity batches.
#define STATE_SINGLETON(Name) extern void* WatchedPointer_##Name __asm__(#Name) __attribute__((weak));
#define STATE_SEAM(Name) STATE_SINGLETON(Name)
#define STATE_VALUE(Name) extern decltype(Name) Name __attribute__((weak));
#include "tests/kit/ProcessState.inc"
#undef STATE_SINGLETON
#undef STATE_SEAM
#undef STATE_VALUE
extern CRenderer TheRenderer __attribute__((weak));
extern CWindowMakers WindowMakers __attribute__((weak));
STextureList& EngineTextureList() __attribute__((weak));
namespace platform::window
{
bool AtRestForTest() __attribute__((weak));
}
namespace platform
{
void ClockSourcesForTest(bool& tick, bool& perf, bool& sleep, bool& wall) __attribute__((weak));
}
bool InputAtRestForTest() __attribute__((weak));
bool GameTimerAtRestForTest() __attribute__((weak));
void GameTimerResetForTest() __attribute__((weak));

namespace testkit
{
namespace
{

struct StateEntry
{
    const char* name;
    void* address; // null: not linked
    size_t size;
    bool shellValue;
    bool (*probe)() = nullptr; // read instead of the address when set
};

struct InstalledClockSources
{
    bool tick = false;
    bool perf = false;
    bool sleep = false;
    bool wall = false;
};

// The input object's keyboard flags: the suites that make the object once share it between tests.
// Suites that do not link the engine have no input object and never call this, but the sanitizer's
// type check on the member reads would still need the class's type information at link time.
__attribute__((no_sanitize("vptr"))) bool InputTextFocusHeld()
{
    const auto* input = static_cast<const CInput*>(WatchedPointer_TheInput);
    return input && (input->textEntryActive != 0 || input->chatInputOpen != 0);
}

InstalledClockSources ClockSources()
{
    InstalledClockSources s;
    platform::ClockSourcesForTest(s.tick, s.perf, s.sleep, s.wall);
    return s;
}

std::vector<StateEntry> StateEntries()
{
    std::vector<StateEntry> entries;
#define STATE_SINGLETON(Name) entries.push_back({#Name, &WatchedPointer_##Name, sizeof(void*), false});
#define STATE_SEAM(Name) STATE_SINGLETON(Name)
#define STATE_VALUE(Name) entries.push_back({#Name, &Name, sizeof(Name), true});
#include "tests/kit/ProcessState.inc"
#undef STATE_SINGLETON
#undef STATE_SEAM
#undef STATE_VALUE
    entries.push_back({"IRenderWorld (TheRenderer.settings.world)",
                       &TheRenderer ? &TheRenderer.settings.world : nullptr, sizeof(void*), false});
    entries.push_back({"WindowMakers", &WindowMakers, sizeof(CWindowMakers), false});
    // The engine's texture list: a texture left in it keeps what a device that is gone made.
    entries.push_back({"EngineTextureList", EngineTextureList ? &EngineTextureList().list.count : nullptr,
                       sizeof(int32_t), false});
    // The window layer: windows, queued messages, held keys.
    entries.push_back({"the window layer at rest", nullptr, 0, false, platform::window::AtRestForTest});
    // The kit's stand-ins for the socket, the pump pass, the text measure, the sound effects and the
    // character lists.
    entries.push_back({"the program's taps at rest", nullptr, 0, false, testkit::ProgramTapsAtRest});
    entries.push_back({"the input object's text focus", nullptr, 0, false,
                       &WatchedPointer_TheInput ? InputTextFocusHeld : nullptr});
    // The input layer: keys and buttons held or unread, motion, the cursor's clip and show count.
    entries.push_back({"the input layer at rest", nullptr, 0, false, InputAtRestForTest});
    // The frame timer: a client run that starts it leaves the next one's application time behind.
    entries.push_back({"the frame timer at rest", nullptr, 0, false, GameTimerAtRestForTest});
    // The clock's test sources (a hand-driven or frame-driven clock left installed).
    const bool clockLinked = platform::ClockSourcesForTest != nullptr;
    entries.push_back({"the clock's tick source", nullptr, 0, false,
                       clockLinked ? +[] { return ClockSources().tick; } : nullptr});
    entries.push_back({"the clock's counter source", nullptr, 0, false,
                       clockLinked ? +[] { return ClockSources().perf; } : nullptr});
    entries.push_back({"the clock's sleep source", nullptr, 0, false,
                       clockLinked ? +[] { return ClockSources().sleep; } : nullptr});
    entries.push_back({"the clock's wall source", nullptr, 0, false,
                       clockLinked ? +[] { return ClockSources().wall; } : nullptr});
    return entries;
}

} // namespace

ProcessState ReadProcessState()
{
    ProcessState state;
    for (const StateEntry& e : StateEntries())
        if (e.probe)
            state.emplace_back(e.probe() ? "yes" : "no");
        else
            state.emplace_back(e.address ? std::string(static_cast<const char*>(e.address), e.size)
                                         : std::string());
    return state;
}

std::string ProcessStateChanges(const ProcessState& before, const ProcessState& after)
{
    std::string changed;
    const std::vector<StateEntry> entries = StateEntries();
    for (size_t i = 0; i < entries.size() && i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i])
            changed += std::string(changed.empty() ? "" : ", ") + entries[i].name;
    return changed;
}

ScopedShellValues::ScopedShellValues()
    : m_saved(ReadProcessState()), m_timerAtRest(GameTimerAtRestForTest && GameTimerAtRestForTest())
{
}

ScopedShellValues::~ScopedShellValues()
{
    if (m_timerAtRest && GameTimerResetForTest)
        GameTimerResetForTest();
    const std::vector<StateEntry> entries = StateEntries();
    for (size_t i = 0; i < entries.size() && i < m_saved.size(); ++i)
        if (entries[i].shellValue && entries[i].address && m_saved[i].size() == entries[i].size)
            std::memcpy(entries[i].address, m_saved[i].data(), entries[i].size);
}

} // namespace testkit
