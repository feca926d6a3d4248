// Ladders: entry at either end within 0.6, climbing by move-speed class with the forward and
// backward keys, stepping off 0.6 beyond an end, and the ladder dropped on death. The ladder is the
// sample data's model, read through the zone loader's ladder section.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/CInput.h"
#include "engine/SFile.h"
#include "engine/SGraphic.h"
#include "engine/SModelFile.h"
#include "engine/STextureList.h"
#include "platform/gfx/RecordingDevice.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "tests/kit/TempDir.h"
#include "tests/world/keys/KeysTestKit.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/ModelWriter.h"
#include "tools/mkdata/SceneryWriter.h"
#include "world/CWorldMgr.h"

namespace
{

using worldtest::Decode;

// Entering a ladder sends exactly one message of this kind.
constexpr uint16_t kMoveReport = 0x0501;

class LadderClimbTest : public keystest::KeysFrame
{
protected:
    LadderClimbTest()
    {
        // The data tool's entity files are copied into the temp folder so the ladder model named
        // in the section can be read from data/entity/object.
        mkdata::DataFolder folder;
        mkdata::WriteEntities(folder);
        for (const auto& member : folder.Members())
            dir.Write(member.path, member.bytes);
        mkdata::GroupSection section;
        section.models = {"Ladder.SMOD"};
        mkdata::GroupInstance instance;
        // The model's ends lie 0.5 along its width: both ends at x = 0, where 0.6 beside them is
        // exactly 0.6 away.
        instance.at.position[0] = -0.5f;
        instance.at.position[2] = 30.0f;
        section.instances = {instance};
        dir.Write("ladders.bin", mkdata::EncodeGroupSection(section));
        SGraphic::GetInstance().SetDevice(&device);
        cwd = std::make_unique<testkit::ScopedWorkingDir>(dir.Path());
        SFile file;
        // loaded is false if the file fails to open or the ladder section fails to load. Each test
        // asserts it first because Ladder() uses at(0), which throws when there is no ladder.
        loaded = file.Open("ladders.bin", 0) && world->Ladders.Load("data/entity/object", file);
        // Move-speed class 2 unless a case sets another.
        own->MoveSpeed = 2;
    }
    ~LadderClimbTest() override
    {
        world->Ladders.Clear();
        cwd.reset();
        EngineTextureList().ReleaseAll();
        SGraphic::GetInstance().SetDevice(nullptr);
    }
    const SEntSadari& Ladder() { return *world->Ladders.Ladders().at(0); }
    Vec3 Position() const { return Vec3(own->Position[0], own->Position[1], own->Position[2]); }
    void Place(const Vec3& p)
    {
        own->Position[0] = p.x;
        own->Position[1] = p.y;
        own->Position[2] = p.z;
    }
    // The character on the ladder at a point along it, as the entry leaves it.
    void OnLadderAt(const Vec3& p)
    {
        Place(p);
        own->OnLadder = 1;
        // Sets the flag and the current ladder together, as EnterLadder leaves them; climbing
        // moves along the current ladder.
        world->Ladders.CurrentLadder = world->Ladders.Ladders().at(0);
    }
    // Unit vector from foot to head; positive steps along it go up the ladder.
    Vec3 Along() { return glm::normalize(Ladder().head - Ladder().foot); }

    testkit::TempDir dir;
    std::unique_ptr<testkit::ScopedWorkingDir> cwd;
    // The graphics singleton uses this device while the fixture lives. The destructor releases
    // textures before unsetting it.
    GfxRecordingDevice device{800, 600};
    bool loaded = false;
};

TEST_F(LadderClimbTest, EntryWithinReachOfAnEnd)
{
    ASSERT_TRUE(loaded);
    const Vec3 foot = Ladder().foot, head = Ladder().head;
    const Vec3 lift(0, 0.9f, 0), side(1, 0, 0);
    struct Case
    {
        const char* what;
        Vec3 at;
        int32_t death;
        uint8_t corpse;
        bool enters, atTop;
    } cases[] = {
        {"feet 0.6 from the bottom", foot + lift + side * 0.6f, 0, 0, true, false},
        {"feet 0.61 from the bottom", foot + lift + side * 0.61f, 0, 0, false, false},
        {"0.6 from the top", head + side * 0.6f, 0, 0, true, true},
        {"dead", foot + lift, 1, 0, false, false},
        {"a body", foot + lift, 0, 2, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sent.Clear();
        Place(c.at);
        own->OnLadder = 0;
        own->DeathState = c.death;
        own->CorpseState = c.corpse;
        own->Motion = 0;
        world->MovingFlag = 0;
        // The eye is placed at a marker so the check can tell whether entry moved the camera.
        TheRenderer.eye = Vec3(0, 50, 0);
        world->Ladders.CurrentLadder = nullptr;
        world->EnterLadder();
        EXPECT_EQ(own->OnLadder, c.enters ? 1 : 0);
        if (!c.enters)
            continue;
        EXPECT_EQ(Decode(sent, kMoveReport).size(), 1u);
        EXPECT_EQ(world->MovingFlag, 2);
        // Entry puts the character 0.9 inward along the ladder from the end it reached: above the
        // foot, or below the head.
        const Vec3 expected = c.atTop ? head - Along() * 0.9f : foot + Along() * 0.9f;
        EXPECT_NEAR(Distance(Position(), expected), 0.0f, 1e-5);
        EXPECT_EQ(Vec3(own->Facing[0], own->Facing[1], own->Facing[2]), -Ladder().direction);
        EXPECT_EQ(own->Motion, 18u);
        EXPECT_EQ(own->AnimTime, 0.0f);
        // From the top the camera looks at the climber from 5.0 in front.
        if (c.atTop)
            EXPECT_NEAR(Distance(TheRenderer.eye, Position() + Ladder().direction * 5.0f), 0.0f, 1e-5);
        else
            EXPECT_EQ(TheRenderer.eye, Vec3(0, 50, 0));
    }
}

TEST_F(LadderClimbTest, ClimbingSpeedsAndKeys)
{
    ASSERT_TRUE(loaded);
    const Vec3 middle = Ladder().foot + Along() * 2.0f;
    struct Case
    {
        const char* what;
        uint8_t moveSpeed;
        std::vector<uint8_t> keys;
        float up; // units along the ladder in 0.1 s
    } cases[] = {
        {"class 0", 0, {KeyCode::W}, 0.08f},
        {"class 2", 2, {KeyCode::W}, 0.18f},
        {"class 4", 4, {KeyCode::W}, 0.28f},
        {"class 255 stays", 255, {KeyCode::W}, 0.0f},
        {"down", 3, {KeyCode::S}, -0.23f},
        {"both keys climb up", 1, {KeyCode::W, KeyCode::S}, 0.13f},
        {"no key", 1, {}, 0.0f},
    };
    // With 0.1 s frames each class adds 0.05: class 0 climbs 0.08, class 1 climbs 0.13 and class 3
    // moves 0.23; class 255 does not move.
    FrameElapsed = 0.1f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OnLadderAt(middle);
        own->MoveSpeed = c.moveSpeed;
        // MovingFlag becomes 1 only when a key moves the climber and stays 0 with no key.
        world->MovingFlag = 0;
        TheRenderer.eye = middle + Vec3(0, 1, -4);
        Keys(c.keys);
        world->Process(0);
        EXPECT_EQ(own->OnLadder, 1);
        EXPECT_NEAR(Distance(Position(), middle + Along() * c.up), 0.0f, 1e-5);
        EXPECT_EQ(world->MovingFlag, c.keys.empty() ? 0 : 1);
        // The camera goes along and looks at the climber.
        EXPECT_NEAR(Distance(TheRenderer.target, Position() + Vec3(0, 0.5f, 0)), 0.0f, 1e-5);
        Keys({});
    }
}

TEST_F(LadderClimbTest, SteppingOffAtTheEnds)
{
    ASSERT_TRUE(loaded);
    const Vec3 foot = Ladder().foot, head = Ladder().head, back = Ladder().direction;
    struct Case
    {
        const char* what;
        Vec3 from;
        uint8_t key;
        Vec3 to;
    } cases[] = {
        {"over the top, 0.6 on in the facing", head + Vec3(0, 0.85f, 0), KeyCode::W,
         head + Vec3(0, 0.9f, 0) - back * 0.6f},
        {"below the bottom, 0.6 back from the ladder", foot + Vec3(0, 0.95f, 0), KeyCode::S,
         foot + Vec3(0, 0.9f, 0) + back * 0.6f},
    };
    FrameElapsed = 0.1f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OnLadderAt(c.from);
        // Starting Idle lets the check see the switch to Moving when the character steps off.
        own->ActionState = CharacterAction::Idle;
        Keys({c.key});
        world->Process(0);
        EXPECT_EQ(own->OnLadder, 0);
        EXPECT_NEAR(Distance(Position(), c.to), 0.0f, 1e-5);
        EXPECT_EQ(own->ActionState, CharacterAction::Moving);
        Keys({});
    }
}

TEST_F(LadderClimbTest, DeathOrTypingOnTheLadder)
{
    ASSERT_TRUE(loaded);
    const Vec3 middle = Ladder().foot + Along() * 2.0f;
    FrameElapsed = 0.1f;
    OnLadderAt(middle);
    // With text entry active, the W key must not climb.
    TheInput->textEntryActive = 1;
    Keys({KeyCode::W});
    world->Process(0);
    EXPECT_EQ(own->OnLadder, 1) << "typing keeps the climber where it is";
    EXPECT_EQ(Position(), middle);
    TheInput->textEntryActive = 0;
    // Death drops the ladder on the next Process with no key, and the position is unchanged.
    own->DeathState = 1;
    world->Process(0);
    EXPECT_EQ(own->OnLadder, 0);
    EXPECT_EQ(Position(), middle);
    Keys({});
}

} // namespace
