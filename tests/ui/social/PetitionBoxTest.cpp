// The GM petition box as a state table: the mouse on its buttons, the note and the forward name
// typed into the shared text input, and the decision as the peer's client layouts decode it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/CTextInput.h"
#include "gamedata/PlayerDataRecords.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PythonOracle.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/social/CGMInterFace.h"

namespace
{

class PetitionBoxTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreateTextInput();
        petition.Kind = 3;
        petition.Value1 = 77;
        std::strcpy(petition.Name, "Ann");
        petition.Text = std::make_unique<char[]>(6);
        std::strcpy(petition.Text.get(), "help!");
        box = std::make_unique<CGMInterFace>(petition);
    }
    void TearDown() override
    {
        box.reset();
        DestroyTextInput();
        UiFixture::TearDown();
    }
    // A click at (x, y) relative to the screen's centre: pressed in one frame, released after.
    int32_t Click(int32_t dx, int32_t dy)
    {
        Mouse(512 + dx, 384 + dy, true);
        const int32_t result = box->Process();
        Mouse(512 + dx, 384 + dy, false);
        return result;
    }
    void Type(const char* text)
    {
        TheTextInput->Clear();
        TheTextInput->SetTextF("%s", text);
        box->Render();
    }
    std::vector<std::string> Sent()
    {
        std::string error;
        auto lines = testkit::PeerCodec::DecodeLines("client", sender.Payloads(), &error);
        EXPECT_EQ(error, "");
        sender.Clear();
        return lines;
    }

    testkit::CapturingSender sender;
    USER_QUQUE petition;
    std::unique_ptr<CGMInterFace> box;
};

constexpr int32_t kHold = -150, kForward = 150, kDone = 50, kCancel = 150, kRow = 170;

TEST_F(PetitionBoxTest, ForwardWithNoteAndName)
{
    EXPECT_EQ(Click(kForward, kRow), 1);
    EXPECT_EQ(box->action, 4);
    Type("look at it");
    EXPECT_EQ(Click(kDone, kRow), 1) << "the name stage begins";
    EXPECT_EQ(box->nameStage, 1);
    EXPECT_EQ(std::string(TheTextInput->GetText()), "") << "the input starts empty for the name";
    Type("OtherGm");
    EXPECT_STREQ(box->note, "look at it") << "the note is kept";
    EXPECT_EQ(Click(kDone, kRow), 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{
                          "Gm_F203 length=11 name=OtherGm text=6c6f6f6b2061742069740000 value=77"});
}

TEST_F(PetitionBoxTest, StatesAsATable)
{
    struct Step
    {
        int32_t dx, dy;
        const char* typed; // null: nothing typed before the click
        int32_t result, action, nameStage;
    };
    struct Row
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> sent;
    };
    const std::vector<Row> rows = {
        {"hold with an empty note sends the terminator alone",
         {{kHold, kRow, nullptr, 1, 1, 0}, {kDone, kRow, nullptr, 0, 1, 0}},
         {"Gm_F202 length=1 text=0000 value1=1 value2=77"}},
        {"delete with a note",
         {{40, kRow, nullptr, 1, 3, 0}, {kDone, kRow, "spam", 0, 3, 0}},
         {"Gm_F202 length=5 text=7370616d0000 value1=3 value2=77"}},
        {"cancel returns to the choice",
         {{-50, kRow, nullptr, 1, 2, 0}, {kCancel, kRow, nullptr, 1, 0, 0}},
         {}},
        {"cancel in the name stage ends it",
         {{kForward, kRow, nullptr, 1, 4, 0},
          {kDone, kRow, nullptr, 1, 4, 1},
          {kCancel, kRow, nullptr, 1, 0, 0}},
         {}},
        {"a click outside the button row", {{kHold, 100, nullptr, 1, 0, 0}}, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        box = std::make_unique<CGMInterFace>(petition);
        for (const Step& s : row.steps)
        {
            if (s.typed)
                Type(s.typed);
            EXPECT_EQ(Click(s.dx, s.dy), s.result);
            EXPECT_EQ(box->action, s.action);
            EXPECT_EQ(box->nameStage, s.nameStage);
        }
        EXPECT_EQ(Sent(), row.sent);
    }
}

TEST_F(PetitionBoxTest, LongTextsAndTheDate)
{
    const std::string out =
        testkit::RunPython(dir, "petition.py",
                           "import sys\n"
                           "text = ('a' + '\\uac00' * 120).encode('cp949')\n"
                           "t = (26 << 26) | (12 << 22) | (15 << 17) | (1 << 12) | (2 << 6) | 3\n"
                           "print(text.hex())\n"
                           "print(t)\n");
    const size_t newline = out.find('\n');
    ASSERT_NE(newline, std::string::npos);
    std::string text;
    for (size_t i = 0; i + 1 < newline; i += 2)
        text += char(std::stoi(out.substr(i, 2), nullptr, 16));
    const auto lines = CGMInterFace::SplitLines(text.c_str());
    ASSERT_EQ(lines.size(), 5u);
    std::string joined;
    for (const std::string& l : lines)
    {
        EXPECT_LE(l.size(), 57u);
        joined += l;
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(lines[0].size(), 57u) << "the lead byte at 55 takes its trail byte";
    EXPECT_EQ(CGMInterFace::FormatPackedTime(uint32_t(std::stoul(out.substr(newline + 1)))),
              "2026-12-15 01:02:03");
}

// The box's labels are Korean in code page 949 whatever the region's code page (region 7's is
// 1252): drawn converted from it at every stage, each label shows Hangul and none of the Latin-1
// letters its bytes would read as in the region's code page ("\xC8\xAE\xC0\xCE" as "ÈÀÎ").
TEST_F(PetitionBoxTest, TheLabelsAreDrawnFromTheirCodePage)
{
    CreateRenderer(true, 1024, 768);
    std::vector<std::string> drawn;
    auto draw = [&]
    {
        uitest::Recorder()->ClearRecording();
        box->Render();
        for (const uitest::DrawnText& t : uitest::RecordedTexts())
            drawn.push_back(t.text);
    };
    draw();           // the four decisions and the header
    Click(-150, 170); // hold: the note with OK and Cancel
    draw();
    Click(150, 170); // cancelled
    Click(150, 170); // forward: the name button
    draw();
    Click(50, 170); // the name stage
    draw();
    ASSERT_GE(drawn.size(), 20u);
    size_t hangul = 0;
    for (const std::string& text : drawn)
    {
        EXPECT_EQ(uitest::CountCodePoints(text, 0x80, 0xFF), 0u) << text;
        hangul += uitest::CountCodePoints(text, 0xAC00, 0xD7A3);
    }
    EXPECT_GE(hangul, 40u);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "\xEC\xB7\xA8\xEC\x86\x8C"), drawn.end()) << "Cancel";
}

// The box keeps its own copy of the petition: the list's record may go (a logout's reset) while the
// box is still drawn, and the decision still names the petition shown. It shows a petition of the
// same category, id, time and name, no other.
TEST_F(PetitionBoxTest, TheBoxKeepsItsOwnCopy)
{
    auto record = std::make_unique<USER_QUQUE>();
    record->Kind = 4;
    record->Value1 = 91;
    record->Value2 = 5;
    std::strcpy(record->Name, "Bo");
    record->Text = std::make_unique<char[]>(8);
    std::strcpy(record->Text.get(), "stuck!");
    box = std::make_unique<CGMInterFace>(*record);
    EXPECT_TRUE(box->Shows(*record));
    record.reset();
    box->Render();
    EXPECT_STREQ(box->petition.Name, "Bo");
    EXPECT_STREQ(box->petition.Text.get(), "stuck!");
    EXPECT_EQ(Click(kHold, kRow), 1);
    EXPECT_EQ(Click(kDone, kRow), 0);
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("value2=91"), std::string::npos) << sent[0];

    USER_QUQUE other;
    other.Kind = 4;
    other.Value1 = 91;
    other.Value2 = 5;
    std::strcpy(other.Name, "Bo");
    EXPECT_TRUE(box->Shows(other));
    for (auto change :
         {+[](USER_QUQUE& p) { p.Kind = 5; }, +[](USER_QUQUE& p) { p.Value1 = 92; },
          +[](USER_QUQUE& p) { p.Value2 = 6; }, +[](USER_QUQUE& p) { std::strcpy(p.Name, "Al"); }})
    {
        USER_QUQUE changed;
        changed.Kind = 4;
        changed.Value1 = 91;
        changed.Value2 = 5;
        std::strcpy(changed.Name, "Bo");
        change(changed);
        EXPECT_FALSE(box->Shows(changed));
    }
}

} // namespace
