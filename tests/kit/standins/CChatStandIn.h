#pragma once

#include "platform/text/TextCodec.h"
#include "tests/kit/standins/CStandInWindow.h"
#include "ui/framework/IChatWindow.h"

// A stand-in of the chat window for the interface manager's own tests: a dragged rectangle of its
// own colour (CStandInWindow) that keeps the whisper target and mode, whether its input line is
// open and its input states, without the real window's textures and CONFIG.INI.
class CChatStandIn : public CStandInWindow, public IChatWindow
{
public:
    CChatStandIn() : CStandInWindow(0, 508, 360, 200, 0xFFCFDD37, "CHAT", 1) {}

    void SetInputLock(int32_t lock) override { inputLock = lock; }
    char* WhisperTarget() override { return whisperTarget; }
    void SetWhisperMode() override { whisperMode = 1; }
    void OpenInput() override { inputOpen = 1; }
    void StartWhisper(const char* name) override
    {
        platform::text::CopyToField(whisperTarget, name ? name : "", platform::text::RegionCodePage());
        SetWhisperMode();
        OpenInput();
    }
    bool InputIdle() const override { return inputStates[0] == 0 && inputStates[1] == 0; }
    bool TookEscape() const override { return tookEscape; }

    int32_t inputLock = 0;
    char whisperTarget[kWhisperTargetSize] = {};
    int32_t whisperMode = 0;
    int32_t inputOpen = 0;
    // The input states the hot keys test (tests set them).
    int32_t inputStates[2] = {};
    bool tookEscape = false;
};
