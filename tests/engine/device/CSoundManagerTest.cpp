/*
 * Tests CSoundManager against WAV files written into a temporary working directory, with a manual
 * clock and a fake world that answers its questions about zone, duel, camera and equip slot. Music
 * lives in slots, each holding a current and a fading piece. Update's millisecond argument drives
 * the 3000 ms fades, while the battle timeout reads the clock. Play calls return false while their
 * slot, or music that takes precedence over it, is playing or fading, so callers ask again on
 * later frames. Effects come as named sounds freed after they play, and keyed sounds preloaded
 * with several copies.
 */
#include "engine/CSoundManager.h"
#include "platform/sys/Clock.h"
#include "tests/engine/device/SoundFixtures.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/ProgramTaps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace soundtest;

namespace
{

// Tests set the fields to steer the manager. Item type 99 gives slot 1 and every other type gives
// 5, which PreloadWeaponSounds treats as not a weapon.
struct FakeWorld : ISoundWorld
{
    bool tacticsLoop = false;
    bool duel = false;
    SoundVec eye = {0, 0, 0};
    bool IsInLoopingTacticsZone() override { return tacticsLoop; }
    bool IsDuelRunning() override { return duel; }
    bool GetCameraEye(SoundVec& e) override
    {
        e = eye;
        return true;
    }
    int32_t GetEquipSlotForItemType(int32_t itemType) override { return itemType == 99 ? 1 : 5; }
};

class SoundManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir.Write("data.saf", "");
        // The files are written before the working directory changes, so the manager's relative
        // data paths resolve inside the temp directory.
        WriteWavs(m_dir, {{"data/sound/music/a.wav", 8000, 1, 1, 0.5, "sine"},
                          {"data/sound/music/b.wav", 8000, 1, 1, 0.5, "sine"},
                          {"data/sound/music/bgm_battle01.wav", 8000, 1, 1, 0.5, "sine"},
                          {"data/sound/music/bgm_battle02.wav", 8000, 1, 1, 0.5, "sine"},
                          {"data/sound/music/bgm_battle03.wav", 8000, 1, 1, 0.5, "sine"},
                          {"data/sound/music/Rain.wav", 8000, 1, 1, 0.5, "sine"},
                          {"data/sound/fx.wav", 8000, 1, 1, 0.05, "sine"},
                          {"data/sound/ui.wav", 8000, 2, 1, 0.05, "sine"}});
        m_cwd = std::make_unique<testkit::ScopedWorkingDir>(m_dir.Path());
        // The clock starts at 1000 ms, and tests move it only with Advance.
        m_clock = std::make_unique<platform::ScopedManualClock>(1000);
        ASSERT_TRUE(m_sm.Init());
        m_sm.SetWorld(&m_world);
    }
    void TearDown() override
    {
        // Music is freed while the temp directory is still the working directory.
        m_sm.FreeAllMusic();
        m_cwd.reset();
    }

    testkit::TempDir m_dir;
    std::unique_ptr<testkit::ScopedWorkingDir> m_cwd;
    std::unique_ptr<platform::ScopedManualClock> m_clock;
    FakeWorld m_world;
    CSoundManager m_sm;
};

TEST_F(SoundManagerTest, VolumesAreClampedToSilenceAndFullVolume)
{
    struct Case
    {
        int32_t in, stored;
    } cases[] = {{0, 0},          {-2500, -2500},   {-4166, -4166}, {-4999, -4999}, {-5000, -10000},
                 {-7000, -10000}, {-10000, -10000}, {1, 0},         {5000, 0}};
    for (const Case& c : cases)
    {
        m_sm.SetBgmVolume(c.in);
        m_sm.SetEffectVolume(c.in);
        m_sm.SetWorldVolume(c.in);
        EXPECT_EQ(m_sm.GetBgmVolume(), c.stored) << c.in;
        EXPECT_EQ(m_sm.GetEffectVolume(), c.stored) << c.in;
        EXPECT_EQ(m_sm.GetWorldVolume(), c.stored) << c.in;
    }
    m_sm.SetBgmVolume(-2000);
    ASSERT_TRUE(m_sm.PlayMusic("a.wav", true));
    EXPECT_EQ(m_sm.GetCurrent(CSoundManager::ScreenSlot)->GetVolume(), -2000);
    m_sm.SetBgmVolume(-1000);
    EXPECT_EQ(m_sm.GetCurrent(CSoundManager::ScreenSlot)->GetVolume(), -1000) << "applied at once";
}

TEST_F(SoundManagerTest, ScreenMusicCrossFadesOverThreeSeconds)
{
    ASSERT_TRUE(m_sm.PlayMusic("a.wav", true));
    SMusic* a = m_sm.GetCurrent(CSoundManager::ScreenSlot);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsPlaying());

    // Asking for new music while old music plays moves the old piece to fading with 3000 ms left,
    // starts nothing and returns false.
    EXPECT_FALSE(m_sm.PlayMusic("b.wav", true)) << "the first call fades the old music";
    EXPECT_EQ(m_sm.GetCurrent(CSoundManager::ScreenSlot), nullptr);
    EXPECT_EQ(m_sm.GetFading(CSoundManager::ScreenSlot), a);
    EXPECT_EQ(m_sm.GetFadeLeft(CSoundManager::ScreenSlot), 3000);
    EXPECT_FALSE(m_sm.PlayMusic("b.wav", true)) << "no new music while the slot fades";
    EXPECT_TRUE(m_sm.FadeOutScreenMusic()) << "an empty slot has nothing to fade";

    m_sm.Update(1000);
    EXPECT_EQ(m_sm.GetFadeLeft(CSoundManager::ScreenSlot), 2000);
    // The fade is linear toward -10000: 1000 of 3000 ms gives -3333, and 2500 ms gives -8333.
    EXPECT_EQ(a->GetVolume(), -3333);
    m_sm.Update(1500);
    EXPECT_EQ(a->GetVolume(), -8333);
    m_sm.Update(500);
    EXPECT_EQ(m_sm.GetFading(CSoundManager::ScreenSlot), nullptr);

    EXPECT_TRUE(m_sm.PlayMusic("b.wav", true));
    m_sm.FadeOutScreenMusic();
    m_sm.Update(3000);
    // A missing file fails and leaves the slot empty.
    EXPECT_FALSE(m_sm.PlayMusic("missing.wav", true));
    EXPECT_EQ(m_sm.GetCurrent(CSoundManager::ScreenSlot), nullptr);
}

TEST_F(SoundManagerTest, ScreenMusicWaitsForFieldAndEventMusic)
{
    // Field music blocks screen music both while it plays and until its fade has run its 3000 ms.
    ASSERT_TRUE(m_sm.PlayFieldMusic("a.wav", 1, false));
    EXPECT_FALSE(m_sm.PlayMusic("b.wav", true));
    EXPECT_TRUE(m_sm.FadeOutFieldMusic());
    EXPECT_FALSE(m_sm.PlayMusic("b.wav", true)) << "field music still fading";
    m_sm.Update(3000);
    EXPECT_TRUE(m_sm.PlayMusic("b.wav", true));
}

TEST_F(SoundManagerTest, BattleMusicTimesOutAfterFifteenSecondsWithoutARenewal)
{
    ASSERT_TRUE(m_sm.PlayBattleMusic());
    EXPECT_TRUE(m_sm.GetBattleMusicFlag());
    ASSERT_NE(m_sm.GetCurrent(CSoundManager::ScreenSlot), nullptr);

    // The 15 s timeout is measured on the clock from the last PlayBattleMusic, and it takes effect
    // only inside Update. At 14000 ms after the renewal the music plays; at 15001 ms it fades and
    // the battle flag clears.
    m_clock->Advance(14000);
    m_sm.Update(16);
    EXPECT_NE(m_sm.GetCurrent(CSoundManager::ScreenSlot), nullptr);
    // A renewal that starts nothing because the slot is busy still renews the time.
    EXPECT_FALSE(m_sm.PlayBattleMusic());
    m_clock->Advance(14000);
    m_sm.Update(16);
    EXPECT_NE(m_sm.GetCurrent(CSoundManager::ScreenSlot), nullptr);
    m_clock->Advance(1001);
    m_sm.Update(16);
    EXPECT_EQ(m_sm.GetCurrent(CSoundManager::ScreenSlot), nullptr);
    EXPECT_NE(m_sm.GetFading(CSoundManager::ScreenSlot), nullptr);
    EXPECT_FALSE(m_sm.GetBattleMusicFlag());
}

TEST_F(SoundManagerTest, BattleStateDrivesTheEventSlot)
{
    ASSERT_TRUE(m_sm.PlayFieldMusic("a.wav", 1, false));
    // The first call fades the field music and returns false. The next starts event music and
    // returns true, and repeating true while it plays returns false.
    EXPECT_FALSE(m_sm.UpdateBattleMusic(true)) << "field music fades first";
    EXPECT_NE(m_sm.GetFading(CSoundManager::FieldSlot), nullptr);
    EXPECT_TRUE(m_sm.UpdateBattleMusic(true));
    EXPECT_NE(m_sm.GetCurrent(CSoundManager::EventSlot), nullptr);
    EXPECT_FALSE(m_sm.UpdateBattleMusic(true));
    // A false state fades the event music and returns false until the slot has emptied; after 3000
    // ms it returns true.
    EXPECT_FALSE(m_sm.UpdateBattleMusic(false));
    EXPECT_NE(m_sm.GetFading(CSoundManager::EventSlot), nullptr);
    EXPECT_FALSE(m_sm.UpdateBattleMusic(false)) << "false while it fades";
    m_sm.Update(3000);
    EXPECT_TRUE(m_sm.UpdateBattleMusic(false));

    // A running duel, or danger detection switched off, keeps battle music from starting.
    m_world.duel = true;
    EXPECT_FALSE(m_sm.UpdateBattleMusic(true));
    EXPECT_EQ(m_sm.GetCurrent(CSoundManager::EventSlot), nullptr);
    m_world.duel = false;
    m_sm.SetDangerDetect(false);
    EXPECT_FALSE(m_sm.UpdateBattleMusic(true));
    EXPECT_EQ(m_sm.GetCurrent(CSoundManager::EventSlot), nullptr);
}

TEST_F(SoundManagerTest, FadeAllBlocksNewMusicUntilStopAll)
{
    ASSERT_TRUE(m_sm.PlayMusic("a.wav", true));
    ASSERT_TRUE(m_sm.PlayAmbience("b.wav"));
    // FadeOutAllMusic fades every slot and sets a flag that refuses screen, weather and battle
    // music even after the fades end, until StopAllMusic clears it.
    m_sm.FadeOutAllMusic();
    EXPECT_TRUE(m_sm.IsFadeAll());
    EXPECT_NE(m_sm.GetFading(CSoundManager::ScreenSlot), nullptr);
    EXPECT_NE(m_sm.GetFading(CSoundManager::AmbienceSlot), nullptr);
    m_sm.Update(3000);
    EXPECT_FALSE(m_sm.PlayMusic("a.wav", true));
    EXPECT_FALSE(m_sm.PlayWeatherSound("Rain.wav"));
    EXPECT_FALSE(m_sm.UpdateBattleMusic(true));
    m_sm.PlayBattleMusic();
    EXPECT_EQ(m_sm.GetCurrent(CSoundManager::ScreenSlot), nullptr);
    m_sm.StopAllMusic();
    EXPECT_FALSE(m_sm.IsFadeAll());
    EXPECT_TRUE(m_sm.PlayMusic("a.wav", true));
}

TEST_F(SoundManagerTest, WeatherFadesInTenDecibelsASecond)
{
    m_sm.SetWorldVolume(-1000);
    ASSERT_TRUE(m_sm.PlayWeatherSound("Rain.wav"));
    SMusic* rain = m_sm.GetCurrent(CSoundManager::WeatherSlot);
    // Weather starts 4000 below the world volume, so -1000 gives -5000. It rises 1000 per second
    // passed to UpdateWeatherVolume: 0.5 s gives -4500, and 10 s stops at the world volume instead
    // of going past it.
    EXPECT_EQ(rain->GetVolume(), -5000);
    EXPECT_FALSE(m_sm.PlayWeatherSound("Rain.wav"));
    m_sm.UpdateWeatherVolume(0.5f);
    EXPECT_EQ(rain->GetVolume(), -4500);
    m_sm.UpdateWeatherVolume(10.0f);
    EXPECT_EQ(rain->GetVolume(), -1000);
    EXPECT_TRUE(rain->IsPlaying());
}

TEST_F(SoundManagerTest, PlaySound3DIsFlatAtRangeThousandAndFreedWhenDone)
{
    SoundVec here{1, 2, 3};
    ASSERT_TRUE(m_sm.PlaySound3D("ui.wav", here, 1000.0f, true));
    SSound* ui = m_sm.FindNamedSound("ui.wav");
    ASSERT_NE(ui, nullptr);
    // Range 1000 makes the sound flat and drops the loop request; range 50 keeps it positioned in
    // 3D.
    EXPECT_TRUE(ui->IsFlat());
    EXPECT_FALSE(ui->IsLooping()) << "flat sounds never loop";

    ASSERT_TRUE(m_sm.PlaySound3D("fx.wav", here, 50.0f, false));
    SSound* fx = m_sm.FindNamedSound("fx.wav");
    ASSERT_NE(fx, nullptr);
    EXPECT_FALSE(fx->IsFlat());
    m_sm.Update(16);
    EXPECT_EQ(m_sm.GetNamedCount(), 2u);
    EXPECT_FALSE(m_sm.PlaySound3D("missing.wav", here, 50.0f, false));

    // Playback ends on the device's real time, not the manual clock, so the loop waits up to 2 s
    // while Update frees finished named sounds.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (m_sm.GetNamedCount() && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_sm.Update(10);
    }
    EXPECT_EQ(m_sm.GetNamedCount(), 0u) << "a named sound is freed after its last copy finished";
}

TEST_F(SoundManagerTest, KeyedSoundsArePreloadedOnceAndHeardOnlyNearTheCamera)
{
    m_sm.SetMemoryClass(0);
    ASSERT_TRUE(m_sm.PreloadKeyedSound(0, 30, "fx.wav", 5, false));
    // A taken key refuses a second preload even with a different file.
    EXPECT_FALSE(m_sm.PreloadKeyedSound(0, 30, "ui.wav", 5, true)) << "the key is taken";
    SSound* s = m_sm.FindKeyedSound(0, 30);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->IsFlat());
    EXPECT_EQ(s->GetCopyCount(), 3u) << "memory class 0 makes 3 of 5";
    EXPECT_FALSE(m_sm.PreloadKeyedSound(0, 31, nullptr, 1, false));
    EXPECT_FALSE(m_sm.PreloadKeyedSound(0, 31, "missing.wav", 1, false));
    EXPECT_EQ(m_sm.FindKeyedSound(0, 31), nullptr);

    std::vector<int32_t> heard; // the request observer sees what is in range, loaded or not
    testkit::SetSoundObserver([&](const SoundRequest& r) { heard.push_back(r.id); });
    m_world.eye = {0, 0, 0};
    // The observer sees requests in range whether loaded or not, so unloaded key 31 is heard. At
    // range 10, z 31 is out of range while z 29 and x 3 are in. The last request is heard but
    // finds no idle copy.
    m_sm.PlayKeyedSound(0, 31, {0, 0, 1}, 10.0f);
    m_sm.PlayKeyedSound(0, 30, {0, 0, 31}, 10.0f);
    EXPECT_EQ(s->GetIdleCount(), 3u) << "too far from the eye";
    m_sm.PlayKeyedSound(0, 30, {0, 0, 500}, 1000.0f);
    EXPECT_EQ(s->GetIdleCount(), 2u) << "range 1000 skips the distance test";
    m_sm.PlayKeyedSound(0, 30, {3, 0, 0}, 10.0f);
    m_sm.PlayKeyedSound(0, 30, {0, 0, 29}, 10.0f);
    EXPECT_EQ(s->GetIdleCount(), 0u);
    m_sm.PlayKeyedSound(0, 30, {0, 0, 1}, 10.0f); // every copy busy: silent
    EXPECT_EQ(s->GetPlayingCount(), 3u);
    EXPECT_EQ(heard, (std::vector<int32_t>{31, 30, 30, 30, 30}));
    testkit::SetSoundObserver(nullptr);
    m_sm.Update(16); // commits the positions
    EXPECT_TRUE(m_sm.UnloadKeyedSound(0, 30));
    EXPECT_EQ(m_sm.FindKeyedSound(0, 30), nullptr);
}

TEST_F(SoundManagerTest, WeaponAndMountSoundsPreloadTheirFamilies)
{
    for (const char* stem : {"swordone", "crobow"})
        for (const char* kind : {"att", "hit"})
            for (int i = 1; i <= 3; ++i)
                m_dir.Write(std::string("data/sound/ch_") + kind + "_" + stem + "00" + std::to_string(i) +
                                ".wav",
                            m_dir.Read("data/sound/fx.wav"));
    for (const char* g : {"ea", "gr", "st", "wa"})
        for (int i = 1; i <= 3; ++i)
            m_dir.Write(std::string("data/sound/run_puma_") + g + "0" + std::to_string(i) + ".wav",
                        m_dir.Read("data/sound/fx.wav"));

    // Item type 99 maps to a slot that loads nothing.
    m_sm.PreloadWeaponSounds(99); // not a weapon
    EXPECT_EQ(m_sm.FindKeyedSound(10, 1), nullptr);
    m_sm.PreloadWeaponSounds(45);
    for (int type = 10; type <= 15; ++type)
        EXPECT_NE(m_sm.FindKeyedSound(type, 1), nullptr) << type;
    // 5 copies here, where memory class 0 gave 3 of 5 in the keyed test.
    EXPECT_EQ(m_sm.FindKeyedSound(10, 1)->GetCopyCount(), 5u);
    m_sm.PreloadWeaponSounds(64);
    for (int type = 10; type <= 12; ++type)
        EXPECT_NE(m_sm.FindKeyedSound(type, 14), nullptr) << type;
    EXPECT_EQ(m_sm.FindKeyedSound(13, 14), nullptr) << "the crossbow has no hit sounds";

    m_sm.PreloadMountSounds(2);
    for (int id = 0; id < 12; ++id)
        EXPECT_NE(m_sm.FindKeyedSound(42, id), nullptr) << id;
    // A mount kind without files must pass without loading anything or failing.
    m_sm.PreloadMountSounds(4); // no such kind
}

// Without a sound device (none on the machine, or the null driver) no music can be streamed; the
// program asks for the same pieces every frame, and the log says so once per piece.
TEST(SoundManagerWithoutDevice, MusicThatCannotBeStreamedIsReportedOnce)
{
    testkit::TempDir dir;
    dir.Write("data.saf", "");
    WriteWavs(dir, {{"data/sound/music/a.wav", 8000, 1, 1, 0.05, "sine"},
                    {"data/sound/music/b.wav", 8000, 1, 1, 0.05, "sine"}});
    testkit::ScopedWorkingDir cwd(dir.Path());
    // With the shared device released, this manager can stream no music.
    GetSoundDevice().Release();
    testkit::LogCapture log;
    CSoundManager sm;
    for (int frame = 0; frame < 5; ++frame)
    {
        EXPECT_FALSE(sm.PlayMusic("a.wav", true));
        EXPECT_FALSE(sm.PlayEventMusic("a.wav", false));
        EXPECT_FALSE(sm.PlayFieldMusic("b.wav", 0, false));
        EXPECT_FALSE(sm.PlayMusic("gone.wav", true));
    }
    // The bracket follows the name in the log line. Each name must be reported once across five
    // frames, even a.wav, which is asked for twice a frame.
    for (const char* name : {"a.wav]", "b.wav]", "gone.wav]"})
    {
        size_t n = 0;
        for (const testkit::LogCapture::Report& r : log.Reports())
            n += r.text.find("Open Music Failed!") != std::string::npos &&
                 r.text.find(name) != std::string::npos;
        EXPECT_EQ(n, 1u) << name;
    }
}

} // namespace

// The manager is a static object of the program; what it still holds at process exit must be
// released into a sound device that is still alive.
TEST(SoundManagerExitDeathTest, SoundsHeldAtExitAreReleasedIntoALiveDevice)
{
    // The threadsafe style re-runs the test binary for the death test instead of forking a process
    // that already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code is 0 only if destroying the static manager during std::exit completes without
    // crashing.
    EXPECT_EXIT(
        {
            static CSoundManager manager;
            manager.Init(nullptr);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
