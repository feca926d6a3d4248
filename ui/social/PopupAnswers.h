#pragma once

#include <cstdint>

#include "shell/UiRequest.h"

class CInterfaceMgr;

// The questions another player or the server asks the player through the manager's popups (guild,
// party and raid invitations, duels, friends, the passenger and member questions, the mail
// account): each code's popup is made in its slot of the manager, counts down and sends the
// player's answer. One step for every such code of the social family's rows.
int32_t PopupAnswerStep(CInterfaceMgr& mgr, UiRequest code);
