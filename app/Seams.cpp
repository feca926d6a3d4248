#include "app/Seams.h"

#include "actors/ICharacterWorld.h"
#include "app/GameLoop.h"
#include "app/MessageMgr.h"
#include "app/ScreenObjects.h"
#include "engine/CSoundManager.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GameWindowState.h"
#include "shell/ScreenState.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/CInterfaceHolder.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/IOptionsWindow.h"
#include "ui/sheets/CSheetOption.h"
#include "world/CWorldFacts.h"
#include "world/CWorldMgr.h"
#include "world/CharacterWorldLink.h"
#include "world/IWorldInterface.h"
#include "world/PlayerDataWorldHooks.h"
#include "world/WorldRender.h"

#include <string>

namespace
{

namespace win = platform::window;

// What the text entry asks of the layers above the engine.
class ShellTextInputHost : public ITextInputHost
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
ShellTextInputHost TextInputHost;

// What the packet receiver asks of the interface.
class ShellNetWork : public CNetWorkShell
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
        // The answer is for the gem window, taken only while it exists and is open; the interface
        // has no gem window yet, so there is never one to take it.
        (void)kind;
        (void)result;
        (void)amount;
        (void)value;
    }
    void PrintChat(const char* text, int32_t type) override { PrintText(type, text); }
    void RecreateMessageMgr() override
    {
        if (TheMessageMgr)
            TheMessageMgr->Reset();
    }
    bool InterfaceExists() override { return InterfaceHolder && InterfaceHolder->InterfaceMgr; }
    int32_t GetLoginStep() override { return ::GetLoginStep(); }
};
ShellNetWork NetWorkAnswers;

// The player's position for the renderer's statistics overlay.
class ShellRenderWorld : public IRenderWorld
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
ShellRenderWorld RenderWorld;

// The interface over the world's frame. The hovered monster's name lies over the world and under
// the interface; after it the tooltips may draw it again.
class ShellWorldOverlay : public IWorldOverlay
{
public:
    void DrawTargetName() override
    {
        TheCursor.DrawTargetNameOnce();
        TheCursor.nameFree = 1;
    }
    void DrawInterface() override
    {
        if (InterfaceHolder && InterfaceHolder->InterfaceMgr)
            InterfaceHolder->InterfaceMgr->Render();
    }
    void DrawTargetBar() override
    {
        if (InterfaceHolder && InterfaceHolder->InterfaceMgr && InterfaceHolder->InterfaceMgr->statusInfoBar)
            InterfaceHolder->InterfaceMgr->statusInfoBar->Render();
    }
};
ShellWorldOverlay WorldOverlayAnswers;

// What the world's control step asks of the interface.
class ShellWorldInterface : public IWorldInterface
{
public:
    void CloseInventory() override
    {
        if (InterfaceHolder && InterfaceHolder->InterfaceMgr)
            InterfaceHolder->InterfaceMgr->CloseInventory();
    }
};
ShellWorldInterface WorldInterfaceAnswers;

} // namespace

void InstallSeams()
{
    if (TheTextInput)
        TheTextInput->SetHost(&TextInputHost);
    if (TheSoundManager)
        TheSoundManager->SetWorld(&TheWorldFacts);
    ViewRangeWorld = &TheWorldFacts;
    TheRenderer.settings.world = &RenderWorld;
    WorldOverlay = &WorldOverlayAnswers;
    NetWorkShell = &NetWorkAnswers;
    WorldInterface = &WorldInterfaceAnswers;
    if (ThePlayerData)
    {
        PlayerDataHooks& hooks = ThePlayerData->Hooks;
        InstallPlayerDataWorldHooks(hooks);
        hooks.PrintMessage = [](const char* text, int32_t type) { PrintText(type, text); };
    }
    InstallCharacterWorld();
    MakeOptionsWindow = &MakeSheetOption;
}

void RemoveSeams()
{
    if (TheTextInput)
        TheTextInput->SetHost(nullptr);
    if (TheSoundManager)
        TheSoundManager->SetWorld(nullptr);
    ViewRangeWorld = nullptr;
    TheRenderer.settings.world = nullptr;
    NetWorkShell = nullptr;
    WorldOverlay = nullptr;
    WorldInterface = nullptr;
    RemoveCharacterWorld();
    if (ThePlayerData)
        ThePlayerData->Hooks = PlayerDataHooks{};
    MakeOptionsWindow = nullptr;
}

bool AllSeamsInstalled()
{
    return TheTextInput && TheTextInput->GetHost() && TheSoundManager && TheSoundManager->GetWorld() &&
           ViewRangeWorld && TheRenderer.settings.world && NetWorkShell && WorldOverlay && WorldInterface &&
           ThePlayerData && ThePlayerData->Hooks.PrintMessage && ThePlayerData->Hooks.PlayCameraSound &&
           ThePlayerData->Hooks.ReleaseHeldCharacter && CharacterWorld && MakeOptionsWindow;
}
