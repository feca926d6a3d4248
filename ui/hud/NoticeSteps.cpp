// The notices and timed prompts the manager hosts outside its windows: the start-up notice, the
// revival prompt, the area and play-time banners, the centre notices, the remaining-time box and
// the GM petition dialog's slot, run for the manager through the window-maker table's notices row.

#include "ui/hud/NoticeSteps.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "engine/PlainName.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "net/handlers/CNetWork.h"
#include "platform/gfx/GfxStageModulate.h"
#include "platform/input/KeyCodes.h"
#include "platform/profile/Profile.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "shell/CentreNoticeList.h"
#include "shell/SysMsg.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/CNoticeState.h"
#include "ui/framework/CursorMode.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/framework/ICursorWorld.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiShell.h"
#include "ui/framework/WindowMakers.h"

using namespace uihelpers;

namespace
{

constexpr uint8_t kCursorOnNotice = 3;
constexpr uint32_t kCentreNoticeLife = 10000;
constexpr uint32_t kTimeBoxLimit = 900;
constexpr int32_t kRevivalCountdown = 180;
constexpr int32_t kRevivalWaitCountdown = 30;
constexpr int32_t kBodyHandedOver = 2;
constexpr int32_t kDeathAnswered = 3;
constexpr uint8_t kTopGrow = 3;
constexpr float kBannerSeconds = 5.0f;

GfxColour WhiteWithAlpha(float alpha)
{
    const float a = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
    return (GfxColour(a * 255.0f) << 24) | 0x00FFFFFFu;
}

// Stage 0 multiplies the image's colour and alpha by the vertex colour, whatever the draws before
// left there: the banners fade in and out by the alpha of their tint.
void ModulateByTint()
{
    GfxDevice* d = TheRenderer.Device();
    if (!d)
        return;
    GfxStageModulate(*d, 0);
}

// In a party or a raid without leading it: the prompt then offers to wait for the others.
bool FollowerOfGroup(const CPlayerData& pd)
{
    constexpr int32_t kRaidLeader = 0;
    return (pd.InParty && pd.PartyLeaderId != pd.OwnId) || (pd.InUnionParty && pd.UnionRole != kRaidLeader);
}

void DrawOutlinedText(int32_t x, int32_t y, GfxColour colour, const char* text, int32_t font)
{
    for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
        TheRenderer.DrawTextSel(x + dx, y + dy, 0xFF000000, text, font);
    TheRenderer.DrawTextSel(x, y, colour, text, font);
}

// The notice state built with the manager: region 1's play-time banner, the remaining-time box
// and the start-up notice (opened unless CONFIG.INI's [INTERFACE] SHOW_MESSAGE_NOTICE says
// otherwise).
void InitNotices(CInterfaceMgr& mgr)
{
    CNoticeState& n = mgr.noticeState;
    if (ServiceRegion == 1)
    {
        const float width = 0.3f * float(ScreenWidth);
        n.gradeImage.Load("data/interface", "game_grade.tga", width, width / 320.0f * 121.0f);
        n.gradeImage2.Load("data/interface", "game_grade2.tga", 500.0f, 30.0f);
        n.playStart = platform::GetTickCount();
    }
    else
        n.timeBox.Load("data/interface", "time_pop.tga", 256.0f, 128.0f);
    const std::string show =
        platform::profile::GetString("INTERFACE", "SHOW_MESSAGE_NOTICE", "TRUE", ConfigIniPath);
    if (show == "TRUE")
        n.noticeWindow = WindowMakers.MakeWindow(RowStartNotice);
}

// The oldest petition goes once a decision was sent.
void RemoveOldestPetition()
{
    ThePlayerData->GmUserQueue.First();
    ThePlayerData->GmUserQueue.DeleteCurrent();
}

// The box closes when its petition has left the head of the list (the player data's reset at a
// logout empties it), before it is processed or drawn again.
void ClosePetitionBoxWhenItsPetitionLeft(CNoticeState& n)
{
    if (!n.gmDialog)
        return;
    const USER_QUQUE* head = nullptr;
    ThePlayerData->GmUserQueue.First();
    head = ThePlayerData->GmUserQueue.Current();
    if (head && n.gmDialog->Shows(*head))
        return;
    // The box owned the keyboard; the request flag stays, so that a petition that came since
    // opens its own box.
    n.gmDialog.reset();
    TheInput->textEntryActive = 0;
}

// A box opens for the oldest petition while the network object asks for one.
void OpenPetitionBoxWhenAsked(CNoticeState& n)
{
    const PetitionBoxMaker makeBox = WindowMakers.PetitionBox();
    if (TheNetWork && TheNetWork->PetitionBoxRequested && makeBox)
    {
        ThePlayerData->GmUserQueue.First();
        if (USER_QUQUE* oldest = ThePlayerData->GmUserQueue.Current())
            n.gmDialog = makeBox(*oldest);
    }
    // Left Alt with Q asks for the box again (it opens on the next frame).
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    if (keyboard && TheNetWork && keyboard->IsKeyDown(KeyCode::LMenu) && keyboard->IsKeyPressed(KeyCode::Q))
        TheNetWork->PetitionBoxRequested = 1;
}

int32_t ProcessNotices(CInterfaceMgr& mgr)
{
    constexpr int32_t kDialogOpen = 20;
    CNoticeState& n = mgr.noticeState;
    const uint32_t now = platform::GetTickCount();
    CentreNoticeList.remove_if([now](const std::unique_ptr<CENTRE_NOTICE>& notice)
                               { return !notice || now - notice->time > kCentreNoticeLife; });
    mgr.SetScreenEffectFlags();

    ClosePetitionBoxWhenItsPetitionLeft(n);
    if (n.gmDialog)
    {
        // The box owns the keyboard while it is open.
        TheInput->chatInputOpen = 0;
        TheInput->textEntryActive = 1;
        if (n.gmDialog->Process() == 0)
        {
            n.gmDialog.reset();
            TheInput->textEntryActive = 0;
            if (TheNetWork)
                TheNetWork->PetitionBoxRequested = 0;
            RemoveOldestPetition();
            return kDialogOpen;
        }
        if (TheTextInput && TheTextInput->GetLength(false, true) > 0)
            return kDialogOpen;
        if (CancelKeyPressed())
        {
            // Closed without a decision: the petition stays at the head of the list.
            n.gmDialog.reset();
            TheInput->textEntryActive = 0;
            if (TheNetWork)
                TheNetWork->PetitionBoxRequested = 0;
        }
        return kDialogOpen;
    }
    OpenPetitionBoxWhenAsked(n);
    return -1;
}

void OpenRevivalPrompt(CNoticeState& n, int32_t type, int32_t message)
{
    n.revivalPrompt = Make<CMessageBox>(type, 255, 255, 255, GetMsg(message));
}

// Sends the revival answer and closes the prompt.
void AnswerRevival(CNoticeState& n, int32_t answer)
{
    SendChar_0553(uint8_t(answer));
    CursorWorld->SetOwnDeathState(kDeathAnswered);
    n.revivalPrompt.reset();
}

int32_t ProcessRevivalPrompt(CInterfaceMgr& mgr)
{
    CNoticeState& n = mgr.noticeState;
    if (n.noticeWindow)
    {
        CursorMode = kCursorOnNotice;
        if (n.noticeWindow->Process() == 0)
            n.noticeWindow.reset();
        return 1;
    }

    // Without the world's answers there is no own character.
    int32_t deathState = 0;
    const bool own = CursorWorld->OwnDeathState(deathState);
    if (n.revivalPrompt)
    {
        if (!own || deathState == 0)
        {
            n.revivalPrompt.reset();
            return 1;
        }
        CursorMode = kCursorOnNotice;
        const int32_t r = n.revivalPrompt->Process();
        const int32_t type = n.revivalPrompt->type;
        const uint8_t grow = ThePlayerData->Grow;
        if (type == 7)
        {
            if (r == 1 || r == 2)
                AnswerRevival(n, r == 1 ? 4 : 5);
            return 1;
        }
        if (r == 1)
        {
            if (type != 5 && type != 6)
                AnswerRevival(n, 2);
            else if (grow != kTopGrow && n.revivalMeans != 2)
                OpenRevivalPrompt(n, 7, 809); // in place, or at the save point
            else
                AnswerRevival(n, 4);
            return 1;
        }
        if (r == 2 && (type == 3 || type == 6))
        {
            // Waiting for the party: the server revives the character when the group decides.
            SendChar_0553(3);
            CursorWorld->SetOwnDeathState(kDeathAnswered);
            OpenRevivalPrompt(n, 4, 10068);
            n.revivalSeconds = kRevivalWaitCountdown;
            n.revivalElapsed = 0;
            n.revivalLastTick = platform::GetTickCount();
        }
        return 1;
    }

    if (!own || deathState != kBodyHandedOver)
        return 0;
    CPlayerData& pd = *ThePlayerData;
    n.revivalMeans = pd.FindSpecialEffectItem();
    const bool dueling = CursorWorld->DuelProtected();
    const bool arenaMap = pd.MapId == 105 || pd.MapId == 108;
    const bool topGrow = pd.Grow == kTopGrow;
    int32_t type = 2;
    int32_t message = 10067;
    if (n.revivalMeans == 0 || dueling)
    {
        if (!topGrow)
            type = FollowerOfGroup(pd) ? 3 : 2;
        else if (!dueling && !arenaMap)
            message = 10066;
    }
    else if (!arenaMap)
    {
        type = !topGrow && FollowerOfGroup(pd) ? 6 : 5;
        message = 800;
    }
    OpenRevivalPrompt(n, type, message);
    PlayWave("ui_ask.wav");
    n.revivalSeconds = kRevivalCountdown;
    n.revivalElapsed = 0;
    n.revivalLastTick = platform::GetTickCount();
    return 1;
}

void RenderRevivalPrompt(CInterfaceMgr& mgr)
{
    CNoticeState& n = mgr.noticeState;
    if (n.revivalPrompt)
    {
        n.revivalPrompt->Render();
        const uint32_t now = platform::GetTickCount();
        if (now - n.revivalLastTick > 999)
        {
            n.revivalElapsed += now - n.revivalLastTick;
            n.revivalLastTick = now;
        }
        // The prompt stays when this reaches 0: the server decides what happens then.
        const int64_t left = int64_t(n.revivalSeconds) - int64_t(n.revivalElapsed / 1000);
        TheRenderer.DrawTextF(ScreenWidth / 2 - 53,
                              ScreenHeight / 2 - 75 + 15 * n.revivalPrompt->text.lineCount, 0xFFFFFFFF, 0,
                              "%3d %s", int(left > 0 ? left : 0), GetMsg(10003));
    }
    if (n.noticeWindow)
        n.noticeWindow->Render();
}

void RenderPlayTimeBanner(CNoticeState& n)
{
    const uint32_t now = platform::GetTickCount();
    const uint32_t c = now - n.playStart;
    float alpha = 1.0f;
    if (c <= 3600000)
        return;
    if (c <= 3601000)
        alpha = float(c - 3600000) / 1000.0f;
    else if (c < 3604001)
        alpha = 1.0f;
    else if (c <= 3605000)
        alpha = float(3605000 - c) / 1000.0f;
    else
    {
        n.playStart = now;
        return;
    }
    const GfxColour colour = WhiteWithAlpha(alpha);
    ModulateByTint();
    n.gradeImage.DrawTinted(colour, float(ScreenWidth) - n.gradeImage.width - 32.0f, 62.0f);
    n.gradeImage2.DrawTinted(colour, float(ScreenWidth - 532), 32.0f);
}

void RenderAreaBanner(CNoticeState& n)
{
    if (CursorWorld->AreaBannerSeconds() == 0.0f)
        return;
    float t = CursorWorld->AreaBannerSeconds();
    if (t == kBannerSeconds)
    {
        // The name comes from the world file or the server: only a plain file name of the
        // banner folder is loaded, anything else shows no banner.
        const std::span<const char> image = CursorWorld->AreaBannerImage();
        const size_t length = strnlen(image.data(), image.size());
        const std::string name(image.data(), length);
        if (length == image.size() || !IsPlainName(name) ||
            !n.areaBanner.Load("data/interface/worldname", name.c_str(), 256.0f, 64.0f))
        {
            CursorWorld->SetAreaBannerSeconds(0.0f);
            n.areaBanner.Release();
            return;
        }
    }
    t -= FrameElapsed;
    if (t <= 0.0f)
    {
        CursorWorld->SetAreaBannerSeconds(0.0f);
        n.areaBanner.Release();
        return;
    }
    CursorWorld->SetAreaBannerSeconds(t);
    ModulateByTint();
    n.areaBanner.DrawTinted(WhiteWithAlpha(AreaBannerAlpha(t)), float(ScreenWidth / 2 - 128),
                            float(ScreenHeight / 3 - 64));
}

void RenderCentreNotices()
{
    int32_t i = 0;
    for (const std::unique_ptr<CENTRE_NOTICE>& notice : CentreNoticeList)
    {
        if (!notice)
            continue;
        const bool highlighted = notice->style != 0;
        const int32_t font = ServiceRegion == 2 && !highlighted ? 2 : 0;
        const int32_t y = ScreenHeight / 2 - 150 + 17 * i++;
        const int32_t w =
            TheRenderer.GetTextWidth(notice->text, int(strnlen(notice->text, sizeof notice->text)), font);
        const int32_t x = ScreenWidth / 2 - w / 2;
        DrawTipBox(x - 6, y - 6, 2 * (w / 2) + 8, 12, 0xCD1D1F24, 0);
        DrawOutlinedText(x, y, highlighted ? 0xFFFF80FF : 0xFFFFFFFF, notice->text, font);
    }
}

void RenderTimeBox(CNoticeState& n)
{
    const uint32_t left = ThePlayerData->TimedNoticeSeconds;
    const bool debugDisplay = CursorWorld->GmDetailShown();
    if (left == 0 || (!debugDisplay && left > kTimeBoxLimit))
        return;
    // Days are not shown.
    const uint32_t hours = left % 86400u / 3600u, minutes = left % 3600u / 60u, seconds = left % 60u;
    char text[32];
    std::snprintf(text, sizeof text, "%02u : %02u : %02u", hours, minutes, seconds);
    const int32_t y0 = ScreenHeight - ScreenHeight / 8 - 100;
    n.timeBox.Draw(float(ScreenWidth / 2 - 126), float(y0));
    if (ServiceRegion == 2)
    {
        // Region 2's second time value has no source yet: only the first line is shown.
        SetMsgArg(MsgArgT, text);
        TheRenderer.DrawTextF(ScreenWidth / 2 - 78, y0 + 32, 0xFFFFFFFF, 0, "%s", GetMsg(842));
        return;
    }
    TheRenderer.DrawTextF(ScreenWidth / 2 - 38, y0 + 37, 0xFFFFFFFF, 0, "%s", text);
}

void RenderOverlays(CInterfaceMgr& mgr)
{
    CNoticeState& n = mgr.noticeState;
    ClosePetitionBoxWhenItsPetitionLeft(n);
    if (n.gmDialog)
        n.gmDialog->Render();
    if (ServiceRegion == 1)
        RenderPlayTimeBanner(n);
    RenderAreaBanner(n);
    RenderCentreNotices();
    RenderTimeBox(n);
}

} // namespace

float AreaBannerAlpha(float t)
{
    if (t > 4.0f)
        return 1.0f - (t - 4.0f);
    return t >= 1.0f ? 1.0f : t;
}

NoticeRow NoticeSteps()
{
    return {&InitNotices, &ProcessNotices, &ProcessRevivalPrompt, &RenderRevivalPrompt, &RenderOverlays};
}
