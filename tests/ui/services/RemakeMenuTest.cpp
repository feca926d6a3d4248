// The crafting NPCs' menu through the program's request rows: its buttons by the NPC's shop kind
// and where each leads, nothing for a talk target without a crafting record, the wheel over it and
// the talk text fading in.
#include "tests/ui/framework/RequestSwitchKit.h"

#include <string>
#include <vector>

#include "shell/FrameTime.h"
#include "tests/kit/SysMsgStub.h"
#include "ui/services/CItemReMake.h"

namespace
{

class RemakeMenuTest : public uitest::RequestSwitchFixture
{
protected:
    CItemReMake* Menu() const { return uitest::NpcWindow<CItemReMake>(*mgr, NpcItemReMake); }
    CItemReMake* OpenFor(uint32_t npc)
    {
        ThePlayerData->NpcType = 1;
        ThePlayerData->NpcId = npc;
        PendingUiRequest = UiRequest::RemakeMenu;
        Frame();
        return Menu();
    }
    // The press and release over a button's hit area, then an idle frame.
    void ClickButton(const CItemReMake& menu, int32_t b)
    {
        const CButton& button = *menu.buttons[size_t(b)];
        Click(menu.x + button.offsetX + 20, menu.y + button.offsetY + 10);
    }
    testkit::SysMsgStub texts{{5524, "Combine?"}, {5525, "Remodel?"}, {5526, "Compose?"}, {5509, "One"},
                              {5510, "Two"},      {5519, "Three"},    {5516, "Four"},     {5517, "Five"}};
};

TEST_F(RemakeMenuTest, ButtonsBySubtype)
{
    using M = CItemReMake;
    struct Case
    {
        uint32_t npc;
        std::vector<int32_t> enabled; // by button: -1 absent, else its enabled flag
        const char* text;
        int32_t firstButton;
        UiRequest firstLeadsTo;
    } cases[] = {
        {mkdata::kRemodelNpc, {1, 1, 1, 1, -1, -1}, "Remodel?", M::kMenu1, UiRequest::Remodeling},
        {mkdata::kRemodelNpc, {1, 1, 1, 1, -1, -1}, "Remodel?", M::kMenu2, UiRequest::ItemMix},
        {mkdata::kRemodelNpc, {1, 1, 1, 1, -1, -1}, "Remodel?", M::kMenu3, UiRequest::RuneMix},
        {mkdata::kMixNpc, {1, 1, 0, 0, -1, -1}, "Compose?", M::kMenu1, UiRequest::Compensation},
        {mkdata::kMixNpc,
         {1, 1, 0, 0, -1, -1},
         "Compose?",
         M::kMenu2,
         UiRequest::RemakeMenu}, // disabled: stays
        {mkdata::kCombineNpc, {1, -1, -1, -1, 1, 1}, "Combine?", M::kMenu4, UiRequest::LapisMix},
        {mkdata::kCombineNpc, {1, -1, -1, -1, 1, 1}, "Combine?", M::kMenu5, UiRequest::LapisianMix},
        {mkdata::kCombineNpc, {1, -1, -1, -1, 1, 1}, "Combine?", M::kClose, UiRequest::None},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.npc << " button " << c.firstButton);
        CItemReMake* menu = OpenFor(c.npc);
        ASSERT_NE(menu, nullptr);
        std::vector<int32_t> enabled;
        for (const auto& b : menu->buttons)
            enabled.push_back(b ? b->enabled : -1);
        EXPECT_EQ(enabled, c.enabled);
        ASSERT_FALSE(menu->text.runs.empty());
        EXPECT_EQ(menu->text.runs.front().text, c.text);
        EXPECT_EQ(ThePlayerData->CurrentNpcFace, mkdata::kShopNpcFace);
        ClickButton(*menu, c.firstButton);
        if (c.firstLeadsTo == UiRequest::RemakeMenu)
        {
            EXPECT_NE(Menu(), nullptr);
            EXPECT_EQ(PendingUiRequest, UiRequest::RemakeMenu);
        }
        else
        {
            EXPECT_EQ(Menu(), nullptr);
            EXPECT_EQ(PendingUiRequest, c.firstLeadsTo);
        }
        PendingUiRequest = UiRequest::None;
        Frame();
        ASSERT_EQ(Menu(), nullptr);
    }
}

// A talk target without a shop record, or of a shop kind without a crafting menu: nothing opens
// and the request ends.
TEST_F(RemakeMenuTest, NoCraftingRecordOpensNothing)
{
    for (uint32_t npc : {99u, uint32_t(mkdata::kBankNpc)})
    {
        SCOPED_TRACE(npc);
        EXPECT_EQ(OpenFor(npc), nullptr);
        EXPECT_EQ(PendingUiRequest, UiRequest::None);
        EXPECT_EQ(mgr->Npc(NpcItemReMake), nullptr);
    }
}

TEST_F(RemakeMenuTest, WheelOverTheWindowIsTheMenus)
{
    CItemReMake* menu = OpenFor(mkdata::kRemodelNpc);
    ASSERT_NE(menu, nullptr);
    menu->SetText(std::string(600, 'x').c_str());
    MoveMouse(menu->x + 100, menu->y + 150);
    testkit::PushMouseWheel(-1);
    Pump();
    TheInput->UpdateMouse();
    EXPECT_EQ(menu->Process(), CItemReMake::kWheelUsed);
    EXPECT_EQ(menu->Process(), CItemReMake::kIdle);
}

TEST_F(RemakeMenuTest, TalkTextFadesInOverAnEighthOfASecond)
{
    CItemReMake* menu = OpenFor(mkdata::kMixNpc);
    ASSERT_NE(menu, nullptr);
    FrameElapsed = 1.0f / 16.0f;
    menu->Render();
    EXPECT_FLOAT_EQ(menu->fade, 0.5f);
    menu->Render();
    EXPECT_FLOAT_EQ(menu->fade, 1.0f);
    menu->Render();
    EXPECT_FLOAT_EQ(menu->text.alpha, 1.0f);
}

} // namespace
