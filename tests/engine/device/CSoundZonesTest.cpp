#include "engine/CSoundZones.h"
#include "engine/CSoundManager.h"
#include "engine/SFile.h"
#include "tests/engine/device/SoundFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace soundtest;

namespace
{

std::string F32(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return Le32(bits);
}

std::string V3(float x, float y, float z)
{
    return F32(x) + F32(y) + F32(z);
}

std::string Name(const std::string& s)
{
    std::string n = s;
    n.resize(256, '\0');
    return n;
}

std::string MusicZone(SoundVec mn, SoundVec mx, float angle, int32_t music, int32_t loop)
{
    return V3(mn.x, mn.y, mn.z) + V3(mx.x, mx.y, mx.z) + F32(angle) + Le32(static_cast<uint32_t>(music)) +
           Le32(static_cast<uint32_t>(loop));
}

// The sound section of a world file: two music names and a third of 256 letters without an end,
// three music zones (the third turned a quarter about its minimum corner), two ambience names, one
// box listing six indices (room for four), one emitter of radius 2.
std::string Section()
{
    std::string s;
    s += Le32(3) + Name("m1.wav") + Name("m2.wav") + std::string(256, 'x');
    s += Le32(3);
    s += MusicZone({0, 0, 0}, {10, 10, 10}, 0.0f, 0, 0);
    s += MusicZone({20, 0, 0}, {30, 10, 10}, 0.0f, 1, 0);
    s += MusicZone({100, 0, 100}, {110, 10, 110}, static_cast<float>(M_PI / 2), 0, 0);
    s += Le32(2) + Name("amb1.wav") + Name("brook.wav");
    s += Le32(1) + V3(-50, -50, -50) + V3(50, 50, 50) + Le32(6);
    for (int32_t i : {0, 0, 0, 0, 99, 99})
        s += Le32(static_cast<uint32_t>(i));
    s += Le32(1) + Le32(1) + V3(200, 0, 0) + F32(2.0f);
    return s;
}

class SoundZonesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir.Write("data.saf", "");
        WriteWavs(m_dir, {{"data/sound/music/m1.wav", 8000, 1, 1, 0.5, "sine"},
                          {"data/sound/music/m2.wav", 8000, 1, 1, 0.5, "sine"},
                          {"data/sound/back/amb1.wav", 8000, 1, 1, 0.3, "sine"},
                          {"data/sound/back/brook.wav", 8000, 1, 1, 0.1, "sine"}});
        m_cwd = std::make_unique<testkit::ScopedWorkingDir>(m_dir.Path());
        ASSERT_TRUE(m_sm.Init());
        m_zones.SetManager(&m_sm);
    }
    void TearDown() override
    {
        m_zones.Clear();
        m_sm.FreeAllMusic();
        m_cwd.reset();
    }

    bool LoadBytes(const std::string& bytes)
    {
        m_dir.Write("world.bin", bytes);
        SFile f;
        if (!f.Open("world.bin", 0))
            return false;
        return m_zones.Load(f);
    }

    testkit::TempDir m_dir;
    std::unique_ptr<testkit::ScopedWorkingDir> m_cwd;
    CSoundManager m_sm;
    CSoundZones m_zones;
};

TEST_F(SoundZonesTest, LoadsTheSectionKeepingFourIndicesAndEndingNames)
{
    ASSERT_TRUE(LoadBytes(Section()));
    EXPECT_EQ(m_zones.GetMusicNameCount(), 3);
    EXPECT_STREQ(m_zones.GetMusicName(1), "m2.wav");
    EXPECT_EQ(std::strlen(m_zones.GetMusicName(2)), 255u) << "a name without an end is cut at 255";
    ASSERT_EQ(m_zones.MusicZones().size(), 3u);
    EXPECT_EQ(m_zones.MusicZones()[1].musicIndex, 1);
    ASSERT_EQ(m_zones.AmbienceBoxes().size(), 1u);
    EXPECT_EQ(m_zones.AmbienceBoxes()[0].count, 4);
    ASSERT_EQ(m_zones.Emitters().size(), 1u) << "the extra indices were read past";
    EXPECT_EQ(m_zones.Emitters()[0].index, 1);
    EXPECT_FLOAT_EQ(m_zones.Emitters()[0].position.x, 200.0f);
    EXPECT_FLOAT_EQ(m_zones.Emitters()[0].radius, 2.0f);
}

TEST_F(SoundZonesTest, RefusesTruncatedSectionsAndOversizedCounts)
{
    const std::string full = Section();
    for (size_t cut :
         {size_t(0), size_t(2), size_t(4), size_t(300), size_t(780), size_t(900), full.size() - 1})
    {
        m_zones.Clear();
        EXPECT_FALSE(LoadBytes(full.substr(0, cut))) << cut;
    }
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"huge name count", Le32(0x7FFFFFFF)},
        {"negative name count", Le32(0xFFFFFFFF)},
        {"zone count past the end", Le32(0) + Le32(1000)},
        {"negative index count",
         Le32(0) + Le32(0) + Le32(0) + Le32(1) + V3(0, 0, 0) + V3(1, 1, 1) + Le32(0x80000000)},
        {"index count past the end",
         Le32(0) + Le32(0) + Le32(0) + Le32(1) + V3(0, 0, 0) + V3(1, 1, 1) + Le32(100000)},
    };
    for (const Case& c : cases)
    {
        m_zones.Clear();
        EXPECT_FALSE(LoadBytes(c.bytes)) << c.what;
    }
}

TEST_F(SoundZonesTest, ZonesTurnAboutTheirMinimumCornerAndIncludeTheirBounds)
{
    CSoundZones::MusicZone plain{{100, 0, 100}, {110, 10, 110}, 0.0f, 0, 0};
    CSoundZones::MusicZone turned = plain;
    turned.angle = static_cast<float>(M_PI / 2);
    SoundVec p{105, 5, 95};
    EXPECT_FALSE(CSoundZones::ZoneContains(plain, p));
    EXPECT_TRUE(CSoundZones::ZoneContains(turned, p));
    // Rotating p a quarter turn about the corner gives the point the plain zone contains.
    EXPECT_TRUE(CSoundZones::ZoneContains(plain, {105, 5, 105}));
    EXPECT_TRUE(CSoundZones::ZoneContains(plain, {100, 0, 100}));
    EXPECT_TRUE(CSoundZones::ZoneContains(plain, {110, 10, 110}));
    EXPECT_FALSE(CSoundZones::ZoneContains(plain, {110.01f, 10, 110}));
}

TEST_F(SoundZonesTest, WalkingThroughTheMapPlaysMusicAmbienceAndEmitters)
{
    ASSERT_TRUE(LoadBytes(Section()));

    // Into zone A: its music starts.
    m_zones.Update(16, {5, 5, 5});
    ASSERT_NE(m_sm.GetCurrent(CSoundManager::FieldSlot), nullptr);
    SMusic* first = m_sm.GetCurrent(CSoundManager::FieldSlot);
    EXPECT_EQ(m_zones.GetCurrentMusicZone(), &m_zones.MusicZones()[0]);

    // Into zone B with other music: the old music fades out, the new one waits.
    m_zones.Update(16, {25, 5, 5});
    EXPECT_EQ(m_sm.GetCurrent(CSoundManager::FieldSlot), nullptr);
    EXPECT_EQ(m_sm.GetFading(CSoundManager::FieldSlot), first);
    m_zones.Update(16, {25, 5, 5});
    EXPECT_EQ(m_sm.GetCurrent(CSoundManager::FieldSlot), nullptr);

    // Out of every zone while the slot is empty, the fade ends, and back into B: B's music.
    m_zones.Update(16, {40, 5, 5});
    EXPECT_EQ(m_zones.GetCurrentMusicZone(), nullptr);
    m_sm.Update(3000);
    m_zones.Update(16, {25, 5, 5});
    EXPECT_NE(m_sm.GetCurrent(CSoundManager::FieldSlot), nullptr);
    EXPECT_EQ(m_zones.GetCurrentMusicZone(), &m_zones.MusicZones()[1]);

    // The ambience box plays one random sound every five seconds at most.
    m_zones.Update(4000, {25, 5, 5});
    EXPECT_EQ(m_zones.GetRandomAmbienceCopy(), nullptr);
    m_zones.Update(1000, {25, 5, 5});
    SSoundBuffer* amb = m_zones.GetRandomAmbienceCopy();
    ASSERT_NE(amb, nullptr);
    EXPECT_TRUE(amb->IsPlaying());
    EXPECT_STREQ(amb->GetOwner()->GetName(), "amb1.wav");
    m_zones.Update(1000, {25, 5, 5});
    EXPECT_EQ(m_zones.GetRandomAmbienceCopy(), amb);

    // The brook of radius 2 is heard from just inside 40 units and let go at 40.
    m_zones.Update(16, {160.5f, 0, 0});
    SSoundBuffer* brook = m_zones.Emitters()[0].copy;
    ASSERT_NE(brook, nullptr);
    EXPECT_TRUE(brook->IsPlaying());
    EXPECT_TRUE(brook->GetOwner()->IsLooping());
    EXPECT_FLOAT_EQ(brook->GetBuffer()->Get3D()->GetMinDistance(), 2.0f);
    m_zones.Update(16, {160.0f, 0, 0});
    EXPECT_EQ(m_zones.Emitters()[0].copy, nullptr);
    EXPECT_FALSE(brook->IsPlaying());
    m_zones.Update(16, {161.0f, 0, 0});
    EXPECT_NE(m_zones.Emitters()[0].copy, nullptr);

    m_zones.Clear();
    EXPECT_EQ(m_zones.GetMusicNameCount(), 0);
    EXPECT_TRUE(m_zones.Emitters().empty());
}

TEST_F(SoundZonesTest, ZonesEndingAfterTheSoundManagerWasReleasedLeaveItsSoundsAlone)
{
    // At exit the manager frees its sounds before the static zones object ends.
    m_dir.Write("world.bin", Section());
    auto zones = std::make_unique<CSoundZones>(&m_sm);
    SFile f;
    ASSERT_TRUE(f.Open("world.bin", 0));
    ASSERT_TRUE(zones->Load(f));
    zones->Update(5000, {160.5f, 0, 0}); // the brook plays
    ASSERT_NE(zones->Emitters()[0].copy, nullptr);
    m_sm.FreeAllMusic();
    zones.reset(); // under the address sanitizer a copy touched here is a use after free
}

TEST_F(SoundZonesTest, NoZoneMusicWhileScreenMusicPlaysOrEverythingFades)
{
    ASSERT_TRUE(LoadBytes(Section()));
    ASSERT_TRUE(m_sm.PlayMusic("m1.wav", true));
    m_zones.Update(16, {5, 5, 5});
    EXPECT_EQ(m_sm.GetCurrent(CSoundManager::FieldSlot), nullptr);
    m_sm.FadeOutAllMusic();
    m_sm.Update(3000);
    m_zones.Update(16, {5, 5, 5});
    EXPECT_EQ(m_sm.GetCurrent(CSoundManager::FieldSlot), nullptr);
    m_sm.StopAllMusic();
    m_zones.Update(16, {5, 5, 5});
    EXPECT_NE(m_sm.GetCurrent(CSoundManager::FieldSlot), nullptr);
    // An index outside the names fades the field music out.
    EXPECT_FALSE(m_zones.PlayZoneMusic(7, false));
    EXPECT_NE(m_sm.GetFading(CSoundManager::FieldSlot), nullptr);
}

} // namespace
