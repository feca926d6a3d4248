#include "tests/kit/NullSeams.h"

// Weak references to the seams, under names of this file's own bound to the globals' symbols:
// their address is null in a test executable that does not link their library, and there is
// nothing to fill. The file is kept out of the unity batches.
extern INetWorkInterface* WeakNetWorkInterface __asm__("NetWorkInterface") __attribute__((weak));
extern IAuctionWindow* WeakAuctionWindow __asm__("AuctionWindow") __attribute__((weak));
extern IWorldInterface* WeakWorldInterface __asm__("WorldInterface") __attribute__((weak));

namespace testkit
{
namespace
{

NullNetWorkInterface NullNetWork;
NullAuctionWindow NullAuction;
NullWorldInterface NullWorld;

template <typename Seam, typename Null> void Fill(Seam** seam, Null& null)
{
    if (seam && !*seam)
        *seam = &null;
}

template <typename Seam, typename Null> void Empty(Seam** seam, Null& null)
{
    if (seam && *seam == &null)
        *seam = nullptr;
}

} // namespace

void InstallNullSeams()
{
    Fill(&WeakNetWorkInterface, NullNetWork);
    Fill(&WeakAuctionWindow, NullAuction);
    Fill(&WeakWorldInterface, NullWorld);
}

void RemoveNullSeams()
{
    Empty(&WeakNetWorkInterface, NullNetWork);
    Empty(&WeakAuctionWindow, NullAuction);
    Empty(&WeakWorldInterface, NullWorld);
}

} // namespace testkit
