// The own character's position report and the two whole-degree heading forms. Expected headings
// come from Python with every step rounded to float32 through struct ('f'):
//   a = f32(math.acos(f32(z / f32(math.sqrt(x*x + z*z)))))
//   PositionHeading: int(f32(a * 57.2957763671875)); MovementHeading: int(a * 57.2957763671875)
//   then 360 - that when x > 0.
// Expected payloads: struct.pack('<HBHfff', 0x0501, flags, heading, x, y, z).hex().
#include <gtest/gtest.h>

#include <limits>

#include "tests/kit/CapturingSender.h"
#include "tests/kit/Hex.h"
#include "tests/kit/SmallWorld.h"
#include "world/CWorldMgr.h"
#include "world/FacingHeading.h"

namespace
{

TEST(FacingHeading, BothFormsAgainstFloat32Arithmetic)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float x, y, z;
        uint16_t position, movement;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 0},
        {-1, 0, 0, 90, 89},
        {0, 0, -1, 180, 179},
        {1, 0, 0, 270, 271},
        {1, 0, 1, 315, 316},
        {1e-6f, 0, 1, 360, 360},
        {-0.3f, 0, -0.8f, 159, 159},
        {0, 1, 0, 0, 0}, // no horizontal part
        {0, 0, 0, 0, 0},
        {nan, 0, 1, 0, 0},
        {2.5f, 7, 2.5f, 315, 316}, // only the horizontal direction counts
    };
    for (const Case& c : cases)
    {
        const float facing[3] = {c.x, c.y, c.z};
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
        EXPECT_EQ(PositionHeading(facing), c.position);
        EXPECT_EQ(MovementHeading(facing), c.movement);
    }
}

TEST(PositionReport, SendsTheStoppedReportOfTheOwnCharacter)
{
    testkit::SmallWorld world;
    testkit::CapturingSender sent;
    EXPECT_EQ(world->SendPlayerPosition(), 0); // no own character: nothing to report
    EXPECT_TRUE(sent.Frames().empty());

    CCharacter* own = world.Own(7, 10.5f, 3.25f, -7.0f);
    own->Facing[0] = -1;
    own->Facing[2] = 0;
    own->StandsOnObject = 0;
    own->RunMode = 0; // the report is always "stopped", whatever the run mode
    EXPECT_EQ(world->SendPlayerPosition(), 0);
    EXPECT_EQ(testkit::Hex(sent.Last()), "0105845a0000002841000050400000e0c0");

    own->Position[0] = 0.0f;
    own->Position[1] = 0.9f;
    own->Position[2] = 1.0f;
    own->Facing[0] = 1e-6f;
    own->Facing[2] = 1;
    own->StandsOnObject = 1;
    world->SendPlayerPosition();
    EXPECT_EQ(testkit::Hex(sent.Last()), "0105c46801000000006666663f0000803f");

    sent.Clear();
    own->Position[1] = std::numeric_limits<float>::infinity();
    EXPECT_EQ(world->SendPlayerPosition(), 0);
    EXPECT_TRUE(sent.Frames().empty());
}

} // namespace
