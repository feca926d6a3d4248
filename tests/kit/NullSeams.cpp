#include "tests/kit/NullSeams.h"

// Weak references to the seams, under names of this file's own bound to the globals' symbols:
// their address is null in a test executable that does not link their library, and there is
// nothing to fill. The file is kept out of the unity batches.
extern INetWorkInterface* WeakNetWorkInterface __asm__("NetWorkInterface") __attribute__((weak));
extern IWorldInterface* WeakWorldInterface __asm__("WorldInterface") __attribute__((weak));
extern ICharacterWorld* WeakCharacterWorld __asm__("CharacterWorld") __attribute__((weak));
extern ICursorWorld* WeakCursorWorld __asm__("CursorWorld") __attribute__((weak));
extern IViewRangeWorld* WeakViewRangeWorld __asm__("ViewRangeWorld") __attribute__((weak));
// The player's data the same way: the program makes it first thing in GameInit and keeps it to the
// end, so every reader takes it as there.
class CPlayerData;
extern CPlayerData* WeakPlayerData __asm__("ThePlayerData") __attribute__((weak));
CPlayerData* CreatePlayerData() __attribute__((weak));
void DestroyPlayerData() __attribute__((weak));

namespace testkit
{
namespace
{

NullNetWorkInterface NullNetWork;
NullWorldInterface NullWorld;
NullCharacterWorld NullCharacters;
NullCursorWorld NullCursor;
NullViewRangeWorld NullViewRange;
// The player data made for the running test, or null when the test came with its own.
CPlayerData* FreshPlayerData = nullptr;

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
    FillNullSeams();
    if (&WeakPlayerData && CreatePlayerData && !WeakPlayerData)
        FreshPlayerData = CreatePlayerData();
}

void FillNullSeams()
{
    Fill(&WeakNetWorkInterface, NullNetWork);
    Fill(&WeakWorldInterface, NullWorld);
    Fill(&WeakCharacterWorld, NullCharacters);
    Fill(&WeakCursorWorld, NullCursor);
    Fill(&WeakViewRangeWorld, NullViewRange);
}

void RemoveNullSeams()
{
    Empty(&WeakNetWorkInterface, NullNetWork);
    Empty(&WeakWorldInterface, NullWorld);
    Empty(&WeakCharacterWorld, NullCharacters);
    Empty(&WeakCursorWorld, NullCursor);
    Empty(&WeakViewRangeWorld, NullViewRange);
    // A test that destroyed the fresh one (and maybe made its own) answers for what it left.
    if (FreshPlayerData && WeakPlayerData == FreshPlayerData)
        DestroyPlayerData();
    FreshPlayerData = nullptr;
}

} // namespace testkit
