#include "tests/ui/framework/RequestSwitchKit.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <string>
#include <vector>

#include "actors/CCharacter.h"
#include "actors/CCharacterModelSets.h"
#include "shell/SysMsg.h"
#include "ui/sheets/CCharItemInfo.h"
#include "ui/sheets/CCharacterChgSex.h"

namespace
{

// The sizes of the hair and face model lists of one race, sex and class group, in place of the
// model files.
void ModelLists(int32_t race, int32_t sex, int32_t hairs, int32_t faces)
{
    for (const auto& [part, count] : {std::pair{5, hairs}, std::pair{4, faces}})
    {
        CCharListData* list = CharacterModels().Body(race, sex, part, 0);
        ASSERT_NE(list, nullptr);
        list->loaded = 1;
        list->entryCount = count;
        list->entries.assign(size_t(count), PART_ENTRY{-1, -1, 0});
    }
}

constexpr uint8_t kHelmetType = 16, kItemBag = 3, kItemSlot = 4;

// The appearance change and the inspection through the program's request rows: a Human of sex 0
// with hair 2, face 1, height 0 and a helmet, who used the item at bag 3, slot 4.
class AppearanceTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        // The first-steps tutorial would take the clicks once the own character is there.
        savedTutorial = {TutorialMouse, TutorialMove};
        TutorialMouse = TutorialMove = 0;
        CPlayerData& pd = *ThePlayerData;
        pd.Race = 0;
        pd.Sex = 0;
        pd.Class = 0;
        pd.Hair = 2;
        pd.Face = 1;
        pd.Height = 0;
        pd.Bags[kItemBag][kItemSlot].Type = 26;
        pd.Bags[kItemBag][kItemSlot].TypeId = 15;
        ModelLists(0, 0, 3, 4);
        ModelLists(0, 1, 2, 2);
    }
    void TearDown() override
    {
        mgr.reset();
        TheWorldMgr->ClearWorld(true);
        CharacterModels().ClearAll();
        TutorialMouse = savedTutorial[0];
        TutorialMove = savedTutorial[1];
        RequestSwitchFixture::TearDown();
    }
    CCharacter* Own()
    {
        CCharacter* own = TheWorldMgr->CreateOwnCharacter();
        if (own && own->ItemType[0] == 0 && !helmetPut)
        {
            own->ItemType[0] = kHelmetType;
            helmetPut = true;
        }
        return own;
    }
    CCharacterChgSex* Window() { return uitest::NpcWindow<CCharacterChgSex>(*mgr, NpcCharChgSex); }
    // Opens the window for a request (AppearanceChange without the sex choice, SexChange with it),
    // as a use of the scroll does: the scroll remembered (a closed window forgets it).
    CCharacterChgSex& Open(UiRequest code)
    {
        Own();
        ThePlayerData->PendingItemBag = kItemBag;
        ThePlayerData->PendingItemSlot = kItemSlot;
        PendingUiRequest = code;
        Frame();
        CCharacterChgSex* w = Window();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    void Press(const CButton& b) { Click(b.parentX + b.offsetX + 5, b.parentY + b.offsetY + 5); }
    void Press(CCharacterChgSex::ButtonId id) { Press(Window()->buttons[size_t(id)]); }
    // OK, then the confirmation's first button.
    void Confirm()
    {
        Press(CCharacterChgSex::ButtonOk);
        ASSERT_NE(Window()->confirmation, nullptr);
        Press(Window()->confirmation->firstButton);
    }
    bool helmetPut = false;
    std::array<int32_t, 2> savedTutorial{};
};

TEST_F(AppearanceTest, ArrowsWrapAndTheConfirmedChoiceIsSentWhileTheOldLookComesBack)
{
    using B = CCharacterChgSex::ButtonId;
    CCharacterChgSex& w = Open(UiRequest::AppearanceChange);
    CCharacter* own = Own();
    EXPECT_EQ(own->ItemType[0], 0) << "the helmet is off while the window is open";
    EXPECT_EQ(uitest::Held<CChatStandIn>(mgr->chat)->inputLock, 1);
    EXPECT_EQ(w.x, 1024 / 12);
    EXPECT_EQ(w.y, 768 / 2 - 300);
    struct Step
    {
        B button;
        int32_t hair, face, height;
    };
    // Three hair and four face models: next at the last hair goes to 0, previous at face 0 to 3,
    // height previous at 0 to 4 and next at 4 to 0.
    const Step steps[] = {
        {B::ButtonHairNext, 0, 1, 0},     {B::ButtonHairPrevious, 2, 1, 0},
        {B::ButtonHairNext, 0, 1, 0},     {B::ButtonFacePrevious, 0, 0, 0},
        {B::ButtonFacePrevious, 0, 3, 0}, {B::ButtonHeightPrevious, 0, 3, 4},
        {B::ButtonHeightNext, 0, 3, 0},   {B::ButtonHeightPrevious, 0, 3, 4},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(int(s.button));
        Press(s.button);
        EXPECT_EQ(own->PartIndex[5], s.hair);
        EXPECT_EQ(own->PartIndex[4], s.face);
        EXPECT_EQ(own->BodySize, s.height);
    }
    EXPECT_TRUE(Sent().empty());
    Confirm();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(uitest::Held<CChatStandIn>(mgr->chat)->inputLock, 0);
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{"Char_ChangeLook bag=3 look1=0 look2=3 preview=4 sex=0 slot=4"}));
    // The server's answer applies the new look; until then the old one is back, helmet and all.
    EXPECT_EQ(own->PartIndex[5], 2);
    EXPECT_EQ(own->PartIndex[4], 1);
    EXPECT_EQ(own->BodySize, 0);
    EXPECT_EQ(own->ItemType[0], kHelmetType);
}

TEST_F(AppearanceTest, SexChoiceOnlyWithRequest21AndItShowsTheStoredHairAgain)
{
    struct Case
    {
        UiRequest code;
        std::string sent;
    };
    // A hair chosen, then sex 1: with the choice the stored hair 2 is shown and sent with sex 1;
    // without it the button is inert and the chosen hair goes out with the current sex.
    const Case cases[] = {
        {UiRequest::SexChange, "Char_ChangeLook bag=3 look1=2 look2=1 preview=0 sex=1 slot=4"},
        {UiRequest::AppearanceChange, "Char_ChangeLook bag=3 look1=0 look2=1 preview=0 sex=0 slot=4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(CodeOf(c.code));
        sent.Clear();
        Open(c.code);
        Press(CCharacterChgSex::ButtonHairNext);
        EXPECT_EQ(Own()->PartIndex[5], 0);
        Press(CCharacterChgSex::ButtonSex1);
        Confirm();
        EXPECT_EQ(Sent(), std::vector<std::string>{c.sent});
        EXPECT_EQ(Own()->Sex, 0) << "the old look is back after closing";
    }
}

TEST_F(AppearanceTest, ConfirmationsSecondButtonKeepsTheWindowAndItsChoices)
{
    Open(UiRequest::AppearanceChange);
    Press(CCharacterChgSex::ButtonFaceNext);
    Press(CCharacterChgSex::ButtonOk);
    ASSERT_NE(Window()->confirmation, nullptr);
    Press(Window()->confirmation->secondButton);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->confirmation, nullptr);
    EXPECT_EQ(Own()->PartIndex[4], 2);
    EXPECT_TRUE(Sent().empty());
    Confirm();
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{"Char_ChangeLook bag=3 look1=2 look2=2 preview=0 sex=0 slot=4"}));
}

TEST_F(AppearanceTest, RefusalsAndTheCasesWithoutModelsOrCharacter)
{
    // The used item gone before OK: 239, closed, nothing sent.
    ThePlayerData->Bags[kItemBag][kItemSlot] = ITEM_DATA{};
    Open(UiRequest::AppearanceChange);
    Press(CCharacterChgSex::ButtonOk);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(printed, (std::vector<std::string>{"17:" + std::string(GetMsg(239))}));
    EXPECT_TRUE(Sent().empty());

    // No hair or face models: the arrows leave the choice as it is.
    ModelLists(0, 0, 0, 0);
    Open(UiRequest::AppearanceChange);
    for (auto b : {CCharacterChgSex::ButtonHairNext, CCharacterChgSex::ButtonHairPrevious,
                   CCharacterChgSex::ButtonFacePrevious})
        Press(b);
    EXPECT_EQ(Own()->PartIndex[5], 2);
    EXPECT_EQ(Own()->PartIndex[4], 1);
    Press(CCharacterChgSex::ButtonCancel);
    EXPECT_EQ(Window(), nullptr);

    // Built while the own character is missing: it touches none and its first step closes it.
    TheWorldMgr->ClearWorld(true);
    helmetPut = false;
    PendingUiRequest = UiRequest::SexChange;
    Frame();
    ASSERT_NE(Window(), nullptr);
    CCharacter* own = Own(); // arrives before the window's first step
    Frame();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(own->ItemType[0], kHelmetType);
    EXPECT_EQ(own->Hair, 2);
}

TEST_F(AppearanceTest, HeadViewPerRaceAndSex)
{
    struct Case
    {
        int32_t race, sex;
        float px, py, scale;
    };
    // A window at (100, 50) of a 1024 x 768 screen: A = 718.
    const Case cases[] = {
        {0, 1, 250, 718 - 900, 500}, {0, 0, 250, 718 - 930, 500}, {1, 1, 225, 718 - 900, 500},
        {1, 0, 225, 718 - 930, 500}, {2, 1, 225, 718 - 880, 500}, {2, 0, 225, 718 - 910, 500},
        {3, 1, 205, 718 - 880, 430}, {3, 0, 235, 718 - 930, 430},
    };
    const glm::mat4 projection = glm::orthoLH_ZO(0.0f, 1024.0f, 0.0f, 768.0f, 1.0f, 400.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.race << " " << c.sex);
        const CCharacterChgSex::HeadView v = CCharacterChgSex::HeadViewOf(c.race, c.sex, 100, 50);
        const glm::mat4 view = glm::translate(glm::mat4(1.0f), glm::vec3(c.px, c.py, 150.0f));
        const glm::mat4 world = glm::scale(glm::mat4(1.0f), glm::vec3(c.scale));
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
            {
                EXPECT_NEAR(v.projection[i][j], projection[i][j], 1e-6f) << i << j;
                EXPECT_EQ(v.view[i][j], view[i][j]) << i << j;
                EXPECT_EQ(v.world[i][j], world[i][j]) << i << j;
            }
    }
}

constexpr uint32_t kOtherId = 777;

// The inspection of a character beside the own one: its answer listed a large cell, a small one and
// an entry past the positions.
class InspectionTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        own = TheWorldMgr->CreateOwnCharacter();
        auto c = std::make_unique<CCharacter>();
        c->Id = kOtherId;
        other = TheWorldMgr->AddCharacter(std::move(c));
        CPlayerData& pd = *ThePlayerData;
        pd.InspectTargetId = kOtherId;
        pd.InspectEntryCount = 3;
        pd.InspectItems[0].SocketValue = 0; // 32 x 32 at (24, 53)
        pd.InspectItems[0].Type = 17;
        pd.InspectItems[0].TypeId = 1;
        pd.InspectItems[1].SocketValue = 8; // 16 x 16 at (191, 53)
        pd.InspectItems[1].Type = 28;
        pd.InspectItems[1].TypeId = 2;
        pd.InspectItems[2].SocketValue = 40; // past the positions: at the window's corner
        pd.InspectItems[2].Type = 30;
        pd.InspectItems[2].TypeId = 3;
    }
    CCharItemInfo* Window() { return uitest::NpcWindow<CCharItemInfo>(*mgr, NpcCharItemInfo); }
    CCharItemInfo& Open()
    {
        MoveMouse(300, 400);
        PendingUiRequest = UiRequest::Inspection;
        Frame();
        CCharItemInfo* w = Window();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    CCharacter* own = nullptr;
    CCharacter* other = nullptr;
};

TEST_F(InspectionTest, ClosesBeyondReachAndForgetsTheInspectedCharacter)
{
    struct Case
    {
        float x, y, z;
        bool open;
    };
    const Case cases[] = {
        {3.0f, 0.0f, 0.0f, true},  {0.0f, 0.0f, 3.0f, true},  {3.001f, 0.0f, 0.0f, false},
        {0.0f, 2.9f, 1.0f, false}, {2.0f, 2.0f, 1.1f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        ThePlayerData->InspectTargetId = kOtherId;
        other->Position[0] = c.x;
        other->Position[1] = c.y;
        other->Position[2] = c.z;
        const CCharItemInfo& w = Open();
        EXPECT_EQ(w.x, 300 - 20);
        EXPECT_EQ(w.y, 400 - 170);
        MoveMouse(900, 700);
        Frame();
        EXPECT_EQ(Window() != nullptr, c.open);
        EXPECT_EQ(ThePlayerData->InspectTargetId, c.open ? kOtherId : 0u);
        PendingUiRequest = UiRequest::None;
        Frame();
        EXPECT_EQ(Window(), nullptr);
        EXPECT_EQ(ThePlayerData->InspectTargetId, 0u) << "closing forgets whom it showed";
    }

    // The close button.
    ThePlayerData->InspectTargetId = kOtherId;
    const CCharItemInfo& w = Open();
    Click(w.x + 228 + 5, w.y + 1 + 5);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(ThePlayerData->InspectTargetId, 0u);
}

TEST_F(InspectionTest, ItemBoxOverEachCellUpToItsRightAndBottomEdge)
{
    CCharItemInfo& w = Open();
    struct Case
    {
        int32_t dx, dy;
        int32_t type; // 0: no box
    };
    const Case cases[] = {
        {24, 53, 17},
        {24 + 32, 53 + 32, 17},
        {24 + 33, 53 + 16, 0},
        {24 + 16, 53 + 33, 0},
        {191 + 16, 53 + 16, 28},
        {191 + 17, 53, 0},
        {0, 0, 30},
        {16, 16, 30},
        {17, 16, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
        MoveMouse(w.x + c.dx, w.y + c.dy);
        w.Render();
        EXPECT_EQ(w.infoBox.shown, c.type != 0 ? 1 : 0);
        if (c.type != 0)
        {
            EXPECT_EQ(w.infoBox.itemType, c.type);
        }
    }
}

} // namespace
