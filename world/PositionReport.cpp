// The own character's position report, sent by the control step, the handlers and the windows
// that stop an exit countdown; each caller decides how often.
#include "net/NetSenders.h"
#include "world/CWorldMgr.h"
#include "world/FacingHeading.h"

namespace
{
constexpr uint8_t kReportFlag = 1;
constexpr uint8_t kStoppedMotion = 4;
} // namespace

int32_t CWorldMgr::SendPlayerPosition()
{
    const CCharacter* own = OwnCharacter;
    if (!own)
        return 0;
    SendChar_Move(kReportFlag, kStoppedMotion, own->StandsOnObject, PositionHeading(own->Facing),
                  own->Position[0], own->Position[1], own->Position[2]);
    return 0;
}
