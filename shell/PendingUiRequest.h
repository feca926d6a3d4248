#pragma once

// The one request code for a confirmation popup or an NPC service window, 0 when nothing is
// pending. Packet handlers and the world control step store a code; the interface frame step opens
// the window for it, and setting it back to 0 closes everything. Codes 1..29 are popups and
// player-to-player windows, 100 the NPC dialog, 101..126 the NPC service windows; any other code
// counts as 0.

#include <cstdint>

enum class UiRequest : int32_t; // shell/UiRequest.h names the codes

extern UiRequest PendingUiRequest;
