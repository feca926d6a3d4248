/*
 * Each social request code opens a popup in its own slot of the manager through RunPopup, with a
 * filler that sets the popup's text and an answer callback that sends the player's reply and may
 * print a system message. Most answers send 1 when `r` is 1 and 0 otherwise. The
 * `Char021DQuestion` and `MemberRequest` codes invert that mapping, and the party codes send `r -
 * 1`. `MailAccountQuestion` builds a message box directly instead of a popup. Codes not listed
 * return `GoOn`, so the request passes on to the next step.
 */
#include "ui/social/PopupAnswers.h"

#include <string>

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/RequestSteps.h"
#include "world/CWorldMgr.h"

using namespace requeststeps;
using namespace uihelpers;

namespace
{

// Looks up the text of message id `message` and prints it with display type `type`.
void Print(int32_t type, int32_t message)
{
    PrintText(type, GetMsg(message));
}

} // namespace

int32_t PopupAnswerStep(CInterfaceMgr& mgr, UiRequest code)
{
    // The fillers and callbacks that capture `pd` read the requester's name and own id from the
    // player data when `RunPopup` invokes them.
    CPlayerData& pd = *ThePlayerData;
    switch (code)
    {
    case UiRequest::GuildConfirm:
        return mgr.RunPopup(
            mgr.popup1, 4,
            [&](CMessage& m)
            {
                std::string text = std::string(pd.RequesterName) + " " + GetMsg(8034);
                m.SetFirstLine(text.c_str());
            },
            [](int32_t r) { SendGuild_0D22(r == 1 ? 1 : 0); });
    case UiRequest::GuildInvitation:
        return mgr.RunPopup(
            mgr.popup2, 24, [](CMessage& m) { m.SetCustomText(GetMsg(10106)); },
            [](int32_t r) { SendGuild_InviteAnswer(r == 1 ? 1 : 0); });
    case UiRequest::GuildJoin:
        return mgr.RunPopup(
            mgr.popup3, 4, [](CMessage& m) { m.SetFirstLine(GetMsg(8034)); },
            [](int32_t r) { SendGuild_0D06(r == 1 ? 1 : 0); });
    case UiRequest::PartyInvitation:
    case UiRequest::UnionPartyInvitation:
        return mgr.RunPopup(
            mgr.popup4, 4, [](CMessage& m) { m.SetFirstLine(GetMsg(RequesterNameArgument() ? 204 : 10007)); },
            [code, &pd](int32_t r)
            {
                // Sends `r - 1` as a byte, so answer 1 sends 0 and answer 2 sends 1. Only answer 2
                // also prints message 208.
                if (code == UiRequest::PartyInvitation)
                    SendParty_Answer(uint8_t(r - 1), pd.OwnId);
                else
                    SendUnionParty_Answer(uint8_t(r - 1), pd.OwnId);
                if (r == 2)
                    Print(7, 208);
            });
    case UiRequest::DuelIncoming:
    case UiRequest::GuildDuelIncoming:
        // No filler is passed, so the popup text is left unset here. Both duel kinds share
        // `popupDuel`.
        return mgr.RunPopup(mgr.popupDuel, 20, nullptr,
                            [code](int32_t r)
                            {
                                if (code == UiRequest::DuelIncoming)
                                    SendDuel_Answer(r == 1 ? 1 : 0);
                                else
                                    SendGuildDuel_Answer(r == 1 ? 1 : 0);
                                if (r == 2)
                                    Print(7, code == UiRequest::DuelIncoming ? 5176 : 5306);
                            });
    case UiRequest::DuelOwnRequest:
    case UiRequest::GuildDuelOwnRequest:
        // Both own-request codes reuse `popupDuel` with neither a filler nor an answer callback.
        return mgr.RunPopup(mgr.popupDuel, 21, nullptr, nullptr);
    case UiRequest::Char021DQuestion:
        return mgr.RunPopup(
            mgr.popup10, 4,
            [&](CMessage& m) { m.SetFirstLine((std::string(pd.RequesterName) + GetMsg(5367)).c_str()); },
            [](int32_t r)
            {
                // This mapping is inverted: answer 1 sends 0 and any other answer sends 1. A
                // message prints either way, 5369 for answer 1 and 5368 otherwise.
                SendChar_021E(r == 1 ? 0 : 1);
                Print(7, r == 1 ? 5369 : 5368);
            });
    case UiRequest::FriendRequest:
        return mgr.RunPopup(
            mgr.popup11, 4,
            [&](CMessage& m) { m.SetFirstLine((std::string(pd.RequesterName) + GetMsg(10009)).c_str()); },
            [](int32_t r)
            {
                SendFriend_AddAnswer(r == 1 ? 1 : 0);
                if (r != 1)
                    Print(7, 5175);
            });
    case UiRequest::MemberRequest:
        return mgr.RunPopup(
            mgr.popup16, 23, [](CMessage&) { RequesterNameArgument(); },
            [](int32_t r)
            {
                // The answer is dropped without sending anything when the player has no own
                // character or that character is dead.
                if (!TheWorldMgr->OwnCharacter ||
                    TheWorldMgr->OwnCharacter->ActionState == CharacterAction::Dead)
                    return;
                SendChar_0224(r == 1 ? 0 : 1);
            });
    case UiRequest::MailAccountQuestion:
        // Replaces whatever box `mailAccountBox` held with a new one and consumes the request,
        // without going through `RunPopup`.
        mgr.mailAccountBox = Make<CMessageBox>(1, 255, 255, 0, GetMsg(7142));
        return EndConsumed;
    default:
        // Codes this step does not handle go on to later steps.
        return GoOn;
    }
}
