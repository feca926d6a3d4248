// The world control step: its gates, the mouse ray, the open NPC window's distance with the
// walk-away quest start, and the portal requests. The mouse ray is checked against GLM's own
// unprojection of the same pixel (glm::unProjectZO with lookAtLH and perspectiveLH_ZO).
#include <gtest/gtest.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_projection.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/CInput.h"
#include "engine/SFile.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxMath.h"
#include "shell/GameWindowState.h"
#include "shell/GlobalDefine.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PortalKit.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/kit/TempDir.h"
#include "tests/world/WorldTestKit.h"
#include "tools/mkdata/SDataWriter.h"
#include "world/CWorldMgr.h"
#include "world/IWorldInterface.h"

namespace
{

using worldtest::Decode;

// The opcodes the cases pick out of the sent packets with Decode. The position report must come
// before the portal request, and the item use before the quest start.
constexpr uint16_t kEnterPortal = 0x020A, kMoveReport = 0x0501, kQuestStart = 0x0902, kItemUse = 0x050A;

// Counts CloseInventory calls, so the portal test can check that asking to enter a portal closes
// the inventory exactly once. Every other world interface call falls through to the null
// interface.
class CountingInterface : public testkit::NullWorldInterface
{
public:
    void CloseInventory() override { ++closed; }
    int closed = 0;
};

class WorldControlTest : public ::testing::Test, public worldtest::WorldFrame
{
protected:
    // Forces AppActive to 1 so Process gets past the inactive-window gate. It also creates the
    // player data the frame reads and installs the counting interface. The destructor puts
    // AppActive and WorldInterface back and frees the player data, so later tests start from the
    // same globals.
    WorldControlTest()
    {
        savedActive = AppActive;
        AppActive = 1;
        CreatePlayerData();
        WorldInterface = &inventory;
    }
    ~WorldControlTest() override
    {
        AppActive = savedActive;
        WorldInterface = nullptr;
        DestroyPlayerData();
    }
    // Writes the own character's position directly. Only the next Process call reacts to it,
    // through the NPC distance and the portal boxes.
    void Place(float x, float y, float z)
    {
        own->Position[0] = x;
        own->Position[1] = y;
        own->Position[2] = z;
    }
    int32_t savedActive = 0;
    CountingInterface inventory;
};

// Each case closes one gate and records how far the frame got. A PickDistance still at 5.0 means
// the frame stopped before the mouse ray. A MovingFlag still at 1 means it stopped before the flag
// is cleared. An action state of 0 means it reached the idle check for a character standing still.
TEST_F(WorldControlTest, TheGates)
{
    // The two point-shop cases differ only in which feature table is installed, so one passes the
    // feature check and the other stops the frame before the ray.
    testkit::FakeGlobalDefine withShop{71}, withoutShop{};
    struct Case
    {
        const char* what;
        int32_t request;
        uint8_t serverWait;
        int32_t active;
        UiRequest shopRequest;
        IGlobalDefine* features;
        uint32_t motion;
        int32_t movingAfter; // the frame's moving flag
        bool rayCast;        // got as far as the mouse ray
        uint32_t stateAfter; // the own character's action state
    } cases[] = {
        {"moving to another server", RequestServerMove, 0, 1, UiRequest::None, nullptr, 0, 1, false, 1},
        {"waiting for the server", RequestNone, 1, 1, UiRequest::None, nullptr, 0, 1, false, 1},
        {"window inactive", RequestNone, 0, 0, UiRequest::None, nullptr, 0, 0, false, 1},
        {"point shop without its feature", RequestNone, 0, 1, UiRequest::ItemMall, &withoutShop, 0, 0, false,
         0},
        {"point shop with its feature", RequestNone, 0, 1, UiRequest::ItemMall, &withShop, 0, 0, true, 0},
        {"dashing", RequestNone, 0, 1, UiRequest::None, nullptr, 101, 1, true, 1},
        {"an ordinary frame", RequestNone, 0, 1, UiRequest::None, nullptr, 0, 0, true,
         0}, // standing still: idle
    };
    // Every global a gate reads is set again in each case, so no case inherits the previous case's
    // request or server wait. ScopedFeatureTable restores the table when each iteration ends.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WorldRequest = c.request;
        ThePlayerData->OwnStateResult = c.serverWait;
        testkit::ScopedFeatureTable installed(c.features);
        AppActive = c.active;
        PendingUiRequest = c.shopRequest;
        own->Motion = c.motion;
        own->ActionState = CharacterAction::Moving;
        world->MovingFlag = 1;
        // 5.0 serves as a marker. Casting the mouse ray overwrites PickDistance, with
        // kNoHitDistance when nothing is hit, so a changed value proves the frame got that far.
        world->PickDistance = 5.0f;
        // Process returns 1 on every path here, so the cases are told apart only by the state they
        // leave behind.
        EXPECT_EQ(world->Process(0), 1);
        EXPECT_EQ(world->MovingFlag, c.movingAfter);
        EXPECT_EQ(world->PickDistance != 5.0f, c.rayCast);
        EXPECT_EQ(uint32_t(own->ActionState), c.stateAfter);
    }
}

// The engine's view and projection and GLM's lookAtLH and perspectiveLH_ZO are built from the same
// eye, target, field of view and planes. Both sides should therefore unproject a pixel along the
// same line.
TEST_F(WorldControlTest, TheMouseRayUnprojectsThePixel)
{
    CInput input;
    CInput* savedInput = TheInput;
    TheInput = &input;
    // The ray depends on the screen size, so the globals are saved here and restored at the end.
    const int32_t savedW = ScreenWidth, savedH = ScreenHeight;
    ScreenWidth = 800;
    ScreenHeight = 600;
    const glm::vec3 eye(10, 5, -3), target(12, 4, 20), up(0, 1, 0);
    const float fov = 0.8f, aspect = 800.0f / 600.0f;
    TheRenderer.view = MatrixLookAtLH(eye, target, up);
    TheRenderer.projection = MatrixPerspectiveFovLH(fov, aspect, 1.0f, 1000.0f);
    const glm::mat4 view = glm::lookAtLH(eye, target, up);
    const glm::mat4 projection = glm::perspectiveLH_ZO(fov, aspect, 1.0f, 1000.0f);
    const glm::vec4 viewport(0, 0, 800, 600);
    // The cases are a corner, the centre, a pixel in the last column near the top, and an
    // arbitrary interior pixel.
    for (const auto& [mx, my] : std::vector<std::pair<int, int>>{{0, 0}, {400, 300}, {799, 17}, {123, 456}})
    {
        SCOPED_TRACE(testing::Message() << mx << "," << my);
        input.SetMousePos(mx, my);
        // Process reads the mouse position from TheInput and the matrices from TheRenderer to
        // build MouseRay.
        world->Process(0);
        // GLM's window y grows upward.
        const glm::vec3 nearPoint = glm::unProjectZO(glm::vec3(mx, 600 - my, 0), view, projection, viewport);
        const glm::vec3 farPoint = glm::unProjectZO(glm::vec3(mx, 600 - my, 1), view, projection, viewport);
        // The expected direction runs from the pixel on the near plane (window z 0) to the pixel
        // on the far plane (window z 1), normalized.
        const glm::vec3 expected = glm::normalize(farPoint - nearPoint);
        const Ray& ray = world->MouseRay;
        // Only the normalized direction is compared, so the stored ray.direction may have any
        // length.
        EXPECT_NEAR(glm::length(glm::normalize(ray.direction) - expected), 0.0f, 1e-4);
        // The origin is expected at the eye plus twice ray.direction as stored, not at the point
        // on the near plane.
        EXPECT_NEAR(glm::length(ray.origin - (eye + 2.0f * ray.direction)), 0.0f, 1e-4);
    }
    // The world holds nothing for the ray to hit, so the last frame leaves the no-hit distance.
    EXPECT_EQ(world->PickDistance, kNoHitDistance);
    TheInput = savedInput;
    ScreenWidth = savedW;
    ScreenHeight = savedH;
}

TEST_F(WorldControlTest, WalkingAwayFromAnNpcClosesItsWindow)
{
    testkit::TempDir dir;
    mkdata::NpcQuestTable table;
    mkdata::QuestRow roomy, crowded, flagged;
    roomy.id = 1; // a quest's id is its place in the table
    crowded.id = 2;
    crowded.fixed.Set8(84, 1).Set8(85, 1).Set8(86, 1); // three items to receive
    flagged.id = 3;
    flagged.fixed.Set8(81, 1); // the flag byte
    table.quests = {roomy, crowded, flagged};
    // The table is written into a temporary folder and loaded with the working directory switched,
    // because Load takes a relative folder. The block restores the directory before any frame
    // runs.
    dir.Write("data/NpcQuest.SData", mkdata::EncodeSData(mkdata::NpcQuestBody(table)));
    CPlayerData& pd = *ThePlayerData;
    {
        testkit::ScopedWorkingDir cwd(dir.Path());
        ASSERT_TRUE(pd.NpcFile.Load("data", "NpcQuest.SData"));
    }
    // The no-room case expects exactly this text, delivered through the hook with type 17.
    testkit::SysMsgStub texts{{5174, "No room"}};
    std::vector<std::pair<std::string, int32_t>> printed;
    testkit::MessageLogHook printHook;
    printHook = [&printed](const char* text, int32_t type) { printed.emplace_back(text, type); };
    // Bag 0 is left as it is. In every later bag, slots 0 and 1 stay empty.
    for (int bag = 1; bag < BagCount; ++bag)
        for (int slot = 2; slot < BagSlotCount; ++slot)
            pd.Bags[bag][slot].Type = 1; // two free slots per bag
    // Inside the map and at the own character's height: the frame's physics keeps the own
    // position on the ground and within the map's edges.
    world.Npc(40, 50.0f, 50.0f)->Position[1] = 0.9f;
    // Ties the open window to NPC 40 at (50, 0.9, 50). The quest start packet is expected to carry
    // this id.
    pd.NpcObjectId = 40;

    struct Case
    {
        const char* what;
        UiRequest request;
        float distance;
        uint16_t quest;
        uint8_t itemBag; // the item that opened the quest (bag 0: none)
        UiRequest requestAfter;
        std::vector<uint16_t> sent;
        // When set, the case fills every bag slot before the frame runs. Nothing empties them
        // again, so the flagged and no-window cases also run with full bags.
        bool noRoom;
    } cases[] = {
        {"near the NPC", UiRequest::Priest, 2.9f, 0, 0, UiRequest::Priest, {}, false},
        {"beyond 3.0", UiRequest::Priest, 3.1f, 0, 0, UiRequest::None, {}, false},
        {"quest dialog, room", UiRequest::QuestDialog, 3.1f, 1, 0, UiRequest::None, {kQuestStart}, false},
        {"quest dialog, room, an item to use",
         UiRequest::QuestDialog,
         3.1f,
         1,
         2,
         UiRequest::None,
         {kItemUse, kQuestStart},
         false},
        {"quest dialog, no room", UiRequest::QuestDialog, 3.1f, 2, 2, UiRequest::None, {}, true},
        {"quest dialog, quest flagged", UiRequest::QuestDialog, 3.1f, 3, 0, UiRequest::None, {}, false},
        {"no window",
         static_cast<UiRequest>(99),
         3.1f,
         0,
         0,
         static_cast<UiRequest>(99),
         {},
         false}, // no request has 99
    };
    // Each case stands the own character c.distance along z from the NPC. At 2.9 it is within 3.0
    // and the window stays open. At 3.1 the window closes, and a quest dialog tries to start its
    // quest first.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sent.Clear();
        printed.clear();
        if (c.noRoom)
            for (int bag = 1; bag < BagCount; ++bag)
                for (int slot = 0; slot < BagSlotCount; ++slot)
                    pd.Bags[bag][slot].Type = 1;
        PendingUiRequest = c.request;
        pd.QuestDialogQuestId = c.quest;
        pd.QuestItemBag = c.itemBag;
        // The item's slot applies only when QuestItemBag is not 0. With bag 0, no item use is
        // sent.
        pd.QuestItemSlot = 3;
        pd.QuestItemQuestId = c.quest;
        // What another window left remembered (the waystone's place) is no quest's item.
        pd.PendingItemBag = 1;
        pd.PendingItemSlot = 6;
        // Stands the character at the NPC's height, so the distance lies only along z: 2.9 or 3.1.
        Place(50.0f, 0.9f, 50.0f + c.distance);
        world->Process(0);
        EXPECT_EQ(PendingUiRequest, c.requestAfter);
        std::vector<uint16_t> opcodes;
        // Decode without an opcode returns every packet in send order, so the comparison also
        // checks that the item use comes before the quest start.
        for (const auto& s : Decode(sent))
            opcodes.push_back(s.opcode);
        EXPECT_EQ(opcodes, c.sent);
        if (!c.sent.empty())
        {
            // The start packet carries the NPC id as a u32 at offset 0 and the quest id as a u16
            // at offset 4.
            const auto start = Decode(sent, kQuestStart);
            ASSERT_EQ(start.size(), 1u);
            EXPECT_EQ(start[0].U32(0), 40u);
            EXPECT_EQ(start[0].U16(4), c.quest);
            // Any start clears the remembered quest item bag to 0.
            EXPECT_EQ(pd.QuestItemBag, 0);
        }
        // Only the no-room case prints anything.
        EXPECT_EQ(printed.size(), c.noRoom ? 1u : 0u);
        if (c.noRoom && !printed.empty())
        {
            EXPECT_EQ(printed[0], std::make_pair(std::string("No room"), 17));
        }
    }
}

TEST_F(WorldControlTest, OnePortalRequestRepeatedIntoMap50AndRearmedBeyond10)
{
    ThePlayerData->MapId = 1;
    // Portal 0 covers 10 to 12 in x and z, and portal 1 covers 30 to 32. The first byte of each
    // request is the portal's index in the section.
    ASSERT_TRUE(testkit::LoadPortals(world->WorldObjects, {{Box{Vec3(10, 0, 10), Vec3(12, 3, 12)}, 2},
                                                           {Box{Vec3(30, 0, 30), Vec3(32, 3, 32)}, 50}}));
    const auto requests = [this] { return Decode(sent, kEnterPortal); };

    // Inside portal 0's box, at ground height.
    Place(11.0f, 0.9f, 11.0f);
    world->Process(1); // the interface used the mouse: the frame's end checks still run
    world->Process(0);
    // Two frames in the box give a single request, because the pending flag holds back the second.
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].U8(0), 0);               // the first portal of the section
    EXPECT_EQ(Decode(sent, kMoveReport).size(), 1u); // the position first
    EXPECT_EQ(Decode(sent)[0].opcode, kMoveReport);
    EXPECT_EQ(inventory.closed, 1);
    EXPECT_EQ(PortalRequestPending, 1u);
    // Even after 20000 ticks nothing is repeated, because portal 0 does not lead to map 50.
    clock.Advance(20000);
    world->Process(0);
    EXPECT_EQ(requests().size(), 1u); // no retry outside map 50

    Place(11.0f, 0.9f, 18.0f); // out of the box, within 10.0 of its centre
    world->Process(0);
    // At z 18 the character is 7 from the box centre (11, 11), still within 10, so the request
    // stays pending. At z 22 it is 11 away, so the flag and the current portal are cleared.
    EXPECT_EQ(PortalRequestPending, 1u);
    Place(11.0f, 0.9f, 22.0f);
    world->Process(0);
    EXPECT_EQ(PortalRequestPending, 0u);
    EXPECT_EQ(world->CurrentPortal, nullptr);

    sent.Clear();
    // Inside portal 1, the one leading to map 50. Here a request is retried, but only once more
    // than 15000 ticks have passed.
    Place(31.0f, 0.9f, 31.0f);
    world->Process(0);
    clock.Advance(15000);
    world->Process(0);
    EXPECT_EQ(requests().size(), 1u);
    clock.Advance(1);
    // At 15001 ticks this frame only clears the pending flag. The next frame sends the second
    // request, for index 1.
    world->Process(0); // clears the flag
    world->Process(0); // asks again
    ASSERT_EQ(requests().size(), 2u);
    EXPECT_EQ(requests()[1].U8(0), 1);
}

} // namespace
