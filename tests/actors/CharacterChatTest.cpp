// Speech balloons and name plates on the recording backend: the five seconds and when they run,
// the settings and the reflection pass that hide a balloon, the box's corners and colours, and
// plates of the other faction garbled except on map 42.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/CCharacter.h"
#include "actors/CharacterRender.h"
#include "actors/NamePlate.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/render/RenderTestKit.h"

namespace
{

// Renderer on the recording backend with identity view and projection, and FrameElapsed at 1, so
// each RenderChat call ages the balloon by exactly one second.
class CharacterChatTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(true);
        builder.AsThePlayerData();
        TalkBalloon = ShowInterface = true;
        WaterReflection = false;
        // Reset so that a reflection flag left by another test cannot hide the balloon here.
        CharacterPass() = CharacterPassState{};
        FrameElapsed = 1.0f;
        GfxDevice& d = *TheRenderer.Device();
        d.SetTransform(GFX_TS_VIEW, GfxMatrix(1.0f));
        d.SetTransform(GFX_TS_PROJECTION, GfxMatrix(1.0f));
    }
    void TearDown() override
    {
        FrameElapsed = 0.0f;
        CharacterPass() = CharacterPassState{};
        TalkBalloon = ShowInterface = true;
        RendererFixture::TearDown();
    }
    // The cast relies on CreateRenderer(true) having installed the recording device.
    GfxRecordingDevice& Recorder() { return *static_cast<GfxRecordingDevice*>(TheRenderer.Device()); }
    // The frame's draws of the balloon: box, then text.
    std::vector<GfxRecordedDraw> Draw()
    {
        // Cleared first, so the returned list holds only this call's draws.
        Recorder().ClearRecording();
        speaker.RenderChat();
        return Recorder().Draws();
    }

    testkit::PlayerDataBuilder builder;
    CCharacter speaker;
};

TEST_F(CharacterChatTest, FiveSecondsOfDrawingThenGone)
{
    // Empty and null texts create no balloon.
    EXPECT_EQ(speaker.SetChat(""), nullptr);
    EXPECT_EQ(speaker.SetChat(nullptr), nullptr);
    EXPECT_FALSE(speaker.Chat);
    CCharacterChat* first = speaker.SetChat("hello");
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(speaker.ChatTimeLeft, 5.0f);
    speaker.SetChat("");
    EXPECT_EQ(speaker.Chat.get(), first) << "an empty text keeps the balloon";

    Draw();
    Draw();
    // Two draws at one second each: 5 to 3.
    EXPECT_FLOAT_EQ(speaker.ChatTimeLeft, 3.0f);
    CCharacterChat* second = speaker.SetChat("again");
    EXPECT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(speaker.ChatTimeLeft, 5.0f) << "a second text restarts the five seconds";

    // Hidden by the settings or in the water's reflection: not drawn, and its time stands still.
    struct Hide
    {
        const char* what;
        bool talkBalloon, waterSetting, reflectionPass;
        bool drawn;
    };
    // The reflection pass hides the balloon only when the WATER setting is also on; the flag alone
    // still draws.
    const Hide hides[] = {
        {"TALK_BALLOON off", false, false, false, false},
        {"reflection pass", true, true, true, false},
        {"reflection flag without the WATER setting", true, false, true, true},
    };
    for (const Hide& h : hides)
    {
        SCOPED_TRACE(h.what);
        TalkBalloon = h.talkBalloon;
        WaterReflection = h.waterSetting;
        CharacterPass().ReflectionPass = h.reflectionPass;
        const float before = speaker.ChatTimeLeft;
        EXPECT_EQ(!Draw().empty(), h.drawn);
        // When drawn, time drops by FrameElapsed (1). From 3 the three cases end at 4, since only
        // the last one draws.
        EXPECT_FLOAT_EQ(speaker.ChatTimeLeft, h.drawn ? before - 1.0f : before);
    }
    TalkBalloon = true;
    WaterReflection = false;
    CharacterPass().ReflectionPass = false;
    ShowInterface = false;
    EXPECT_TRUE(Draw().empty()) << "SHOW_INTERFACE off draws nothing";
    // From 4, the hidden frame still counts down to 3. Three more draws reach exactly 0, which
    // keeps the balloon, and the next draw takes it away.
    EXPECT_FLOAT_EQ(speaker.ChatTimeLeft, 3.0f) << "but the balloon's time runs";
    ShowInterface = true;
    Draw();
    Draw();
    Draw();
    EXPECT_FLOAT_EQ(speaker.ChatTimeLeft, 0.0f);
    EXPECT_TRUE(speaker.Chat) << "at zero it stays";
    Draw();
    EXPECT_FALSE(speaker.Chat) << "below zero it is gone";
}

TEST_F(CharacterChatTest, BoxCornersAndColours)
{
    speaker.Position[0] = 0.0f;
    // With identity transforms this puts the balloon's anchor at the centre of the 320 x 240
    // target, (160, 120).
    speaker.Position[1] = -1.5f; // the balloon's point lies at the screen's centre
    speaker.SetChat("hi there");
    const std::vector<GfxRecordedDraw> draws = Draw();
    ASSERT_EQ(draws.size(), 2u);
    const GfxRecordedDraw& box = draws[0];
    const GfxRecordedDraw& text = draws[1];
    const float w = float(speaker.Chat->Text.width);
    ASSERT_GT(w, 0.0f);
    const float x = 160.0f, y = 120.0f;
    EXPECT_EQ(box.type, GFX_PT_TRIANGLEFAN);
    EXPECT_EQ(box.texture0, nullptr);
    EXPECT_EQ(box.render[GFX_RS_ZENABLE], 1u);
    EXPECT_EQ(box.render[GFX_RS_ZFUNC], uint32_t(GFX_CMP_LESSEQUAL));
    EXPECT_EQ(box.stage0[GFX_TSS_COLORARG1], uint32_t(GFX_TA_DIFFUSE));
    // The box grows by 10.5 left, 9.5 right, 10.5 above and 19.5 below the text. VertexFloat
    // offsets 0 and 4 are x and y, and offset 16 is the colour dword.
    const float corners[4][2] = {{x - w / 2 - 10.5f, y - 10.5f},
                                 {x + w / 2 + 9.5f, y - 10.5f},
                                 {x + w / 2 + 9.5f, y + 19.5f},
                                 {x - w / 2 - 10.5f, y + 19.5f}};
    for (uint32_t v = 0; v < 4; ++v)
    {
        EXPECT_FLOAT_EQ(box.VertexFloat(v, 0), corners[v][0]) << v;
        EXPECT_FLOAT_EQ(box.VertexFloat(v, 4), corners[v][1]) << v;
        EXPECT_EQ(box.VertexUint(v, 16), CCharacterChat::BoxColour);
    }
    EXPECT_EQ(text.texture0, speaker.Chat->Text.texture);
    EXPECT_EQ(text.VertexUint(0, 16), 0xFFFFFFFFu);
    EXPECT_EQ(text.stage0[GFX_TSS_COLORARG1], uint32_t(GFX_TA_TEXTURE))
        << "stage 0 back to texture x diffuse";
}

TEST_F(CharacterChatTest, PlatesOfTheOtherFactionGarbledExceptOnMap42)
{
    ThePlayerData->Faction = 0;
    // Faction 0 and skill 0, so a plate of faction 1 must be garbled.
    ThePlayerData->LanguageSkill = 0; // every character garbled
    // Frees the plate and its texture, returning -1 for a null plate, so plates do not pile up
    // across the calls.
    auto widthOf = [](TextTexture* t)
    {
        const int32_t w = t ? t->width : -1;
        if (t && t->texture)
            t->texture->Release();
        delete t;
        return w;
    };
    const int32_t plain = widthOf(CreateNamePlate("WWWW", 0));
    const int32_t garbled = widthOf(CreateNamePlate("WWWW", 1));
    const int32_t tildes = widthOf(CreateNamePlate("~~~~", 0));
    // A garbled "WWWW" must measure the same as four tildes and differ from the plain text.
    EXPECT_EQ(garbled, tildes);
    EXPECT_NE(garbled, plain);
    // On map 42 the other faction's plate matches the plain width.
    ThePlayerData->MapId = 42;
    EXPECT_EQ(widthOf(CreateNamePlate("WWWW", 1)), plain);
    EXPECT_EQ(CreateNamePlate(nullptr, 0), nullptr);
    // A server title longer than the plate's buffer is cut, not overrun.
    EXPECT_GT(widthOf(CreateNamePlate(std::string(1000, 'a').c_str(), 0)), 0);
    Recorder().ClearRecording();
    // With a null texture nothing must be recorded.
    DrawNamePlate(10.0f, 10.0f, 0.5f, 0x9A1D1F24, 0xFFCCFF66, nullptr);
    EXPECT_TRUE(Recorder().Draws().empty()) << "no texture, no plate";
}

} // namespace
