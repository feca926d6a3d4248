#include "tests/ui/framework/RequestSwitchKit.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

// The chat, mail, guild and community family's request codes through the program's window-maker rows.
class SocialRequestTest : public uitest::RequestSwitchFixture
{
};

TEST_F(SocialRequestTest, EveryWindowCodeOpensAndAnswers)
{
    const WindowCodeCase cases[] = {
        {"guild", 111, NpcGuild, 2, 0},
        {"guild manager", 113, NpcGuildManager, 2, 0, {}, ChatLocked(), ChatFree()},
        {"guild store", 114, NpcGuildStore, 2, 0, {}, NpcGiven},
        {"etin manager", 115, NpcEtinManager, 2, 0, {}, ChatLocked(), ChatFree()},
    };
    RunWindowCodeCases(cases);
}

} // namespace
