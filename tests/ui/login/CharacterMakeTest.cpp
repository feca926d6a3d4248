// The character creation's logic on the recording backend: the choice chain driven by clicks, the
// class table, the modes, the checks before the request, the request's bytes and the answers fed
// from the pump hook on the hand-driven clock, and the preview camera against GLM.
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/StateQueries.h"
#include "tests/ui/login/PreGameScreenFixture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "actors/CCharacter.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "platform/input/KeyCodes.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "shell/WordFilter.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/ErrorMessageAnswers.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/SysMsgStub.h"
#include "ui/login/CCharacterMake.h"
#include "world/CCamera.h"

namespace
{

namespace win = platform::window;
using Make = CCharacterMake;

// Each test works on a fresh CCharacterMake built by Open and held in screen; clicks go through
// queued mouse events and the screen's own Update, so the tests take the same path as play,
// including the result Update returns on a release.
class CharacterMakeTest : public logintest::PreGameScreenFixture
{
protected:
    // The base fixture comes up first, then the word filter that ChecksRunInOrder fills through
    // TheWordFilter.
    void SetUp() override
    {
        PreGameScreenFixture::SetUp();
        CreateWordFilter();
    }
    void TearDown() override
    {
        // The screen is destroyed first, while the word filter and the base fixture's state still
        // exist, which is the reverse of the order SetUp builds them in.
        screen.reset();
        DestroyWordFilter();
        PreGameScreenFixture::TearDown();
    }

    // A screen without the region's opening box.
    Make& Open(int32_t slot = 2)
    {
        // Assigning a new screen destroys any screen an earlier Open left, so a loop can call Open
        // once per case.
        screen = std::make_unique<Make>(slot);
        // Dropping the box matters because, as RefusedNamesShowTheirBoxAndSendNothing shows, an
        // open box swallows every button click.
        screen->messageBox.reset();
        return *screen;
    }
    // One click (press, then release) on a button; Update's answer at the release.
    int32_t Click(int32_t id)
    {
        // The id indexes the buttons array directly, and the click lands in the centre of the hit
        // area: screenX 100 with hitWidth 40 gives x 120.
        const CButton& b = screen->buttons[size_t(id)];
        return ClickAt(b.screenX + b.hitWidth / 2, b.screenY + b.hitHeight / 2);
    }
    int32_t ClickAt(int32_t x, int32_t y)
    {
        // The click takes three frames: press, release, then a frame with the button up at 0,0
        // that moves the pointer off the button; only the release frame's answer is returned.
        Events(x, y, true);
        screen->Update();
        Events(x, y, false);
        const int32_t result = screen->Update();
        Events(0, 0, false);
        screen->Update();
        return result;
    }
    // The mouse events of one frame, read by the screen's own poll.
    void Events(int32_t x, int32_t y, bool down)
    {
        QueueMouse(x, y, down);
        Pump();
    }
    // A complete set of choices that passes every check.
    void ChooseAll(const char* name)
    {
        // Race2, Class2 and Mode1 pass under either faction in the class table, and modes below 2
        // are always open.
        Click(Make::ButtonRace2);
        Click(Make::ButtonClass2);
        Click(Make::ButtonMode1);
        // The name is copied without a bound, so the caller's name must fit screen->name.
        std::strcpy(screen->name, name);
    }
    std::string BoxText() const { return PreGameScreenFixture::BoxText(screen->messageBox.get()); }

    // Each message id gets a short text so the tests compare texts; the class texts follow 5022 +
    // 6 × faction + class, so Vile's class 4 under faction 1 reads 5032, "d-c14".
    testkit::SysMsgStub messages{
        {5018, "d-human"},    {5019, "d-elf"},     {5020, "d-deatheater"}, {5021, "d-vile"},
        {5022, "d-c4"},       {5023, "d-c5"},      {5024, "d-c6"},         {5025, "d-c7"},
        {5026, "d-c8"},       {5027, "d-c9"},      {5028, "d-c10"},        {5029, "d-c11"},
        {5030, "d-c12"},      {5031, "d-c13"},     {5032, "d-c14"},        {5033, "d-c15"},
        {5034, "d-mode0"},    {5035, "d-mode1"},   {5036, "d-mode2"},      {5037, "d-mode3"},
        {5038, "no race"},    {5039, "too short"}, {5040, "bad letters"},  {5042, "refused"},
        {5043, "listed <b>"}, {5044, "no class"},  {5045, "no mode"},      {5046, "name taken"},
        {5382, "mode 0?"},    {5500, "no room"}};
    testkit::ErrorMessageAnswers answers{true};
    std::unique_ptr<Make> screen;
};

TEST_F(CharacterMakeTest, OpensWithNothingChosenAndTheRegionsModeWarning)
{
    for (int32_t region : {7, 10, 2})
    {
        SCOPED_TRACE(region);
        // The region object lives only for this iteration.
        ScopedServiceRegion scoped(region);
        Make make(3);
        EXPECT_EQ(make.slot, 3);
        EXPECT_EQ(make.chosenMode, Make::kNoChoice);
        EXPECT_EQ(make.nameActive, 1);
        EXPECT_EQ(make.preview, nullptr);
        // On 1024 x 768 the integer divisions give the panel at 85,49 and the navigation at
        // 695,614, since 1024/12 is 85, 1024/14 is 73 and 768/14 is 54.
        EXPECT_EQ(make.panelX, 1024 / 12);
        EXPECT_EQ(make.panelY, 768 / 2 - 335);
        EXPECT_EQ(make.naviX, 1024 - 1024 / 14 - 256);
        EXPECT_EQ(make.naviY, 768 - (768 / 14 + 100));
        // ASSERT stops the test if the box's presence is wrong, before it is dereferenced.
        ASSERT_EQ(make.messageBox != nullptr, region != 2);
        if (region != 2)
        {
            EXPECT_EQ(make.messageBox->type, 0);
        }
    }
}

TEST_F(CharacterMakeTest, ChoiceChain)
{
    Make& m = Open();
    // Sex, class, hair, face and height need a preview character.
    for (int32_t id : {Make::ButtonSex0, Make::ButtonClass1, Make::ButtonHairNext, Make::ButtonFaceNext,
                       Make::ButtonHeightNext})
        Click(id);
    // Without a race there is no preview, so none of those five clicks has any effect and Sex0
    // stays unselected.
    EXPECT_EQ(m.preview, nullptr);
    EXPECT_EQ(m.buttons[Make::ButtonSex0].IsSelected(), 0);

    // Faction 0 makes the first race button Human, race 0.
    ThePlayerData->Faction = 0;
    Click(Make::ButtonRace1);
    ASSERT_NE(m.preview, nullptr);
    EXPECT_EQ(m.preview->Race, 0);
    EXPECT_EQ(m.preview->Sex, 1); // Human presets sex 1
    EXPECT_EQ(m.buttons[Make::ButtonSex1].IsSelected(), 1);
    EXPECT_EQ(m.preview->BodySize, 2);
    EXPECT_EQ(m.preview->CharClass, Make::kNoChoice);
    EXPECT_STREQ(m.descriptionText, "d-human");

    // Wrap-around inside 0..4 both ways.
    Click(Make::ButtonHairPrevious);
    // Hair starts at 0, so previous wraps to 4, and the four nexts then run 4, 0, 1, 2, 3.
    EXPECT_EQ(m.preview->PartIndex[5], 4);
    Click(Make::ButtonHairNext);
    Click(Make::ButtonHairNext);
    Click(Make::ButtonHairNext);
    Click(Make::ButtonHairNext);
    EXPECT_EQ(m.preview->PartIndex[5], 3);
    Click(Make::ButtonFaceNext);
    EXPECT_EQ(m.preview->PartIndex[4], 1);
    // Human starts at height 2: two nexts reach 4, and a third wraps to 0.
    Click(Make::ButtonHeightNext);
    Click(Make::ButtonHeightNext);
    EXPECT_EQ(m.preview->BodySize, 4);
    Click(Make::ButtonHeightNext);
    EXPECT_EQ(m.preview->BodySize, 0);

    // A class puts hair and face back to the stored look, 0 on a new character.
    Click(Make::ButtonClass3);
    // Human's third class button is class 5, from its classes 0, 1 and 5.
    EXPECT_EQ(m.preview->CharClass, 5);
    EXPECT_EQ(m.preview->PartIndex[5], 0);
    EXPECT_EQ(m.preview->PartIndex[4], 0);
    EXPECT_EQ(m.buttons[Make::ButtonClass3].IsSelected(), 1);
    // Changing sex keeps the chosen class and moves the selection off Sex1.
    Click(Make::ButtonSex0);
    EXPECT_EQ(m.preview->Sex, 0);
    EXPECT_EQ(m.buttons[Make::ButtonSex1].IsSelected(), 0);
    EXPECT_EQ(m.preview->CharClass, 5);

    // A race starts over: a new preview without class, the parts back to 0.
    Click(Make::ButtonHairNext);
    m.preview->Id = 77; // marks the old preview
    // Hair was moved to 1 just before, so the 0 read after this race click shows the reset.
    Click(Make::ButtonRace2);
    ASSERT_NE(m.preview, nullptr);
    // Id 0 shows that a new preview object replaced the marked one.
    EXPECT_EQ(m.preview->Id, 0u);
    // Elf is race 1 and presets sex 0.
    EXPECT_EQ(m.preview->Race, 1);
    EXPECT_EQ(m.preview->Sex, 0);
    EXPECT_EQ(m.preview->CharClass, Make::kNoChoice);
    EXPECT_EQ(m.preview->PartIndex[5], 0);
    EXPECT_EQ(m.buttons[Make::ButtonClass3].IsSelected(), 0);
    EXPECT_EQ(m.buttons[Make::ButtonRace1].IsSelected(), 0);
    EXPECT_EQ(m.buttons[Make::ButtonRace2].IsSelected(), 1);
}

// Faction decides which two races the race buttons offer: 0 gives Human and Elf, 1 gives
// DeathEater (3) and Vile (2); each race has its own three classes and preset sex.
TEST_F(CharacterMakeTest, ClassTablePerRace)
{
    struct Case
    {
        uint8_t faction;
        int32_t raceButton;
        uint8_t race;
        uint8_t sex;
        const char* raceText;
        uint8_t classes[3];
        const char* texts[3];
    };
    const Case cases[] = {
        {0, Make::ButtonRace1, 0, 1, "d-human", {0, 1, 5}, {"d-c4", "d-c5", "d-c9"}},
        {0, Make::ButtonRace2, 1, 0, "d-elf", {2, 3, 4}, {"d-c6", "d-c7", "d-c8"}},
        {1, Make::ButtonRace1, 3, 0, "d-deatheater", {0, 1, 3}, {"d-c10", "d-c11", "d-c13"}},
        {1, Make::ButtonRace2, 2, 1, "d-vile", {2, 4, 5}, {"d-c12", "d-c14", "d-c15"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.race));
        // Faction is set before the race click, so the preview that click creates carries it.
        ThePlayerData->Faction = c.faction;
        Make& m = Open();
        Click(c.raceButton);
        ASSERT_NE(m.preview, nullptr);
        EXPECT_EQ(m.preview->Race, c.race);
        EXPECT_EQ(m.preview->Sex, c.sex);
        EXPECT_EQ(m.preview->Faction, c.faction);
        EXPECT_STREQ(m.descriptionText, c.raceText);
        for (int32_t i = 0; i < 3; ++i)
        {
            // This relies on the class button ids running consecutively from ButtonClass1.
            Click(Make::ButtonClass1 + i);
            EXPECT_EQ(m.preview->CharClass, c.classes[i]);
            EXPECT_STREQ(m.descriptionText, c.texts[i]);
        }
    }
}

// Modes 0 and 1 are always open, while 2 and 3 open only up to FactionValue; with highest 2, modes
// 0, 1 and 2 are taken and the mode 3 click leaves chosenMode at 2.
TEST_F(CharacterMakeTest, ModesTwoAndThreeFollowTheHighestMode)
{
    for (uint8_t highest = 0; highest <= 3; ++highest)
    {
        SCOPED_TRACE(int(highest));
        ThePlayerData->FactionValue = highest;
        Make& m = Open();
        for (int32_t mode = 0; mode < 4; ++mode)
        {
            Click(Make::ButtonMode0 + mode);
            // A refused mode leaves the earlier choice in place, which is why the else branch only
            // checks inequality.
            const bool open = mode < 2 || mode <= highest;
            if (open)
            {
                EXPECT_EQ(m.chosenMode, mode);
                EXPECT_EQ(std::string(m.descriptionText), "d-mode" + std::to_string(mode));
                EXPECT_EQ(m.buttons[size_t(Make::ButtonMode0 + mode)].IsSelected(), 1);
            }
            else
                EXPECT_NE(m.chosenMode, mode);
        }
    }
}

TEST_F(CharacterMakeTest, ModeZeroAsksFirstWhereFeatureFiveIsOn)
{
    // Region 1 has global define 5, which the next line asserts and which makes mode 0 ask first.
    ScopedServiceRegion region(1);
    ASSERT_TRUE(TheGlobalDefine->IsDefined(5));
    Make& m = Open();
    Click(Make::ButtonMode0);
    ASSERT_NE(m.messageBox, nullptr);
    // Type 1 is the asking box; refusals and the region warning use type 0.
    EXPECT_EQ(m.messageBox->type, 1);
    EXPECT_EQ(BoxText(), "mode 0?");
    // No mode is chosen until the box is answered.
    EXPECT_EQ(m.chosenMode, Make::kNoChoice);
    // The second button leaves the mode unchosen, the first chooses mode 0.
    m.Update(); // the box places its buttons
    const CButton& second = m.messageBox->secondButton;
    ClickAt(second.screenX + second.hitWidth / 2, second.screenY + second.hitHeight / 2);
    // Either button closes the box.
    EXPECT_EQ(m.messageBox, nullptr);
    EXPECT_EQ(m.chosenMode, Make::kNoChoice);
    Click(Make::ButtonMode0);
    ASSERT_NE(m.messageBox, nullptr);
    m.Update();
    const CButton& first = m.messageBox->firstButton;
    ClickAt(first.screenX + first.hitWidth / 2, first.screenY + first.hitHeight / 2);
    EXPECT_EQ(m.messageBox, nullptr);
    EXPECT_EQ(m.chosenMode, 0);
}

// CheckChoices returns the message id of the first failing check, or 0; the table shows a missing
// race giving 5038 with a valid name, the GM mark blocked only for non-GMs, GMs still held to the
// letter check, and class checked before mode.
TEST_F(CharacterMakeTest, ChecksRunInOrder)
{
    // Each payload holds a replacement text and a number: 1 and 2 refuse the name with 5042, while
    // 4 lists it with 5043 and lets a GM through, as the two "theking" rows show.
    TheWordFilter->AddWord("curse", std::make_unique<WordFilterPayload>(WordFilterPayload{"", 1}));
    TheWordFilter->AddWord("darn", std::make_unique<WordFilterPayload>(WordFilterPayload{"d**n", 2}));
    TheWordFilter->AddWord("king", std::make_unique<WordFilterPayload>(WordFilterPayload{"", 4}));
    struct Case
    {
        const char* name;
        bool gm;
        bool race, classChosen, modeChosen;
        int32_t expected;
    };
    const Case cases[] = {
        {"Alice", false, false, true, true, 5038}, {"ab", false, true, true, true, 5039},
        {"abc", false, true, true, true, 0},       {" abc", false, true, true, true, 5039},
        {"a!c", false, true, true, true, 5040},    {"xGMx", false, true, true, true, 5042},
        {"xgmx", false, true, true, true, 5042},   {"xGmx", false, true, true, true, 5042},
        {"xgMx", false, true, true, true, 5042},   {"xGMx", true, true, true, true, 0},
        {"Gm!", true, true, true, true, 5040},     {"mycurse", false, true, true, true, 5042},
        {"darnit", false, true, true, true, 5042}, {"theking", false, true, true, true, 5043},
        {"theking", true, true, true, true, 0},    {"Alice", false, true, false, true, 5044},
        {"Alice", false, true, true, false, 5045}, {"Alice", false, true, false, false, 5044},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // IsGM is set per case, before the screen is built.
        ThePlayerData->IsGM = c.gm ? 1 : 0;
        Make& m = Open();
        if (c.race)
            Click(Make::ButtonRace1);
        if (c.classChosen)
            Click(Make::ButtonClass1);
        if (c.modeChosen)
            Click(Make::ButtonMode1);
        std::strcpy(m.name, c.name);
        EXPECT_EQ(m.CheckChoices(), c.expected);
        // For a listed word, the <b> in the stub text is replaced by the matched word, giving
        // "listed king".
        if (c.expected == 5043)
        {
            EXPECT_STREQ(GetMsg(5043), "listed king");
        }
    }
}

TEST_F(CharacterMakeTest, RefusedNamesShowTheirBoxAndSendNothing)
{
    testkit::CapturingSender sent;
    Make& m = Open();
    // Ok with nothing chosen returns 2 and opens the type 0 box with the race message.
    EXPECT_EQ(Click(Make::ButtonOk), 2);
    EXPECT_EQ(BoxText(), "no race");
    ASSERT_NE(m.messageBox, nullptr);
    EXPECT_EQ(m.messageBox->type, 0);
    // While the box is open nothing else is taken: not Cancel, not a race.
    EXPECT_EQ(Click(Make::ButtonCancel), 2);
    Click(Make::ButtonRace1);
    // The race click was swallowed too, and Cancel did not set LoginStep to 5 as it does in
    // CancelLeavesWithoutACharacter.
    EXPECT_EQ(m.preview, nullptr);
    EXPECT_NE(TheNetWork->LoginStep, 5);
    // The box is closed by hand so the next clicks reach the buttons.
    m.messageBox.reset();
    ChooseAll("a!c");
    EXPECT_EQ(Click(Make::ButtonOk), 2);
    EXPECT_EQ(BoxText(), "bad letters");
    // No request goes out when a check fails.
    EXPECT_TRUE(sent.Payloads().empty());
}

// Each case waits for its answer inside the Ok click: 0 succeeds with LoginStep 1, 1 and 2 show
// their boxes with steps 2 and 3, the quit flag returns 1 with step 0, and no answer runs the
// clock past the wait and returns 0 with step 5 and an error text.
TEST_F(CharacterMakeTest, RequestBytesAndTheServersAnswers)
{
    struct Case
    {
        int32_t answer; // -1 none, -2 the quit flag
        int32_t result;
        const char* box;
        int32_t loginStep;
    };
    const Case cases[] = {
        {0, 1, "", 1}, {1, 2, "name taken", 2}, {2, 2, "no room", 3}, {-2, 1, "", 0}, {-1, 0, "", 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        // Error texts and the quit flag are reset per case because the checks below read them.
        ClearErrorMessageTexts();
        TheNetWork->QuitRequested = 0;
        testkit::CapturingSender sent;
        ThePlayerData->Faction = 1;
        Make& m = Open(3);
        Click(Make::ButtonRace2);        // Vile
        Click(Make::ButtonSex0);         // sex 0
        Click(Make::ButtonClass2);       // class 4
        Click(Make::ButtonHairNext);     // hair 1
        Click(Make::ButtonHairNext);     // hair 2
        Click(Make::ButtonFacePrevious); // face 4
        Click(Make::ButtonHeightNext);   // height 3
        Click(Make::ButtonMode1);
        std::strcpy(m.name, "Zorg");
        // The hook acts only while LoginStep is 0, so it stops once an answer moves the step; in
        // the quit case the step stays 0 and the flag is set again on every pass.
        testkit::SetPumpPassHook(
            [this, answer = c.answer]
            {
                if (TheNetWork->LoginStep != 0)
                    return;
                if (answer == -2)
                    TheNetWork->QuitRequested = 1;
                else if (answer == -1)
                    AdvanceClock(30001);
                else
                    TheNetWork->OnChar_Create(uint32_t(answer));
            });
        EXPECT_EQ(Click(Make::ButtonOk), c.result);
        // The hook is cleared before the next case installs its own.
        testkit::SetPumpPassHook(nullptr);
        EXPECT_EQ(BoxText(), c.box);
        EXPECT_EQ(TheNetWork->LoginStep, c.loginStep);
        // Only the no-answer case leaves "data receving error" as the first error text.
        EXPECT_EQ(!ErrorMessageTexts().empty() && ErrorMessageTexts()[0] == "data receving error",
                  c.answer == -1);
        // Exactly one request goes out, whatever the answer.
        ASSERT_EQ(sent.Payloads().size(), 1u);
        // The explicit length of 15 keeps the embedded zero byte and the trailing one; a plain C
        // string would end at the first zero.
        EXPECT_EQ(sent.Payloads()[0], std::string("\x02\x01\x03\x02\x01\x02\x04\x03\x04\x00Zorg\x00", 15));
    }
    // The quit flag is global network state, so it is reset before later tests run.
    TheNetWork->QuitRequested = 0;
}

TEST_F(CharacterMakeTest, CancelLeavesWithoutACharacter)
{
    Make& m = Open();
    Click(Make::ButtonRace1);
    TheNetWork->LoginStep = 2;
    // Cancel returns 0 and moves LoginStep from 2 to 5.
    EXPECT_EQ(Click(Make::ButtonCancel), 0);
    EXPECT_EQ(TheNetWork->LoginStep, 5);
    // The preview survives the Cancel.
    EXPECT_NE(m.preview, nullptr);
}

TEST_F(CharacterMakeTest, NameIsCutOnACharacterBoundaryAndDescriptionsToTheirBuffer)
{
    Make& m = Open();
    // The committed text is copied each time the screen is drawn while the field is active.
    TheTextInput->SetTextF("%s", "abcdefghijklmnopqrstuvwxyz");
    m.Render();
    // The 26 letters are cut to their first 20.
    EXPECT_STREQ(m.name, "abcdefghijklmnopqrst");
    m.nameActive = 0;
    TheTextInput->SetTextF("%s", "other");
    // With nameActive at 0, Render leaves the name alone.
    m.Render();
    EXPECT_STREQ(m.name, "abcdefghijklmnopqrst");

    // A double-byte region: 19 single bytes and a two-byte character do not fit in 20 bytes.
    {
        ScopedServiceRegion region(1);
        // With code page 949 set, the cut keeps a two-byte character whole.
        platform::text::SetSystemCodePageOverride(949);
        m.nameActive = 1;
        TheTextInput->SetTextF("%s", "abcdefghijklmnopqr\xB0\xA1z");
        m.Render();
        // 18 letters plus the pair make 20 bytes, so only the z is dropped.
        EXPECT_STREQ(m.name, "abcdefghijklmnopqr\xB0\xA1");
        TheTextInput->SetTextF("%s", "abcdefghijklmnopqrs\xB0\xA1");
        m.Render();
        // 19 letters plus the pair would make 21 bytes, so the whole pair goes rather than half of
        // it.
        EXPECT_STREQ(m.name, "abcdefghijklmnopqrs");
        // The override is reset inside the block, before the region object ends.
        platform::text::SetSystemCodePageOverride(0);
    }

    // GetMsg gives at most 1023 bytes; the buffer keeps 999 of them.
    std::string longText(1010, 'x');
    SetSysMsgText(5018, longText.c_str());
    // Description 0 reads message 5018, the Human text, and only 999 of the 1010 bytes remain.
    m.SetDescription(0);
    EXPECT_EQ(std::strlen(m.descriptionText), 999u);
}

TEST_F(CharacterMakeTest, ReturnTogglesTheNameFieldOncePerPress)
{
    Make& m = Open();
    // Open starts with the name field active.
    ASSERT_EQ(m.nameActive, 1);
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
    m.Update();
    EXPECT_EQ(m.nameActive, 0);
    m.Update();
    // Holding Return over several frames toggles only once; a release must come before the next
    // toggle.
    EXPECT_EQ(m.nameActive, 0);
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
    m.Update();
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
    m.Update();
    EXPECT_EQ(m.nameActive, 1);
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
    m.Update();
    // A click in the panel outside the field ends the typing, a click on the field starts it.
    ClickAt(m.panelX + 5, m.panelY + 100);
    EXPECT_EQ(m.nameActive, 0);
    ClickAt(m.panelX + 100, m.panelY + 260);
    EXPECT_EQ(m.nameActive, 1);
}

// ---- the preview camera ----

glm::vec3 Glm(const GfxVector3& v)
{
    // Copies the three components so they can be compared with GLM.
    return glm::vec3(v.x, v.y, v.z);
}

void ExpectMatrixNear(const GfxMatrix& ours, const glm::mat4& theirs)
{
    // Both matrices are read as 16 floats in storage order, so their layouts must agree element
    // for element; the index streamed on a failure names the slot.
    const float* a = &ours[0][0];
    const float* b = glm::value_ptr(theirs);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-4f) << i;
}

TEST_F(CharacterMakeTest, PreviewViewsAndHeadOffsetsAgainstGlm)
{
    struct Case
    {
        int32_t closeUp;
        int32_t raceButton; // -1 no preview
        uint8_t faction;
        int32_t heightClicks;
        glm::vec3 eye, target;
    };
    // Every case is relative to the preview's anchor: full view puts the eye 3 in front at +1.3
    // aiming at +1.0, while close-up puts the eye 1 in front with eye and target at 1.5 plus the
    // head offset.
    const float x = Make::kPreviewX, y = Make::kPreviewY, z = Make::kPreviewZ;
    const Case cases[] = {
        {0, -1, 0, 0, {x, y + 1.3f, z + 3.0f}, {x, y + 1.0f, z}},
        {1, -1, 0, 0, {x, y + 1.5f, z + 1.0f}, {x, y + 1.5f, z}},
        {1, Make::ButtonRace1, 0, 0, {x, y + 1.5f, z + 1.0f}, {x, y + 1.5f, z}},   // Human, height 2
        {1, Make::ButtonRace1, 1, 2, {x, y + 1.75f, z + 1.0f}, {x, y + 1.75f, z}}, // DeathEater, height 4
        {1, Make::ButtonRace2, 0, 4, {x, y + 1.5f - 0.02f, z + 1.0f}, {x, y + 1.48f, z}}, // Elf, height 1
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.eye.y);
        ThePlayerData->Faction = c.faction;
        Make& m = Open();
        if (c.raceButton >= 0)
            Click(c.raceButton);
        // The case comments give heights 4 and 1, which, starting from 2 and wrapping after 4,
        // take two and four clicks.
        for (int32_t i = 0; i < c.heightClicks; ++i)
            Click(Make::ButtonHeightNext);
        // The button sets closeUp and moves the renderer's eye and target.
        Click(c.closeUp ? Make::ButtonCloseUp : Make::ButtonFullView);
        EXPECT_EQ(m.closeUp, c.closeUp);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(Glm(TheRenderer.eye)[i], c.eye[i], 1e-4f);
            EXPECT_NEAR(Glm(TheRenderer.target)[i], c.target[i], 1e-4f);
        }
        // The game camera's eye height follows the renderer's.
        EXPECT_NEAR(TheGameCamera->eye.y, c.eye.y, 1e-4f);
        // The view must equal a left-handed look-at with +y up, and the projection a left-handed
        // 0..1-depth perspective with near 0.1 and far 400.
        ExpectMatrixNear(TheRenderer.view, glm::lookAtLH(c.eye, c.target, glm::vec3(0, 1, 0)));
        ExpectMatrixNear(TheGameCamera->projection,
                         glm::perspectiveLH_ZO(FieldOfView, AspectRatio, 0.1f, 400.0f));
        if (m.preview)
        {
            EXPECT_FLOAT_EQ(m.preview->Position[0], x);
            EXPECT_FLOAT_EQ(m.preview->Position[1], y);
            EXPECT_FLOAT_EQ(m.preview->Position[2], z);
            // The preview stands on the anchor with Facing[2] at 1.
            EXPECT_FLOAT_EQ(m.preview->Facing[2], 1.0f);
        }
    }
    // DeathEater at height 4 sits 0.25 above Human at height 2, which matches the 1.75 against 1.5
    // in the cases.
    EXPECT_FLOAT_EQ(Make::HeadOffset(4, 3) - Make::HeadOffset(2, 0), 0.25f);
}

// The angle of the eye around the target in the x-z plane.
float EyeAngle()
{
    // Only x and z count, so a change of eye height leaves the angle unchanged; atan2 gives a
    // value in −π..π.
    return std::atan2(TheRenderer.eye.z - TheRenderer.target.z, TheRenderer.eye.x - TheRenderer.target.x);
}

// One 0.5 s frame turns 0.1 rad, a rate of 0.2 rad/s; Left gives −0.1 under commands 0 and 2,
// command 1 turns −0.1 without a key, command 2 turns +0.1, and Up enters close-up under command 0
// but not under command 1, which keeps turning.
TEST_F(CharacterMakeTest, TurningKeysAgainstButtons)
{
    struct Case
    {
        int32_t command;
        SDL_Scancode key; // SDL_SCANCODE_UNKNOWN: none
        SDL_Keycode sym;
        float turn;      // radians in one frame of 0.5 s
        int32_t closeUp; // after the frame
    };
    const Case cases[] = {
        {0, SDL_SCANCODE_LEFT, SDLK_LEFT, -0.1f, 0},  {1, SDL_SCANCODE_UNKNOWN, 0, -0.1f, 0},
        {2, SDL_SCANCODE_LEFT, SDLK_LEFT, -0.1f, 0},  {2, SDL_SCANCODE_UNKNOWN, 0, 0.1f, 0},
        {0, SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0.1f, 0}, {0, SDL_SCANCODE_UP, SDLK_UP, 0.0f, 1},
        {1, SDL_SCANCODE_UP, SDLK_UP, -0.1f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.command) + " " + std::to_string(c.key));
        Make& m = Open();
        Click(Make::ButtonRace1);
        m.turnCommand = c.command;
        // FrameElapsed is global, so it is put back to 0.016 after the frame.
        FrameElapsed = 0.5f;
        if (c.key != SDL_SCANCODE_UNKNOWN)
            Key(c.key, c.sym, true);
        const float before = EyeAngle();
        // The radius is measured before the frame and checked after it: turning only rotates the
        // eye.
        const float radius =
            std::hypot(TheRenderer.eye.x - TheRenderer.target.x, TheRenderer.eye.z - TheRenderer.target.z);
        m.Update();
        if (c.key != SDL_SCANCODE_UNKNOWN)
            Key(c.key, c.sym, false);
        FrameElapsed = 0.016f;
        EXPECT_EQ(m.closeUp, c.closeUp);
        // Close-up moves the eye, so the angle is not compared.
        if (c.closeUp)
            continue;
        EXPECT_NEAR(EyeAngle() - before, c.turn, 1e-4f);
        EXPECT_NEAR(
            std::hypot(TheRenderer.eye.x - TheRenderer.target.x, TheRenderer.eye.z - TheRenderer.target.z),
            radius, 1e-4f);
    }
}

TEST_F(CharacterMakeTest, ZoomKeepsTheDirectionAroundThePreview)
{
    Make& m = Open();
    Click(Make::ButtonRace1);
    m.turnCommand = 1;
    FrameElapsed = 3.0f;
    // At 0.2 rad/s, 3 s gives 0.6 rad.
    m.Update(); // turned by 0.6 rad
    FrameElapsed = 0.016f;
    m.turnCommand = 0;
    const float angle = EyeAngle();
    // closeUp is set directly, and ApplyZoom alone moves the camera.
    m.closeUp = 1;
    m.ApplyZoom();
    const float x = Make::kPreviewX, y = Make::kPreviewY, z = Make::kPreviewZ;
    EXPECT_NEAR(std::atan2(TheRenderer.eye.z - z, TheRenderer.eye.x - x), angle, 1e-4f);
    // Close-up keeps the angle at radius 1, and full view goes back to radius 3.
    EXPECT_NEAR(std::hypot(TheRenderer.eye.x - x, TheRenderer.eye.z - z), 1.0f, 1e-4f);
    EXPECT_NEAR(TheRenderer.eye.y, y + 1.5f, 1e-4f);
    EXPECT_NEAR(TheRenderer.target.y, y + 1.5f, 1e-4f);
    m.closeUp = 0;
    m.ApplyZoom();
    EXPECT_NEAR(std::hypot(TheRenderer.eye.x - x, TheRenderer.eye.z - z), 3.0f, 1e-4f);
    EXPECT_NEAR(TheRenderer.eye.y, y + 1.3f, 1e-4f);
    EXPECT_NEAR(TheRenderer.target.y, y + 1.0f, 1e-4f);

    // An eye straight above the preview has no direction: the front one is taken, never NaN.
    TheRenderer.eye = GfxVector3(x, y + 5.0f, z);
    // With no horizontal offset, the front direction puts the eye at z + 3.
    m.ApplyZoom();
    EXPECT_NEAR(TheRenderer.eye.x, x, 1e-5f);
    EXPECT_NEAR(TheRenderer.eye.z, z + 3.0f, 1e-5f);
    // Every entry of the view matrix is checked, not just the eye.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_FALSE(std::isnan(TheRenderer.view[i][j]));
}

} // namespace
