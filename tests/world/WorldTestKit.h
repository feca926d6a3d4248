#pragma once

// The world suites' common frame: a small world with an own character, a captured send path, a
// hand-driven clock and a game camera looking along +z from the origin.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/GeometryBuilder.h"
#include "engine/SModel.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/ScreenState.h"
#include "shell/UiRequest.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/StateQueries.h"
#include "world/CCamera.h"
#include "world/WorldUpdate.h"

namespace worldtest
{

// A captured message: its opcode and what follows.
struct Sent
{
    uint16_t opcode = 0;
    std::string body;

    uint32_t U32(size_t at) const
    {
        uint32_t v = 0;
        std::memcpy(&v, body.data() + at, sizeof v);
        return v;
    }
    uint16_t U16(size_t at) const
    {
        uint16_t v = 0;
        std::memcpy(&v, body.data() + at, sizeof v);
        return v;
    }
    uint8_t U8(size_t at) const { return static_cast<uint8_t>(body[at]); }
};

inline std::vector<Sent> Decode(const testkit::CapturingSender& sender, uint16_t only = 0)
{
    std::vector<Sent> out;
    for (const std::string& p : sender.Payloads())
    {
        if (p.size() < 2)
            continue;
        Sent s;
        s.opcode = static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
        s.body = p.substr(2);
        if (only == 0 || s.opcode == only)
            out.push_back(s);
    }
    return out;
}

// A box model with its collision mesh, as the scenery's models have one.
struct BoxModel
{
    explicit BoxModel(const Box& b)
    {
        model.box = model.collisionBox = b;
        model.sphere = BoxBoundingSphere(b);
        Vec3 corners[8];
        MakeBoxCorners(corners, b.min, b.max);
        GeometryBuilder().BuildBoxMesh(corners, model.collision);
    }
    SModel model;
};

// The camera at the origin looking along +z (60 degrees, square), as the update's frustum sees it.
inline void LookAlongZ(const Vec3& eye = Vec3(0.0f, 1.0f, 0.0f))
{
    *TheGameCamera = CCamera{};
    TheGameCamera->SetPerspective(1.0471976f, 1.0f, 1.0f, 1000.0f);
    TheGameCamera->eye = eye;
    TheGameCamera->target = eye + Vec3(0.0f, 0.0f, 1.0f);
    TheGameCamera->up = Vec3(0.0f, 1.0f, 0.0f);
    TheGameCamera->UpdateView();
    TheRenderer.eye = TheGameCamera->eye;
    TheRenderer.target = TheGameCamera->target;
    TheRenderer.up = TheGameCamera->up;
}

class WorldFrame
{
public:
    WorldFrame() : clock(100000)
    {
        ResetWorldUpdateState();
        savedElapsed = FrameElapsed;
        std::memcpy(savedRanges, ViewDistances, sizeof savedRanges);
        FrameElapsed = 0.05f;
        PortalRequestPending = 0;
        PendingUiRequest = UiRequest::None;
        WorldRequest = RequestNone;
        SetViewRangeLevel(2); // actors to 100
        LookAlongZ();
        own = world.Own(1, 0.0f, 0.9f, 0.0f);
    }
    ~WorldFrame()
    {
        FrameElapsed = savedElapsed;
        std::memcpy(ViewDistances, savedRanges, sizeof savedRanges);
        PortalRequestPending = 0;
        PendingUiRequest = UiRequest::None;
        ResetWorldUpdateState();
        *TheGameCamera = CCamera{};
    }
    WorldFrame(const WorldFrame&) = delete;
    WorldFrame& operator=(const WorldFrame&) = delete;

    testkit::SmallWorld world;
    testkit::CapturingSender sent;
    platform::ScopedManualClock clock;
    CCharacter* own = nullptr;
    float savedElapsed = 0.0f;
    float savedRanges[kViewRangeKinds] = {};
};

} // namespace worldtest
