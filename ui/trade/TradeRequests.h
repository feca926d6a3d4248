#pragma once

#include <span>

#include "ui/framework/WindowMakers.h"

// The trade and market family's request codes: player trade, personal shops, item mall and gift
// box, item box, NPC shop, storage, warehouse and auction house. The program puts these rows into
// the window-maker table at start-up.
std::span<const RequestCodeRow> TradeRequestRows();
