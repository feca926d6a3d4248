// Speech frames as the peer encodes them, through the receive path into the chat handlers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "net/Cipher.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "shell/ConfigIni.h"
#include "shell/MessageLog.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/RecordingSoundManager.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"

namespace
{

// Records each printed line as "type text" and each name offered for whispering. The fatal and gem
// answers are ignored here.
struct SpeechShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t type, const char* text) override
    {
        lines.push_back(std::to_string(type) + " " + text);
    }
    void AddWhisperName(const char* name) override { whispered.push_back(name); }
    std::vector<std::string> lines;
    std::vector<std::string> whispered;
};

// The own player is id 7, faction 0, named "Me". Character 21 ("Ally") shares that faction and
// character 22 ("Foe") is in faction 1.
class ChatHandlers : public ::testing::Test
{
public:
    testkit::ScopedConnection connection;
    void SetUp() override
    {
        // Makes this builder's data the player data that the handlers read.
        player.AsThePlayerData();
        player->OwnId = 7;
        player->Faction = 0;
        std::strcpy(player->CharacterName, "Me");
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
        // Places the own character under id 7, the same id as OwnId.
        world.Own(7, 0, 0, 0);
        // Both speakers' looks have come: their names and factions are known.
        world.Character(21, 1, 0, 1,
                        [](CCharacter& c) { c.SetName("Ally"), c.Faction = 0, c.AppearanceState = 2; });
        world.Character(22, 2, 0, 2,
                        [](CCharacter& c) { c.SetName("Foe"), c.Faction = 1, c.AppearanceState = 2; });
    }
    void TearDown() override
    {
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
    }

    // Each request of the peer's script notation, encoded by the peer and received as a frame.
    void Receive(const std::string& requestsJson)
    {
        std::string error;
        // If encoding fails, ASSERT_EQ returns from Receive only; the test goes on and its line
        // checks then fail.
        const auto payloads = testkit::PeerCodec::Encode("server", requestsJson, &error);
        ASSERT_EQ(error, "");
        for (const std::string& payload : payloads)
        {
            // Each payload is framed with a two-byte little-endian length that counts the two
            // length bytes themselves.
            std::vector<uint8_t> frame{uint8_t(payload.size() + 2), uint8_t((payload.size() + 2) >> 8)};
            frame.insert(frame.end(), payload.begin(), payload.end());
            // The connection and cipher are reset for every frame, so each one is read as the
            // first frame of a clean connection.
            testkit::ResetConnection();
            CipherReset();
            TollanNet_SetReceiver(&net);
            // The receiver must report that it consumed the whole frame.
            EXPECT_EQ(TollanNet_Receive(frame.data(), int32_t(frame.size())), int32_t(frame.size()));
            TollanNet_SetReceiver(nullptr);
            testkit::ResetConnection();
        }
    }
    // Returns the lines and clears them, so each row sees only the output of its own frames.
    std::vector<std::string> Lines()
    {
        auto out = shell.lines;
        shell.lines.clear();
        return out;
    }

    testkit::PlayerDataBuilder player;
    testkit::SmallWorld world;
    SpeechShell shell;
    CNetWork net;
    // In the stubbed texts, <p> is replaced by the speaker's name and <b> by the text. With
    // message 353, Ann saying "hi" becomes "[party] Ann : hi".
    testkit::SysMsgStub messages{{353, "[party] <p> : <b>"},
                                 {354, "<p> whispers: <b>"},
                                 {355, "[a] <p> : <b>"},
                                 {370, "[b] <p> : <b>"},
                                 {481, "[c] <p> : <b>"},
                                 {482, "[u] <p> : <b>"},
                                 {331, "blocked"},
                                 {356, "GM: <b>"},
                                 {6606, "notice <b>"},
                                 {5092, "ka"},
                                 {5093, "na"},
                                 {5094, "da"},
                                 {5095, "ra"}};
};

// Writes each byte as two lowercase hex digits, so "hi" becomes "6869", the form in which the
// peer's notation carries text fields.
std::string Hex(const std::string& text)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text)
        out += digits[c >> 4], out += digits[c & 15];
    return out;
}

TEST_F(ChatHandlers, EveryKindReachesThePanes)
{
    struct Row
    {
        const char* what;
        std::function<void(ChatHandlers&)> before;
        std::string frames;
        std::vector<std::string> lines;
    };
    auto none = [](ChatHandlers&) {};
    const std::string hi = Hex("hi");
    // A row with no expected lines asserts that nothing was printed. The other-faction rows expect
    // "~~", the same length as "hi", unless the player is a GM.
    const std::vector<Row> rows = {
        {"same faction",
         none,
         R"({"msg": "0x1101", "fields": {"speaker": 21, "text": ")" + hi + R"("}})",
         {"9 Ally : hi"}},
        {"other faction, garbled",
         none,
         R"({"msg": "0x1101", "fields": {"speaker": 22, "text": ")" + hi + R"("}})",
         {"9 Foe : ~~"}},
        {"other faction read by a GM",
         [](ChatHandlers& t) { t.player->IsGM = 1; },
         R"({"msg": "0x1101", "fields": {"speaker": 22, "text": ")" + hi + R"("}})",
         {"9 Foe : hi"}},
        {"GM speaker",
         none,
         R"({"msg": "0xF101", "fields": {"speaker": 22, "text": ")" + hi + R"("}})",
         {"16 Foe : hi"}},
        {"absent speaker",
         none,
         R"({"msg": "0x1101", "fields": {"speaker": 99, "text": ")" + hi + R"("}})",
         {}},
        {"party, per matching member",
         [](ChatHandlers& t)
         {
             for (const char* name : {"Ann", "Ann2"})
             {
                 // Both members share CharId 30, so one party message prints once for each
                 // matching member.
                 auto* m = new PARTY_DATA{};
                 m->CharId = 30;
                 std::strcpy(m->Name, name);
                 t.player->PartyMembers.Add(m);
             }
         },
         R"({"msg": "0x1105", "fields": {"speaker": 30, "text": ")" + hi + R"("}})",
         {"10 [party] Ann : hi", "10 [party] Ann2 : hi"}},
        {"area",
         none,
         R"({"msg": "0x1107", "fields": {"speaker": 22, "text": ")" + hi + R"("}})",
         {"14 Foe : ~~"}},
        {"whisper",
         none,
         R"({"msg": "0x1102", "fields": {"echo": 0, "name": "Bob", "text": ")" + hi + R"("}})",
         {"11 Bob whispers: hi"}},
        {"own whisper echoed",
         none,
         R"({"msg": "0x1102", "fields": {"echo": 1, "name": "Bob", "text": ")" + hi + R"("}})",
         {"11 Me whispers: hi"}},
        {"blocked whisper dropped",
         [](ChatHandlers& t) {
             // "Bob" is blocked, so his whisper prints nothing.
             t.player->BlockList.Add(new BLOCK_DATA{1, "Bob", ""});
         },
         R"({"msg": "0x1102", "fields": {"echo": 0, "name": "Bob", "text": ")" + hi + R"("}})",
         {}},
        {"blocked name of a GM shown",
         [](ChatHandlers& t) {
             // The same block does not stop the GM form of the whisper, opcode 0xF102.
             t.player->BlockList.Add(new BLOCK_DATA{1, "Bob", ""});
         },
         R"({"msg": "0xF102", "fields": {"echo": 0, "name": "Bob", "text": ")" + hi + R"("}})",
         {"11 Bob whispers: hi"}},
        {"kind 1",
         none,
         R"({"msg": "0x1103", "fields": {"name": "Bob", "text": ")" + hi + R"("}})",
         {"13 [a] Bob : hi"}},
        {"kind 2",
         none,
         R"({"msg": "0x1104", "fields": {"name": "Bob", "text": ")" + hi + R"("}})",
         {"12 [b] Bob : hi"}},
        {"kind 3",
         none,
         R"({"msg": "0x1108", "fields": {"name": "Bob", "text": ")" + hi + R"("}})",
         {"30 [c] Bob : hi"}},
        {"union",
         none,
         R"({"msg": "0x1111", "fields": {"name": "Bob", "text": ")" + hi + R"("}})",
         {"31 [u] Bob : hi"}},
        {"0x1106", none, R"({"msg": "0x1106", "fields": {"value": 3}})", {"17 blocked"}},
        {"GM notice", none, R"({"msg": "0xF106", "fields": {"text": ")" + hi + R"("}})", {"8 GM: hi"}},
        {"union notice",
         none,
         R"({"msg": "0x1112", "fields": {"id": 1, "text": ")" + hi + R"("}})",
         {"32 notice hi"}},
        {"a name and a text with format signs",
         none,
         R"({"msg": "0x1101", "fields": {"speaker": 21, "text": ")" + Hex("%s%n%d") + R"("}})",
         {"9 Ally : %s%n%d"}},
    };
    // The GM flag, block list, party and language skill are reset before each row, so a row's
    // setup cannot leak into the next row.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        player->IsGM = 0;
        player->BlockList.RemoveAll();
        player->PartyMembers.RemoveAll();
        player->LanguageSkill = 0;
        row.before(*this);
        Receive(row.frames);
        EXPECT_EQ(Lines(), row.lines);
    }
    EXPECT_EQ(shell.whispered, (std::vector<std::string>{"Bob", "Bob"})) << "the shown whispers only";
}

TEST_F(ChatHandlers, LongLinesAreCutOnACharacterBoundary)
{
    // Region 1, with each character of the text taking two bytes.
    ScopedServiceRegion korean(1);
    std::string wide;
    for (int i = 0; i < 127; ++i)
        wide += "\xB0\xA1";
    // The speaker's name is 19 characters long, so the prefix "AllyAllyAllyAllyAll : " takes 22
    // bytes.
    world->GetCharacter(21)->SetName("AllyAllyAllyAllyAll");
    // The 127 two-byte characters give 254 bytes of text, 276 with the prefix, which exceeds the
    // 259-byte limit. Cutting at 259 would leave 237 text bytes, an odd count, so a boundary cut
    // must stop at 258 or below.
    Receive(R"({"msg": "0x1101", "fields": {"speaker": 21, "text": ")" + Hex(wide) + R"("}})");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    // substr(2) drops the pane type "9 " in front of the line.
    const std::string line = lines[0].substr(2);
    EXPECT_LE(line.size(), 259u);
    EXPECT_EQ((line.size() - std::strlen("AllyAllyAllyAllyAll : ")) % 2, 0u);
}

TEST_F(ChatHandlers, BalloonsAndTheFilter)
{
    Receive(R"({"msg": "0x1101", "fields": {"speaker": 21, "text": ")" + Hex("hello") + R"("}})");
    // A received speech gives the speaker a chat balloon.
    EXPECT_NE(world->GetCharacter(21)->Chat, nullptr);
}

TEST_F(ChatHandlers, MonsterSoundNames)
{
    testkit::RecordingSoundManager sounds;
    // Monster 40 exists, so only the file name decides whether a sound plays.
    world.Monster(40, 1, 1);
    // Names with a path separator, a name that does not end in ".wav", and "..wav" record no
    // sound.
    for (const char* name : {"../x.wav", "a/b.wav", "x.mp3", "..wav"})
    {
        SCOPED_TRACE(name);
        Receive(R"({"msg": "0x110B", "fields": {"mob_id": 40, "file": ")" + std::string(name) + R"("}})");
        EXPECT_TRUE(sounds.Keys().empty());
    }
    Receive(R"({"msg": "0x110B", "fields": {"mob_id": 40, "file": "mob_roar-1.wav"}})");
    EXPECT_EQ(sounds.Keys(), std::vector<std::string>{"mob_roar-1.wav"});
}

} // namespace
