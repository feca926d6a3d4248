// The world manager's tables: the Add rules, ownership on clear and release, and id order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/kit/SmallWorld.h"
#include "world/CWorldMgr.h"

namespace
{

// Every counted object adds itself to `deleted` when it dies, so a test sees each delete once.
std::vector<std::string> deleted;

// Records its tag in deleted when destroyed, so a test can see which objects a clear, a release or
// a refused add deleted and that none was deleted twice; the item, monster, npc and effect types
// below do the same, and the chat and hit types record fixed tags.
struct CountedCharacter : CCharacter
{
    explicit CountedCharacter(std::string n) : tag(std::move(n)) {}
    ~CountedCharacter() override { deleted.push_back(tag); }
    std::string tag;
};
struct CountedItem : CItem
{
    explicit CountedItem(std::string n) : tag(std::move(n)) {}
    ~CountedItem() override { deleted.push_back(tag); }
    std::string tag;
};
struct CountedMonster : CMonster
{
    explicit CountedMonster(std::string n) : tag(std::move(n)) {}
    ~CountedMonster() override { deleted.push_back(tag); }
    std::string tag;
};
struct CountedNpc : CNpc
{
    explicit CountedNpc(std::string n) : tag(std::move(n)) {}
    ~CountedNpc() override { deleted.push_back(tag); }
    std::string tag;
};
struct CountedSystem : CParticleSystem
{
    explicit CountedSystem(std::string n) : tag(std::move(n)) {}
    ~CountedSystem() override { deleted.push_back(tag); }
    std::string tag;
};
struct CountedChat : CCharacterChat
{
    CountedChat() : CCharacterChat(nullptr) {}
    ~CountedChat() override { deleted.push_back("chat"); }
};
struct CountedHit : CHitRender
{
    ~CountedHit() override { deleted.push_back("hit"); }
};

// Builds a counted character already carrying the id the character tables key it by, ready to hand
// to AddCharacter or AddCharacter2.
std::unique_ptr<CountedCharacter> Counted(const std::string& tag, uint32_t id)
{
    auto c = std::make_unique<CountedCharacter>(tag);
    c->Id = id;
    return c;
}

// Counts how often a tag was recorded; each match adds the bool as 1, so a result above 1 means a
// double delete.
size_t Deletions(const std::string& tag)
{
    size_t n = 0;
    for (const std::string& d : deleted)
        n += d == tag;
    return n;
}

TEST(WorldTables, CharacterAddRules)
{
    struct Case
    {
        float y;
        CharacterAction actionState;
        float wantY;
        int32_t wantWater;
        uint32_t wantMotion;
    };
    // The setup below writes InWater 7 and Motion 9 before the add, so a row expecting 7 and 9
    // shows the add left them alone; -0.4 counts as in the water, -0.39 does not, and -5.0 is
    // raised to -0.4.
    const Case cases[] = {
        {-0.4f, CharacterAction::Idle, -0.4f, 1, 6},   // at the water line: swims
        {-0.39f, CharacterAction::Idle, -0.39f, 0, 0}, // just above: idle
        {-5.0f, CharacterAction::Idle, -0.4f, 1, 6},   // below: raised to the water line and swims
        {-5.0f, CharacterAction::Dead, -0.4f, 7, 9},   // dead: raised, but motion and water flag kept
    };
    testkit::SmallWorld world;
    uint32_t id = 1;
    for (const Case& c : cases)
    {
        CCharacter* added = world.Character(id++, 5.0f, c.y, 6.0f,
                                            [&](CCharacter& ch)
                                            {
                                                ch.ActionState = c.actionState;
                                                ch.InWater = 7;
                                                ch.Motion = 9;
                                                ch.Facing[0] = 1.0f;
                                            });
        ASSERT_NE(added, nullptr);
        EXPECT_FLOAT_EQ(added->Position[1], c.wantY) << c.y;
        EXPECT_EQ(added->InWater, c.wantWater) << c.y;
        // The stand or swim motion is requested and blends in; a dead character keeps its pose.
        const bool requested = c.actionState != CharacterAction::Dead;
        EXPECT_EQ(added->MotionChangePending, requested ? 1u : 0u) << c.y;
        // A living character has the wanted motion in NextMotion while it blends in; a dead one
        // has it in Motion, untouched.
        EXPECT_EQ(requested ? added->NextMotion : added->Motion, c.wantMotion) << c.y;
        // The server copies follow the adjusted height, -0.4 for the -5.0 rows, and the facing set
        // in the setup.
        EXPECT_FLOAT_EQ(added->ServerPosition[1], c.wantY);
        EXPECT_FLOAT_EQ(added->ServerFacing[0], 1.0f);
    }
}

TEST(WorldTables, ItemsAndMonstersTakeTheFloor)
{
    struct Case
    {
        float ground;
        float itemY;
        float wantItemY;
        float wantMonsterY;
    };
    // The item's 10.0 ends at 9.1 over a floor of 3.0, so only an exact 0.0 looks at the floor; a
    // monster's floor of -5.0 ends at -0.4, the same water line as the characters'.
    const Case cases[] = {
        {3.0f, 0.0f, 3.0f, 3.0f},    // y exactly 0.0: put on the floor
        {3.0f, 10.0f, 9.1f, 3.0f},   // otherwise lowered by the reference height
        {-5.0f, 0.0f, -5.0f, -0.4f}, // a monster never ends below the water line
    };
    for (const Case& c : cases)
    {
        testkit::SmallWorld world(c.ground);
        CItem* item = world.Item(1, 100.0f, c.itemY, 100.0f);
        CMonster* monster = world.Monster(2, 100.0f, 100.0f);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(monster, nullptr);
        EXPECT_NEAR(item->Position[1], c.wantItemY, 0.02f) << c.ground << " " << c.itemY;
        EXPECT_NEAR(monster->Position[1], c.wantMonsterY, 0.02f) << c.ground;
        // The predicted height is set to the placed height, including the raise to -0.4.
        EXPECT_FLOAT_EQ(monster->PredictedPosition[1], monster->Position[1]);
    }
}

TEST(WorldTables, ASecondAddUnderAPresentIdIsRefusedAndDeleted)
{
    testkit::SmallWorld world;
    // Objects deleted by earlier tests are forgotten, so the check below sees only this test's
    // refused monster.
    deleted.clear();
    auto first = std::make_unique<CountedMonster>("first");
    first->WorldId = 7;
    CMonster* kept = world->AddMonster(std::move(first));
    auto second = std::make_unique<CountedMonster>("second");
    second->WorldId = 7;
    // The refused monster comes back as null and is deleted by the add, while the first one under
    // id 7 stays the one found.
    EXPECT_EQ(world->AddMonster(std::move(second)), nullptr);
    EXPECT_EQ(world->GetMonster(7), kept);
    EXPECT_EQ(deleted, std::vector<std::string>{"second"});

    auto item = std::make_unique<CountedItem>("item");
    item->WorldId = 7;
    EXPECT_NE(world->AddItem(std::move(item)), nullptr) << "the tables are separate";
    // A null object is refused the same way, with nothing to delete.
    EXPECT_EQ(world->AddCharacter(nullptr), nullptr);
    EXPECT_EQ(world->AddNpc(nullptr), nullptr);
}

TEST(WorldTables, HitTextHeight)
{
    // Every hit is added at height 2.0; a non-negative offset is added to it (0.5 gives 2.5),
    // while any negative offset gives the fixed 3.2 instead.
    const struct
    {
        float offset;
        float wantY;
    } cases[] = {{-1.0f, 3.2f}, {0.0f, 2.0f}, {0.5f, 2.5f}, {-2.0f, 3.2f}};
    testkit::SmallWorld world;
    const float at[3] = {1.0f, 2.0f, 3.0f};
    for (const auto& c : cases)
        world->AddHitRender(at, c.offset, 12, 1, 0, nullptr);
    ASSERT_EQ(world->HitTexts.GetCount(), 4);
    size_t i = 0;
    // Iterating in step with the cases shows the list keeps hits in the order they were added.
    for (world->HitTexts.First(); !world->HitTexts.AtEnd(); world->HitTexts.Next(), ++i)
    {
        EXPECT_FLOAT_EQ(world->HitTexts.Current()->Position[1], cases[i].wantY) << cases[i].offset;
        EXPECT_FLOAT_EQ(world->HitTexts.Current()->DigitHalfWidth, 0.15f);
    }
}

TEST(WorldTables, IterationIsInAscendingUnsignedIdOrder)
{
    testkit::SmallWorld world;
    // Signed order would put 0x80000000 and 0xFFFFFFFF first as negative numbers; the wanted order
    // sorts them last, as unsigned values.
    const uint32_t ids[] = {0xFFFFFFFFu, 0x80000000u, 1u, 0x7FFFFFFFu, 0u};
    for (uint32_t id : ids)
    {
        world.Character(id, 1.0f, 1.0f, 1.0f);
        world.Monster(id, 1.0f, 1.0f);
    }
    const std::vector<uint32_t> want = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    std::vector<uint32_t> characters, monsters;
    for (world->Characters().First(); !world->Characters().AtEnd(); world->Characters().Next())
        characters.push_back(world->Characters().Current()->Id);
    for (world->Monsters().First(); !world->Monsters().AtEnd(); world->Monsters().Next())
        monsters.push_back(world->Monsters().Current()->WorldId);
    EXPECT_EQ(characters, want);
    EXPECT_EQ(monsters, want);

    // A living character and a body may share an id.
    CCharacter* body = world.Body(1u, 1.0f, 1.0f, 1.0f);
    ASSERT_NE(body, nullptr);
    // GetCharacter still finds the living character 1 while GetCharacter2 finds the body, so the
    // two tables are looked up apart, and removing from the second leaves the first.
    EXPECT_NE(world->GetCharacter(1u), body);
    EXPECT_EQ(world->GetCharacter2(1u), body);
    world->RemoveCharacter2(1u);
    EXPECT_EQ(world->GetCharacter2(1u), nullptr);
    EXPECT_NE(world->GetCharacter(1u), nullptr);
    world->RemoveCharacter(12345u); // absent: nothing
    // Five living characters, one per id, survive both removals.
    EXPECT_EQ(world->CharacterCount(), 5);
}

// Fills every table and list of the world with counted objects: "own" and "other" living
// characters, a "body", an "item", a "monster", an "npc", a "live" effect, a "grid" effect and
// a floating "hit".
void FillWorld(testkit::SmallWorld& world)
{
    // The own character and the body share id 10, and item, monster and npc share WorldId 3 in
    // their separate tables, so nine objects in all.
    CCharacter* own = world->AddCharacter(Counted("own", 10));
    world->SetOwnCharacter(own);
    world->AddCharacter(Counted("other", 11));
    world->AddCharacter2(Counted("body", 10));
    auto item = std::make_unique<CountedItem>("item");
    item->WorldId = 3;
    world->AddItem(std::move(item));
    auto monster = std::make_unique<CountedMonster>("monster");
    monster->WorldId = 3;
    world->AddMonster(std::move(monster));
    auto npc = std::make_unique<CountedNpc>("npc");
    npc->WorldId = 3;
    world->AddNpc(std::move(npc));
    // The effect and hit lists take raw pointers and, as the test below checks, delete what they
    // hold.
    world->LiveEffects.Add(new CountedSystem("live"));
    world->ParticleGrid.Add(new CountedSystem("grid"));
    world->HitTexts.Add(new CountedHit());
}

TEST(WorldTables, ClearAndReleaseDeleteEachObjectOnceAndForgetTheOwnCharacter)
{
    struct Case
    {
        const char* name;
        void (*act)(CWorldMgr&);
        bool charactersGo;
    };
    // Clearing without the flag keeps the living characters, own included; clearing with it and
    // releasing delete them and drop the own pointer.
    const Case cases[] = {
        {"ClearWorld(0)", [](CWorldMgr& w) { w.ClearWorld(false); }, false},
        {"ClearWorld(1)", [](CWorldMgr& w) { w.ClearWorld(true); }, true},
        {"ReleaseResources", [](CWorldMgr& w) { w.ReleaseResources(); }, true},
    };
    for (const Case& c : cases)
    {
        testkit::SmallWorld world;
        FillWorld(world);
        // Tags left by earlier cases and tests are dropped so only the act's deletions count.
        deleted.clear();
        c.act(world.World());
        for (const char* tag : {"body", "item", "monster", "npc", "live", "grid", "hit"})
            EXPECT_EQ(Deletions(tag), 1u) << c.name << " " << tag;
        EXPECT_EQ(Deletions("own"), c.charactersGo ? 1u : 0u) << c.name;
        EXPECT_EQ(Deletions("other"), c.charactersGo ? 1u : 0u) << c.name;
        EXPECT_EQ(world->OwnCharacter == nullptr, c.charactersGo) << c.name;
        // The global own pointer follows the manager's own pointer in every case.
        EXPECT_EQ(GetOwnCharacter(), world->OwnCharacter) << c.name;
        // Only the living characters may remain; every other table and list is empty after any of
        // the three.
        EXPECT_EQ(world->BodyCount() + world->ItemCount() + world->MonsterCount() + world->NpcCount(), 0);
        EXPECT_EQ(world->LiveEffects.GetCount() + world->HitTexts.GetCount() + world->ParticleGrid.Count(),
                  0);
        deleted.clear();
    }
    // Destroying the manager deletes what the tables still hold.
    {
        testkit::SmallWorld world;
        FillWorld(world);
        deleted.clear();
    }
    // All nine filled objects are deleted by the manager's destruction, and the global own pointer
    // is left null.
    EXPECT_EQ(deleted.size(), 9u);
    EXPECT_EQ(GetOwnCharacter(), nullptr);
}

TEST(WorldTables, RemovingTheOwnCharacterForgetsIt)
{
    testkit::SmallWorld world;
    world.Own(5, 1.0f, 1.0f, 1.0f);
    ASSERT_NE(GetOwnCharacter(), nullptr);
    // Removing the own character through the ordinary removal clears both the manager's and the
    // global own pointer.
    world->RemoveCharacter(5);
    EXPECT_EQ(world->OwnCharacter, nullptr);
    EXPECT_EQ(GetOwnCharacter(), nullptr);
}

TEST(CharacterObject, DestructionDeletesEverythingItOwnsOnce)
{
    deleted.clear();
    {
        auto c = std::make_unique<CCharacter>();
        c->Chat = std::make_unique<CountedChat>();
        c->WeaponItem[0] = std::make_unique<CountedItem>("right");
        c->WeaponItem[1] = std::make_unique<CountedItem>("left");
        c->VehicleModel = std::make_unique<CountedMonster>("vehicle");
        c->EffectsBoneA.Add(new CountedSystem("boneA"));
        c->EffectsBoneB.Add(new CountedSystem("boneB"));
        c->EffectsWorld.Add(new CountedSystem("feet"));
    }
    for (const char* tag : {"chat", "right", "left", "vehicle", "boneA", "boneB", "feet"})
        EXPECT_EQ(Deletions(tag), 1u) << tag;
    // Seven deletes, one per owned object, show nothing is deleted twice and the character deletes
    // nothing else counted.
    EXPECT_EQ(deleted.size(), 7u);
}

TEST(CharacterObject, ServerTextsAreBoundedAndNeverSplitACharacter)
{
    const struct
    {
        std::string text;
        std::string wantName;
    } cases[] = {
        {"Hero", "Hero"},
        {std::string(40, 'a'), std::string(20, 'a')},
        {"", ""},
    };
    CCharacter c;
    for (const auto& t : cases)
    {
        c.SetName(t.text);
        c.SetNameTextureOf(t.text);
        // Forty letters are cut to twenty in both name fields, and the empty text clears them.
        EXPECT_EQ(std::string(c.Name), t.wantName);
        EXPECT_EQ(std::string(c.NameTextureOf), t.wantName);
        // The last byte of the name buffer stays the terminator whatever was written.
        EXPECT_EQ(c.Name[CCharacter::NameSize - 1], '\0');
    }
    c.SetEffectSourceName(std::string(100, 'x'));
    // A 100-letter effect source name keeps one byte for the terminator, filling the rest of its
    // buffer.
    EXPECT_EQ(std::string(c.EffectSourceName).size(), size_t(CCharacter::EffectSourceNameSize - 1));
}

} // namespace
