#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Input-method support in the manner of IMM32, fed by SDL's text-input and text-editing events
// (see ImeEvents.h). The events become window messages with the Windows numbers, queued here for
// the window's pump; the text entry asks for the strings they announce. SDL gives no candidate or
// reading lists, so those stay empty unless set through ImeSetCandidateList. Main thread only.

namespace ImeMsg
{
constexpr uint32_t Create = 0x0001;
constexpr uint32_t InputLangChange = 0x0051;
constexpr uint32_t KeyDown = 0x0100;
constexpr uint32_t KeyUp = 0x0101;
constexpr uint32_t Char = 0x0102;
constexpr uint32_t SysKeyDown = 0x0104;
constexpr uint32_t SysKeyUp = 0x0105;
constexpr uint32_t ImeStartComposition = 0x010D;
constexpr uint32_t ImeEndComposition = 0x010E;
constexpr uint32_t ImeComposition = 0x010F;
constexpr uint32_t ImeNotify = 0x0282;
} // namespace ImeMsg

// What a composition message announces (lParam bits).
enum : uint32_t
{
    ImeCompStr = 0x0008,
    ImeCompAttr = 0x0010,
    ImeCompClause = 0x0020,
    ImeCursorPos = 0x0080,
    ImeResultStr = 0x0800,
};

// Notification commands (wParam of ImeMsg::ImeNotify).
enum : uint32_t
{
    ImeNotifyChangeCandidate = 0x0003,
    ImeNotifyCloseCandidate = 0x0004,
    ImeNotifyOpenCandidate = 0x0005,
    ImeNotifySetConversionMode = 0x0006,
    ImeNotifySetOpenStatus = 0x0008,
    ImeNotifyPrivate = 0x000E,
};

// Conversion mode bits.
enum : uint32_t
{
    ImeModeNative = 0x0001,
    ImeModeKatakana = 0x0002,
};

// Composition attributes: 0 input, 1 target converted.
constexpr uint8_t ImeAttrInput = 0;
constexpr uint8_t ImeAttrTargetConverted = 1;

// Virtual key codes the text entry tests.
constexpr uint32_t ImeVkInsert = 0x2D;

struct ImeMessage
{
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
};

struct ImeCandidateList
{
    uint32_t selection = 0;
    uint32_t pageStart = 0;
    uint32_t pageSize = 0;
    std::vector<std::u16string> candidates;
};

// The next message the events produced; false when none is waiting.
bool ImeTakeMessage(ImeMessage& message);
// Queues a message as the events do (the window layer posts WM_CREATE and key messages this way
// when it has no queue of its own, and tests use it).
void ImePostMessage(uint32_t message, uint64_t wParam, int64_t lParam);

// The input context: present while the window's context is associated.
bool ImeHasContext();
void ImeAssociateContext(bool associate);

std::u16string ImeGetCompositionString();
std::u16string ImeGetResultString();
std::vector<uint8_t> ImeGetCompositionAttributes();
std::vector<uint32_t> ImeGetCompositionClauses();
int32_t ImeGetCursorPos();
// Cancels the open composition (the input method forgets it too).
void ImeCancelComposition();

uint32_t ImeGetConversionMode();
void ImeSetConversionMode(uint32_t mode);
bool ImeGetOpenStatus();
void ImeSetOpenStatus(bool open);

// Keyboard layout (language id in the low word). Until one is set: the input method of the
// region's double-byte code page, else US English. Changing it queues an input-language message.
uint32_t ImeGetKeyboardLayout();
void ImeSetKeyboardLayout(uint32_t layout);
bool ImeIsImeLayout(uint32_t layout);
// Input methods here are not files, so no file name can be had.
bool ImeGetImeFileName(uint32_t layout, std::string& name);

bool ImeGetCandidateList(ImeCandidateList& list);
void ImeSetCandidateList(const ImeCandidateList* list);
void ImeCloseCandidate();
void ImeSetCandidatePageStart(uint32_t start);

// Where the input method shows its own windows (screen pixels of the game window).
void ImeSetCompositionWindow(int32_t x, int32_t y);

// The clipboard's text as UTF-16; false when it holds none.
bool ImeGetClipboardText(std::u16string& text);
bool ImeSetClipboardText(const std::u16string& text);
