#include "engine/CSoundManager.h"
#include "tests/engine/device/SoundFixtures.h"
#include "tests/engine/device/mix/WaveMix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace soundtest;

namespace
{

class SoundMixTest : public ::testing::Test
{
protected:
    static testkit::TempDir* s_out;

    static void SetUpTestSuite()
    {
        // The back end and its file are read once, when the sound library starts.
        s_out = new testkit::TempDir;
        s_out->Write("alsoft.conf", "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                                    "hrtf = false\n[wave]\nfile = " +
                                        s_out->File("mix.wav") + "\n");
        setenv("ALSOFT_CONF", s_out->File("alsoft.conf").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    static void TearDownTestSuite()
    {
        delete s_out;
        s_out = nullptr;
    }

    void SetUp() override
    {
        m_dir.Write("data.saf", "");
        WriteWavs(m_dir, {{"data/sound/tone.wav", 44100, 1, 2, 0.2, "sine"},
                          {"data/sound/music/song.wav", 44100, 2, 2, 1.0, "sine"},
                          {"data/sound/music/short.wav", 44100, 2, 2, 0.3, "sine"}});
        m_cwd = std::make_unique<testkit::ScopedWorkingDir>(m_dir.Path());
        ASSERT_TRUE(m_sm.Init());
        m_sm.SetListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
        m_sm.Update(0);
    }

    // Runs the frame loop for a while.
    void Run(int ms, int elapsedPerFrame = 20)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end)
        {
            m_sm.Update(elapsedPerFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Closes the device, which finishes the file, and reads it.
    Mix Finish()
    {
        m_sm.FreeAllMusic();
        return ReadMix(s_out->Read("mix.wav"));
    }

    void TearDown() override
    {
        m_sm.FreeAllMusic();
        m_cwd.reset();
    }

    testkit::TempDir m_dir;
    std::unique_ptr<testkit::ScopedWorkingDir> m_cwd;
    CSoundManager m_sm;
};

testkit::TempDir* SoundMixTest::s_out = nullptr;

TEST_F(SoundMixTest, EffectReachesTheOutputAtItsVolume)
{
    m_sm.SetEffectVolume(0);
    ASSERT_TRUE(m_sm.PlaySound3D("tone.wav", {0, 0, 0}, 1000.0f, false));
    Run(400);
    m_sm.SetEffectVolume(-600); // half the amplitude
    ASSERT_TRUE(m_sm.PlaySound3D("tone.wav", {0, 0, 0}, 1000.0f, false));
    Run(400);
    Mix mix = Finish();
    ASSERT_GT(mix.Frames(), 44100u / 2);
    std::vector<double> env = mix.Envelope();
    auto bursts = Bursts(env, 0.01);
    ASSERT_EQ(bursts.size(), 2u) << "two plays, silence between";
    auto level = [&](std::pair<size_t, size_t> b)
    {
        return Median(std::vector<double>(env.begin() + static_cast<long>(b.first) + 1,
                                          env.begin() + static_cast<long>(b.second)));
    };
    double full = level(bursts[0]);
    double half = level(bursts[1]);
    // A 0.5 sine has an RMS of 0.354; a centred flat sound is not louder than its source.
    EXPECT_GT(full, 0.15);
    EXPECT_LT(full, 0.36);
    EXPECT_NEAR(half / full, 0.501, 0.05);
    // Each play lasts as long as the sound (0.2 s = 10 windows).
    EXPECT_NEAR(static_cast<double>(bursts[0].second - bursts[0].first + 1), 10.0, 2.0);
}

TEST_F(SoundMixTest, KeyedSoundIsHeardOnTheSideItStandsRelativeToTheListener)
{
    ASSERT_TRUE(m_sm.PreloadKeyedSound(1, 1, "tone.wav", 2, false));
    m_sm.PlayKeyedSound(1, 1, {3, 0, 0}, 10.0f); // to the right of a listener looking along +z
    Run(400);
    m_sm.SetListener({0, 0, 0}, {0, 0, -1}, {0, 1, 0}); // turned round: now it is on the left
    m_sm.PlayKeyedSound(1, 1, {3, 0, 0}, 10.0f);
    Run(400);
    Mix mix = Finish();
    std::vector<double> env = mix.Envelope();
    auto bursts = Bursts(env, 0.01);
    ASSERT_EQ(bursts.size(), 2u);
    auto sides = [&](std::pair<size_t, size_t> b)
    {
        size_t from = (b.first + 1) * 882, frames = (b.second - b.first - 1) * 882;
        return std::make_pair(mix.Rms(from, frames, 0), mix.Rms(from, frames, 1));
    };
    auto [l1, r1] = sides(bursts[0]);
    auto [l2, r2] = sides(bursts[1]);
    EXPECT_GT(r1, 2 * l1);
    EXPECT_GT(l2, 2 * r2);
}

TEST_F(SoundMixTest, KeyedSoundStartedBetweenFramesIsHeardFromWhereItWasPlaced)
{
    // The own character's swing: the listener stands on the character far from the world's origin,
    // the sound is placed beside it, and the frame that commits the 3D settings comes only after
    // the short sound has ended (a slow frame). Every copy is fresh, so none remembers a place.
    m_sm.SetListener({500, 5, 500}, {0, 0, 1}, {0, 1, 0});
    m_sm.Update(0);
    ASSERT_TRUE(m_sm.PreloadKeyedSound(10, 1, "tone.wav", 5, false));
    m_sm.PlayKeyedSound(10, 1, {500, 5, 501}, 10.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Run(100);
    Mix mix = Finish();
    std::vector<double> env = mix.Envelope();
    auto bursts = Bursts(env, 0.01);
    ASSERT_EQ(bursts.size(), 1u) << "heard at once, not from the origin 700 away";
    EXPECT_GT(*std::max_element(env.begin(), env.end()), 0.15)
        << "one unit away, inside the full-level distance";
    EXPECT_NEAR(static_cast<double>(bursts[0].second - bursts[0].first + 1), 10.0, 2.0) << "the whole 0.2 s";
}

TEST_F(SoundMixTest, StreamedMusicPlaysFadesOutAndStops)
{
    ASSERT_TRUE(m_sm.PlayMusic("song.wav", true));
    Run(700); // longer than the song: the stream wraps the file
    ASSERT_TRUE(m_sm.FadeOutScreenMusic());
    Run(600, 300); // frames that count 300 ms each: the 3-second fade in 0.6 s
    EXPECT_EQ(m_sm.GetFading(CSoundManager::ScreenSlot), nullptr);
    Run(200);
    Mix mix = Finish();
    std::vector<double> env = mix.Envelope();
    auto bursts = Bursts(env, 0.001);
    ASSERT_FALSE(bursts.empty());
    size_t start = bursts.front().first;
    // Full level for the first 0.6 s of the music.
    std::vector<double> plateau(env.begin() + static_cast<long>(start) + 2,
                                env.begin() + static_cast<long>(start) + 30);
    double level = Median(plateau);
    EXPECT_GT(level, 0.15);
    for (double v : plateau)
        EXPECT_NEAR(v, level, 0.1 * level) << "steady while it plays";
    // Then it falls: every window at most a little above the one before, down to silence.
    size_t fall = start + 30;
    while (fall < env.size() && env[fall] > 0.8 * level)
        ++fall;
    ASSERT_LT(fall, env.size());
    size_t silent = fall;
    while (silent < env.size() && env[silent] > 0.001)
    {
        if (silent > fall)
        {
            EXPECT_LE(env[silent], env[silent - 1] * 1.15 + 0.0005) << "window " << silent;
        }
        ++silent;
    }
    EXPECT_LT(silent - fall, 50u) << "gone within a second";
    ASSERT_LT(silent, env.size());
    for (size_t i = silent; i < env.size(); ++i)
        EXPECT_LT(env[i], 0.001) << "silent after the fade, window " << i;
}

TEST_F(SoundMixTest, PlayOnceMusicEndsInSilenceAndLeavesItsSlot)
{
    ASSERT_TRUE(m_sm.PlayMusic("short.wav", false));
    // The 256 KB ring holds 1.49 s of this format; the stream stops once its cursor wrapped.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (m_sm.GetCurrent(CSoundManager::ScreenSlot) && std::chrono::steady_clock::now() < end)
        Run(50);
    EXPECT_EQ(m_sm.GetCurrent(CSoundManager::ScreenSlot), nullptr) << "freed once it stopped by itself";
    Mix mix = Finish();
    std::vector<double> env = mix.Envelope();
    auto bursts = Bursts(env, 0.001);
    ASSERT_EQ(bursts.size(), 1u) << "the data once, then only silence";
    EXPECT_NEAR(static_cast<double>(bursts[0].second - bursts[0].first + 1), 15.0, 2.0) << "0.3 s of music";
}

} // namespace
