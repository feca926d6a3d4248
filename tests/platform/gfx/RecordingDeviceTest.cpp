#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "platform/gfx/FixedFunction.h"
#include "platform/gfx/GfxFont.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/kit/ProgramTaps.h"

namespace
{

TEST(RecordingDevice, KeepsStateAndRecordsDraws)
{
    GfxRecordingDevice d(320, 200);
    EXPECT_EQ(d.BackBufferWidth(), 320u);
    EXPECT_EQ(d.GetRenderState(GFX_RS_LIGHTING), 1u);
    EXPECT_EQ(d.GetRenderState(GFX_RS_CULLMODE), uint32_t(GFX_CULL_CCW));
    d.SetRenderState(GFX_RS_LIGHTING, 0);
    float v[3 * 4] = {0, 0, 0, 1, 10, 0, 0, 1, 0, 10, 0, 1};
    d.SetFVF(GFX_FVF_XYZRHW);
    ASSERT_EQ(d.DrawPrimitiveUP(GFX_PT_TRIANGLELIST, 1, v, 16), GFX_OK);
    ASSERT_EQ(d.Draws().size(), 1u);
    const GfxRecordedDraw& draw = d.Draws()[0];
    EXPECT_EQ(draw.vertexCount, 3u);
    EXPECT_EQ(draw.render[GFX_RS_LIGHTING], 0u);
    EXPECT_FLOAT_EQ(draw.VertexFloat(1, 0), 10.0f);
    EXPECT_EQ(d.CountCalls("SetRenderState"), 1u);
}

// A font's drawn texts are kept with their place and colour; measuring keeps nothing, and a zero
// within the count ends the text.
TEST(RecordingDevice, KeepsTheTextsFontsDraw)
{
    GfxRecordingDevice d(320, 200);
    std::unique_ptr<GfxFont> font = GfxFont::Create(&d, 12, 400, "Arial");
    ASSERT_NE(font, nullptr);
    GfxRect r{5, 7, 5, 7};
    font->DrawText(L"AB\nC", -1, &r, GFX_DT_NOCLIP, 0xFF102030);
    GfxRect measure{0, 0, 0, 0};
    font->DrawText(L"measured", -1, &measure, GFX_DT_CALCRECT, 0xFFFFFFFF);
    const wchar_t withZero[] = {L'x', L'y', 0, L'z', 0};
    GfxRect r2{40, 50, 40, 50};
    font->DrawText(withZero, 4, &r2, GFX_DT_NOCLIP, 0xFFFFFFFF);
    font->DrawText(L"abc", 2, &r2, GFX_DT_NOCLIP, 0xFFFFFFFF);
    ASSERT_EQ(d.Texts().size(), 3u);
    EXPECT_EQ(d.Texts()[0].text, L"AB\nC");
    EXPECT_EQ(d.Texts()[0].x, 5);
    EXPECT_EQ(d.Texts()[0].y, 7);
    EXPECT_EQ(d.Texts()[0].colour, 0xFF102030u);
    EXPECT_EQ(d.Texts()[1].text, L"xy");
    EXPECT_EQ(d.Texts()[2].text, L"ab");
    d.ClearRecording();
    EXPECT_TRUE(d.Texts().empty());
}

TEST(RecordingDevice, LostDeviceCycleAndReferenceCounts)
{
    GfxRecordingDevice d(100, 100);
    GfxTexture* t = nullptr;
    ASSERT_EQ(d.CreateTexture(8, 8, 0, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &t), GFX_OK);
    EXPECT_EQ(t->GetLevelCount(), 4u);
    d.SetTexture(0, t);
    EXPECT_EQ(t->RefCount(), 2u);
    GfxVertexBuffer* vb = nullptr;
    ASSERT_EQ(d.CreateVertexBuffer(64, 0, 0, GFX_POOL_DEFAULT, &vb), GFX_OK);
    // A window-size change loses the device at the next Present.
    d.SetWindowSize(200, 150);
    EXPECT_EQ(d.Present(), GFX_DEVICE_LOST);
    EXPECT_EQ(d.TestCooperativeLevel(), GFX_DEVICE_NOT_RESET);
    GfxPresentParams p;
    EXPECT_EQ(d.Reset(p), GFX_INVALID_CALL); // the default-pool buffer is still alive
    vb->Release();
    ASSERT_EQ(d.Reset(p), GFX_OK);
    EXPECT_EQ(d.BackBufferWidth(), 200u);
    EXPECT_EQ(d.GetViewport().width, 200u);
    EXPECT_EQ(d.GetTexture(0), nullptr); // the reset dropped the binding
    EXPECT_EQ(t->RefCount(), 1u);
    EXPECT_EQ(d.Present(), GFX_OK);
    t->Release();
    EXPECT_EQ(d.LiveResourceCount(), 0u);
}

TEST(RecordingDevice, TextureLocksAreBounded)
{
    GfxRecordingDevice d;
    GfxTexture* t = nullptr;
    ASSERT_EQ(d.CreateTexture(8, 8, 1, 0, GFX_FMT_DXT1, GFX_POOL_MANAGED, &t), GFX_OK);
    EXPECT_EQ(t->GetLevel(0).bytes.size(), 32u);
    GfxLockedRect lr;
    GfxRect outside{0, 0, 9, 4};
    EXPECT_EQ(t->LockRect(0, &lr, &outside, 0), GFX_INVALID_CALL);
    GfxRect unaligned{1, 0, 4, 4};
    EXPECT_EQ(t->LockRect(0, &lr, &unaligned, 0), GFX_INVALID_CALL);
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), GFX_OK);
    EXPECT_EQ(lr.pitch, 16);
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), GFX_INVALID_CALL); // already locked
    EXPECT_EQ(t->UnlockRect(0), GFX_OK);
    EXPECT_EQ(t->UnlockRect(0), GFX_INVALID_CALL);
    t->Release();
    EXPECT_EQ(d.CreateTexture(0, 8, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &t), GFX_INVALID_CALL);
}

TEST(RecordingDevice, ResourceOutlivingItsDeviceIsOrphaned)
{
    GfxTexture* t = nullptr;
    {
        GfxRecordingDevice d;
        ASSERT_EQ(d.CreateTexture(4, 4, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &t), GFX_OK);
    }
    EXPECT_EQ(t->Device(), nullptr);
    GfxLockedRect lr;
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), GFX_OK);
    EXPECT_EQ(t->UnlockRect(0), GFX_OK);
    t->Release();
}

// Only the thread that made the device may call it: in debug and sanitizer builds a state change,
// a draw, a resource made or released, or an unlocked buffer from any other thread stops the
// program, naming the call. The buffer is the loader thread's old fault: it released a mesh's
// buffers while the main thread used the device.
TEST(RecordingDeviceDeathTest, ACallFromAnotherThreadIsCaught)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the check is built into debug and sanitizer builds";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* what;
        std::function<void(GfxRecordingDevice&, GfxVertexBuffer*)> call;
        const char* named;
    };
    const Case cases[] = {
        {"state", [](GfxRecordingDevice& d, GfxVertexBuffer*) { d.SetRenderState(GFX_RS_LIGHTING, 0); },
         "SetRenderState"},
        {"draw",
         [](GfxRecordingDevice& d, GfxVertexBuffer*)
         {
             const float v[12] = {};
             d.DrawPrimitiveUP(GFX_PT_TRIANGLELIST, 1, v, 16);
         },
         "DrawPrimitiveUP"},
        {"made",
         [](GfxRecordingDevice& d, GfxVertexBuffer*)
         {
             GfxIndexBuffer* b = nullptr;
             if (GfxSucceeded(d.CreateIndexBuffer(6, 0, GFX_FMT_INDEX16, GFX_POOL_MANAGED, &b)))
                 b->Release();
         },
         "a resource's creation"},
        {"released", [](GfxRecordingDevice&, GfxVertexBuffer* b) { b->Release(); }, "Release"},
        {"unlocked",
         [](GfxRecordingDevice&, GfxVertexBuffer* b)
         {
             void* p = nullptr;
             b->Lock(0, 0, &p, 0);
             b->Unlock();
         },
         "Unlock"},
    };
    for (const Case& c : cases)
    {
        GfxRecordingDevice d(64, 64);
        GfxVertexBuffer* buffer = nullptr;
        ASSERT_EQ(d.CreateVertexBuffer(64, 0, GFX_FVF_XYZRHW, GFX_POOL_MANAGED, &buffer), GFX_OK);
        EXPECT_DEATH(
            {
                std::thread other([&] { c.call(d, buffer); });
                other.join();
            },
            std::string(c.named) + " called from a thread other than the one that made the device")
            << c.what;
        // On the device's own thread the same calls go through.
        c.call(d, buffer);
        if (std::string(c.what) != "released")
            buffer->Release();
    }
#endif
}

TEST(FixedFunction, KeyFollowsTheStatesThatShapeTheProgram)
{
    GfxState s;
    s.SetDefaults(64, 64);
    std::vector<uint32_t> lights;
    s.fvf = GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1;
    FfKey a = BuildFfKey(s, lights);
    EXPECT_EQ(a.lighting, 1);
    EXPECT_EQ(a.stageCount, 1);
    EXPECT_EQ(a.stages[0].hasTexture, 0);
    // Values that travel as uniforms leave the key alone.
    s.render[GFX_RS_ALPHAREF] = 77;
    s.transform[GFX_TS_WORLD][3][0] = 5;
    EXPECT_TRUE(BuildFfKey(s, lights) == a);
    // Alpha test and pre-transformed positions change it.
    s.render[GFX_RS_ALPHATESTENABLE] = 1;
    s.render[GFX_RS_ALPHAFUNC] = GFX_CMP_GREATEREQUAL;
    FfKey b = BuildFfKey(s, lights);
    EXPECT_FALSE(b == a);
    EXPECT_NE(FfKeyHash()(a), FfKeyHash()(b));
    s.fvf = GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;
    EXPECT_EQ(BuildFfKey(s, lights).lighting, 0); // screen-space vertices are never lit
    EXPECT_NE(GenerateFfFragmentShader(b).find("discard"), std::string::npos);
}

// At most three frames in flight: the fourth Present waits for the first frame's fence before
// its own frame goes out, the fifth for the second's; a lost Present queues nothing.
TEST(RecordingDevice, FourthPresentWaitsForTheFirstFramesFence)
{
    GfxRecordingDevice d(64, 48);
    std::vector<uint32_t> fences;
    auto present = [&d, &fences]
    {
        d.ClearRecording();
        GfxResult r = d.Present();
        for (const GfxRecordedCall& c : d.Calls())
            if (c.name == "FrameFence")
                fences.push_back(c.args[0]);
        return r;
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(present(), GFX_OK);
    EXPECT_EQ(d.FrameFenceWaits(), 0u);
    EXPECT_EQ(d.FramesInFlight(), 3u);
    ASSERT_EQ(fences.size(), 3u);

    ASSERT_EQ(present(), GFX_OK);
    EXPECT_EQ(d.FrameFenceWaits(), 1u);
    ASSERT_EQ(d.Calls().size(), 3u);
    EXPECT_EQ(d.Calls()[1].name, "WaitFrameFence");
    EXPECT_EQ(d.Calls()[1].args, std::vector<uint32_t>{fences[0]});
    EXPECT_EQ(d.Calls()[2].name, "FrameFence"); // the fourth frame's, after the wait
    EXPECT_EQ(d.FramesInFlight(), 3u);

    ASSERT_EQ(present(), GFX_OK);
    EXPECT_EQ(d.CountCalls("WaitFrameFence"), 1u);
    EXPECT_EQ(d.Calls()[1].args, std::vector<uint32_t>{fences[1]});

    testkit::ForceDeviceLoss(&d);
    EXPECT_EQ(present(), GFX_DEVICE_LOST);
    EXPECT_EQ(d.CountCalls("WaitFrameFence"), 0u);
    EXPECT_EQ(d.CountCalls("FrameFence"), 0u);
    EXPECT_EQ(d.FrameFenceWaits(), 2u);
    // Only the frames that went out count as presented.
    EXPECT_EQ(d.FramesPresented(), 5u);
}

} // namespace
