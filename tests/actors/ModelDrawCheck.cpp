// Posed sample meshes skinned and drawn on the OpenGL device under the offscreen driver: the
// legs of the walk stand apart a quarter of the way into the cycle, so the silhouette seen from
// the side changes between frame 0 and frame 7.5; seen from the front, the arms hang at the sides
// of the body in one piece from the shoulders to the hands, and the monsters', NPCs' and dealers'
// figures keep their arms down.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "actors/models/C3DCMesh.h"
#include "actors/models/CAnimation.h"
#include "engine/SAIndex.h"
#include "platform/gfx/GfxMath.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/ActorModelWriter.h"

namespace
{

// A side x side silhouette's widest row, its lowest lit row, its lit pixels, and the lit pixels
// above row `raisedRow` farther than `raisedHalf` from the centre column.
struct Measures
{
    size_t widest = 0, lowest = 0, count = 0, raised = 0;
};

Measures Measure(const std::vector<bool>& lit, size_t side, size_t raisedRow = 0, size_t raisedHalf = 0)
{
    Measures m;
    const size_t centre = side / 2;
    for (size_t row = 0; row < side; ++row)
    {
        size_t left = side, right = 0;
        for (size_t x = 0; x < side; ++x)
            if (lit[row * side + x])
            {
                left = std::min(left, x);
                right = x;
                m.lowest = row;
                ++m.count;
                const size_t off = x > centre ? x - centre : centre - x;
                m.raised += row < raisedRow && off > raisedHalf ? 1 : 0;
            }
        if (left < side)
            m.widest = std::max(m.widest, right - left);
    }
    return m;
}

class ModelDrawCheck : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(false, 160, 160);
        mkdata::DataFolder folder;
        mkdata::WriteActorModels(folder);
        mkdata::WriteDealerModels(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
    }
    void TearDown() override
    {
        SAFreeIndex();
        RendererFixture::TearDown();
    }
    // The lit pixels of one frame with the meshes posed at t, seen from `eye` toward `target`.
    std::vector<bool> Silhouette(const std::vector<C3DCMesh*>& meshes, CAnimation& motion, float t,
                                 const GfxVector3& eye, const GfxVector3& target,
                                 const CAnimation* blendingInto = nullptr)
    {
        std::vector<bool> lit;
        EXPECT_TRUE(TheRenderer.BeginFrame());
        TheRenderer.Begin3D();
        TheRenderer.SetViewLookAt(eye, target, {0, 1, 0});
        TheRenderer.SetProjectionEx(160, 160, FieldOfView, 0.1f, 100.0f);
        TheRenderer.Device()->SetTransform(GFX_TS_WORLD, MatrixIdentity());
        TheRenderer.Device()->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
        TheRenderer.Device()->SetTexture(0, nullptr);
        TheRenderer.Device()->SetFVF(GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1);
        // Halfway through a change of motion the pose blends toward the next motion's rest pose.
        if (blendingInto)
            motion.BlendPose(t, 2.5f, *blendingInto);
        else
            motion.SamplePose(t);
        for (C3DCMesh* mesh : meshes)
        {
            mesh->Skin(motion);
            mesh->Draw();
        }
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        TheRenderer.Device()->ReadBackBuffer(px, w, h);
        TheRenderer.EndFrame();
        for (uint32_t p : px)
            lit.push_back((p & 0x00FFFFFF) != 0);
        return lit;
    }
};

TEST_F(ModelDrawCheck, TheWalkMovesTheLegsSilhouette)
{
    C3DCMesh legs;
    legs.SetPath("data/Character/Human/3DC", "hu_lower.3DC");
    legs.AddRefEx(1); // the processor skins it
    ASSERT_GT(legs.vertexCount, 0);
    CAnimation walk;
    ASSERT_EQ(walk.LoadFrom("data/Character/Human/ANI", "walk.ANI"), 1);

    const GfxVector3 side(3, 0.7f, 0), hips(0, 0.7f, 0);
    const std::vector<bool> standing = Silhouette({&legs}, walk, 0.0f, side, hips);
    const std::vector<bool> striding = Silhouette({&legs}, walk, 7.5f, side, hips);
    size_t litStanding = 0, litStriding = 0, changed = 0;
    for (size_t i = 0; i < standing.size(); ++i)
    {
        litStanding += standing[i];
        litStriding += striding[i];
        changed += standing[i] != striding[i];
    }
    EXPECT_GT(litStanding, 200u) << "the legs are drawn";
    EXPECT_GT(litStriding, 200u);
    EXPECT_GT(changed, litStanding / 10) << "the stride shows from the side";
    legs.Release();
}

// Seen from the front, the arms hang at the sides: no row of the chest and arms is as wide as
// outstretched arms would make it, the arms reach down past the chest to the hands, and every
// lit pixel joins the chest (shoulders, upper arms, forearms and hands in one piece), for every
// race's body width in the standing and walking poses.
TEST_F(ModelDrawCheck, TheArmsHangAtTheSidesInOnePieceWithTheBody)
{
    const struct
    {
        const char* folder;
        const char* prefix;
    } races[] = {{"data/Character/Human/3DC", "hu"},
                 {"data/Character/Elf/3DC", "el"},
                 {"data/Character/Vile/3DC", "vi"},
                 {"data/Character/DeathEater/3DC", "de"}};
    constexpr size_t kSide = 160;
    for (const auto& race : races)
    {
        C3DCMesh upper, hands;
        upper.SetPath(race.folder, (std::string(race.prefix) + "_upper.3DC").c_str());
        hands.SetPath(race.folder, (std::string(race.prefix) + "_hand.3DC").c_str());
        upper.AddRefEx(1);
        hands.AddRefEx(1);
        ASSERT_GT(upper.vertexCount, 0) << race.prefix;
        ASSERT_GT(hands.vertexCount, 0) << race.prefix;
        for (const char* file : {"stand.ANI", "walk.ANI"})
        {
            CAnimation motion;
            ASSERT_EQ(motion.LoadFrom("data/Character/Human/ANI", file), 1);
            for (float t : {0.0f, 7.5f})
            {
                const std::vector<bool> lit =
                    Silhouette({&upper, &hands}, motion, t, {0, 1.4f, 3}, {0, 1.4f, 0});
                const std::string where = std::string(race.prefix) + " " + file + " at " + std::to_string(t);
                // 62.5 pixels per unit at this distance, height 1.4 at row 80: outstretched arms
                // span 1.6 (100 pixels); the chest ends at height 1.05, the hanging hands near 0.9.
                const Measures m = Measure(lit, kSide);
                const size_t widest = m.widest, lowest = m.lowest, count = m.count;
                EXPECT_LT(widest, 75u) << where << ": the arms reach out sideways";
                EXPECT_GT(lowest, 105u) << where << ": the arms end at the chest";
                // Every lit pixel is reached from the chest's centre through lit neighbours.
                std::vector<bool> seen(lit.size(), false);
                std::vector<size_t> todo{80 * kSide + 80};
                ASSERT_TRUE(lit[todo[0]]) << where;
                seen[todo[0]] = true;
                size_t reached = 0;
                while (!todo.empty())
                {
                    const size_t i = todo.back();
                    todo.pop_back();
                    ++reached;
                    const size_t x = i % kSide, y = i / kSide;
                    for (const size_t next : {x > 0 ? i - 1 : i, x + 1 < kSide ? i + 1 : i,
                                              y > 0 ? i - kSide : i, y + 1 < kSide ? i + kSide : i})
                        if (lit[next] && !seen[next])
                        {
                            seen[next] = true;
                            todo.push_back(next);
                        }
                }
                EXPECT_EQ(reached, count) << where << ": a piece stands apart from the body";
            }
        }
        upper.Release();
        hands.Release();
    }
}

// The model lists' figures (monsters, NPCs, the card table's dealers) in every motion they play
// standing or on the move (idle, walk, run, the idle variant, the hit reaction), and the
// characters at rest (and in their idle variant) and on the move, each also halfway through the
// change to another motion (which blends toward the skeleton's rest pose): seen from the front no
// row is as wide as arms held out, and above the shoulders nothing but the head shows (no arm
// raised). The characters' wave and jump, which lift the arms, and a rest pose with the arms out
// fail it.
TEST_F(ModelDrawCheck, TheFiguresKeepTheirArmsDownAtRestAndOnTheMove)
{
    const std::vector<const char*> figureMotions = {"stand.ANI", "walk.ANI", "run.ANI", "emote.ANI",
                                                    "jump.ANI"};
    const std::vector<const char*> characterMotions = {"stand.ANI", "walk.ANI", "run.ANI", "idle.ANI"};
    const struct
    {
        const char* folder;
        std::vector<const char*> meshes;
        const std::vector<const char*>& motions;
    } figures[] = {{"data/Monster", {"mob_a.3DC"}, figureMotions},
                   {"data/Monster", {"mob_b.3DC"}, figureMotions},
                   {"data/Npc", {"npc_a.3DC"}, figureMotions},
                   {"data/Strip", {"dealer.3DC"}, figureMotions},
                   {"data/Character/Human", {"hu_upper.3DC", "hu_hand.3DC"}, characterMotions}};
    constexpr size_t kSide = 160;
    // 62.5 pixels per unit, height 1.4 at row 80: above row 64 (height 1.65, the shoulders at
    // most) only the head, 0.1 to each side; arms held out sideways make a row about 100 pixels
    // wide.
    constexpr size_t kShoulderRow = 64, kHeadHalf = 12, kWidest = 64;
    for (const auto& figure : figures)
    {
        std::vector<std::unique_ptr<C3DCMesh>> meshes;
        std::vector<C3DCMesh*> drawn;
        for (const char* name : figure.meshes)
        {
            meshes.push_back(std::make_unique<C3DCMesh>());
            meshes.back()->SetPath((std::string(figure.folder) + "/3DC").c_str(), name);
            meshes.back()->AddRefEx(1);
            ASSERT_GT(meshes.back()->vertexCount, 0) << name;
            drawn.push_back(meshes.back().get());
        }
        const std::string motions = std::string(figure.folder) + "/ANI";
        CAnimation next;
        ASSERT_EQ(next.LoadFrom(motions.c_str(), "walk.ANI"), 1);
        for (const char* file : figure.motions)
        {
            CAnimation motion;
            ASSERT_EQ(motion.LoadFrom(motions.c_str(), file), 1);
            const CAnimation* const changes[2] = {nullptr, &next};
            for (const CAnimation* blendingInto : changes)
                for (float t : {0.0f, 5.0f, 8.0f, 12.0f, 16.0f})
                {
                    const std::vector<bool> lit =
                        Silhouette(drawn, motion, t, {0, 1.4f, 3}, {0, 1.4f, 0}, blendingInto);
                    const std::string where = std::string(figure.meshes[0]) + " " + file + " at " +
                                              std::to_string(t) + (blendingInto ? " blending" : "");
                    const Measures m = Measure(lit, kSide, kShoulderRow, kHeadHalf);
                    EXPECT_LT(m.widest, kWidest) << where << ": the arms reach out sideways";
                    EXPECT_EQ(m.raised, 0u) << where << ": an arm raised above the shoulders";
                }
        }
        for (auto& mesh : meshes)
            mesh->Release();
    }
}

} // namespace
