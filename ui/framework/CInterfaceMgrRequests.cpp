// The modal boxes of the frame step and the pending-request switch: every request code becomes
// its popup or window in the next frame, is fed every frame while it stays, sends the player's
// answer and is closed when the code changes.

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/region/ServiceRegion.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"
#include "world/CWorldMgr.h"

using namespace uihelpers;

namespace
{

constexpr int32_t GoOn = CInterfaceMgr::kRequestGoOn;
constexpr int32_t EndFree = 0;
constexpr int32_t EndConsumed = 1;
constexpr int32_t kFeatureNoItemMall = 56;
constexpr int32_t kSelfShopAction = 7;
constexpr int32_t kNoAnswerAction = 4;

CPlayerData& Player()
{
    return *ThePlayerData;
}

void Print(int32_t type, int32_t message)
{
    if (ThePlayerData && ThePlayerData->Hooks.PrintMessage)
        ThePlayerData->Hooks.PrintMessage(GetMsg(message), type);
}

bool MouseOver(const CWindow* w)
{
    const UiMouseState m = UiMouse();
    return w && Contains(*w, m.x, m.y);
}

int32_t OwnAction()
{
    const CCharacter* own = TheWorldMgr->OwnCharacter;
    return own ? int32_t(own->ActionState) : -1;
}

// The requester's name as the <p> argument; true when there is one.
bool NameArgument()
{
    const char* name = Player().RequesterName;
    SetMsgArg(MsgArgP, name);
    return name[0] != '\0';
}

// What a record of the NPC tables says about the NPC. The shop kind is the byte after a shop
// NPC's id; the faction of a gate keeper is its first value. The portrait number lies at the same
// place (byte 8) of every record: a shop NPC's first value (after its shop-kind byte), the second
// value of the other kinds.
int32_t ShopKindOf(const NPC_INFO& npc)
{
    return npc.Value;
}
int32_t FactionOf(const NPC_INFO& npc)
{
    return int32_t(npc.Values[0]);
}
int32_t FaceOf(const NPC_INFO& npc, uint32_t npcType)
{
    return int32_t(npcType == 1 ? npc.Values[0] : npc.Values[1]);
}

// The record of the NPC being talked to: the shop table for type 1, the gate keepers for type 2,
// the general table for the others; null when the table has none.
const NPC_INFO* TalkRecord(const CPlayerData& pd)
{
    const uint16_t id = uint16_t(pd.NpcId);
    if (pd.NpcType == 1)
        return pd.NpcFile.GetShopNpc(id);
    if (pd.NpcType == 2)
        return pd.NpcFile.GetNpcKind2(id);
    return pd.NpcFile.GetNpc(int(pd.NpcType), id);
}

// A gate keeper's destinations as the window takes them: name (absent = empty), price, map id and
// the middle coordinate, which is passed on unused.
std::array<CGateKeeper::Destination, 3> DestinationsOf(const NPC_INFO& npc)
{
    std::array<CGateKeeper::Destination, 3> out{};
    for (size_t i = 0; i < out.size(); ++i)
    {
        const NPC_DESTINATION& d = npc.Destinations[i];
        out[i].name = d.Text ? d.Text : "";
        out[i].price = d.Value2;
        out[i].mapId = d.Value;
        out[i].coordinate = std::bit_cast<float>(d.Values[1]);
    }
    return out;
}

// The quest dialog's text by talk state: the reply text (0) when giving up, the offer text (3) for
// an offer, and for a result the text of its index, except index 3, which shows the quest's
// second text. Other states, and indexes past the seven texts, show none.
const char* QuestDialogText(const QUEST_INFO& q, int32_t mode, int32_t step)
{
    switch (mode)
    {
    case 1:
        return q.Texts[3];
    case 2:
        return q.Texts[0];
    case 3:
    case 4:
        if (step == 3)
            return q.Summary;
        return step >= 0 && step < int32_t(std::size(q.Texts)) ? q.Texts[step] : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

// The beside-the-inventory pattern: made on the first frame beside the inventory (opened and
// brought to the front), handed the talk target when the row says so; later frames feed it and
// result 2 closes it unless the row's handler says otherwise.
template <class T>
int32_t CInterfaceMgr::RunBeside(std::unique_ptr<T>& slot, int32_t windowId, bool giveNpc,
                                 const std::function<int32_t(int32_t)>& onResult, std::vector<int32_t> init,
                                 bool centrePair)
{
    if (!slot)
    {
        std::unique_ptr<T> window = Make<T>();
        if (!window)
            return EndFree; // the code stays: the next frame tries again
        if (sheetItem)
        {
            if (!sheetItem->visible)
            {
                sheetItem->LoadTextures();
                sheetItem->visible = 1;
            }
            BringToFront(sheetItem.get());
            window->x = sheetItem->x - window->width;
            if (window->x < 0 && centrePair)
            {
                window->x = std::max(0, (ScreenWidth - sheetItem->width - window->width) / 2);
                sheetItem->x = window->x + window->width;
            }
            else if (window->x < 0)
                window->x = sheetItem->x + sheetItem->width;
            window->y = sheetItem->y;
        }
        window->Init(std::move(init));
        if (giveNpc)
        {
            const CPlayerData& pd = Player();
            window->SetNpc(pd.NpcName, int32_t(pd.NpcType), int32_t(pd.NpcId));
        }
        OpenWindow(slot, std::move(window), windowId);
        return GoOn;
    }
    const int32_t r = slot->Process();
    if (onResult)
        return onResult(r);
    if (r == 2)
    {
        PendingUiRequest = 0;
        CloseWindow(slot);
        return EndConsumed;
    }
    return r != 0 ? EndConsumed : GoOn;
}

// The plain pattern: made and initialised as the row says; 2 closes, other answers use the input.
template <class T>
int32_t CInterfaceMgr::RunPlain(std::unique_ptr<T>& slot, std::vector<int32_t> init,
                                const std::function<int32_t(int32_t)>& onResult, bool giveNpc)
{
    if (!slot)
    {
        slot = Make<T>();
        if (!slot)
            return GoOn;
        if (init.size() >= 2)
        {
            slot->x = init[0];
            slot->y = init[1];
        }
        slot->Init(std::move(init));
        if (giveNpc)
        {
            const CPlayerData& pd = Player();
            slot->SetNpc(pd.NpcName, int32_t(pd.NpcType), int32_t(pd.NpcId));
        }
        return GoOn;
    }
    const int32_t r = slot->Process();
    if (onResult)
        return onResult(r);
    if (r == 2)
    {
        PendingUiRequest = 0;
        CloseWindow(slot);
        return EndConsumed;
    }
    return r != 0 ? EndConsumed : GoOn;
}

// The guild manager and the etin manager keep the chat's keys while open.
template <class T> int32_t CInterfaceMgr::RunChatLocking(std::unique_ptr<T>& slot)
{
    const bool opening = !slot;
    const int32_t r = RunPlain(slot, {},
                               [this, &slot](int32_t result)
                               {
                                   if (result != 2)
                                       return result != 0 ? EndConsumed : GoOn;
                                   if (chat)
                                       chat->SetInputLock(0);
                                   PendingUiRequest = 0;
                                   CloseWindow(slot);
                                   return EndConsumed;
                               });
    if (opening && slot && chat)
        chat->SetInputLock(1);
    return r;
}

int32_t CInterfaceMgr::ProcessModalBoxes()
{
    bool open = false;
    if (noticeBox)
    {
        open = true;
        if (noticeBox->Process() != 0)
            CloseBox(noticeBox);
    }
    if (mailAccountBox)
    {
        open = true;
        if (const int32_t r = mailAccountBox->Process())
        {
            PendingUiRequest = r == 1 ? 28 : 0;
            CloseBox(mailAccountBox);
        }
    }
    if (resetBox)
    {
        open = true;
        if (const int32_t r = resetBox->Process())
        {
            CloseBox(resetBox);
            if (r == 1)
                ConfirmReset();
        }
    }
    return open ? 1 : 0;
}

void CInterfaceMgr::ConfirmReset()
{
    switch (resetConfirmState)
    {
    case 1:
        resetConfirmState = 2;
        resetBox = Make<CMessageBox>(1, 255, 255, 0, GetMsg(5169));
        break;
    case 2:
        resetConfirmState = 0;
        SendChar_ResetStats();
        break;
    case 3:
        resetConfirmState = 4;
        resetBox = Make<CMessageBox>(1, 255, 255, 0, GetMsg(5170));
        break;
    case 4:
        resetConfirmState = 0;
        if (Player().AreExtraBagsEmpty())
            SendSkill_Reset();
        else
            Print(17, 5171);
        break;
    default:
        break;
    }
}

int32_t CInterfaceMgr::RunPopup(std::unique_ptr<CMessage>& slot, int32_t kind,
                                const std::function<void(CMessage&)>& fill,
                                const std::function<void(int32_t)>& answer)
{
    if (slot && slot->kind != kind)
        CloseBox(slot); // the code moved on inside one group (duel asked, then waiting)
    if (!slot)
    {
        slot = Make<CMessage>();
        if (!slot)
            return GoOn;
        slot->Create(kind);
        if (fill)
            fill(*slot);
        return GoOn;
    }
    const int32_t r = slot->Update();
    if (r == 1 || r == 2)
    {
        PendingUiRequest = 0;
        CloseBox(slot);
        if (answer)
            answer(r);
        return EndConsumed;
    }
    return slot->IsMouseOverPressed() ? EndConsumed : GoOn;
}

// First line of a popup.
static void FirstLine(CMessage& m, const char* text)
{
    if (CStaticText* line = m.GetLine(0))
    {
        line->Clear();
        line->SetText(text);
    }
}

int32_t CInterfaceMgr::ProcessPopupRequest(int32_t code)
{
    CPlayerData& pd = Player();
    switch (code)
    {
    case 1:
        return RunPopup(
            popup1, 4,
            [&](CMessage& m)
            {
                std::string text = std::string(pd.RequesterName) + " " + GetMsg(8034);
                FirstLine(m, text.c_str());
            },
            [](int32_t r) { SendGuild_0D22(r == 1 ? 1 : 0); });
    case 2:
        return RunPopup(
            popup2, 24, [](CMessage& m) { m.SetCustomText(GetMsg(10106)); },
            [](int32_t r) { SendGuild_InviteAnswer(r == 1 ? 1 : 0); });
    case 3:
        return RunPopup(
            popup3, 4, [](CMessage& m) { FirstLine(m, GetMsg(8034)); },
            [](int32_t r) { SendGuild_0D06(r == 1 ? 1 : 0); });
    case 4:
    case 25:
        return RunPopup(
            popup4, 4, [](CMessage& m) { FirstLine(m, GetMsg(NameArgument() ? 204 : 10007)); },
            [code, &pd](int32_t r)
            {
                if (code == 4)
                    SendParty_Answer(uint8_t(r - 1), pd.OwnId);
                else
                    SendUnionParty_Answer(uint8_t(r - 1), pd.OwnId);
                if (r == 2)
                    Print(7, 208);
            });
    case 5:
        return RunPopup(
            popup5, 4, [](CMessage& m) { FirstLine(m, GetMsg(NameArgument() ? 210 : 10008)); },
            [](int32_t r)
            {
                SendTrade_Answer(uint8_t(r - 1));
                if (r == 2)
                    Print(7, 300);
            });
    case 6:
    case 8:
        return RunPopup(popupDuel, 20, nullptr,
                        [code](int32_t r)
                        {
                            if (code == 6)
                                SendDuel_Answer(r == 1 ? 1 : 0);
                            else
                                SendGuildDuel_Answer(r == 1 ? 1 : 0);
                            if (r == 2)
                                Print(7, code == 6 ? 5176 : 5306);
                        });
    case 7:
    case 9:
        return RunPopup(popupDuel, 21, nullptr, nullptr);
    case 10:
        return RunPopup(
            popup10, 4,
            [&](CMessage& m) { FirstLine(m, (std::string(pd.RequesterName) + GetMsg(5367)).c_str()); },
            [](int32_t r)
            {
                SendChar_021E(r == 1 ? 0 : 1);
                Print(7, r == 1 ? 5369 : 5368);
            });
    case 11:
        return RunPopup(
            popup11, 4,
            [&](CMessage& m) { FirstLine(m, (std::string(pd.RequesterName) + GetMsg(10009)).c_str()); },
            [](int32_t r)
            {
                SendFriend_AddAnswer(r == 1 ? 1 : 0);
                if (r != 1)
                    Print(7, 5175);
            });
    case 12:
    case 15:
        return ProcessTradeRequest();
    case 13:
        return ProcessSelfShopRequest();
    case 14:
        return RunBeside(selfShopView, -1, false, nullptr);
    case 16:
        return RunPopup(
            popup16, 23, [](CMessage&) { NameArgument(); },
            [](int32_t r)
            {
                if (!TheWorldMgr->OwnCharacter || OwnAction() == kNoAnswerAction)
                    return;
                SendChar_0224(r == 1 ? 0 : 1);
            });
    case 17:
        if (!savePos)
            return RunPlain(savePos, {}, nullptr);
        RunPlain(savePos, {}, nullptr);
        return EndConsumed;
    case 18:
        return ProcessItemMallRequest();
    case 19:
        if (!gift)
            CloseWindow(pointShop);
        return RunBeside(gift, -1, false,
                         [this](int32_t r)
                         {
                             if (r != 2)
                                 return r != 0 ? EndConsumed : GoOn;
                             if (!FeatureDefined(kFeatureNoItemMall))
                                 PendingUiRequest = 18;
                             CloseWindow(gift);
                             return EndConsumed;
                         });
    case 20:
    case 21:
        return ProcessAppearanceRequest(code);
    case 22:
    {
        const int32_t r = RunPopup(
            popup22, 4, [](CMessage& m) { FirstLine(m, GetMsg(10100)); },
            [&pd](int32_t r)
            {
                if (r == 1)
                    SendItem_Use(pd.PendingItemBag, pd.PendingItemSlot);
            });
        return popup22 || r == EndConsumed ? EndConsumed : r;
    }
    case 23:
        return RunPopup(
            popup23, 4, [](CMessage& m) { FirstLine(m, GetMsg(8043)); },
            [this](int32_t r)
            {
                uint8_t zone = 0;
                if (r == 1 && TheWorldMgr->ZoneAtOwnPosition(zone))
                {
                    CloseInventory();
                    SendChar_0227(zone);
                }
            });
    case 24:
        return RunBeside(itemBox, -1, false, nullptr);
    case 26:
        if (!charItemInfo)
        {
            const UiMouseState m = UiMouse();
            return RunPlain(charItemInfo, {m.x - 20, m.y - 170}, nullptr);
        }
        return RunPlain(charItemInfo, {}, nullptr);
    case 27:
        return ProcessMailboxRequest();
    case 28:
        return ProcessMailAccountRequest();
    case 29:
        mailAccountBox = Make<CMessageBox>(1, 255, 255, 0, GetMsg(7142));
        return EndConsumed;
    default:
        return GoOn;
    }
}

int32_t CInterfaceMgr::ProcessTradeRequest()
{
    if (!trade)
        CloseBox(popupDuel);
    if (!trade)
        return RunBeside(trade, -1, false, nullptr);
    // The trade window ends the request itself; every answer of it only uses the input.
    if (sheetItem && sheetItem->dragSlot != 255 &&
        trade->DropItem(sheetItem->dragBag, sheetItem->dragSlot, sheetItem->pageFlag))
    {
        sheetItem->dragSlot = 255;
        return EndConsumed;
    }
    return trade->Process() != 0 ? EndConsumed : GoOn;
}

int32_t CInterfaceMgr::ProcessSelfShopRequest()
{
    CPlayerData& pd = Player();
    if (pd.SelfShopState == 2 && OwnAction() != kSelfShopAction)
    {
        CloseWindow(selfShop);
        PendingUiRequest = 0;
        return GoOn;
    }
    if (selfShop)
        return RunBeside(selfShop, -1, false, nullptr);
    if (pd.SelfShopState == 0)
    {
        if (OwnAction() == kSelfShopAction)
        {
            SendSelfShop_Open();
            pd.SelfShopState = 1;
        }
        return GoOn;
    }
    if (pd.SelfShopState == 2)
        return RunBeside(selfShop, -1, false, nullptr);
    return GoOn;
}

int32_t CInterfaceMgr::ProcessItemMallRequest()
{
    if (ServiceRegion == 4)
    {
        if (!webPageViewer)
        {
            webPageViewer = Make<CWebPageViewer>();
            return GoOn;
        }
        if (!webPageViewer->shown)
        {
            webPageViewer->shown = 1;
            return GoOn;
        }
        if (webPageViewer->Process() == 2) // its close button
        {
            PendingUiRequest = 0;
            webPageViewer->shown = 0;
            SendItemBox_2705();
            return EndConsumed;
        }
        return GoOn;
    }
    if (FeatureDefined(kFeatureNoItemMall))
    {
        PendingUiRequest = 0;
        return EndConsumed;
    }
    if (!pointShop)
        return RunPlain(pointShop, {}, nullptr);
    const int32_t r = pointShop->Process();
    if (r == 2 || r == 3)
    {
        PendingUiRequest = r == 3 ? 19 : 0;
        CloseWindow(pointShop);
    }
    return EndConsumed;
}

int32_t CInterfaceMgr::ProcessAppearanceRequest(int32_t code)
{
    if (!charChgSex)
    {
        charChgSex = Make<CCharacterChgSex>();
        if (!charChgSex)
            return GoOn;
        const CPlayerData& pd = Player();
        charChgSex->Init({code == 20 ? 0 : 1, pd.Hair, pd.Face, pd.Height, pd.Sex});
        if (chat)
            chat->SetInputLock(1);
        return GoOn;
    }
    const int32_t r = charChgSex->Process();
    if (r == 2)
    {
        if (chat)
            chat->SetInputLock(0);
        PendingUiRequest = 0;
        CloseWindow(charChgSex);
    }
    return r != 0 ? EndConsumed : GoOn;
}

int32_t CInterfaceMgr::ProcessMailboxRequest()
{
    if (!letter)
    {
        letter = Make<CLetter>();
        if (letter)
            PlayInterfaceSound(kWindowSound);
        return GoOn;
    }
    const int32_t r = letter->Process();
    switch (r)
    {
    case 2:
        PendingUiRequest = 0;
        CloseWindow(letter);
        break;
    case 3:
    case 11:
        letter->writingOpen = 0;
        break;
    case 4:
        letter->readingOpen = 0;
        break;
    case 5:
    case 6:
        if (sheetItem && !sheetItem->visible)
        {
            sheetItem->LoadTextures();
            sheetItem->visible = 1;
        }
        BringToFront(sheetItem.get());
        break;
    case 12:
        if (POSTBOX_POSTINFO* l = letter->SelectedLetter(Player()); l && !l->ReadFlag)
        {
            SendLetter_1D12(l->LetterId1, l->LetterId2);
            l->ReadFlag = 1;
        }
        break;
    default:
        break;
    }
    return r != 0 ? EndConsumed : GoOn;
}

int32_t CInterfaceMgr::ProcessMailAccountRequest()
{
    if (!letterAccountCreate)
    {
        letterAccountCreate = Make<CLetterAccountCreate>();
        if (letterAccountCreate)
            PlayInterfaceSound(kWindowSound);
        return GoOn;
    }
    const int32_t r = letterAccountCreate->Process();
    if (r == 2)
    {
        std::string account = letterAccountCreate->accountName;
        for (char& c : account)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        const CPlayerData& pd = Player();
        SendLetter_1D04(pd.PendingItemBag, pd.PendingItemSlot, account.c_str());
        PendingUiRequest = 0;
        CloseWindow(letterAccountCreate);
    }
    else if (r == 3)
    {
        PendingUiRequest = 0;
        CloseWindow(letterAccountCreate);
    }
    return r != 0 ? EndConsumed : GoOn;
}

void CInterfaceMgr::DefaultRequest()
{
    if (chat && charChgSex)
        chat->SetInputLock(0);
    DeleteNpcWindows();
    if (ThePlayerData && ThePlayerData->NpcBusy)
        ThePlayerData->NpcBusy = 0;
}

int32_t CInterfaceMgr::ProcessPendingRequest()
{
    const int32_t code = PendingUiRequest;
    if (code >= 1 && code <= 29)
        return ProcessPopupRequest(code);
    if (code == 100)
        return ProcessNpcDialog();
    if (code >= 101 && code <= 126 && code != 116 && code != 118)
        return ProcessServiceRequest(code);
    DefaultRequest();
    return GoOn;
}

int32_t CInterfaceMgr::ProcessNpcDialog()
{
    CPlayerData& pd = Player();
    if (!talk)
    {
        talk = Make<CTalk>();
        if (!talk)
            return GoOn;
        talk->Init(ScreenWidth / 2 - 125, ScreenHeight / 2 - 191, 250, 382);
        talk->SetNpcName(pd.NpcName, int32_t(pd.NpcType), uint16_t(pd.NpcId));
        // The buttons come without a record too (kind 14 has no table, and its service is the
        // priest's): the quest button then stays disabled and a shop shows its plain caption.
        const NPC_INFO* npc = TalkRecord(pd);
        const int32_t hasQuest =
            npc && pd.UpdateQuestMarks(*npc, int32_t(pd.NpcType), int32_t(pd.NpcId), 0) != 0 ? 1 : 0;
        if (pd.NpcType == 1)
            talk->SetShopButtons(npc ? ShopKindOf(*npc) : 0, hasQuest);
        else
            talk->SetServiceButtons(int32_t(pd.NpcType), hasQuest);
        if (npc)
        {
            if (pd.NpcType == 2)
            {
                const int32_t faction = FactionOf(*npc);
                if ((faction == 1 || faction == 2) && faction != int32_t(pd.Faction) + 1)
                    talk->serviceButton.Enable(0);
            }
            talk->SetText(npc->Description);
            talk->SetNpcFace(FaceOf(*npc, pd.NpcType));
        }
        return GoOn;
    }
    const int32_t r = talk->Process();
    if (r == 100)
        return EndConsumed;
    if (r == 0)
        return talk->IsMouseDownOver() || MouseOver(talk.get()) ? EndConsumed : GoOn;
    PendingUiRequest = 0;
    CloseWindow(talk);
    if (r == 2 || r == 3)
        OnNpcDialogAnswer(r);
    return EndConsumed;
}

void CInterfaceMgr::OnNpcDialogAnswer(int32_t r)
{
    CPlayerData& pd = Player();
    const int32_t type = int32_t(pd.NpcType);
    const NPC_INFO* npc = TalkRecord(pd);
    if (r == 3 && type != 13)
    {
        if (npc)
            pd.UpdateQuestProgress(*npc, type, int32_t(pd.NpcId), 0);
        return;
    }
    switch (type)
    {
    case 1:
    {
        const int32_t shop = npc ? ShopKindOf(*npc) : 0;
        PendingUiRequest = shop == 9                                  ? 110
                           : shop == 8                                ? 109
                           : shop == 100                              ? 115
                           : shop == 117                              ? 117
                           : (shop == 15 || shop == 16 || shop == 20) ? 120
                                                                      : 101;
        break;
    }
    case 2:
        PendingUiRequest = 107;
        break;
    case 3:
        PendingUiRequest = 102;
        SendChar_0555();
        break;
    case 4:
        SendChar_0218();
        if (pd.Level < 16 || pd.WarGradeFlag == 0)
            PendingUiRequest = 108;
        break;
    case 5:
        PendingUiRequest = 106;
        break;
    case 6:
        PendingUiRequest = pd.GetMapKind() == 1 ? 114 : 103;
        break;
    case 11:
        PendingUiRequest = pd.GetMapKind() == 1 ? 113 : 111;
        break;
    case 13:
        resetConfirmState = r == 2 ? 1 : 3;
        MsgArgV = r == 2 ? pd.FreeStatResets : pd.FreeSkillResets;
        resetBox = Make<CMessageBox>(1, 255, 255, 255, GetMsg(r == 2 ? 5172 : 5173));
        break;
    case 14:
        SendPriest_0F01();
        break;
    default:
        break; // 7 to 10 and 12 offer no service
    }
}

template <class T> std::function<int32_t(int32_t)> CInterfaceMgr::MixResults(std::unique_ptr<T>& slot)
{
    // 0 and 120 are request codes (none, back to the remake menu); 1 is input used; the window
    // answers anything else (-1) while idle.
    return [this, &slot](int32_t r)
    {
        if (r == 0 || r == 120)
        {
            PendingUiRequest = r;
            CloseWindow(slot);
            return EndConsumed;
        }
        return r == 1 ? EndConsumed : GoOn;
    };
}

int32_t CInterfaceMgr::ProcessServiceRequest(int32_t code)
{
    // Result handlers of the chained windows: a code to go to (0 closes), the window deleted.
    auto chain = [this](auto& slot, std::initializer_list<std::pair<int32_t, int32_t>> moves)
    {
        return [this, &slot, moves](int32_t r)
        {
            for (const auto& [result, next] : moves)
                if (r == result)
                {
                    PendingUiRequest = next;
                    CloseWindow(slot);
                    return EndConsumed;
                }
            return r != 0 ? EndConsumed : GoOn;
        };
    };
    switch (code)
    {
    case 101:
        return ProcessShopRequest();
    case 102:
        return RunBeside(repair, -1, true, chain(repair, {{2, 0}, {4, 0}, {3, 104}, {5, 119}}));
    case 103:
        return RunBeside(store, -1, true, nullptr);
    case 104:
        return RunBeside(gem, WindowGem, true, chain(gem, {{2, 102}, {4, 0}}));
    case 105:
        if (!priest)
            return RunPlain(priest, {0, 0}, nullptr);
        if (priest->Process() != 0)
        {
            PendingUiRequest = 0;
            CloseWindow(priest);
            return EndConsumed;
        }
        return PressedOver(priest.get()) ? EndConsumed : GoOn;
    case 106:
    {
        if (!gambler)
            return RunPlain(gambler, {0, 0}, nullptr, true);
        const int32_t r = gambler->Process();
        if (r == 2 || r == 3 || r == 4)
        {
            PendingUiRequest = 0;
            CloseWindow(gambler);
            if (r == 4)
                ScreenState = 8;
        }
        return PressedOver(gambler.get()) || r > 1 || r == 100 ? EndConsumed : GoOn;
    }
    case 107:
        if (!gateKeeper)
        {
            const NPC_INFO* npc = Player().NpcFile.GetNpcKind2(uint16_t(Player().NpcId));
            if (!npc)
            {
                PendingUiRequest = 0;
                return GoOn;
            }
            const int32_t r = RunPlain(gateKeeper, {}, nullptr, true);
            if (gateKeeper)
                gateKeeper->SetDestinations(Player().NpcObjectId, DestinationsOf(*npc));
            return r;
        }
        return RunPlain(gateKeeper, {}, nullptr, true);
    case 108:
    {
        if (!warManager)
            return RunPlain(warManager, {0, 0}, nullptr, true);
        const int32_t r = warManager->Process();
        if (r == 2)
        {
            PendingUiRequest = 0;
            CloseWindow(warManager);
        }
        return PressedOver(warManager.get()) || r > 1 ? EndConsumed : GoOn;
    }
    case 109:
        return RunBeside(
            emblemShop, -1, true,
            [this](int32_t r)
            {
                if (r == 2)
                {
                    PendingUiRequest = 0;
                    CloseWindow(emblemShop);
                    return EndConsumed;
                }
                return PressedOver(emblemShop.get()) || r != 0 ? EndConsumed : GoOn;
            },
            {}, true);
    case 110:
        return RunBeside(bank, -1, true, nullptr);
    case 111:
        return RunPlain(guild, {}, nullptr);
    case 112:
        return ProcessQuestDialog();
    case 113:
        return RunChatLocking(guildManager);
    case 115:
        return RunChatLocking(etinManager);
    case 114:
        return RunBeside(guildStore, -1, true, nullptr);
    case 117:
        if (!auction)
        {
            const int32_t r = RunPlain(auction, {}, nullptr);
            if (!auction)
                return r;
            PlayInterfaceSound(kWindowSound);
            return EndConsumed; // every frame with the auction house open uses the input
        }
        if (auction->Process() == 1)
        {
            PendingUiRequest = 0;
            CloseWindow(auction);
        }
        return EndConsumed;
    case 119:
        return RunBeside(rapisian, WindowRapisian, true, chain(rapisian, {{2, 102}, {4, 0}}));
    case 120:
        return ProcessRemakeMenu();
    case 121:
        return RunBeside(itemRemodeling, WindowItemRemodeling, true,
                         chain(itemRemodeling, {{2, 120}, {4, 0}}));
    case 122:
        return RunBeside(itemMix, WindowItemMix, true, chain(itemMix, {{2, 120}, {4, 0}}));
    case 123:
        return RunBeside(itemCompensation, -1, true, chain(itemCompensation, {{2, 0}, {4, 0}}));
    case 124:
    case 125:
        return RunBeside(rapisMix, WindowRapisNRapisianMix, true, MixResults(rapisMix), {code});
    case 126:
        return RunBeside(runeMix, WindowRuneMix, true, MixResults(runeMix), {code});
    default:
        return GoOn;
    }
}

int32_t CInterfaceMgr::ProcessShopRequest()
{
    CPlayerData& pd = Player();
    if (!shop)
    {
        const int32_t r = RunBeside(shop, -1, false, nullptr);
        if (shop)
            shop->Init({int32_t(pd.NpcId), int32_t(pd.NpcObjectId)});
        return r;
    }
    if (sheetItem && shop->BuyDraggedGoods(*sheetItem))
    {
        BringToFront(sheetItem.get());
        return EndConsumed;
    }
    if (sheetItem && sheetItem->pageFlag == 0 && sheetItem->dragSlot != 255 &&
        shop->SellDroppedItem(sheetItem->dragBag, sheetItem->dragSlot))
    {
        sheetItem->dragSlot = 255;
        return EndConsumed;
    }
    return shop->Process() != 0 ? EndConsumed : GoOn;
}

int32_t CInterfaceMgr::ProcessRemakeMenu()
{
    CPlayerData& pd = Player();
    if (!itemReMake)
    {
        // Mode (a, b), the talk text's message and the NPC's portrait, by the shop kind.
        const NPC_INFO* npc = pd.NpcFile.GetShopNpc(uint16_t(pd.NpcId));
        const int32_t shopKind = npc ? ShopKindOf(*npc) : 0;
        const int32_t face = npc ? FaceOf(*npc, 1) : 0;
        std::vector<int32_t> init = shopKind == 15   ? std::vector<int32_t>{1, 0, 5525, face}
                                    : shopKind == 16 ? std::vector<int32_t>{0, 0, 5526, face}
                                    : shopKind == 20 ? std::vector<int32_t>{1, 1, 5524, face}
                                                     : std::vector<int32_t>{0, 0, 0, face};
        return RunBeside(itemReMake, -1, true, nullptr, std::move(init));
    }
    // 0 and 121 to 126 are the next request code; 1 is input used; anything else (-1 while idle)
    // leaves the frame to the others.
    const int32_t r = itemReMake->Process();
    if (r == 0 || (r >= 121 && r <= 126))
    {
        PendingUiRequest = r;
        CloseWindow(itemReMake);
        return EndConsumed;
    }
    return r == 1 ? EndConsumed : GoOn;
}

int32_t CInterfaceMgr::ProcessQuestDialog()
{
    CPlayerData& pd = Player();
    if (!quest)
    {
        DeleteNpcWindows();
        const QUEST_INFO* record = pd.NpcFile.GetQuest(pd.QuestDialogQuestId);
        if (!record)
        {
            PendingUiRequest = 0;
            return GoOn;
        }
        quest = Make<CQuest>();
        if (!quest)
            return GoOn;
        quest->Init({pd.QuestDialogMode, pd.QuestDialogQuestId, pd.QuestDialogStep});
        quest->SetQuest(pd.QuestDialogStep, record);
        quest->SetNpc(pd.NpcName, int32_t(pd.NpcType), int32_t(pd.NpcId));
        quest->SetText(QuestDialogText(*record, pd.QuestDialogMode, pd.QuestDialogStep));
        quest->Process();
        return GoOn;
    }
    const int32_t r = quest->Process();
    if (r == 100)
        return EndConsumed;
    if (r == 0)
        return PressedOver(quest.get()) ? EndConsumed : GoOn;
    PendingUiRequest = 0;
    CloseWindow(quest);
    if (pd.QuestDialogMode == 4)
    {
        pd.QuestDialogMode = 1;
        pd.QuestDialogQuestId = pd.QuestFollowUpId;
        PendingUiRequest = 112;
        return EndConsumed;
    }
    if (pd.QuestDialogMode == 2)
    {
        SendQuest_Giveup(pd.QuestDialogQuestId, uint8_t(r - 1));
        return EndConsumed;
    }
    if (r == 1 && pd.QuestDialogMode == 1)
    {
        const QUEST_INFO* record = pd.NpcFile.GetQuest(pd.QuestDialogQuestId);
        // Each result block's item flag asks for a free bag slot for its reward.
        if (record && !pd.HasFreeSlots(record->Results[0].Value22, record->Results[1].Value22,
                                       record->Results[2].Value22))
        {
            Print(17, 5174);
            PlayWave("ui_error001.wav");
            return EndConsumed;
        }
        if (pd.PendingItemBag != 0)
        {
            SendItem_Use(pd.PendingItemBag, pd.PendingItemSlot);
            pd.PendingItemBag = pd.PendingItemSlot = 0;
        }
        SendQuest_Start(pd.NpcObjectId, pd.QuestDialogQuestId);
        return EndConsumed;
    }
    if (r == 2)
        pd.PendingItemBag = pd.PendingItemSlot = 0;
    return EndConsumed;
}
