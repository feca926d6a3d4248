#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IChatWindow.h"
#include "ui/social/MessageMgr.h"

// What the chat window's Escape closed this frame (CChat::escapeFlags).
enum ChatEscapeFlag
{
    ChatEscapeInput = 0,
    ChatEscapeChannelPanel = 1,
    ChatEscapeFilterPanel = 2,
};

// The chat window in the bottom-left corner: the two panes of the message log (system lines above,
// chat below) with their resize grips, the one-line input with six channels, typed prefixes and
// hot keys, the whisper target with its list of recent partners, the chat colour, the channel and
// display-filter panels, and the player commands of the "/" lines. Every line leaves through a
// sender of the network layer.
class CChat : public CWindow, public IChatWindow
{
public:
    static constexpr int32_t kChannels = 6;
    static constexpr int32_t kMaxPaneSize = 20;
    static constexpr size_t kTextSize = 260;
    static constexpr size_t kMaxWhisperNames = 10;
    static constexpr int32_t kPaneWidth = 350;
    static constexpr int32_t kRowHeight = 16;
    // The input line's language mark (x offset, size) and the foot of the input area below the
    // lower pane's last row.
    static constexpr int32_t kInputMarkX = 334, kInputMarkSize = 32, kInputAreaFoot = 100;
    // Outgoing tagged lines are cut to this many bytes.
    static constexpr size_t kTaggedLineLimit = 127;
    // A name typed into a command: at most 20 bytes.
    static constexpr size_t kNameBytes = 20;
    // Chat colour palette (index 0..9).
    static constexpr uint8_t kPalette[10][3] = {
        {255, 255, 255}, {128, 255, 255}, {0, 128, 255}, {0, 255, 64},  {255, 255, 0},
        {255, 128, 0},   {200, 200, 255}, {255, 0, 255}, {128, 0, 255}, {255, 128, 255}};

    CChat();
    ~CChat() override;

    void Init();
    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;
    void SetInputLock(int32_t lock) override { inputLock = lock ? 1 : 0; }

    // IChatWindow
    char* WhisperTarget() override { return whisperTarget; }
    void SetWhisperMode() override { channel = 1; }
    void OpenInput() override;
    void StartWhisper(const char* name) override;
    bool InputIdle() const override { return !channelPopupOpen && !whisperListOpen; }
    bool TookEscape() const override
    {
        return escapeFlags[ChatEscapeInput] || escapeFlags[ChatEscapeChannelPanel] ||
               escapeFlags[ChatEscapeFilterPanel];
    }

    void AddWhisperName(const char* name);
    void GetWhisperName(int32_t index, char* out);
    // Sends text (a 260-byte buffer, rewritten with the colour tag) on the current channel.
    void SendChat(char* text);
    static const char* GetChannelName(int32_t channel);
    static int32_t MatchChannelTag(const char* text, const char* tag, int32_t* width);
    int32_t OnLineClick();
    // The name a click clickX pixels right of a lower-pane line's start whispers to: the text before
    // the line's first ":", after its channel tag when it starts with "[" (a click on the tag
    // itself gives none). False when the click names nobody.
    static bool LineClickName(const char* text, int32_t clickX, std::string& name);
    bool CheckAdminLevel(int32_t required);
    bool HandleChatColor(const char* line);
    // A game master's command line (CChatGmCommands.cpp): true when the line was a command (also
    // when the admin level refused it), false otherwise.
    bool ExecuteGMCommand(const char* line);
    // While auto cure is on, for a GM on the internal server: the cure request for the own name
    // and the own skills' cooldowns cleared, whenever more than 100 ms passed since the last one.
    void RunAutoCure(uint32_t now);
    // The player commands tried first on a submitted line; true when one matched (the line ends).
    bool RunPlayerCommand(const char* line);
    // Submits a typed line; true when the line was handled (the input line then closes).
    bool SubmitLine(const char* line);
    void CloseInput();
    void ReleaseTextures();

    // The pieces of a line with a valid colour tag: the text before the tag, the coloured bytes
    // and the rest, and the palette index. False for a line without a valid tag.
    struct TaggedLine
    {
        std::string before, coloured, after;
        int32_t palette = 0;
    };
    static bool SplitColourTag(const char* text, TaggedLine& out);
    // Words of a typed line: the index-th blank-delimited word (0 the first) into out; false when
    // there is none or it does not fit outSize - 1 bytes.
    static bool LineWord(const char* line, int32_t index, char* out, size_t outSize);
    // The text after the first word and one separator character ("" when the line ends there).
    static const char* TextAfterWord(const char* line, size_t wordLength);
    // The input text rebuilt from committed text and composition, cut to 259 bytes on a character
    // boundary.
    static void BuildInputText(const std::string& committed, const std::string& composition, char* out);

    // Layout of this frame.
    int32_t PaneHeightUpper() const { return (upperSize + 2) * kRowHeight; }
    int32_t ChannelButtonX() const { return x; }
    int32_t ChannelButtonY() const { return y + PaneHeightUpper() + lowerSize * kRowHeight + 65; }
    void Layout();

    CImageQuad background, icon, channelPanel, filterPanel, checkMark;
    int32_t channelPanelOpen = 0;
    int32_t filterPanelOpen = 0;
    // What Escape closed this frame, by ChatEscapeFlag (cleared at the start of each step).
    int32_t escapeFlags[3] = {};
    char inputText[kTextSize] = {};
    int32_t channel = 0;
    char whisperTarget[kTextSize] = {};
    char whisperTargetCopy[kTextSize] = {};
    int32_t filter0[4] = {1, 1, 1, 1};
    uint8_t upperSize = 5;
    int32_t filter1[4] = {1, 1, 1, 1};
    uint8_t lowerSize = 5;
    int32_t backgroundShown = 0;
    int32_t alwaysShowBackground = 0;
    char watchedName[kTextSize] = {};
    // The panes' scroll bars: the value is the number of newest lines skipped (0 shows the newest);
    // each is rebuilt when its pane's size changes.
    CScrollBar upperBar, lowerBar;
    int32_t upperBuiltFor = -1, lowerBuiltFor = -1;
    int32_t UpperScroll() const { return int32_t(upperBar.GetValue()); }
    int32_t LowerScroll() const { return int32_t(lowerBar.GetValue()); }
    CButton filterPanelButton, channelPanelButton, panelCloseButton, channelButton, whisperListButton;
    std::vector<std::string> recentWhispers; // oldest first
    uint8_t channelPopupOpen = 0;
    uint8_t whisperListOpen = 0;
    uint8_t editingWhisperName = 0;
    uint8_t inputLock = 0;
    uint8_t autoCure = 0;
    uint8_t autoCureStarted = 0;
    uint32_t autoCureTick = 0;
    // Set and cleared by "/camlimit on" and "/camlimit off"; nothing else reads it.
    uint8_t cameraLimit = 0;
    uint32_t lastChannel4Time = 0;
    int32_t selectedChannel = 0;
    int32_t whisperListIndex = -1;
    int32_t chatColour = 0;

    // Resize drag: the pane (1 upper, 2 lower, 0 none), its size and the mouse y at the start.
    int32_t dragPane = 0;
    int32_t dragStartSize = 0;
    int32_t dragStartY = 0;
    // Key latches.
    bool enterLatch = false;
    bool tabLatch = false;

private:
    int32_t ProcessKeys();
    int32_t ProcessMouse();
    void ProcessPanels(int32_t& result);
    // Rebuilds a pane's bar when the pane's size changed, sets its range and runs its frame.
    void UpdateScrollBar(CScrollBar& bar, int32_t& builtFor, int32_t pane, int32_t size, int32_t rows,
                         int32_t top);
    void DrawPane(const std::list<std::unique_ptr<ChatLine>>& pane, int32_t scroll, int32_t rows,
                  int32_t rowBaseY);
    void DrawLine(const ChatLine& line, int32_t px, int32_t py);
    bool Channel4Allowed();
    void SetupTextInput();
    void RebuildInputText();
};
