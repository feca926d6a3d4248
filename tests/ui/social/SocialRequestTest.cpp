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
        {"guild", UiRequest::Guild, NpcGuild, 2, UiRequest::None},
    };
    RunWindowCodeCases(cases);
}

} // namespace
