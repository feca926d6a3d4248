#include "app/Seams.h"

#include "actors/CProjectionShadow.h"
#include "actors/ICharacterWorld.h"
#include "actors/models/CAniListData.h"
#include "app/CScreenMachine.h"
#include "app/GameLoop.h"
#include "engine/CSoundManager.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "net/handlers/IAuctionWindow.h"
#include "platform/text/TextCodec.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "render/IGroundHeight.h"
#include "shell/ConfigIni.h"
#include "shell/GameWindowState.h"
#include "shell/ScreenState.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/CInterfaceHolder.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/framework/IAttackAlert.h"
#include "ui/framework/ICursorWorld.h"
#include "ui/framework/IOptionsWindow.h"
#include "ui/framework/WindowMakers.h"
#include "ui/hud/HudWindows.h"
#include "ui/services/CGem.h"
#include "ui/services/ServiceRequests.h"
#include "ui/sheets/CSheetQuest.h"
#include "ui/sheets/SheetRequests.h"
#include "ui/sheets/SheetWindows.h"
#include "ui/social/CChat.h"
#include "ui/social/CEtinManager.h"
#include "ui/social/CGMInterFace.h"
#include "ui/social/CGuildManager.h"
#include "ui/social/CLetter.h"
#include "ui/social/MessageMgr.h"
#include "ui/social/SocialRequests.h"
#include "ui/social/SocialWindows.h"
#include "ui/trade/CAuction.h"
#include "ui/trade/TradeRequests.h"
#include "world/CWorldFacts.h"
#include "world/CWorldMgr.h"
#include "world/CharacterWorldLink.h"
#include "world/IWorldInterface.h"
#include "world/PlayerDataWorldHooks.h"
#include "world/WorldRender.h"

#include <cstring>
#include <iterator>
#include <span>
#include <string>

namespace
{

namespace win = platform::window;

// What the text entry asks of the layers above the engine.
class AppTextInputHost : public ITextInputHost
{
public:
    int32_t GetScreenState() override { return ScreenState; }
    bool IsSecurityCodeEntry() override { return TheNetWork && TheNetWork->SecurityStepPending != 0; }
    int32_t MeasureText(int32_t font, const std::string& text) override
    {
        if (!TheRenderer.Device())
            return int32_t(text.size()) * 6;
        int w = 0, h = 0;
        TheRenderer.MeasureText(text.c_str(), int(text.size()), &w, &h, font);
        return w;
    }
    int32_t MeasureTextW(int32_t font, const std::u16string& text) override
    {
        if (!TheRenderer.Device())
            return int32_t(text.size()) * 6;
        std::wstring wide(text.begin(), text.end());
        int w = 0, h = 0;
        TheRenderer.MeasureTextW(wide.c_str(), int(wide.size()), &w, &h, font);
        return w;
    }
};
AppTextInputHost TextInputHost;

// What the packet receiver asks of the interface.
class AppNetWorkAnswers : public INetWorkInterface
{
public:
    void ShowFatal(const char* text, bool inGame) override
    {
        if (inGame)
            ErrorMessage(0, 255, 255, 255, text);
        else
            win::MessageBox(GameWindow, text, "Message", win::MbOk);
    }
    void GemCostAnswer(uint32_t kind, uint32_t result, int32_t amount, uint32_t value) override
    {
        // The answer is for the gem window, taken only while it exists and is open.
        CInterfaceMgr* mgr = CurrentInterfaceMgr();
        auto* gem = mgr ? dynamic_cast<CGem*>(mgr->Npc(NpcGem)) : nullptr;
        if (gem && gem->visible)
            gem->OnCostAnswer(uint8_t(kind), int32_t(result), amount, value);
    }
    void RecreateMessageMgr() override
    {
        if (TheMessageMgr)
            TheMessageMgr->Reset();
    }
    void AddWhisperName(const char* name) override
    {
        CInterfaceMgr* mgr = CurrentInterfaceMgr();
        if (auto* chat = mgr ? dynamic_cast<CChat*>(mgr->chat.get()) : nullptr)
            chat->AddWhisperName(name);
    }
    bool InterfaceExists() override { return CurrentInterfaceMgr() != nullptr; }
    int32_t GetLoginStep() override { return ::GetLoginStep(); }
    void ShowLevelUpWindows() override
    {
        CInterfaceHolder* holder = CurrentInterfaceHolder();
        CInterfaceMgr* mgr = holder ? holder->InterfaceMgr.get() : nullptr;
        if (!mgr || !TutorialLevelUp || mgr->tutorial)
            return;
        mgr->tutorial = WindowMakers.MakeTutorial(kLevelUpTutorial);
        if (mgr->sheetStatus && !mgr->sheetStatus->visible)
        {
            mgr->sheetStatus->visible = 1;
            if (IFrameWindow* sheet = CInterfaceMgr::FrameOf(mgr->sheetStatus))
                sheet->LoadTextures();
        }
    }
    void ResetTargetBar() override
    {
        CInterfaceHolder* holder = CurrentInterfaceHolder();
        CInterfaceMgr* mgr = holder ? holder->InterfaceMgr.get() : nullptr;
        if (mgr && mgr->statusInfoBar)
            mgr->statusInfoBar->Reset();
    }
    void ResetQuestSheetSelection() override
    {
        CInterfaceMgr* mgr = CurrentInterfaceMgr();
        if (auto* sheet = mgr ? dynamic_cast<CSheetQuest*>(mgr->sheetQuest.get()) : nullptr)
            sheet->ResetSelection();
    }
    void SetAttackAlertVisible(bool visible) override
    {
        CInterfaceMgr* mgr = CurrentInterfaceMgr();
        if (auto* alert = mgr ? dynamic_cast<IAttackAlert*>(mgr->attackAlert.get()) : nullptr)
            alert->SetVisible(visible);
    }
    void CloseInventory() override
    {
        if (CInterfaceMgr* mgr = CurrentInterfaceMgr())
            mgr->CloseInventory();
    }
    void OpenMailbox() override
    {
        if (CInterfaceMgr* mgr = CurrentInterfaceMgr())
            mgr->OpenMailbox();
    }
    void CloseLetterView() override
    {
        CInterfaceMgr* mgr = CurrentInterfaceMgr();
        if (auto* mailbox = mgr ? dynamic_cast<CLetter*>(mgr->Npc(NpcSlot::NpcLetter)) : nullptr)
            mailbox->CloseViewWindow();
    }
    // The image shows as the area banner (the interface draws it) unless one is running.
    void ShowTimedNotice(const char* image, float seconds) override
    {
        if (!TheWorldMgr || !image || TheWorldMgr->WorldObjects.BannerTime != 0.0f)
            return;
        TheWorldMgr->WorldObjects.BannerTime = seconds;
        platform::text::CopyToField(TheWorldMgr->WorldObjects.BannerImage, image);
    }
    // The guild house manager and the Etin manager, while open, show the new ranking and levels.
    void GuildRankingArrived(uint32_t ownGuildId) override
    {
        (void)ownGuildId;
        CInterfaceMgr* mgr = CurrentInterfaceMgr();
        if (auto* manager = mgr ? dynamic_cast<CGuildManager*>(mgr->Npc(NpcSlot::NpcGuildManager)) : nullptr)
            manager->UpdateRanking();
        if (auto* etin = mgr ? dynamic_cast<CEtinManager*>(mgr->Npc(NpcSlot::NpcEtinManager)) : nullptr)
            etin->UpdateRanking();
    }
    void GuildNpcLevelsReset() override
    {
        CInterfaceMgr* mgr = CurrentInterfaceMgr();
        if (auto* manager = mgr ? dynamic_cast<CGuildManager*>(mgr->Npc(NpcSlot::NpcGuildManager)) : nullptr)
            manager->RefreshGuildNpcs();
        if (auto* etin = mgr ? dynamic_cast<CEtinManager*>(mgr->Npc(NpcSlot::NpcEtinManager)) : nullptr)
            etin->RefreshGuildNpcs();
    }
    static constexpr int32_t kLevelUpTutorial = 4;
};
AppNetWorkAnswers NetWorkAnswers;

// The player's position for the renderer's statistics overlay.
class AppRenderWorld : public IRenderWorld
{
public:
    bool GetPlayerPosition(float& x, float& y, float& z, int32_t& map, bool& gameMaster) override
    {
        const CCharacter* own = GetOwnCharacter();
        if (!own)
            return false;
        x = own->Position[0];
        y = own->Position[1];
        z = own->Position[2];
        map = ThePlayerData ? ThePlayerData->MapId : 0;
        gameMaster = ThePlayerData && ThePlayerData->IsGM != 0;
        return true;
    }
};
AppRenderWorld RenderWorld;

// The default-pool resources above the renderer, released and made again around a device reset:
// the reflective water (initialised again only with "WATER" on), the bump water's effect and the
// projected-shadow target of the actors.
class AppDeviceResources : public IDeviceResources
{
public:
    void OnDeviceLost() override
    {
        if (TheWorldMgr)
        {
            TheWorldMgr->Water.ReleaseResources();
            TheWorldMgr->BumpWater.OnLostDevice();
        }
        TheProjectionShadow.ReleaseTarget();
    }
    void OnDeviceReset() override
    {
        TheProjectionShadow.CreateTarget();
        if (!TheWorldMgr)
            return;
        if (WaterReflection)
            TheWorldMgr->Water.Init();
        TheWorldMgr->BumpWater.OnResetDevice();
    }
};
AppDeviceResources DeviceResources;

// The interface over the world's frame. The hovered monster's name lies over the world and under
// the interface; after it the tooltips may draw it again.
class AppWorldOverlay : public IWorldOverlay
{
public:
    void DrawTargetName() override
    {
        TheCursor.DrawTargetNameOnce();
        TheCursor.nameFree = 1;
    }
    void DrawInterface() override
    {
        if (CInterfaceMgr* mgr = CurrentInterfaceMgr())
            mgr->Render();
    }
    void DrawTargetBar() override
    {
        CInterfaceMgr* mgr = CurrentInterfaceMgr();
        if (mgr && mgr->statusInfoBar)
            mgr->statusInfoBar->Render();
    }
    void DrawAreaTip(const char* name) override
    {
        const int32_t width = TheRenderer.GetTextWidth(name, int(std::strlen(name)), 0);
        TheRenderer.Begin2D();
        DrawTipBox(TheCursor.mouseX, TheCursor.mouseY - 18, width + 3, 13, kAreaTipFill, 0);
        TheRenderer.DrawTextRGB(TheCursor.mouseX + 5, TheCursor.mouseY - 11, 255, 255, 255, 0, "%s", name);
    }

private:
    static constexpr GfxColour kAreaTipFill = 0xCD1D1F24;
};
AppWorldOverlay WorldOverlayAnswers;

// What the world's control step asks of the interface.
class AppWorldInterface : public IWorldInterface
{
public:
    void CloseInventory() override
    {
        if (CInterfaceMgr* mgr = CurrentInterfaceMgr())
            mgr->CloseInventory();
    }
    bool TradeOrShopViewOpen() override
    {
        CInterfaceMgr* mgr = CurrentInterfaceMgr();
        return mgr && (mgr->NpcHeld(NpcSlot::NpcTrade) || mgr->NpcHeld(NpcSlot::NpcSelfShopView));
    }
    void SelectPartySlot(int32_t slot) override
    {
        if (CInterfaceMgr* mgr = CurrentInterfaceMgr())
            mgr->SelectPartySlot(slot);
    }
};
AppWorldInterface WorldInterfaceAnswers;

// The own character's death state once its dying has ended (it lies dead).
constexpr int32_t kDeathFinished = 2;

// What lies under the cursor: the world's own picking, and the hovered monster's place; what the
// framework reads of the world's state.
class AppCursorWorld : public ICursorWorld
{
public:
    int32_t PickMonster() override { return TheWorldMgr ? TheWorldMgr->PickMonster() : -1; }
    int32_t PickItem() override { return TheWorldMgr ? TheWorldMgr->PickItem() : -1; }
    int32_t PickNpc() override { return TheWorldMgr ? TheWorldMgr->PickNpc() : -1; }
    bool OwnSelectedTarget(uint32_t& target) override
    {
        const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
        if (!own)
            return false;
        target = own->SelectedTarget;
        return true;
    }
    bool MonsterPlace(uint32_t id, float (&position)[3], int32_t& monsterId, float& height) override
    {
        const CMonster* monster = TheWorldMgr ? TheWorldMgr->GetMonster(id) : nullptr;
        if (!monster)
            return false;
        for (size_t i = 0; i < 3; ++i)
            position[i] = monster->Position[i];
        monsterId = monster->MonsterId;
        height = monster->Height;
        return true;
    }
    bool GmDetailShown() override { return TheWorldMgr && TheWorldMgr->GmDisplayToggle; }
    bool OwnDeathFinished() override
    {
        const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
        return own && own->DeathState == kDeathFinished;
    }
};
AppCursorWorld CursorWorldAnswers;

} // namespace

namespace
{

// Every family's windows by window row.
std::span<const WindowCodeRow> (*const kWindowFamilies[])() = {
    &HudWindowRows,
    &SheetWindowRows,
    &SocialWindowRows,
};

// Every family's request codes.
std::span<const RequestCodeRow> (*const kRequestFamilies[])() = {
    &SheetRequestRows,
    &SocialRequestRows,
    &TradeRequestRows,
    &ServiceRequestRows,
};

bool SameRow(const RequestRow& a, const RequestRow& b)
{
    return a.step == b.step && a.cancel == b.cancel && a.windowsDeleted == b.windowsDeleted &&
           a.make == b.make;
}

void FillWindowMakers()
{
    for (auto family : kWindowFamilies)
        for (const WindowCodeRow& row : family())
            WindowMakers.SetWindow(row.windowId, row.maker);
    for (auto family : kRequestFamilies)
        for (const RequestCodeRow& row : family())
            WindowMakers.SetRequest(row.code, row.row);
    WindowMakers.SetPetitionBox(&CGMInterFace::Make);
    WindowMakers.SetTutorial(&MakeTutorialWindow);
}

bool WindowMakersFilled()
{
    for (auto family : kWindowFamilies)
        for (const WindowCodeRow& row : family())
            if (WindowMakers.Window(row.windowId) != row.maker)
                return false;
    for (auto family : kRequestFamilies)
        for (const RequestCodeRow& row : family())
            if (!SameRow(WindowMakers.Request(row.code), row.row))
                return false;
    return WindowMakers.PetitionBox() == &CGMInterFace::Make &&
           WindowMakers.Tutorial() == &MakeTutorialWindow;
}

// The player data's questions to the options sheet, its forwards into the union-party group window, the
// revolver bar and the war radar of the interface manager (nothing while there is none).
void InstallPlayerDataWindowHooks(PlayerDataHooks& hooks)
{
    hooks.HasOptionsSheet = []
    {
        CInterfaceMgr* mgr = CurrentInterfaceMgr();
        return mgr && mgr->OptionsWindow() != nullptr;
    };
    hooks.SelectUnionPartyGroup = [](int32_t group)
    {
        if (CInterfaceMgr* mgr = CurrentInterfaceMgr())
            SelectUnionPartyGroup(*mgr, group);
    };
    hooks.AdvanceRevolverPage = []
    {
        if (CInterfaceMgr* mgr = CurrentInterfaceMgr())
            AdvanceRevolverPage(*mgr);
    };
    hooks.UseRevolverSlot = [](uint32_t page, uint32_t entry)
    {
        CInterfaceMgr* mgr = CurrentInterfaceMgr();
        return mgr ? UseRevolverEntry(*mgr, int32_t(page), int32_t(entry)) : 0;
    };
    hooks.AddMapAlarm = [](float x, float y, int32_t kind)
    {
        if (CInterfaceMgr* mgr = CurrentInterfaceMgr())
            AddMapAlarm(*mgr, x, y, kind);
    };
    hooks.UseQuickSlot = [](uint32_t cell)
    {
        CInterfaceMgr* mgr = CurrentInterfaceMgr();
        return mgr ? UseQuickSlotCell(*mgr, cell) : 0;
    };
    hooks.UseSkillSlot = [](uint32_t index)
    {
        CInterfaceMgr* mgr = CurrentInterfaceMgr();
        return mgr ? UseSkillSheetEntry(*mgr, index) : 0;
    };
}

void RemovePlayerDataWindowHooks(PlayerDataHooks& hooks)
{
    hooks.HasOptionsSheet = nullptr;
    hooks.SelectUnionPartyGroup = nullptr;
    hooks.AdvanceRevolverPage = nullptr;
    hooks.UseRevolverSlot = nullptr;
    hooks.AddMapAlarm = nullptr;
    hooks.UseQuickSlot = nullptr;
    hooks.UseSkillSlot = nullptr;
}

// One row per upward route: what installs it, what removes it, and whether it is in place.
struct SeamRow
{
    const char* name;
    void (*install)();
    void (*remove)();
    bool (*installed)();
};

// What the auction answers ask of the auction house window.
class AppAuctionWindow : public IAuctionWindow
{
public:
    bool Exists() override { return Window() != nullptr; }
    bool OpenForResults() override
    {
        CInterfaceMgr* mgr = CurrentInterfaceMgr();
        return mgr && OpenAuctionWindow(*mgr) != nullptr;
    }
    void Answered() override
    {
        if (CAuction* w = Window())
            w->ready = 1;
    }
    void ClearSelection() override
    {
        if (CAuction* w = Window())
            w->selectedList = w->selectedIndex = -1;
    }
    int32_t PendingCommand() override
    {
        CAuction* w = Window();
        return w ? w->pendingCommand : 0;
    }
    void SetPendingCommand(int32_t command) override
    {
        if (CAuction* w = Window())
            w->pendingCommand = command;
    }
    bool SearchPageExists() override
    {
        CAuction* w = Window();
        return w && w->currentTab == 0;
    }
    bool InterestPageExists() override
    {
        CAuction* w = Window();
        return w && w->currentTab == 3;
    }
    void BeginSearchPage(uint8_t previousPage, uint8_t nextPage) override
    {
        if (CAuction* w = Window())
            w->BeginSearchPage(previousPage, nextPage);
    }
    void BeginInterestPage() override
    {
        if (CAuction* w = Window())
            w->BeginInterestPage();
    }
    void AddSearchResult(AuctionOfferBytes record) override
    {
        if (CAuction* w = Window())
            w->AddSearchResult(record);
    }
    void AddInterestRecord(AuctionOfferBytes record) override
    {
        if (CAuction* w = Window())
            w->AddInterestRecord(record);
    }
    void ShowMessage(int32_t message) override
    {
        if (CAuction* w = Window())
            w->ShowMessage(message);
    }
    void BeginRequest(bool timed) override
    {
        if (CAuction* w = Window())
            w->BeginRequest(timed);
    }

private:
    static CAuction* Window()
    {
        CInterfaceMgr* mgr = CurrentInterfaceMgr();
        return mgr ? dynamic_cast<CAuction*>(mgr->Npc(NpcAuction)) : nullptr;
    }
};
AppAuctionWindow AuctionWindowAnswers;

// clang-format off
const SeamRow kSeams[] = {
    {"ITextInputHost (engine -> screens, net/handlers, render)",
     [] { if (TheTextInput) TheTextInput->SetHost(&TextInputHost); },
     [] { if (TheTextInput) TheTextInput->SetHost(nullptr); },
     [] { return TheTextInput && TheTextInput->GetHost() == &TextInputHost; }},
    {"ISoundWorld (engine -> world)",
     [] { if (TheSoundManager) TheSoundManager->SetWorld(&TheWorldFacts); },
     [] { if (TheSoundManager) TheSoundManager->SetWorld(nullptr); },
     [] { return TheSoundManager && TheSoundManager->GetWorld() == &TheWorldFacts; }},
    {"IViewRangeWorld (shell -> world)",
     [] { ViewRangeWorld = &TheWorldFacts; },
     [] { ViewRangeWorld = nullptr; },
     [] { return ViewRangeWorld == &TheWorldFacts; }},
    {"IRenderWorld (render -> world)",
     [] { TheRenderer.settings.world = &RenderWorld; },
     [] { TheRenderer.settings.world = nullptr; },
     [] { return TheRenderer.settings.world == &RenderWorld; }},
    {"IDeviceResources (render -> actors)",
     [] { TheRenderer.settings.deviceResources = &DeviceResources; },
     [] { TheRenderer.settings.deviceResources = nullptr; },
     [] { return TheRenderer.settings.deviceResources == &DeviceResources; }},
    {"IGroundHeight (render -> world)",
     [] { GroundHeight = &TheWorldFacts; },
     [] { GroundHeight = nullptr; },
     [] { return GroundHeight == &TheWorldFacts; }},
    {"receiver (net -> net/handlers)",
     [] { TollanNet_SetReceiver(TheNetWork); },
     [] { TollanNet_SetReceiver(nullptr); },
     [] { return TheNetWork && TollanNet_GetReceiver() == TheNetWork; }},
    {"INetWorkInterface (net/handlers -> interface)",
     [] { NetWorkInterface = &NetWorkAnswers; },
     [] { NetWorkInterface = nullptr; },
     [] { return NetWorkInterface == &NetWorkAnswers; }},
    {"IAuctionWindow (net/handlers -> the auction house window)",
     [] { AuctionWindow = &AuctionWindowAnswers; },
     [] { AuctionWindow = nullptr; },
     [] { return AuctionWindow == &AuctionWindowAnswers; }},
    {"player data world hooks (gamedata -> world)",
     [] { if (ThePlayerData) InstallPlayerDataWorldHooks(ThePlayerData->Hooks); },
     [] { if (ThePlayerData) RemovePlayerDataWorldHooks(ThePlayerData->Hooks); },
     [] { return ThePlayerData && PlayerDataWorldHooksInstalled(ThePlayerData->Hooks); }},
    {"player data window forwards (gamedata -> interface)",
     [] { if (ThePlayerData) InstallPlayerDataWindowHooks(ThePlayerData->Hooks); },
     [] { if (ThePlayerData) RemovePlayerDataWindowHooks(ThePlayerData->Hooks); },
     [] { return ThePlayerData && ThePlayerData->Hooks.HasOptionsSheet && ThePlayerData->Hooks.AddMapAlarm &&
                  ThePlayerData->Hooks.UseRevolverSlot && ThePlayerData->Hooks.UseSkillSlot; }},
    {"IMessageLog (every layer -> the chat window's message log)",
     [] { SetMessageLog(&MessageMgrLog()); },
     [] { SetMessageLog(nullptr); },
     [] { return MessageLog() == &MessageMgrLog(); }},
    {"race shadow meshes (action-list loader -> shadows)",
     [] { RaceShadowMeshLoader = [](int32_t race, int32_t sex, int32_t jobGroup) { return TheProjectionShadow.LoadRaceMesh(race, sex, jobGroup); }; },
     [] { RaceShadowMeshLoader = nullptr; },
     [] { return RaceShadowMeshLoader != nullptr; }},
    {"ICharacterWorld (actors -> world)",
     [] { InstallCharacterWorld(); },
     [] { RemoveCharacterWorld(); },
     [] { return CharacterWorld != nullptr; }},
    {"IWorldOverlay (world -> interface)",
     [] { WorldOverlay = &WorldOverlayAnswers; },
     [] { WorldOverlay = nullptr; },
     [] { return WorldOverlay == &WorldOverlayAnswers; }},
    {"IWorldWater (world render -> the world's water)",
     [] { WorldWater = WorldsOwnWater(); },
     [] { WorldWater = nullptr; },
     [] { return WorldWater == WorldsOwnWater(); }},
    {"IWorldInterface (world -> interface)",
     [] { WorldInterface = &WorldInterfaceAnswers; },
     [] { WorldInterface = nullptr; },
     [] { return WorldInterface == &WorldInterfaceAnswers; }},
    {"ICursorWorld (ui/framework -> world picking)",
     [] { CursorWorld = &CursorWorldAnswers; },
     [] { CursorWorld = nullptr; },
     [] { return CursorWorld == &CursorWorldAnswers; }},
    {"window makers (ui/framework -> window families)",
     [] { FillWindowMakers(); },
     [] { WindowMakers.Clear(); },
     [] { return WindowMakersFilled(); }},
    {"screen makers (the screen machine -> the screens)",
     [] { if (TheScreenMachine) TheScreenMachine->makers = RealScreenMakers(); },
     [] { if (TheScreenMachine) TheScreenMachine->makers = ScreenMakers{}; },
     [] { return TheScreenMachine && TheScreenMachine->makers.Complete(); }},
};
// clang-format on

} // namespace

void InstallSeams()
{
    for (const SeamRow& row : kSeams)
        row.install();
}

void RemoveSeams()
{
    for (const SeamRow& row : kSeams)
        row.remove();
}

bool AllSeamsInstalled()
{
    return MissingSeam() == nullptr;
}

const char* MissingSeam()
{
    for (const SeamRow& row : kSeams)
        if (!row.installed())
            return row.name;
    return nullptr;
}

size_t SeamCount()
{
    return std::size(kSeams);
}

const char* SeamName(size_t row)
{
    return row < std::size(kSeams) ? kSeams[row].name : nullptr;
}

void RemoveSeam(size_t row)
{
    if (row < std::size(kSeams))
        kSeams[row].remove();
}

namespace
{

const SeamRow* SeamRowNamed(const char* firstWord)
{
    const std::string word = firstWord ? firstWord : "";
    for (const SeamRow& row : kSeams)
    {
        const std::string name = row.name;
        if (name.compare(0, word.size(), word) == 0 &&
            (name.size() == word.size() || name[word.size()] == ' '))
            return &row;
    }
    return nullptr;
}

} // namespace

bool InstallSeamNamed(const char* firstWord)
{
    const SeamRow* row = SeamRowNamed(firstWord);
    if (row)
        row->install();
    return row != nullptr;
}

bool RemoveSeamNamed(const char* firstWord)
{
    const SeamRow* row = SeamRowNamed(firstWord);
    if (row)
        row->remove();
    return row != nullptr;
}
