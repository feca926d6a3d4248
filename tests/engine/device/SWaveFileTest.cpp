/*
 * Tests the WAV reader and the sound objects built on it. WaveTest gives each test a fresh
 * temporary directory that holds an empty archive data file and serves as the working directory.
 * SoundTest also creates the sound device before each test and releases it after. Well-formed
 * fixtures come from WriteWavs, which runs Python; malformed ones are assembled with Riff, Fmt and
 * Chunk. The tests cover format parsing, rejection of bad headers, copy pooling in SSound, when a
 * SMusic stream stops, and one log report per failing path.
 */
#include "engine/SWaveFile.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "engine/SMusic.h"
#include "engine/SSound.h"
#include "engine/SSoundDevice.h"
#include "tests/engine/device/SoundFixtures.h"
#include "tests/kit/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace soundtest;

namespace
{

class WaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The archive's data file must exist for any open; an empty one has no members.
        m_dir.Write("data.saf", "");
        // Held by pointer so that it is made only after data.saf exists and is reset in TearDown,
        // while m_dir still exists.
        m_cwd = std::make_unique<testkit::ScopedWorkingDir>(m_dir.Path());
    }
    void TearDown() override { m_cwd.reset(); }

    testkit::TempDir m_dir;
    std::unique_ptr<testkit::ScopedWorkingDir> m_cwd;
};

TEST_F(WaveTest, ReadsFormatAndSamplesOfPythonWrittenFiles)
{
    WriteWavs(m_dir, {{"a16.wav", 22050, 2, 2, 0.01, "ramp"}, {"a8.wav", 11025, 1, 1, 0.01, "ramp"}});
    SWaveFile w;
    ASSERT_TRUE(w.Open("a16.wav", true));
    int32_t rate = 0, bits = 0, channels = 0;
    ASSERT_TRUE(w.GetFormat(&rate, &bits, &channels));
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(channels, 2);
    // 0.01 s at 22050 Hz truncates to 220 frames; each stereo 16-bit frame is 2 × 2 = 4 bytes,
    // giving 880.
    EXPECT_EQ(w.GetDataSize(), 220 * 4);
    EXPECT_EQ(w.GetPcmFormat().blockAlign, 4);
    // avgBytesPerSec is the rate times blockAlign (channels × bytes per sample): 22050 × 4.
    EXPECT_EQ(w.GetPcmFormat().avgBytesPerSec, 22050u * 4);
    std::vector<uint8_t> b(8);
    w.ResetFile();
    ASSERT_EQ(w.Read(b.data(), 8), 8u);
    // Frame 0: -32768, -32767; frame 1: -32766, -32765 (little-endian).
    EXPECT_EQ(b[0], 0x00);
    EXPECT_EQ(b[1], 0x80);
    // The 16-bit ramp is ((i * 2 + c) % 65536) - 32768, so the low bytes count up 0, 1, 2, 3
    // across frames 0 and 1, and every high byte is 0x80.
    EXPECT_EQ(b[2], 0x01);
    EXPECT_EQ(b[4], 0x02);

    SWaveFile once;
    ASSERT_TRUE(once.Open("a8.wav", false));
    EXPECT_FALSE(once.GetFormat(&rate, &bits, &channels)) << "a one-shot file is closed after opening";
    // 11025 × 0.01 truncates to 110 mono 8-bit frames, one byte each.
    EXPECT_EQ(once.GetDataSize(), 110);
    uint8_t x[3];
    ASSERT_EQ(once.Read(x, 3), 3u);
    ASSERT_EQ(once.Read(x, 3), 3u);
    EXPECT_EQ(x[0], 0) << "every one-shot read starts at the first sample";
    // The 8-bit mono ramp is i % 256, so a read that starts over yields 0, 1, 2 every time.
    EXPECT_EQ(x[2], 2);
}

TEST_F(WaveTest, HonoursThePadByteAfterAnOddChunk)
{
    std::string data = "\x01\x02\x03\x04";
    // "abc" has an odd size, so Chunk appends a pad byte. A reader that skips only 3 bytes would
    // take the pad and the next three bytes as the data chunk's id.
    m_dir.Write("pad.wav", Riff(Fmt(1, 1, 8000, 8) + Chunk("junk", "abc") + Chunk("data", data)));
    SWaveFile w;
    ASSERT_TRUE(w.Open("pad.wav", true));
    EXPECT_EQ(w.GetDataSize(), 4);
    uint8_t b[4] = {};
    w.ResetFile();
    ASSERT_EQ(w.Read(b, 4), 4u);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[3], 4);
}

TEST_F(WaveTest, RefusesMalformedFiles)
{
    const std::string fmt = Fmt(1, 1, 8000, 16);
    const std::string data = Chunk("data", std::string(16, '\0'));
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + Le32(40) + "WAVE" + fmt + data},
        {"truncated header", "RIFF" + Le32(4)},
        {"no fmt chunk", Riff(data)},
        {"fmt too short", Riff(Chunk("fmt ", Le16(1) + Le16(1)) + data)},
        {"not PCM", Riff(Fmt(3, 1, 8000, 32) + data)},
        {"three channels", Riff(Fmt(1, 3, 8000, 16) + data)},
        {"24 bits", Riff(Fmt(1, 1, 8000, 24) + data)},
        {"rate 0", Riff(Fmt(1, 1, 0, 16) + data)},
        {"no data chunk", Riff(fmt + Chunk("LIST", "info"))},
        {"empty data chunk", Riff(fmt + Chunk("data", ""))},
        {"data past the end", Riff(fmt + Chunk("data", std::string(16, '\0'), 1000))},
        {"chunk past the end", Riff(fmt + Chunk("LIST", "ab", 0x7FFFFFF0) + data)},
        {"huge data size", Riff(fmt + Chunk("data", "", 0xFFFFFFF0))},
    };
    for (const Case& c : cases)
    {
        m_dir.Write("bad.wav", c.bytes);
        SWaveFile w;
        // Every failed open must leave the object in its unopened state: IsOpen false and a data
        // size of -1.
        EXPECT_FALSE(w.Open("bad.wav", true)) << c.what;
        EXPECT_FALSE(w.IsOpen()) << c.what;
        EXPECT_EQ(w.GetDataSize(), -1) << c.what;
    }
    SWaveFile missing;
    EXPECT_FALSE(missing.Open("data/sound/none.wav", false));
}

class SoundTest : public WaveTest
{
protected:
    void SetUp() override
    {
        WaveTest::SetUp();
        // Each test gets its own device, released in TearDown before the working directory goes
        // back.
        ASSERT_TRUE(GetSoundDevice().Create(nullptr, kSoundLevelPriority));
    }
    void TearDown() override
    {
        GetSoundDevice().Release();
        WaveTest::TearDown();
    }

    static bool WaitUntil(const std::function<bool()>& f, int ms)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end)
        {
            if (f())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One last check after the deadline, so that a condition met during the final sleep still
        // counts.
        return f();
    }
};

TEST_F(SoundTest, NamedSoundGrowsWhenBusyAndReusesFinishedCopies)
{
    WriteWavs(m_dir, {{"data/sound/hit.wav", 22050, 1, 2, 0.05, "sine"}});
    SSound s;
    ASSERT_TRUE(s.Load("data/sound", "hit.wav", false, false));
    EXPECT_STREQ(s.GetName(), "hit.wav");
    EXPECT_EQ(s.GetCopyCount(), 1u);
    // Each copy is playing when the next is asked for, so no idle copy exists and the pool grows
    // by one each time.
    for (int i = 0; i < 3; ++i)
    {
        SSoundBuffer* c = s.AcquireInstance();
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(c->Play());
        c->AddToPlaying();
    }
    EXPECT_EQ(s.GetCopyCount(), 3u);
    EXPECT_EQ(s.GetInUseCount(), 3);
    // Update returns false once no copy is still playing; the sound lasts 0.05 s, well inside the
    // 2 s limit.
    EXPECT_TRUE(WaitUntil([&] { return !s.Update(16); }, 2000));
    EXPECT_EQ(s.GetIdleCount(), 3u);
    EXPECT_EQ(s.GetPlayingCount(), 0u);
    s.AcquireInstance();
    EXPECT_EQ(s.GetCopyCount(), 3u) << "an idle copy is reused";
}

TEST_F(SoundTest, KeyedSoundNeverGrowsAndLoopingCopyStaysPlaying)
{
    WriteWavs(m_dir, {{"data/sound/k.wav", 22050, 1, 2, 0.05, "sine"}});
    SSound keyed;
    ASSERT_TRUE(keyed.LoadCopies("data/sound", "k.wav", 2, false, false));
    EXPECT_EQ(keyed.GetIdleCount(), 2u);
    EXPECT_NE(keyed.TakeIdleInstance(), nullptr);
    EXPECT_NE(keyed.TakeIdleInstance(), nullptr);
    // A keyed sound has a fixed pool: with both copies taken, a third request gives null instead
    // of a new copy.
    EXPECT_EQ(keyed.TakeIdleInstance(), nullptr);
    EXPECT_EQ(keyed.GetCopyCount(), 2u);
    SSound zero;
    ASSERT_TRUE(zero.LoadCopies("data/sound", "k.wav", 0, false, false));
    EXPECT_EQ(zero.GetCopyCount(), 1u) << "a count below 1 counts as 1";

    SSound loop;
    ASSERT_TRUE(loop.Load("data/sound", "k.wav", true, false));
    SSoundBuffer* c = loop.AcquireInstance();
    c->Play();
    c->AddToPlaying();
    // 150 ms is three times the 0.05 s sound, so a copy still playing here proves that it loops.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(loop.Update(16));
    EXPECT_EQ(loop.GetPlayingCount(), 1u);
    c->Stop();
    // After Stop, the next Update moves the copy from the playing list back to the idle list.
    EXPECT_FALSE(loop.Update(16));
    EXPECT_EQ(loop.GetIdleCount(), 1u);
}

TEST_F(SoundTest, FlatSoundIgnoresThreeDSettings)
{
    WriteWavs(m_dir, {{"data/sound/ui.wav", 22050, 2, 2, 0.02, "sine"}});
    SSound flat;
    ASSERT_TRUE(flat.Load("data/sound", "ui.wav", false, true));
    SSoundBuffer* c = flat.AcquireInstance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetBuffer()->Get3D(), nullptr);
    // The last Load argument made the sound flat, so there is no 3D interface for this call to
    // reach.
    c->Set3D({100, 0, 0}, {0, 0, 0}, 1, 2); // nothing happens
    c->SetVolume(500);
    int32_t v = 1;
    c->GetBuffer()->GetVolume(v);
    EXPECT_EQ(v, 0) << "above full volume counts as full volume";
    SSound stereo3D;
    // The same stereo file is refused when 3D is requested.
    EXPECT_FALSE(stereo3D.Load("data/sound", "ui.wav", false, false)) << "a 3D sound must be mono";
    SSound none;
    EXPECT_FALSE(none.Load("data/sound", "missing.wav", false, true));
}

TEST_F(SoundTest, PlayOnceStreamPlaysDataThenSilenceAndStopsAfterTheRingWraps)
{
    // 0.05 s of music in a 0.2 s ring.
    WriteWavs(m_dir, {{"data/sound/music/short.wav", 8000, 2, 2, 0.05, "sine"}});
    // A 6400-byte ring holds 0.2 s at 8000 Hz stereo 16-bit (32000 bytes a second). The file holds
    // 400 frames, 1600 bytes.
    SMusic m(6400);
    ASSERT_TRUE(m.Open("data/sound/music/short.wav"));
    m.SetLoop(false);
    // The start time is taken before Play, so the measured time includes the stream's start-up.
    auto start = std::chrono::steady_clock::now();
    m.Play();
    EXPECT_TRUE(m.IsPlaying());
    EXPECT_TRUE(WaitUntil([&] { return !m.IsRunning(); }, 3000));
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(150)) << "stops only after the cursor wrapped";
    EXPECT_FALSE(m.IsPlaying());
    m.StopWorker();
}

TEST_F(SoundTest, LoopingStreamShorterThanTheRingKeepsPlayingAndStopsWithinATick)
{
    WriteWavs(m_dir, {{"data/sound/music/loop.wav", 8000, 1, 1, 0.03, "sine"}});
    // At 8000 Hz mono 8-bit, 4000 bytes is a 0.5 s ring.
    SMusic m(4000); // the 240-byte file wraps many times within one fill
    ASSERT_TRUE(m.Open("data/sound/music/loop.wav"));
    m.SetLoop(true);
    // Looping is reported as a loop mode of -1.
    EXPECT_EQ(m.GetLoopMode(), -1);
    m.Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200)); // more than two rings
    EXPECT_TRUE(m.IsPlaying());
    EXPECT_TRUE(m.IsRunning());
    auto start = std::chrono::steady_clock::now();
    m.StopWorker();
    // Stopping the worker must not wait for the ring to drain; 500 ms is one ring length.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_FALSE(m.IsRunning());
}

TEST_F(SoundTest, FilesThatCannotBeOpenedAreReportedToTheDefaultLogOnce)
{
    // The default logger writes into the temporary directory, so its file can be read back after
    // Close.
    ASSERT_TRUE(DefaultLogger.Create(m_dir.File("Log.txt")));
    m_dir.Write("data/sound/bad.wav", "RIFF");
    // The program asks again every time it would play the sound (the battle music every frame).
    for (int i = 0; i < 3; ++i)
    {
        SWaveFile w;
        EXPECT_FALSE(w.Open("data/sound/none.wav", false));
        // Failures are remembered by path across SWaveFile objects: only the first attempt reports
        // that the path never failed before.
        EXPECT_EQ(w.FailedBefore(), i > 0);
        EXPECT_FALSE(w.Open("data/sound/bad.wav", false));
        // A missing music file fails both in the WAV reader and in the stream creator; each is
        // logged once below.
        EXPECT_EQ(SMusic::CreateStream("data/sound/music", "gone.wav"), nullptr);
    }
    DefaultLogger.Close();
    const std::string log = m_dir.Read("Log.txt");
    auto count = [&log](const std::string& text)
    {
        size_t n = 0;
        // Searching again from at + 1 counts every occurrence, overlapping ones included.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("Open WaveFile Failed! [data/sound/none.wav]"), 1u) << log;
    EXPECT_EQ(count("File Not Open [data/sound/none.wav]"), 1u) << log;
    EXPECT_EQ(count("Bad WaveFile [data/sound/bad.wav]"), 1u) << log;
    EXPECT_EQ(count("Open WaveFile Failed! [data/sound/music/gone.wav]"), 1u) << log;
    EXPECT_EQ(count("Open Music Failed! [data/sound/music/gone.wav]"), 1u) << log;
    EXPECT_EQ(count("SMusic::CreateStream"), 1u) << log;

    // The same name in another installation is a file of its own.
    testkit::TempDir other;
    other.Write("data.saf", "");
    WriteWavs(other, {{"data/sound/none.wav", 8000, 1, 1, 0.01, "sine"}});
    // A different working directory makes the same relative path a new file, so the earlier
    // failure does not block this open.
    testkit::ScopedWorkingDir there(other.Path());
    SWaveFile found;
    EXPECT_TRUE(found.Open("data/sound/none.wav", false));
}

TEST_F(SoundTest, ReportsNameTheirSourceFileFromTheSourceRoot)
{
    testkit::LogCapture capture;
    SWaveFile w;
    EXPECT_FALSE(w.Open("data/sound/elsewhere.wav", false));
    bool seen = false;
    for (const testkit::LogCapture::Report& r : capture.Reports())
        if (r.function == "SWaveFile::Open")
        {
            seen = true;
            // The reported source path is relative to the source root, not the absolute build
            // path.
            EXPECT_EQ(r.file, "engine/SWaveFile.cpp");
        }
    EXPECT_TRUE(seen);
}

TEST_F(SoundTest, StreamOfABadFileIsNotCreated)
{
    // The file has a valid fmt chunk but no data chunk, so the stream is refused just as it is for
    // an absent file.
    m_dir.Write("data/sound/music/nodata.wav", Riff(Fmt(1, 1, 8000, 8)));
    EXPECT_EQ(SMusic::CreateStream("data/sound/music", "nodata.wav"), nullptr);
    EXPECT_EQ(SMusic::CreateStream("data/sound/music", "absent.wav"), nullptr);
}

} // namespace
