#include "tests/ui/framework/RequestSwitchKit.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "net/handlers/CNetWork.h"
#include "shell/ConfigIni.h"
#include "ui/social/CEmblemShop.h"

namespace
{

// Written as TalkNpcObjectId after each Open; the buy test sets it to 0 to show that nothing is
// sent without a seller.
constexpr uint32_t kSellerObject = 9104;

// The emblem shop opened by its request code beside the inventory stand-in; capes dropped from the
// bags on its slot, its buttons clicked, the server's answers applied.
class EmblemShopTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        // A player past the tutorials: the inventory's would open over the shop's buttons.
        savedTutorials = {TutorialMouse, TutorialMove, TutorialItem};
        TutorialMouse = TutorialMove = TutorialItem = 0;
        // Level 20 is above the level-14 refusal, and 500000 is above the 449999 that the buy test
        // shows being refused.
        ThePlayerData->Level = 20;
        ThePlayerData->Money = 500000;
        mgr->sheetItem->x = 700;
        mgr->sheetItem->y = 60;
    }
    void TearDown() override
    {
        // Reset to a default answer so no Answered flag left by a test is applied in a later
        // test's frames.
        ThePlayerData->EmblemAnswer = EMBLEM_ANSWER{};
        TutorialMouse = savedTutorials[0];
        TutorialMove = savedTutorials[1];
        TutorialItem = savedTutorials[2];
        RequestSwitchFixture::TearDown();
    }
    void Open()
    {
        ThePlayerData->NpcType = 1;
        ThePlayerData->NpcId = 4;
        PendingUiRequest = UiRequest::EmblemShop;
        Frame();
        ThePlayerData->TalkNpcObjectId = kSellerObject;
        // A failed ASSERT here only returns from this helper; the calling test goes on and its own
        // expectations then fail.
        ASSERT_NE(Shop(), nullptr);
    }
    CEmblemShop* Shop() const { return uitest::NpcWindow<CEmblemShop>(*mgr, NpcEmblemShop); }
    CSheetItemStandIn* Sheet() const { return uitest::Held<CSheetItemStandIn>(mgr->sheetItem); }
    void Rest(int32_t x, int32_t y)
    {
        // Ten frames with the button up at the same point come before any press, so hover state
        // settles at that point first.
        for (int32_t i = 0; i < 10; ++i)
        {
            Mouse(x, y, false);
            Frame();
        }
    }
    void ClickAt(int32_t x, int32_t y)
    {
        Rest(x, y);
        Click(x, y);
    }
    // An item of bag 1 picked in the inventory and released over the shop's slot.
    void DropCloak(uint8_t slot, uint8_t type, std::array<uint8_t, 6> gems = {})
    {
        ITEM_DATA& item = ThePlayerData->Bags[1][slot];
        item = ITEM_DATA{};
        item.Type = type;
        item.TypeId = 1;
        item.Count = 1;
        // All six bytes are copied, so a cape given no gems carries six zeros.
        std::copy(gems.begin(), gems.end(), item.Gems);
        Rest(600, 700);
        // The press lands on the inventory, and the drag fields are then set by hand to bag 1, the
        // given slot and page 0. After that, a press and a release over the shop's slot at (+570,
        // +90) finish the drop over two frames.
        Mouse(600, 700, true);
        Sheet()->dragBag = 1;
        Sheet()->dragSlot = slot;
        Sheet()->pageFlag = 0;
        Frame();
        const int32_t sx = Shop()->x + 570, sy = Shop()->y + 90;
        Mouse(sx, sy, true);
        Frame();
        Mouse(sx, sy, false);
        Frame();
    }
    void ClickButton(int32_t b)
    {
        const CButton& button = Shop()->buttons[size_t(b)];
        // Five pixels inside the button's top-left corner, after the mouse has rested there.
        ClickAt(button.screenX + 5, button.screenY + 5);
    }
    // The make answer (with its result and money) or the removal answer, as the handlers store them.
    static void Answer(bool make, uint8_t result, uint32_t money)
    {
        // Cleared first so only one of the two Answered flags is ever set.
        ThePlayerData->EmblemAnswer = EMBLEM_ANSWER{};
        if (make)
        {
            ThePlayerData->EmblemAnswer.MakeAnswered = 1;
            ThePlayerData->EmblemAnswer.MakeResult = result;
            ThePlayerData->EmblemAnswer.Money = money;
        }
        else
            ThePlayerData->EmblemAnswer.RemoveAnswered = 1;
    }
    std::array<int32_t, 3> savedTutorials{};
    std::string Asked() const
    {
        // Gives an empty string when no message is open; otherwise the runs of the first line are
        // joined, for example "GetMsg Error 5358".
        if (!Shop()->message)
            return "";
        std::string text;
        if (CStaticText* line = Shop()->message->GetLine(0))
            for (const CStaticText::Run& run : line->runs)
                text += run.text;
        return text;
    }
};

TEST_F(EmblemShopTest, OnlyCapesAreTakenAndOnlyAboveLevel14)
{
    struct Case
    {
        const char* name;
        uint8_t type;
        uint32_t level;
        uint8_t placed;
        const char* asked;
    };
    // Types 24 and 39 are placed at level 15. Level 14 is refused with message 5358, and type 3 is
    // refused without a message even at level 30.
    const Case cases[] = {
        {"a cape of type 24", 24, 15, 1, ""},
        {"a cape of type 39", 39, 15, 1, ""},
        {"level 14", 24, 14, 0, "GetMsg Error 5358"},
        {"not a cape", 3, 30, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ThePlayerData->Level = c.level;
        Open();
        DropCloak(4, c.type);
        EXPECT_EQ(Shop()->placed, c.placed);
        EXPECT_EQ(Asked(), c.asked);
        EXPECT_EQ(Sheet()->dragSlot, CNpcWindow::kNoPick);
        PendingUiRequest = UiRequest::None;
        Frame();
    }
}

TEST_F(EmblemShopTest, TheOrderComesFromTheCapeAndIsSentOnBuying)
{
    struct Case
    {
        const char* name;
        std::array<uint8_t, 6> gems;
        std::vector<int32_t> layers, colours;
        std::string sent;
    };
    // Layers come from the first three gem bytes minus one: 2,0,5 give 1,-1,4. Colours come from
    // the last three, with 35 for a layer at -1 (9 becomes 35) or a byte of 200. The sent choices
    // are the first three bytes followed by those colours.
    const Case cases[] = {
        {"without an emblem",
         {},
         {-1, -1, -1},
         {35, 35, 35},
         "Emblem_Make bag=1 choice1=0 choice2=0 choice3=0 choice4=35 choice5=35 choice6=35 slot=4"},
        {"with an emblem",
         {2, 0, 5, 7, 9, 11},
         {1, -1, 4},
         {7, 35, 11},
         "Emblem_Make bag=1 choice1=2 choice2=0 choice3=5 choice4=7 choice5=35 choice6=11 slot=4"},
        {"a colour byte of 200",
         {1, 1, 1, 200, 3, 4},
         {0, 0, 0},
         {35, 3, 4},
         "Emblem_Make bag=1 choice1=1 choice2=1 choice3=1 choice4=35 choice5=3 choice6=4 slot=4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Open();
        DropCloak(4, 24, c.gems);
        ASSERT_EQ(Shop()->placed, 1);
        EXPECT_EQ(std::vector<int32_t>(std::begin(Shop()->layers), std::end(Shop()->layers)), c.layers);
        EXPECT_EQ(std::vector<int32_t>(std::begin(Shop()->colours), std::end(Shop()->colours)), c.colours);
        // Cleared so only the Buy click's message is compared.
        sent.Clear();
        ClickButton(CEmblemShop::Buy);
        EXPECT_EQ(Sent(), std::vector<std::string>{c.sent});
        // Buy is disabled once the order is sent.
        EXPECT_EQ(Shop()->buttons[CEmblemShop::Buy].enabled, 0);
        PendingUiRequest = UiRequest::None;
        Frame();
    }
}

TEST_F(EmblemShopTest, ColoursByTargetAndSwatchLayersWithinTheirLists)
{
    Open();
    DropCloak(4, 24);
    const int32_t x = Shop()->x, y = Shop()->y;
    // The target starts at layer 1: swatch 7 (row 1, column 1) colours it.
    ClickAt(x + 409 + 34 * 1 + 15, y + 221 + 34 * 1 + 15);
    EXPECT_EQ(Shop()->colours[0], 7);
    ClickAt(x + 300, y + 250); // layer 2's colour target
    EXPECT_EQ(Shop()->colourTarget, 2);
    ClickAt(x + 409 + 34 * 5 + 29, y + 221 + 34 * 5 + 29); // swatch 35, edges included
    ClickAt(x + 409 + 2, y + 221 + 2);                     // swatch 0
    // Swatch 0 went to layer 2's colour, so the target stayed on layer 2 and layer 1 kept 7.
    EXPECT_EQ(Shop()->colours[1], 0);
    EXPECT_EQ(Shop()->colours[0], 7);
    // Layer 1's previous arrow at -1 keeps -1; without textures in its list the next keeps it too.
    ClickButton(CEmblemShop::FirstArrow);
    EXPECT_EQ(Shop()->layers[0], -1);
    ClickButton(CEmblemShop::FirstArrow + 1);
    // This is 0 if layer 1's list has textures, otherwise -1.
    EXPECT_EQ(Shop()->layers[0], std::min(0, CEmblemShop::LayerCount(0) - 1));
}

TEST_F(EmblemShopTest, BuyingWithoutACapeOrMoneyOrSeller)
{
    Open();
    ClickButton(CEmblemShop::Buy);
    // With no cape placed, Buy asks 5359.
    EXPECT_EQ(Asked(), "GetMsg Error 5359");
    PendingUiRequest = UiRequest::None;
    Frame();

    // One below 450000 is refused with 5361 and nothing is sent.
    ThePlayerData->Money = 449999;
    Open();
    DropCloak(4, 24);
    ClickButton(CEmblemShop::Buy);
    EXPECT_EQ(Asked(), "GetMsg Error 5361");
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    PendingUiRequest = UiRequest::None;
    Frame();

    ThePlayerData->Money = 450000;
    Open();
    DropCloak(4, 24);
    // Money now passes, but with the seller zeroed neither Buy nor Remove sends anything, and both
    // buttons end disabled.
    ThePlayerData->TalkNpcObjectId = 0;
    ClickButton(CEmblemShop::Buy);
    ClickButton(CEmblemShop::Remove);
    EXPECT_EQ(Sent(), std::vector<std::string>{}) << "nothing is sent without the seller";
    EXPECT_EQ(Shop()->buttons[CEmblemShop::Buy].enabled, 0);
    EXPECT_EQ(Shop()->buttons[CEmblemShop::Remove].enabled, 0);
}

TEST_F(EmblemShopTest, AnswersWriteTheCapeOnlyWhereItStillIs)
{
    // A made emblem: the money the answer carries and the order's bytes on the cape.
    Open();
    DropCloak(4, 24, {2, 0, 5, 7, 9, 11});
    Answer(true, 1, 50000);
    Frame();
    // A success closes the shop and clears the request. Money is set to the answer's 50000 rather
    // than reduced by it, and the cape takes the order's bytes.
    EXPECT_EQ(Shop(), nullptr);
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(ThePlayerData->Money, 50000u);
    const uint8_t* gems = ThePlayerData->Bags[1][4].Gems;
    EXPECT_EQ(std::vector<uint8_t>(gems, gems + 6), (std::vector<uint8_t>{2, 0, 5, 7, 35, 11}));

    // A refusal: the shop closes and the refusal stays in the chat.
    ThePlayerData->Money = 500000;
    Open();
    DropCloak(5, 24, {1, 1, 1, 1, 1, 1});
    printed.clear();
    // A refusal leaves both money and gems as they were, and prints its message once.
    Answer(true, 0, 0);
    Frame();
    EXPECT_EQ(Shop(), nullptr);
    EXPECT_EQ(printed, std::vector<std::string>{"17:GetMsg Error 303"});
    EXPECT_EQ(ThePlayerData->Money, 500000u);
    EXPECT_EQ(ThePlayerData->Bags[1][5].Gems[3], 1);

    // The cape moved away before the answer: the item now in its place is left alone.
    Open();
    DropCloak(6, 24, {3, 3, 3, 3, 3, 3});
    // Type 26 is no longer a cape, so the successful answer leaves the gems alone.
    ThePlayerData->Bags[1][6].Type = 26;
    Answer(true, 1, 1000);
    Frame();
    EXPECT_EQ(ThePlayerData->Bags[1][6].Gems[0], 3);
    Open();
    DropCloak(7, 24, {3, 3, 3, 3, 3, 3});
    // TypeId 2 marks a different item, so the removal answer closes the shop without touching its
    // gems.
    ThePlayerData->Bags[1][7].TypeId = 2;
    Answer(false, 0, 0);
    Frame();
    EXPECT_EQ(Shop(), nullptr);
    EXPECT_EQ(ThePlayerData->Bags[1][7].Gems[0], 3);
}

} // namespace
