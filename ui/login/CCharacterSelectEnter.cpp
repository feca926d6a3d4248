// Entering the world from the character selection: the request, the copy of the slot into the
// player data, and the wait for the answer with the server move the server may ask for meanwhile.
#include "ui/login/CCharacterSelect.h"

#include <cstring>

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "net/handlers/CNetWork.h"
#include "net/handlers/ServerMoveSteps.h"
#include "shell/GameTimer.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"
#include "ui/framework/MessageBox.h"
#include "ui/login/LoginWait.h"

void CCharacterSelect::CopySlotToPlayerData(const CHARACTER_SLOT& slot)
{
    CPlayerData& pd = *ThePlayerData;
    pd.OwnId = slot.CharacterId;
    pd.GameTimeParts.Seconds = slot.TimeValue;
    CPlayerData::SplitGameTime(pd.GameTimeParts);
    pd.Level = slot.Level;
    pd.Race = slot.Race;
    pd.Grow = slot.GrowType;
    pd.Hair = slot.Hair;
    pd.Face = slot.Face;
    pd.Height = slot.Height;
    pd.Class = slot.Class;
    pd.Sex = slot.Sex;
    pd.MapId = slot.Map;
    pd.STR = slot.Stats[0];
    pd.DEX = slot.Stats[1];
    pd.REC = slot.Stats[2];
    pd.INT = slot.Stats[3];
    pd.WIS = slot.Stats[4];
    pd.LUC = slot.Stats[5];
    pd.Hp = slot.Vitals[0];
    pd.Mp = slot.Vitals[1];
    pd.Sp = slot.Vitals[2];
    std::memcpy(pd.LookTypes, slot.LookTypes, sizeof pd.LookTypes);
    std::memcpy(pd.LookTypeIds, slot.LookTypeIds, sizeof pd.LookTypeIds);
    // The slot's name is 20 bytes and not always terminated; the player data's field holds 20 and
    // the terminator.
    std::memset(pd.CharacterName, 0, sizeof pd.CharacterName);
    std::memcpy(pd.CharacterName, slot.Name, sizeof slot.Name);
    uint32_t cloakData = 0;
    uint16_t cloakEmblem = 0;
    std::memcpy(&cloakData, slot.Extra, sizeof cloakData);
    std::memcpy(&cloakEmblem, slot.Extra + sizeof cloakData, sizeof cloakEmblem);
    pd.CloakData = cloakData;
    pd.CloakEmblem = cloakEmblem;
    // The skills this character could learn, as placeholders; the server's skill message fills
    // in the learned ones on entry.
    pd.RebuildSkillList();
}

bool CCharacterSelect::MoveServerDuringWait()
{
    if (RunServerMoveSteps(*TheNetWork, ServerMoveHooks{}))
        return true;
    ErrorMessage(0, 255, 255, 255, GetMsg(10076));
    WorldRequest = RequestQuit;
    return false;
}

int32_t CCharacterSelect::EnterWorld()
{
    CNetWork& net = *TheNetWork;
    const CHARACTER_SLOT slot = net.CharacterSlots[selectedSlot];
    const uint32_t id = slot.CharacterId;
    net.LoginStep = 0;
    SendChar_Select(id);
    CopySlotToPlayerData(slot);

    // The screen stays in state 3 through a move: the zone wait and the map change of the world
    // loop's move are not run here; the answer (or the time-out) decides as without a move.
    bool moveFailed = false;
    auto answered = [&]
    {
        if (WorldRequest == RequestServerMove)
        {
            if (!MoveServerDuringWait())
            {
                moveFailed = true;
                return true;
            }
            // The move's per-server reset cleared the character copied above.
            CopySlotToPlayerData(slot);
        }
        return net.LoginStep != 0 && net.ReplyCharacterId() == id;
    };
    const WaitResult waited = WaitForAnswer(answered);
    if (moveFailed || waited == WaitResult::TimedOut)
        return 2;
    RenderFacePortrait();
    return 1;
}
