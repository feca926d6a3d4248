// The sounds and screen images mkdata writes so that a run of the sample installation finds every
// file it opens: each reads through the program's own readers, the sounds also through Python's
// wave module.
#include "engine/SAIndex.h"
#include "engine/SWaveFile.h"
#include "platform/image/Image.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/ChatImages.h"
#include "tools/mkdata/NoticeImages.h"
#include "tools/mkdata/ScreenImages.h"
#include "tools/mkdata/SoundWriter.h"
#include "tools/mkdata/Writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

TEST(MkdataSampleFiles, EverySoundIsAShortToneThePlayerReads)
{
    testkit::TempDir dir;
    mkdata::DataFolder folder;
    mkdata::WriteSounds(folder);
    std::string error;
    ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
    testkit::ScopedWorkingDir cwd(dir.Path());
    ASSERT_TRUE(SALoadIndex());

    const std::vector<std::string> paths = mkdata::SampleSoundPaths();
    // The battle music the crowd's fights draw from, a step on each ground, combat sounds, and the
    // sounds of equipping, a question, another map's music and a flare bomb.
    for (const char* wanted :
         {"data/sound/music/bgm_battle01.wav", "data/sound/music/bgm_battle03.wav",
          "data/sound/ch_walkw003.wav", "data/sound/ui_login001.wav", "data/sound/ch_att_crobow003.wav",
          "data/sound/ch_hit_knuckle001.wav", "data/sound/ch_dew_die.wav", "data/sound/ch_walkd002.wav",
          "data/sound/mob_die001.wav", "data/sound/ui_armor024.wav", "data/sound/music/BGM_dung02.wav",
          "data/sound/ui_ask.wav", "data/sound/mob_explosion002.wav"})
        EXPECT_NE(std::find(paths.begin(), paths.end(), wanted), paths.end()) << wanted;
    std::string loose;
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        SWaveFile wave;
        ASSERT_TRUE(wave.Open(path.c_str(), true));
        int32_t rate = 0, bits = 0, channels = 0;
        ASSERT_TRUE(wave.GetFormat(&rate, &bits, &channels));
        EXPECT_EQ(rate, 22050);
        EXPECT_EQ(bits, 16);
        EXPECT_EQ(channels, 1);
        EXPECT_GT(wave.GetDataSize(), 22050 / 10 * 2);
        EXPECT_LE(wave.GetDataSize(), 22050 * 2);
        const std::string bytes = folder.Get(path);
        dir.Write("wav/" + std::to_string(loose.size()) + ".wav", bytes);
        loose += dir.File("wav/" + std::to_string(loose.size()) + ".wav") + "\n";
    }
    SAFreeIndex();

    // Python reads every one as PCM whose first and last samples are silent and whose loudest is
    // a quarter of full scale.
    dir.Write("list.txt", loose);
    const std::string out = testkit::RunPython(dir, "check.py", R"(import sys, wave, struct
bad = []
for name in open(sys.argv[1]).read().split():
    w = wave.open(name)
    frames = w.readframes(w.getnframes())
    samples = struct.unpack('<%dh' % (len(frames) // 2), frames)
    if w.getsampwidth() != 2 or w.getnchannels() != 1 or samples[0] != 0 or abs(samples[-1]) > 200:
        bad.append(name)
    elif not 8000 < max(samples) <= 8192:
        bad.append(name)
print('bad', len(bad), *bad)
)",
                                               {dir.File("list.txt")});
    EXPECT_EQ(out, "bad 0\n");
}

TEST(MkdataSampleFiles, ScreenImagesDecodeToTheirFlatColours)
{
    mkdata::DataFolder folder;
    mkdata::WriteScreenImages(folder);
    struct Case
    {
        const char* path;
        uint32_t colour;
        int tolerance; // JPEG rounds
    };
    const Case cases[] = {
        {"data/interface/startup_logo.bmp", mkdata::kStartupLogoColour, 0},
        {"data/interface/logo_region4.tga", mkdata::kRegion4LogoColour, 0},
        {"data/interface/loading.jpg", mkdata::kLoadingBackgroundColour, 3},
        {"data/interface/random_loading09.jpg", mkdata::kLoadingBackgroundColour, 3},
        {"data/interface/loadbar.tga", mkdata::kLoadBarFillColour, 0},
        {"data/interface/loadbar_bg.tga", mkdata::kLoadBarFrameColour, 0},
        {"data/interface/loadbar_light.tga", mkdata::kLoadBarLightColour, 0},
        {"data/interface/mon_wind.tga", mkdata::kElementIconColours[4], 0},
        {"data/interface/party_jang.tga", mkdata::kPartyLeaderColour, 0},
        {"data/interface/grade2.tga", mkdata::GradeCellColour(0), 0}, // the first cell at the top left
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const std::string bytes = folder.Get(c.path);
        Image image;
        std::string error;
        ASSERT_TRUE(DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, &error))
            << error;
        ImageToBgra(image);
        const std::vector<uint8_t>& px = image.levels[0].bytes;
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(px[size_t(shift / 8)], (c.colour >> shift) & 0xFF, c.tolerance);
    }
}

// The chat's images hold each part where the chat window cuts it out (texture coordinates of its
// buttons, bars and marks, turned to pixels here).
TEST(MkdataSampleFiles, ChatImagesHoldTheirPartsWhereTheChatReadsThem)
{
    mkdata::DataFolder folder;
    mkdata::WriteChatImages(folder);
    struct Case
    {
        const char* path;
        uint32_t x, y; // the middle of the part
        uint32_t colour;
    };
    const Case cases[] = {
        {"data/interface/chat.tga", 32, 56, mkdata::kChatChannelButtonColour}, // u 0..0.125, v 0.19..0.25
        {"data/interface/chat.tga", 160, 16, mkdata::kChatNameBoxColour},      // u 0.125..0.5, v 0..0.125
        {"data/interface/chat.tga", 264, 8, mkdata::kChatListButtonColour},    // u 0.5..0.53125, v 0..0.0625
        {"data/interface/chat.tga", 200, 144, mkdata::kChatInputBarColour},    // v 0.5..0.625
        {"data/interface/chat_icon.tga", 16, 16, mkdata::kChatFilterButtonColours[0]},
        {"data/interface/chat_icon.tga", 16, 48, mkdata::kChatFilterButtonColours[1]},
        {"data/interface/chat_icon.tga", 48, 16, mkdata::kChatChannelPanelButtonColours[0]},
        {"data/interface/chat_icon.tga", 80, 48, mkdata::kChatNativeInputColour}, // u 0.5..0.75, v 0.5..1
        {"data/interface/chat_icon.tga", 112, 48, mkdata::kChatPlainInputColour}, // u 0.75..1, v 0.5..1
        {"data/interface/chat_config1.tga", 128, 128, mkdata::kChatChannelPanelColour},
        {"data/interface/chat_config2.tga", 128, 128, mkdata::kChatFilterPanelColour},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        const std::string bytes = folder.Get(c.path);
        Image image;
        std::string error;
        ASSERT_TRUE(DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, &error))
            << error;
        ImageToBgra(image);
        const std::vector<uint8_t>& px = image.levels[0].bytes;
        const size_t at = (size_t(c.y) * image.Width() + c.x) * 4;
        ASSERT_LT(at + 3, px.size());
        for (int shift : {0, 8, 16, 24})
            EXPECT_EQ(px[at + size_t(shift / 8)], (c.colour >> shift) & 0xFF) << shift;
    }
}

// The notice's check box draws only its tick: its empty frame is part of the notice background, in
// the cell where the window places the box, so a player sees what to tick.
TEST(MkdataSampleFiles, NoticeBackgroundFramesTheCheckBoxCell)
{
    mkdata::DataFolder folder;
    mkdata::WriteNoticeImages(folder);
    const std::string bytes = folder.Get("data/interface/notice.TGA");
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, &error))
        << error;
    ASSERT_EQ(image.Width(), 512u);
    ImageToBgra(image);
    const uint32_t frame = mkdata::kNoticeBoxColour, plain = mkdata::kNoticeColour;
    struct Case
    {
        uint32_t x, y, colour;
    };
    const Case cases[] = {
        {123, 458, frame}, {124, 459, frame}, {138, 473, frame}, {137, 466, frame}, {130, 472, frame},
        {125, 460, plain}, {136, 471, plain}, {130, 466, plain}, // inside: the tick's place
        {122, 466, plain}, {139, 466, plain}, {130, 457, plain}, {130, 474, plain}, // just outside
        {450, 300, plain}, {0, 0, plain},     {511, 511, plain},
    };
    const std::vector<uint8_t>& px = image.levels[0].bytes;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const size_t at = (size_t(c.y) * image.Width() + c.x) * 4;
        ASSERT_LT(at + 3, px.size());
        for (int shift : {0, 8, 16, 24})
            EXPECT_EQ(px[at + size_t(shift / 8)], (c.colour >> shift) & 0xFF) << shift;
    }
}

} // namespace
