// The active-effect row and the casting bar drawn on OpenGL (offscreen Mesa): the effects' icons
// from the sample atlases with their yellow time bars, and the blue casting bar where GLM projects
// the point beside the own character, also with the camera straight above it.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "actors/CCharacter.h"
#include "gamedata/CPlayerData.h"
#include "tests/kit/ScopedSeam.h"
#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/framework/InfoBoxKit.h"
#include "world/CWorldMgr.h"

namespace
{

using namespace uitest;

constexpr int kWidth = 1024, kHeight = 768;
constexpr float kFov = 0.7853982f;
constexpr uint16_t kIconCode = 5; // atlas 1, cell 4
const glm::vec3 kOwn(20.0f, 3.0f, 30.0f);

class EffectRowDrawTest : public InfoBoxFixture
{
protected:
    // The framework reads the own character's place through the world's answers.
    testkit::ScopedSeam worldReads{"ICursorWorld"};
    uitest::ScopedTimerRow timers;
    void SetUp() override
    {
        InfoBoxFixture::SetUp();
        AddIconImages();
        LoadTables(true);
        CInfoBox::LoadIcons();
        std::vector<mkdata::SkillRow> skills(1);
        for (auto& level : skills[0])
            level.fixed.Set16(1, kIconCode);
        const std::string body = mkdata::SkillBody(skills);
        ASSERT_TRUE(ThePlayerData->GameTables.ParseSkillBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                             body.size()));
        own = TheWorldMgr->CreateOwnCharacter();
        ASSERT_NE(own, nullptr);
        own->Position[0] = kOwn.x, own->Position[1] = kOwn.y, own->Position[2] = kOwn.z;
        mgr = std::make_unique<CInterfaceMgr>();
    }
    void TearDown() override
    {
        mgr.reset();
        CInfoBox::ReleaseIcons();
        InfoBoxFixture::TearDown();
    }

    void Camera(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up)
    {
        view = glm::lookAtLH(eye, target, up);
        TheRenderer.eye = GfxVector3(eye.x, eye.y, eye.z);
        TheRenderer.target = GfxVector3(target.x, target.y, target.z);
        TheRenderer.SetViewMatrix(view);
        TheRenderer.SetProjectionEx(float(kWidth), float(kHeight), kFov, 0.5f, 1000.0f);
    }
    glm::ivec2 Projected(const glm::vec3& p) const
    {
        const glm::mat4 clip =
            glm::perspectiveFovLH_ZO(kFov, float(kWidth), float(kHeight), 0.5f, 1000.0f) * view;
        const glm::vec4 c = clip * glm::vec4(p, 1.0f);
        return {int((c.x / c.w * 0.5f + 0.5f) * kWidth), int((0.5f - c.y / c.w * 0.5f) * kHeight)};
    }
    std::vector<uint32_t> DrawFrame()
    {
        GfxDevice* d = TheRenderer.Device();
        d->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d->BeginScene();
        TheRenderer.Begin2D();
        mgr->RenderActiveEffects();
        d->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        d->ReadBackBuffer(pixels, w, h);
        return pixels;
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y)
    {
        return pixels[size_t(y) * kWidth + size_t(x)] & 0xFFFFFF;
    }
    static bool Near(uint32_t got, uint32_t want)
    {
        for (int shift : {16, 8, 0})
            if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 2)
                return false;
        return true;
    }

    CCharacter* own = nullptr;
    glm::mat4 view{1.0f};
    std::unique_ptr<CInterfaceMgr> mgr;
};

// Two effects, one half run out and one at a quarter, and a cast half run out: the icons and time
// bars in the row, and the bar beside the character where GLM puts it.
TEST_F(EffectRowDrawTest, IconsTimeBarsAndTheCastBar)
{
    CPlayerData& pd = *ThePlayerData;
    pd.ActiveEffects.Insert(1, new SETSKILL_DATA{1, 1, 1, 30000, now, 15000, 0, 0, 0});
    pd.ActiveEffects.Insert(2, new SETSKILL_DATA{2, 1, 2, 40000, now, 10000, 0, 0, 0});
    pd.CastState[0] = 1;
    pd.CastState[1] = 2000;
    pd.CastState[2] = now;
    pd.CastState[3] = 1000;

    struct Case
    {
        const char* name;
        glm::vec3 eye, up;
        glm::vec3 bar; // where the bar's top left corner is placed
    } cases[] = {
        // The eye 6 behind on x and 8 on z: the side is (-0.8, 0, 0.6) x 0.5.
        {"behind and above",
         kOwn + glm::vec3(6.0f, 4.0f, 8.0f),
         {0.0f, 1.0f, 0.0f},
         kOwn + glm::vec3(-0.4f, 0.0f, 0.3f)},
        {"straight above", kOwn + glm::vec3(0.0f, 12.0f, 0.0f), {0.0f, 0.0f, 1.0f}, kOwn},
    };
    const uint32_t icon = mkdata::IconCellColour(201, 4, mkdata::kSkillIconFamily) & 0xFFFFFF;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Camera(c.eye, kOwn, c.up);
        const std::vector<uint32_t> pixels = DrawFrame();
        const int x = kWidth / 2 - 130, y = 60;
        for (int slot : {0, 1})
        {
            const int sx = x + 40 * slot;
            EXPECT_TRUE(Near(At(pixels, sx + 12, y + 10), icon)) << std::hex << At(pixels, sx + 12, y + 10);
            const int filled = slot == 0 ? 15 : 7; // 30 pixels times the share left
            EXPECT_EQ(At(pixels, sx + 1 + filled - 1, y + 34), 0xFFFF00u) << slot;
            EXPECT_EQ(At(pixels, sx + 1 + filled, y + 34), 0u) << slot;
        }
        const glm::ivec2 p = Projected(c.bar);
        ASSERT_TRUE(p.x > 2 && p.x < kWidth - 8 && p.y > 2 && p.y < kHeight - 70) << p.x << "," << p.y;
        EXPECT_EQ(At(pixels, p.x + 2, p.y + 2), 0x0000FFu) << "the bar's fill at " << p.x << "," << p.y;
        EXPECT_EQ(At(pixels, p.x + 2, p.y + 30), 0x0000FFu) << "31 of 62 pixels are left";
        EXPECT_EQ(At(pixels, p.x + 2, p.y + 34), 0u) << "the empty part";
        EXPECT_EQ(At(pixels, p.x - 2, p.y + 10), 0u) << "nothing left of the bar";
    }
}

} // namespace
