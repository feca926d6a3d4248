#pragma once

#include <span>

#include "ui/framework/WindowMakers.h"

// The trade and market family's request codes: the trade question, player trade, personal shops, item mall
// and gift box, item box, NPC shop, storage, warehouse and auction house. The program puts these rows into
// the window-maker table at start-up.
std::span<const RequestCodeRow> TradeRequestRows();

class CAuction;
class CInterfaceMgr;
// The auction house opened for an answer that arrived while it was closed: the pending request
// becomes 117 and the window is made, opened and sounded as the request would; null when it
// could not be made.
CAuction* OpenAuctionWindow(CInterfaceMgr& mgr);
