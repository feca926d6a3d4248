#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/PlayerDataRecords.h"
#include "platform/gfx/GfxTypes.h"
#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CWindow.h"

struct QUEST_INFO;

// The quest tracker: a small movable window listing the current quests with their remaining time
// and, for the quests the player unfolds by clicking their title, the objectives with the counts
// reached. The quest sheet makes it, runs and draws it, and deletes it when Process answers 2.
class CQuestMini : public CWindow
{
public:
    static constexpr int32_t kVisibleRows = 4, kRowStep = 20, kFirstRowY = 43;
    // Process results.
    enum Result : int32_t
    {
        ResultNone = 0,
        ResultConsumed = 1,
        ResultClose = 2,
    };
    // One line of the list: a quest's title or one of its objectives.
    struct Row
    {
        int32_t quest; // index in the quest list
        bool title;
        std::string text;
        GfxColour colour;
    };

    CQuestMini();
    ~CQuestMini() override;

    // Reads the stored position (the sheet placed it before), builds the scroll bar, runs Process
    // once and unfolds the quest the sheet asked for.
    void Init();
    // Unfolds (or folds) the quest at that list index, scrolls to its title and rechecks every
    // quest's requirements.
    void UnfoldOnOpen();

    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;

    // Every line of the list in order, as drawn (titles and the unfolded quests' objectives).
    std::vector<Row> Rows() const;
    // The objective lines a quest adds when unfolded.
    static std::vector<std::string> ObjectiveLines(const QUEST_INFO& quest, const QUEST_DATA& entry);
    int32_t LineCount() const;
    // Whether the player has a quest for the tracker to list; without one it is neither drawn nor
    // takes input.
    static bool HasQuests();

    int32_t unfoldOnOpen = -1;
    int32_t extraLines = 0;
    int32_t textX = 15;
    CImageQuad background;
    CButton closeButton;
    CScrollBar scrollBar;

private:
    void Toggle(QUEST_DATA& entry);
    bool wide = false;
};
