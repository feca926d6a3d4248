#pragma once

#include <cstddef>
#include <cstdint>

// The chat window as the interface manager drives it: the whisper target and mode the context
// menu sets, its input line, and whether it is typing (the hot keys leave the keys to it then).
// The window lives above the framework.
class IChatWindow
{
public:
    static constexpr size_t kWhisperTargetSize = 21;

    virtual ~IChatWindow() = default;
    // The 21-byte whisper-target name field.
    virtual char* WhisperTarget() = 0;
    virtual void SetWhisperMode() = 0;
    virtual void OpenInput() = 0;
    // Whisper mode with `name` as the target and the input line open.
    virtual void StartWhisper(const char* name) = 0;
    // True while every input state of the chat is idle.
    virtual bool InputIdle() const = 0;
    // True when its Escape of this frame closed its input line or a panel: the hot keys then leave
    // that press alone, so that one press does one thing.
    virtual bool TookEscape() const = 0;
};
