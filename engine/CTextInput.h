#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// What the text entry asks of the layers above it: the screen state, the security-code entry
// flag of the packet handler, and text widths from the renderer.
class ITextInputHost
{
public:
    virtual ~ITextInputHost() = default;
    virtual int32_t GetScreenState() = 0;
    virtual bool IsSecurityCodeEntry() = 0;
    // Width in pixels of a byte text (region code page) and of a UTF-16 text in the given font.
    virtual int32_t MeasureText(int32_t font, const std::string& text) = 0;
    virtual int32_t MeasureTextW(int32_t font, const std::u16string& text) = 0;
};

// The game's one text entry, shared by every edit field while it has the focus. Typed characters
// and input-method compositions arrive as window messages (HandleMessage); the windows read the
// committed text back and the renderer draws the visible part, the caret, the composition and the
// candidates from the public fields. Main thread only.
//
// A field that holds a password is wiped when it is cleared, and the text entry never logs text.
class CTextInput
{
public:
    CTextInput();
    ~CTextInput();
    CTextInput(const CTextInput&) = delete;
    CTextInput& operator=(const CTextInput&) = delete;

    // Null: the host that tells nothing (see NoHost).
    void SetHost(ITextInputHost* host) { m_host = host ? host : &m_noHost; }
    ITextInputHost* GetHost() const { return m_host; }

    // Set-up and control, by the owning window.
    void Clear();
    void Setup(int32_t maxLength, int32_t displayWidth, bool countBytes, bool multiLine);
    void SetMaxWidth(int32_t pixels);
    void SetAllowAllChars(bool allow) { m_allowAll = allow ? 1 : 0; }
    void SetNativeModeInWorld(bool on) { m_inWorld = on ? 1 : 0; }
    void SetStateFlag(int32_t value) { m_stateFlag = value; }
    void SetNativeMode(void* window, bool alphanumeric);
    void EnableIME(bool on);
    void CancelComposition();
    void SetCandidatePos(int32_t x, int32_t y)
    {
        m_candidateX = x;
        m_candidateY = y;
    }
    void SetCompositionWindowPos(int32_t x, int32_t y);
    void SetTextF(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Reading. Texts live in work buffers until the next call.
    const char* GetText();
    const char* GetVisibleText();
    const char* GetCompositionText();
    const char* GetVisibleComposition();
    int32_t GetCompositionCaret(bool inChars);
    uint8_t GetCompositionAttr(int32_t index) const;
    int32_t GetLength(bool withCommitted, bool withComposition);
    bool HasText() const { return HasComposition() || HasReading(); }
    bool HasComposition() const { return !m_composition.empty() || m_lastCompositionLength > 0; }
    bool HasReading() const { return !m_reading.empty() || m_lastReadingLength > 0; }
    int32_t GetPrimaryLanguage() const { return m_languageId & 0x3FF; }
    int32_t GetCandidateCount() const;
    int32_t GetCandidatePageStart() const;
    int32_t GetCandidatePageSize() const;
    const char16_t* GetCandidate(int32_t index) const;
    int32_t GetCandidateSelection() const;
    void SyncCandidatePage();
    void BuildDisplayText(int32_t font);
    bool ValidateText(const char* text, bool lettersDigitsOnly);

    // Messages and the frame step.
    int32_t HandleMessage(void* window, uint32_t message, uint64_t wParam, int64_t lParam);
    void SaveLengths();
    void LoadImm32();

    bool IsForbiddenChar(uint8_t c) const;
    static bool IsAllowedWideChar(char16_t u);
    static int32_t CodePageFromLangId(uint16_t languageId);
    const std::u16string& GetCompositionW() const { return m_composition; }
    const std::u16string& GetReading() const { return m_reading; }
    int32_t GetMaxLength() const { return m_maxLength; }
    int32_t GetScrollOffset() const { return m_scrollOffset; }
    int32_t GetImeState() const { return m_imeState; }
    uint32_t GetImeId() const { return m_imeId; }
    uint32_t GetKeyboardLayout() const { return m_layout; }
    int32_t GetImeCodePage() const { return m_imeCodePage; }

    // Fields the renderer reads (and partly writes) directly.
    int32_t m_displayWidth = 500;
    int32_t m_multiLine = 0;
    uint8_t m_candidateOpen = 0;
    int32_t m_compositionApart = 0;
    float m_caretBlink = 0.0f;
    int32_t m_candidateX = 0;
    int32_t m_candidateY = 0;
    int32_t m_lastCompWindowX = -1;
    int32_t m_lastCompWindowY = -1;
    int32_t m_compWindowPending = 1;
    int32_t m_compositionCaret = 0;
    uint8_t m_verticalCandidates = 0;

private:
    // Message handlers.
    void OnInputLangChange(uint32_t layout);
    void CheckInputLocale();
    void ComputeImeId();
    void SetupImeApi();
    bool OnImeComposition(int64_t lParam);
    bool OnImeEndComposition();
    bool OnImeNotify(uint64_t command, int64_t lParam);
    void ReadReadingString();
    bool OnCharMultiByte(uint8_t c);
    bool OnCharWide(char16_t u);
    bool OnKeyDown(uint32_t key);
    bool RejectWideChar(char16_t u);
    void PasteClipboard();
    void Backspace();
    void TruncateText(bool countBytes, int32_t limit);
    void DropKoreanTrailingChar(std::u16string& result);
    void AppendResult(const std::u16string& result);
    void ImeSetAlphanumeric();

    // Text helpers.
    std::string CommittedBytes() const;
    std::string CompositionBytes() const;
    int32_t CharLength(uint8_t lead) const;
    int32_t CompositionCharLength(uint8_t lead) const;
    int32_t Measure(int32_t font, const std::string& text) const;
    void AdvanceScroll(const std::string& display, int32_t committedLength, int32_t characters);
    bool InGameRegion() const;
    bool NativeWindowRegion() const;

    int32_t m_scrollOffset = 0;
    int32_t m_maxLength = 20;
    int32_t m_allowAll = 0;
    int32_t m_alphanumericForced = 1;
    int32_t m_lastCompositionLength = 0;
    int32_t m_lastReadingLength = 0;
    std::u16string m_composition;
    std::u16string m_wideText;
    std::string m_byteText;
    uint8_t m_pixelLimitOn = 0;
    int32_t m_pixelLimit = 0;
    std::string m_work;
    std::string m_compositionBuffer;
    std::u16string m_reading;
    bool m_hasCandidates = false;
    std::vector<std::u16string> m_candidates;
    uint32_t m_candidateSelection = 0;
    uint32_t m_candidatePageStart = 0;
    uint32_t m_candidatePageSize = 0;
    std::vector<uint8_t> m_attributes;
    std::vector<uint32_t> m_clauses;
    int32_t m_countBytes = 1;
    int32_t m_stateFlag = 0;
    void* m_window = nullptr;
    bool m_savedContext = false;
    uint32_t m_layout = 0;
    uint16_t m_languageId = 0;
    int32_t m_imeCodePage = 1252;
    int32_t m_imeState = 0;
    uint32_t m_imeId = 0;
    uint32_t m_imeFileVersion = 0;
    int32_t m_inWorld = 0;
    // Until the layers above install theirs: screen state 0, no security-code entry, texts with no
    // width (a byte text measures 0; any UTF-16 text stays within any width limit).
    class NoHost final : public ITextInputHost
    {
    public:
        int32_t GetScreenState() override { return 0; }
        bool IsSecurityCodeEntry() override { return false; }
        int32_t MeasureText(int32_t, const std::string&) override { return 0; }
        int32_t MeasureTextW(int32_t, const std::u16string&) override
        {
            return std::numeric_limits<int32_t>::min();
        }
    };
    NoHost m_noHost;
    ITextInputHost* m_host = &m_noHost;
};

// The shared text entry: made by CreateTextInput (GameInit), deleted by DestroyTextInput
// (GameExit); null outside.
extern CTextInput* TheTextInput;
void CreateTextInput();
void DestroyTextInput();
