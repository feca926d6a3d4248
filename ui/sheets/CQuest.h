#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/CNPCFile.h"
#include "platform/gfx/GfxTypes.h"
#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/framework/CWindow.h"

// The NPC quest dialog: the NPC's portrait, name and role, the quest's title and text, and below
// them the replies to choose from (talk state 2), the reward of a completion or the quest's
// objectives. Talk state 1 offers the quest (Accept, Cancel), 3 and 4 show a result (OK). The
// interface manager opens it for request 112 and acts on what Process answers.
class CQuest : public CWindow
{
public:
    static constexpr int32_t kWidth = 252, kHeight = 510;
    static constexpr size_t kReplyBytes = 260, kTextBytes = 4096, kNameBytes = 128;
    static constexpr int32_t kReplySlots = 3;
    static constexpr int32_t kLinesTop = 313, kLineStep = 15, kReplyWrap = 180;
    // Process results besides the reply numbers 1 to 3.
    enum Result : int32_t
    {
        ResultNone = 0,
        ResultAccept = 1,
        ResultCancel = 2,
        ResultConsumed = 100,
    };
    // One line under the text box.
    struct Line
    {
        std::string text;
        GfxColour colour;
    };
    using Replies = std::array<std::array<char, kReplyBytes>, kReplySlots>;

    CQuest();
    ~CQuest() override;

    // Places the window and builds its controls for the talk state; in talk state 2 reads the
    // replies of the quest. False when talk state 2 finds no quest of that id.
    bool Open(uint8_t talkState, uint16_t questId);
    // The result index and the quest shown (not owned).
    void SetQuest(uint8_t index, const QUEST_INFO* record);
    // The header: name and the role of the NPC's kind, each cut to 127 bytes.
    void SetNpc(const char* name, int32_t type, int32_t id);
    // The dialog text, cut at its first '<' in talk states 2 to 4, at most 4095 bytes.
    void SetText(const char* message);
    // The primary button is down or just released over the window.
    bool IsMouseOverPressed() const;

    int32_t Process() override;
    void Render() override;

    // The lines under the text box in states other than 2: the reward of a completion or the
    // objectives with the counts reached.
    std::vector<Line> LowerLines() const;

    // Splits a reply text: the prompt before the first '<' is returned, the segments in angle
    // brackets fill the slots (each cut to 259 bytes on a character boundary).
    static std::string ParseReplies(const char* text, Replies& replies);
    // Greedy wrap of a reply at `width` pixels, whole characters: the lines' byte ranges.
    static std::vector<std::string> WrapReply(const char* text, int32_t width);

    uint8_t talkState = 0;
    uint8_t replyCount = 0;
    uint8_t hoveredReply = 0;
    uint8_t resultIndex = 0;
    const QUEST_INFO* quest = nullptr;
    Replies replies{};
    char npcName[kNameBytes] = {};
    char npcRole[kNameBytes] = {};
    // The text as shown in the box (after the cut).
    std::string text;
    CImageQuad portrait, background;
    CButton acceptButton, cancelButton, closeButton;
    CStaticText textBox;
    CScrollBar scrollBar;

private:
    // The hit rectangle of each reply slot (window-relative top and height; 0 height: empty).
    struct ReplyArea
    {
        int32_t top = 0, height = 0;
    };
    std::array<ReplyArea, kReplySlots> ReplyAreas() const;
    int32_t VisibleLines() const { return talkState == 1 ? 17 : 9; }
};
