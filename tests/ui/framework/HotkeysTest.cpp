#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "shell/ConfigIni.h"
#include "shell/KeyCapture.h"
#include "shell/UiRequest.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/framework/CInterfaceMgr.h"

namespace
{

// The hot keys on the stand-in windows, with key events through SDL's queue.
class HotkeysTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        printHook = [this](const char* text, int32_t type)
        { printed.push_back(std::to_string(type) + ":" + text); };
        ShowInterface = true;
        mgr = std::make_unique<CInterfaceMgr>();
    }
    void TearDown() override
    {
        mgr.reset();
        DestroyPlayerData();
        PendingUiRequest = UiRequest::None;
        TheInput->textEntryActive = 0;
        KeyCaptureActive = 0;
        UiFixture::TearDown();
    }
    void Key(SDL_Scancode sc, bool down)
    {
        testkit::PushKey(sc, SDL_GetKeyFromScancode(sc), down);
        MoveMouse(mouseX, mouseY);
    }
    // One frame of the hot keys with `sc` going down (none for SDL_SCANCODE_UNKNOWN) and the
    // bottom bar reporting `button`.
    int32_t Frame(SDL_Scancode sc, int32_t button = -1)
    {
        uitest::Held<CExpStandIn>(mgr->exp)->clickedButton = button;
        if (sc != SDL_SCANCODE_UNKNOWN)
            Key(sc, true);
        else
            MoveMouse(mouseX, mouseY);
        const int32_t r = mgr->ProcessHotkeys();
        if (sc != SDL_SCANCODE_UNKNOWN)
            Key(sc, false);
        uitest::Held<CExpStandIn>(mgr->exp)->clickedButton = -1;
        return r;
    }
    CWindow* Options() { return mgr->OptionsWindow(); }

    uitest::ScopedWindowRows rows;
    testkit::SysMsgStub texts{{806, "Busy"}, {5501, "No community here"}, {8008, "Rank hint"}};
    std::unique_ptr<CInterfaceMgr> mgr;
    std::vector<std::string> printed;
    testkit::MessageLogHook printHook;
};

TEST_F(HotkeysTest, EachBindingAndButtonTogglesItsWindow)
{
    using Pick = std::function<CWindow*(CInterfaceMgr&)>;
    struct Case
    {
        const char* name;
        SDL_Scancode key;
        int32_t button;
        Pick window;
    };
    const Pick status = [](CInterfaceMgr& m) { return m.sheetStatus.get(); };
    const Pick item = [](CInterfaceMgr& m) { return m.sheetItem.get(); };
    const Pick skill = [](CInterfaceMgr& m) { return m.sheetSkill.get(); };
    const Pick sub = [](CInterfaceMgr& m) { return m.sheetSub.get(); };
    const Pick quest = [](CInterfaceMgr& m) { return m.sheetQuest.get(); };
    const Pick guild = [](CInterfaceMgr& m) { return m.sheetGuild.get(); };
    const Pick options = [](CInterfaceMgr& m) { return m.OptionsWindow(); };
    const std::vector<Case> cases = {
        {"T", SDL_SCANCODE_T, -1, status},
        {"I", SDL_SCANCODE_I, -1, item},
        {"K", SDL_SCANCODE_K, -1, skill},
        {"B", SDL_SCANCODE_B, -1, sub},
        {"U", SDL_SCANCODE_U, -1, quest},
        {"G", SDL_SCANCODE_G, -1, guild},
        {"V", SDL_SCANCODE_V, -1, [](CInterfaceMgr& m) { return m.miniMap.get(); }},
        {"M", SDL_SCANCODE_M, -1, [](CInterfaceMgr& m) { return m.MapBoardWindow(); }},
        {"P", SDL_SCANCODE_P, -1, [](CInterfaceMgr& m) { return m.quickSlot.get(); }},
        {"O", SDL_SCANCODE_O, -1, options},
        {"Escape", SDL_SCANCODE_ESCAPE, -1, options},
        {"button 1", SDL_SCANCODE_UNKNOWN, 1, status},
        {"button 2", SDL_SCANCODE_UNKNOWN, 2, item},
        {"button 3", SDL_SCANCODE_UNKNOWN, 3, skill},
        {"button 4", SDL_SCANCODE_UNKNOWN, 4, sub},
        {"button 5", SDL_SCANCODE_UNKNOWN, 5, quest},
        {"button 6", SDL_SCANCODE_UNKNOWN, 6, guild},
        {"button 7", SDL_SCANCODE_UNKNOWN, 7, options},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWindow* w = c.window(*mgr);
        ASSERT_NE(w, nullptr);
        const int32_t before = w->visible;
        EXPECT_EQ(Frame(c.key, c.button), 1);
        EXPECT_EQ(w->visible, before ? 0 : 1);
        if (!before)
        {
            EXPECT_EQ(mgr->zOrder[0], w) << "an opened window comes to the front";
        }
        EXPECT_EQ(Frame(c.key, c.button), 1);
        EXPECT_EQ(w->visible, before);
    }
    auto* skillSheet = uitest::Held<CSheetSkillStandIn>(mgr->sheetSkill);
    auto* tree = uitest::Held<CSkillTreeStandIn>(mgr->skillTree);
    Frame(SDL_SCANCODE_K);
    EXPECT_EQ(skillSheet->texturesLoaded, 1);
    EXPECT_EQ(tree->texturesLoaded, 1) << "the skill tree's textures come with the sheet";
    Frame(SDL_SCANCODE_K);
    EXPECT_EQ(tree->texturesLoaded, 0);
    EXPECT_EQ(Frame(SDL_SCANCODE_H), 0) << "an unbound key";
}

TEST_F(HotkeysTest, FixedKeysAndRegions)
{
    CWindow* revolver = mgr->revolverSlot.get();
    CWindow* potion = mgr->quickPotionSlot.get();
    revolver->visible = 1;
    potion->visible = 0;
    EXPECT_EQ(Frame(SDL_SCANCODE_Y), 1);
    EXPECT_EQ(potion->visible, 1) << "one shown: both shown";
    EXPECT_EQ(revolver->visible, 1);
    Frame(SDL_SCANCODE_Y);
    EXPECT_EQ(potion->visible + revolver->visible, 0) << "both shown: both hidden";

    // N: only on the guild war map, the hint once per player data.
    auto* rank = uitest::Held<CGuildRankMini>(mgr->guildRankMini = std::make_unique<CGuildRankMini>());
    EXPECT_EQ(Frame(SDL_SCANCODE_N), 1);
    EXPECT_EQ(rank->shown, 0) << "not on the guild war map";
    ThePlayerData->MapId = 50;
    Frame(SDL_SCANCODE_N);
    Frame(SDL_SCANCODE_N);
    Frame(SDL_SCANCODE_N);
    EXPECT_EQ(rank->shown, 1);
    EXPECT_EQ(printed, std::vector<std::string>{"7:Rank hint"});

    // Region 2: O and P are the community sheet's pages 1 and 3, and P leaves the quick slots.
    ScopedServiceRegion region(2);
    auto* guild = uitest::Held<CSheetGuildStandIn>(mgr->sheetGuild);
    const int32_t bar = mgr->quickSlot->visible;
    Frame(SDL_SCANCODE_O);
    EXPECT_EQ(guild->visible, 1);
    EXPECT_EQ(guild->page, 1);
    Frame(SDL_SCANCODE_P);
    EXPECT_EQ(guild->visible, 1) << "another page: it turns";
    EXPECT_EQ(guild->page, 3);
    EXPECT_EQ(mgr->quickSlot->visible, bar);
    Frame(SDL_SCANCODE_G);
    EXPECT_EQ(guild->page, 0) << "G on another page turns to the first";
    EXPECT_EQ(guild->visible, 1);
    Frame(SDL_SCANCODE_G);
    EXPECT_EQ(guild->visible, 0);
    Frame(SDL_SCANCODE_P);
    Frame(SDL_SCANCODE_P);
    EXPECT_EQ(guild->visible, 0) << "its own page again closes it";
    EXPECT_EQ(Options()->visible, 0);

    // The community sheet stays shut on maps 100 to 120.
    ThePlayerData->MapId = 105;
    printed.clear();
    Frame(SDL_SCANCODE_G);
    EXPECT_EQ(guild->visible, 0);
    EXPECT_EQ(printed, std::vector<std::string>{"17:No community here"});
}

TEST_F(HotkeysTest, RequestsReboundKeysFocusAndCapture)
{
    CWindow* inventory = mgr->sheetItem.get();
    // A confirmation popup pending: the bar's buttons are not read, the keys work.
    PendingUiRequest = UiRequest::TradeQuestion;
    EXPECT_EQ(Frame(SDL_SCANCODE_UNKNOWN, 2), 0);
    EXPECT_EQ(inventory->visible, 0);
    Frame(SDL_SCANCODE_I);
    EXPECT_EQ(inventory->visible, 1);
    Frame(SDL_SCANCODE_I);

    // The item mall with an NPC window open: a notice, nothing opens.
    PendingUiRequest = UiRequest::Storage;
    EXPECT_EQ(Frame(SDL_SCANCODE_UNKNOWN, 0), 1);
    EXPECT_EQ(PendingUiRequest, UiRequest::Storage);
    EXPECT_EQ(printed, std::vector<std::string>{"17:Busy"});
    PendingUiRequest = UiRequest::None;
    Frame(SDL_SCANCODE_UNKNOWN, 0);
    EXPECT_EQ(PendingUiRequest, UiRequest::ItemMall) << "the item mall is asked for";
    EXPECT_EQ(Frame(SDL_SCANCODE_I), 0) << "nothing else while it opens";
    EXPECT_EQ(inventory->visible, 0);
    PendingUiRequest = UiRequest::None;

    // The inventory moved to L; I means nothing now, Y keeps its meaning.
    const int32_t before = KeyBindings[15];
    KeyBindings[15] = 38;
    EXPECT_EQ(Frame(SDL_SCANCODE_I), 0);
    EXPECT_EQ(inventory->visible, 0);
    Frame(SDL_SCANCODE_L);
    EXPECT_EQ(inventory->visible, 1);
    Frame(SDL_SCANCODE_L);
    KeyBindings[15] = before;
    EXPECT_EQ(Frame(SDL_SCANCODE_Y), 1);

    // A text field with focus keeps every key; the options key too. The bar's buttons still work.
    TheInput->textEntryActive = 1;
    EXPECT_EQ(Frame(SDL_SCANCODE_I), 0);
    EXPECT_EQ(Frame(SDL_SCANCODE_O), 0);
    EXPECT_EQ(Frame(SDL_SCANCODE_ESCAPE), 0);
    EXPECT_EQ(Options()->visible, 0);
    EXPECT_EQ(Frame(SDL_SCANCODE_UNKNOWN, 2), 1);
    EXPECT_EQ(inventory->visible, 1);
    Frame(SDL_SCANCODE_UNKNOWN, 2);
    TheInput->textEntryActive = 0;

    // The chat typing: the cancel key is its own, the options key still toggles.
    auto* chat = uitest::Held<CChatStandIn>(mgr->chat);
    chat->inputStates[0] = 1;
    EXPECT_EQ(Frame(SDL_SCANCODE_ESCAPE), 0);
    EXPECT_EQ(Frame(SDL_SCANCODE_O), 1);
    EXPECT_EQ(Options()->visible, 1);
    Frame(SDL_SCANCODE_O);
    chat->inputStates[0] = 0;

    // The options window binding a key: no hot key fires.
    KeyCaptureActive = 1;
    EXPECT_EQ(Frame(SDL_SCANCODE_I), 0);
    EXPECT_EQ(Frame(SDL_SCANCODE_ESCAPE), 0);
    EXPECT_EQ(Options()->visible, 0);
    KeyCaptureActive = 0;

    // A hidden interface: no hot keys at all.
    ShowInterface = false;
    EXPECT_EQ(Frame(SDL_SCANCODE_I), 0);
    ShowInterface = true;
}

TEST_F(HotkeysTest, EscapeClosesTheMapBoardFirst)
{
    Frame(SDL_SCANCODE_M);
    ASSERT_EQ(mgr->MapBoardWindow()->visible, 1);
    EXPECT_EQ(Frame(SDL_SCANCODE_ESCAPE), 1);
    EXPECT_EQ(mgr->MapBoardWindow()->visible, 0);
    EXPECT_EQ(Options()->visible, 0) << "the map board took this Escape";
    Frame(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(Options()->visible, 1);
    EXPECT_EQ(mgr->zOrder[0], Options());
    // An Escape the frame step used (a sheet closed) does not also toggle the options window.
    mgr->EscapeHandled = 1;
    EXPECT_EQ(Frame(SDL_SCANCODE_ESCAPE), 0);
    EXPECT_EQ(Options()->visible, 1);
}

// Through the whole frame step: the Escape that closed a sheet does not open the options window.
TEST_F(HotkeysTest, FrameStepEscapeClosesASheetOnly)
{
    Frame(SDL_SCANCODE_T);
    ASSERT_EQ(mgr->sheetStatus->visible, 1);
    Key(SDL_SCANCODE_ESCAPE, true);
    EXPECT_EQ(mgr->Process(), 1);
    Key(SDL_SCANCODE_ESCAPE, false);
    EXPECT_EQ(mgr->sheetStatus->visible, 0);
    EXPECT_EQ(Options()->visible, 0);
    Key(SDL_SCANCODE_ESCAPE, true);
    EXPECT_EQ(mgr->Process(), 1);
    Key(SDL_SCANCODE_ESCAPE, false);
    EXPECT_EQ(Options()->visible, 1);
}

} // namespace
