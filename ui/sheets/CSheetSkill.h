#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IFrameWindow.h"
#include "ui/framework/MessageBox.h"

class CInterfaceMgr;
class CPlayerData;
class CSkillTree;
struct SKILL_DATA;
struct SKILL_INFO;

// The skill sheet: the own skill list on four tabs, nine rows at a time. Skill points learn a
// skill or raise it by one level (the server's answer changes the list, nothing changes before),
// a quick click on a learned skill's icon uses it, a longer press drags it to the quick bars (the
// interface manager offers the dragged row to them). Class 2 opens the skill tree from here.
class CSheetSkill : public CWindow, public IFrameWindow
{
public:
    static constexpr int32_t kWidth = 330, kHeight = 488;
    static constexpr int32_t kTabs = 4, kRows = 9, kRowHeight = 43;
    static constexpr uint8_t kNoRow = 255;
    static constexpr uint8_t kNotLearned = 255;
    static constexpr uint8_t kTopLevel = 9;
    static constexpr float kClickSeconds = 0.5f;
    static constexpr int32_t kMsgBusy = 487, kMsgLearnQuestion = 10086, kMsgTabRefused = 10087;
    static constexpr uint8_t kTreeClass = 2;

    // One shown row of the current tab.
    struct Row
    {
        uint16_t index = 0; // in the skill list
        int32_t row = 0;    // 0 .. 8 from the top
        const SKILL_DATA* skill = nullptr;
        const SKILL_INFO* record = nullptr; // the entry's own level
        const SKILL_INFO* next = nullptr;   // the next level of a learned skill below level 9
        bool learned = false;
        bool canLearn = false;
        // A learned skill whose next level has a required level: its texts show that level.
        bool nextShown = false;
    };
    // The rows of tab `tab` (0 .. 3) with the first `first` counting entries scrolled away.
    static std::vector<Row> ShownRows(CPlayerData& pd, int32_t tab, int32_t first);
    // The number of skill-list entries whose record is listed on the tab.
    static int32_t EntriesOnTab(CPlayerData& pd, int32_t tab);

    CSheetSkill();
    ~CSheetSkill() override;

    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;

    // IFrameWindow: opening takes the manager's skill tree and loads the images; closing closes the
    // tree and gives the images back.
    void SetOwner(CInterfaceMgr* owner) override { m_owner = owner; }
    void LoadTextures() override;
    void ReleaseTextures() override;
    uint8_t* DragSlot() override { return &draggedRow; }

    // Opens the sheet's resources; a null tree keeps the one it had.
    void LoadTextures(CSkillTree* tree);
    // The skill-list entry used as from the sheet: 0 the input is free, 1 it is used, 2 the
    // sheet goes on (its dragged row is let go).
    int32_t UseSkill(uint16_t index);

    // The press timer and the pressed icon's screen corner, shared by the input step and the
    // drawing of the dragged icon.
    struct Press
    {
        float left = 0.0f;
        int32_t x = 0, y = 0;
    };
    Press press;

    CInfoBox info;
    int32_t tab = 0;
    std::unique_ptr<CMessageBox> messageBox;
    bool confirming = false; // the box asks about learning (two buttons), else it is the tab notice
    uint16_t learnSkillId = 0;
    uint8_t learnLevel = 0;
    uint8_t draggedRow = kNoRow;
    CImageQuad Background, TabImage, ActiveTabImage, LevelUpImage;
    CButton TreeButton, CloseButton;
    std::array<CScrollBar, kTabs> ScrollBars;
    CSkillTree* tree = nullptr; // the manager's

private:
    int32_t ProcessMessageBox();
    int32_t ProcessPress();
    int32_t ProcessRelease();
    void Learn(const Row& row);
    void SelectTab(int32_t t);
    int32_t FirstShown() const;
    void RenderTabs();
    void RenderRow(CPlayerData& pd, const Row& row);
    void RenderDragged();

    CInterfaceMgr* m_owner = nullptr;
};
