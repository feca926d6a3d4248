#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IFrameWindow.h"
#include "ui/framework/MessageBox.h"
#include "ui/sheets/CQuestMini.h"

class CPlayerData;
class CServerMap;
struct QUEST_INFO;

// The quest log: the current quests in a scrolled list, the selected quest's title, description
// and detailed objectives, and a button that gives the selected quest up after a confirmation.
// Selecting a quest opens the tracker on it and marks on the map board where its monsters and the
// monsters that drop its items live.
class CSheetQuest : public CWindow, public IFrameWindow
{
public:
    static constexpr int32_t kRows = 7, kRowHeight = 31, kListTop = 53;
    static constexpr int32_t kGiveUpQuestion = 10085;

    CSheetQuest();
    ~CSheetQuest() override;

    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;
    void LoadTextures() override;
    void ReleaseTextures() override;

    // Forgets the selected quest and empties the texts (a quest given up or started).
    void ResetSelection();
    // The list indexes of the quests shown as rows, in order: the entries with a quest record.
    std::vector<int32_t> ShownQuests() const;
    // The map marks of a quest: the regions of its two monsters, then every region one of whose
    // monsters drops one of its required items.
    static void BuildTargetAreas(const QUEST_INFO& quest, const CServerMap& map, CPlayerData& pd);

    int32_t selectedQuest = -1;
    // The quest the open give-up box asks about.
    uint16_t giveUpQuestId = 0;
    std::unique_ptr<CMessageBox> giveUpBox;
    std::unique_ptr<CQuestMini> tracker;
    CImageQuad background, alarmIcons, rowLine;
    CButton closeButton, giveUpButton;
    CScrollBar listScroll, descriptionScroll, detailScroll;
    CStaticText descriptionText, detailText;
    char title[128] = {};
    int32_t texturesLoaded = 0;

private:
    int32_t ProcessTracker();
    void Select(int32_t index);
    // 0 no record among the finished quests, 1 a record with its flag set, 2 one with flag 0.
    static uint8_t RecordState(uint16_t questId);
};
