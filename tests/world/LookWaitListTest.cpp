// The shows held for characters' looks: run in order when the look comes, run anyway once they
// have waited too long, bounded, and gone with a character that leaves or a world that is left.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/world/WorldTestKit.h"
#include "world/CWorldMgr.h"
#include "world/LookWaitList.h"

namespace
{

// Shows that write their label to one list, in the order they run.
struct Shown
{
    std::vector<std::string> labels;
    LookWaitList::Show Make(const std::string& label)
    {
        return [this, label] { labels.push_back(label); };
    }
};

TEST(LookWaitList, ALookRunsItsCharactersShowsInOrderAndTheWaitRunsOutOnce)
{
    LookWaitList list;
    Shown shown;
    list.Hold(5, 1000, shown.Make("5a"));
    list.Hold(6, 1000, shown.Make("6a"));
    list.Hold(5, 1500, shown.Make("5b"));
    EXPECT_TRUE(list.Holds(5));
    list.LookCame(5);
    EXPECT_EQ(shown.labels, (std::vector<std::string>{"5a", "5b"}));
    EXPECT_FALSE(list.Holds(5));
    list.LookCame(5);
    EXPECT_EQ(shown.labels.size(), 2u) << "a look runs each show once";

    shown.labels.clear();
    list.ShowOverdue(1000 + LookWaitList::WaitMs - 1);
    EXPECT_TRUE(shown.labels.empty()) << "not yet";
    list.ShowOverdue(1000 + LookWaitList::WaitMs);
    EXPECT_EQ(shown.labels, (std::vector<std::string>{"6a"}));
    EXPECT_EQ(list.Count(), 0u);
}

TEST(LookWaitList, TheWaitIsMeasuredAcrossTheClocksWrap)
{
    LookWaitList list;
    Shown shown;
    const uint32_t since = 0xFFFFFF00u;
    list.Hold(5, since, shown.Make("5"));
    list.ShowOverdue(since + 100u); // wrapped past zero, 100 ms later
    EXPECT_TRUE(shown.labels.empty());
    list.ShowOverdue(since + LookWaitList::WaitMs);
    EXPECT_EQ(shown.labels, (std::vector<std::string>{"5"}));
}

TEST(LookWaitList, PastItsBoundsAShowRunsAtOnce)
{
    struct Case
    {
        const char* what;
        size_t characters; // ids held for, MaxPerCharacter shows each until MaxHeld
        uint32_t next;     // the id of one more show
    } cases[] = {
        {"one character's shows", 1, 1},
        {"every character's shows", LookWaitList::MaxHeld / LookWaitList::MaxPerCharacter, 1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LookWaitList list;
        Shown shown;
        for (uint32_t id = 1; id <= c.characters; ++id)
            for (size_t i = 0; i < LookWaitList::MaxPerCharacter; ++i)
                list.Hold(id, 0, shown.Make("held"));
        EXPECT_TRUE(shown.labels.empty());
        list.Hold(c.next, 0, shown.Make("more"));
        EXPECT_EQ(shown.labels, (std::vector<std::string>{"more"}));
        EXPECT_LE(list.Count(), LookWaitList::MaxHeld);
    }
}

TEST(LookWaitList, AShowMayHoldAnotherWhileItRuns)
{
    LookWaitList list;
    Shown shown;
    list.Hold(5, 0,
              [&]
              {
                  shown.labels.push_back("5");
                  list.Hold(5, 10, shown.Make("5 again"));
              });
    list.LookCame(5);
    EXPECT_EQ(shown.labels, (std::vector<std::string>{"5"}));
    EXPECT_TRUE(list.Holds(5));
}

class LookWaitsInTheWorld : public ::testing::Test, public worldtest::WorldFrame
{
};

// A character that leaves takes its shows along, a world that is left takes all; a clear that
// keeps the characters keeps their shows too. The update runs what waited too long.
TEST_F(LookWaitsInTheWorld, TheyGoWithTheCharactersAndTheUpdateRunsTheOverdue)
{
    Shown shown;
    world.Character(5, 0.0f, 0.9f, -6.0f);
    world.Character(6, 0.0f, 0.9f, -6.0f);
    world->LookWaits.Hold(5, clock.Now(), shown.Make("5"));
    world->LookWaits.Hold(6, clock.Now(), shown.Make("6"));
    world->RemoveCharacter(5);
    EXPECT_FALSE(world->LookWaits.Holds(5));
    EXPECT_TRUE(world->LookWaits.Holds(6));

    clock.Advance(LookWaitList::WaitMs - 50);
    UpdateGameWorld();
    EXPECT_TRUE(shown.labels.empty());
    clock.Advance(50);
    UpdateGameWorld();
    EXPECT_EQ(shown.labels, (std::vector<std::string>{"6"}));

    world->LookWaits.Hold(6, clock.Now(), shown.Make("6 again"));
    world->ClearWorld(false);
    world.SetGround(0.0f);
    EXPECT_TRUE(world->LookWaits.Holds(6)) << "the characters stay";
    world->ClearWorld(true);
    EXPECT_EQ(world->LookWaits.Count(), 0u);
    EXPECT_EQ(shown.labels.size(), 1u) << "dropped shows never run";
}

} // namespace
