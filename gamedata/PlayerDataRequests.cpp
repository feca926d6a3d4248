// The questions other players' requests ask: one on screen at a time, the others waiting.
#include "gamedata/CPlayerData.h"

#include <algorithm>
#include <cstring>

#include "platform/text/TextCodec.h"
#include "shell/PendingUiRequest.h"
#include "shell/UiRequest.h"

namespace
{

bool SameRequest(UiRequest code, const char* name, UiRequest otherCode, const char* otherName)
{
    return code == otherCode && std::strncmp(name, otherName, sizeof(WAITING_REQUEST::RequesterName)) == 0;
}

} // namespace

bool CPlayerData::AskRequest(UiRequest code, const char* requester)
{
    const char* name = requester ? requester : "";
    // The NPC dialog and the service windows give way to a question, as they always did; a popup
    // or player-to-player window (the codes below the NPC dialog's) stays until it is answered.
    if (RequestIs(UiRequest::None) || PendingUiRequest >= UiRequest::NpcDialog)
    {
        platform::text::CopyToField(RequesterName, name);
        SetUiRequest(code);
        return true;
    }
    if (SameRequest(code, name, PendingUiRequest, RequesterName))
        return false;
    const bool waiting = std::any_of(WaitingRequests.begin(), WaitingRequests.end(),
                                     [&](const WAITING_REQUEST& w)
                                     { return SameRequest(code, name, w.Code, w.RequesterName); });
    if (waiting || WaitingRequests.size() >= kMaxWaitingRequests)
        return false;
    WAITING_REQUEST w;
    w.Code = code;
    platform::text::CopyToField(w.RequesterName, name);
    WaitingRequests.push_back(w);
    return false;
}

bool CPlayerData::AskWaitingRequest()
{
    if (!RequestIs(UiRequest::None) || WaitingRequests.empty())
        return false;
    const WAITING_REQUEST next = WaitingRequests.front();
    WaitingRequests.pop_front();
    platform::text::CopyToField(RequesterName, next.RequesterName);
    SetUiRequest(next.Code);
    return true;
}
