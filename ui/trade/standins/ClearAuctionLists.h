#pragma once

// Empties the four auction lists.
// Stand-in until the auction windows are built: there are no lists yet.
inline void ClearAuctionLists() {}
