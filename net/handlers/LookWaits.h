#pragma once

#include <cstdint>
#include <initializer_list>

#include "world/LookWaitList.h"

class CCharacter;

// Messages that name another character by id show its name, and speech is garbled by its faction;
// both come with the character's look (0x0303). A character that entered behind the camera has
// neither until the world asks for its look, so the handlers ask for it at once and hold what
// depends on it until it comes.
namespace lookwaits
{

// True while the character's look has not come; never for the own character.
bool LookPending(const CCharacter& c);
// Asks the server for the character's look unless it was asked for already: the world's request
// and this one share AppearanceState (1 asked, 2 received), so neither asks twice.
void AskForLook(CCharacter& c);
// Runs `show` now, unless a character among the ids is in the world with its look still coming:
// then their looks are asked for and `show` waits under the first of them until that look comes
// (or the wait runs out; world/LookWaitList.h). `show` reads the names when it runs and uses a
// nameless wording for a character still without its look.
void ShowWithLooks(std::initializer_list<uint32_t> characterIds, LookWaitList::Show show);

} // namespace lookwaits
