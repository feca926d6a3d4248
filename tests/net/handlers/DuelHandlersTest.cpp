// Personal and guild duel messages through the real receive path, as the peer's own layouts write
// them: the request gates, the automatic refusal, the answer and end codes and the duel counters.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "shell/ConfigIni.h"
#include "shell/MessageLog.h"
#include "shell/UiRequest.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/RecordingSounds.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "world/CWorldMgr.h"

namespace
{

// Ids fed to the handlers as requester, requested and char_id: the player's own character and the
// one other character placed in the world. The cases use 4444 for an id no character in the world
// has.
constexpr uint32_t kDuelOwn = 1, kRival = 7;

// Stands in for the network interface and the message log at once. Only Print keeps anything, so
// each expectation compares the message type and the filled-in text, and every other call does
// nothing.
struct DuelShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t type, const char* text) override
    {
        // Type and text joined by one space, so a type 7 message with "Rival refused" is kept as
        // "7 Rival refused".
        lines.push_back(std::to_string(type) + " " + text);
    }
    std::vector<std::string> lines;
};

// Builds one message in the peer encoder's JSON form. The fields are pasted raw between the
// braces, so callers must pass valid JSON members; with no fields the message carries an empty
// object.
std::string DuelMsg(const std::string& name, const std::string& fields = "")
{
    return R"({"msg": ")" + name + R"(", "fields": {)" + fields + "}}";
}

// A request names both sides by id, so the same message can aim at the player or come from the
// player.
std::string Request(const char* name, uint32_t from, uint32_t to)
{
    return DuelMsg(name,
                   R"("requester": )" + std::to_string(from) + R"(, "requested": )" + std::to_string(to));
}

// Answer and end messages carry one numeric code under a name the caller picks, plus the id of the
// character the code is about.
std::string Coded(const char* name, const char* code, uint32_t value, uint32_t id)
{
    return DuelMsg(name, std::string("\"") + code + "\": " + std::to_string(value) + R"(, "char_id": )" +
                             std::to_string(id));
}

class DuelHandlers : public ::testing::Test
{
public:
    // The player data must be installed before the world's own character takes the same id. The
    // rival stands at a different spot with its look already loaded, so handlers can read its
    // name. The shell serves as both the network interface and the log, and TearDown undoes both.
    void SetUp() override
    {
        player.AsThePlayerData();
        player->OwnId = kDuelOwn;
        own = world.Own(kDuelOwn, 0, 0.9f, 0);
        own->SetName("Me");
        CCharacter* rival = world.Character(kRival, 5, 0.9f, 5);
        rival->SetName("Rival");
        rival->AppearanceState = 2; // its look has come
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
    }
    void TearDown() override
    {
        // These are globals, and the cases change them, so each is reset here to keep the state
        // from leaking into later tests.
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
        PendingUiRequest = UiRequest::None;
        RejectFight = false;
    }

    testkit::CapturingSender sent; // first: holds the connection the receive path uses
    // The scoped table installs the fake features through a pointer, so features must be declared
    // above it. Members are built in declaration order and destroyed in reverse.
    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable installedFeatures{&features};
    testkit::PlayerDataBuilder player;
    testkit::SmallWorld world;
    // Text ids mapped to short templates. The handlers replace <p> and <t> with character names,
    // so 5325 about Rival challenging Me prints "Rival challenges Me". An id missing from this
    // table would give no expected text.
    testkit::SysMsgStub messages{{5325, "<p> challenges <t>"},
                                 {5340, "<p> challenges <t>'s guild"},
                                 {5326, "<p> refused"},
                                 {5327, "<p> is busy"},
                                 {5328, "cannot"},
                                 {5334, "<p> has a duel effect"},
                                 {5313, "<p> left"},
                                 {5314, "you left"},
                                 {5336, "<p> gave up"},
                                 {5315, "you beat <p>"},
                                 {5310, "winner <p>"},
                                 {5329, "draw"},
                                 {5341, "<p> refused the guild duel"},
                                 {5342, "refused the guild duel"},
                                 {5345, "no guild duel"}};
    DuelShell shell;
    CNetWork net;
    // Records every sound played through the player's data, written as "file@volume". It is
    // declared after player so that Data() already exists.
    testkit::RecordingSounds sounds{player.Data()};
    // Set in SetUp; cases reach it through the fixture to mark the player dead, and the loop
    // revives it.
    CCharacter* own = nullptr;
};

TEST_F(DuelHandlers, RequestsAnswersAndEnds)
{
    // One row per message. before runs after the per-case reset to set up gates such as a pending
    // box. Each later field is an exact expectation, with empty meaning nothing was shown, played
    // or sent.
    struct Case
    {
        const char* what;
        std::function<void(DuelHandlers&)> before;
        std::string frames;
        UiRequest pending;
        std::vector<std::string> lines;
        std::vector<std::string> sounds;
        std::string sent; // the payload sent back, if any
        std::string text; // the request box's text
        uint32_t wins, losses;
        // The player's own action request after the message: 6 after a won duel, 13 after a lost
        // one, and 0 in every other row.
        uint16_t actionRequest;
    } cases[] = {
        {"a challenge to the player opens the answer box",
         nullptr,
         Request("Duel_Request", kRival, kDuelOwn),
         UiRequest::DuelIncoming,
         {},
         {"ui_party001.wav@1000"},
         "",
         "Rival challenges Me",
         0,
         0,
         0},
        {"the player's own challenge waits for the answer",
         nullptr,
         Request("Duel_Request", kDuelOwn, kRival),
         UiRequest::DuelOwnRequest,
         {},
         {"ui_party001.wav@1000"},
         "",
         "Me challenges Rival",
         0,
         0,
         0},
        {"a request while another box is pending is dropped",
         [](DuelHandlers&) { PendingUiRequest = UiRequest::TradeQuestion; },
         Request("Duel_Request", kRival, kDuelOwn),
         UiRequest::TradeQuestion,
         {},
         {},
         "",
         "",
         0,
         0,
         0},
        {"REJECT_FIGHT refuses at once and shows nothing",
         [](DuelHandlers&) { RejectFight = true; },
         Request("Duel_Request", kRival, kDuelOwn),
         UiRequest::None,
         {},
         {},
         std::string("\x02\x24\x00", 3),
         "",
         0,
         0,
         0},
        {"a dead player is not asked",
         [](DuelHandlers& t) { t.own->DeathState = 1; },
         Request("Duel_Request", kRival, kDuelOwn),
         UiRequest::None,
         {},
         {},
         "",
         "",
         0,
         0,
         0},
        {"a guild challenge to the player",
         nullptr,
         Request("GuildDuel_Request", kRival, kDuelOwn),
         UiRequest::GuildDuelIncoming,
         {},
         {"ui_party001.wav@1000"},
         "",
         "Rival challenges Me's guild",
         0,
         0,
         0},
        {"refused",
         [](DuelHandlers&) { PendingUiRequest = UiRequest::DuelOwnRequest; },
         Coded("Duel_Answer", "answer", 0, kRival),
         UiRequest::None,
         {"7 Rival refused"},
         {"ui_error001.wav@1000"},
         "",
         "",
         0,
         0,
         0},
        {"accepted: the box closes silently",
         [](DuelHandlers&) { PendingUiRequest = UiRequest::DuelOwnRequest; },
         Coded("Duel_Answer", "answer", 1, kRival),
         UiRequest::None,
         {},
         {},
         "",
         "",
         0,
         0,
         0},
        {"busy",
         [](DuelHandlers&) { PendingUiRequest = UiRequest::DuelIncoming; },
         Coded("Duel_Answer", "answer", 2, kRival),
         UiRequest::None,
         {"7 Rival is busy"},
         {"ui_error001.wav@1000"},
         "",
         "",
         0,
         0,
         0},
        {"code 3 about the player says nothing",
         [](DuelHandlers&) { PendingUiRequest = UiRequest::DuelOwnRequest; },
         Coded("Duel_Answer", "answer", 3, kDuelOwn),
         UiRequest::None,
         {},
         {},
         "",
         "",
         0,
         0,
         0},
        {"code 3 about another",
         [](DuelHandlers&) { PendingUiRequest = UiRequest::DuelOwnRequest; },
         Coded("Duel_Answer", "answer", 3, kRival),
         UiRequest::None,
         {"7 cannot"},
         {"ui_error001.wav@1000"},
         "",
         "",
         0,
         0,
         0},
        {"code 4 names the character",
         nullptr,
         Coded("Duel_Answer", "answer", 4, kRival),
         UiRequest::None,
         {"7 Rival has a duel effect"},
         {"ui_error001.wav@1000"},
         "",
         "",
         0,
         0,
         0},
        {"an answer about a character out of view is dropped",
         [](DuelHandlers&) { PendingUiRequest = UiRequest::DuelOwnRequest; },
         Coded("Duel_Answer", "answer", 0, 4444),
         UiRequest::DuelOwnRequest,
         {},
         {},
         "",
         "",
         0,
         0,
         0},
        {"a personal answer while a guild box waits is dropped",
         [](DuelHandlers&) { PendingUiRequest = UiRequest::GuildDuelOwnRequest; },
         Coded("Duel_Answer", "answer", 0, kRival),
         UiRequest::GuildDuelOwnRequest,
         {},
         {},
         "",
         "",
         0,
         0,
         0},
        {"a guild refusal",
         [](DuelHandlers&) { PendingUiRequest = UiRequest::GuildDuelOwnRequest; },
         Coded("GuildDuel_Answer", "answer", 0, kRival),
         UiRequest::None,
         {"7 Rival refused the guild duel"},
         {"ui_error001.wav@1000"},
         "",
         "",
         0,
         0,
         0},
        {"a guild refusal by someone out of view",
         [](DuelHandlers&) { PendingUiRequest = UiRequest::GuildDuelOwnRequest; },
         Coded("GuildDuel_Answer", "answer", 0, 4444),
         UiRequest::None,
         {"7 refused the guild duel"},
         {"ui_error001.wav@1000"},
         "",
         "",
         0,
         0,
         0},
        {"won: another character lost",
         nullptr,
         Coded("Duel_End", "outcome", 2, kRival),
         UiRequest::None,
         {"7 you beat Rival", "7 winner Me"},
         {"ui_challenge02.wav@1000"},
         "",
         "",
         1,
         0,
         6},
        {"lost: the player lost",
         nullptr,
         Coded("Duel_End", "outcome", 2, kDuelOwn),
         UiRequest::None,
         {"7 winner Rival"},
         {"ui_challenge02.wav@1000"},
         "",
         "",
         0,
         1,
         13},
        {"lost to an opponent out of view: no text",
         [](DuelHandlers& t) { t.world->Duel.OpponentId = 4444; },
         Coded("Duel_End", "outcome", 2, kDuelOwn),
         UiRequest::None,
         {},
         {"ui_challenge02.wav@1000"},
         "",
         "",
         0,
         1,
         13},
        {"the opponent left",
         nullptr,
         Coded("Duel_End", "outcome", 0, kRival),
         UiRequest::None,
         {"7 Rival left"},
         {"ui_challenge02.wav@1000"},
         "",
         "",
         0,
         0,
         0},
        {"the player gave up",
         nullptr,
         Coded("Duel_End", "outcome", 1, kDuelOwn),
         UiRequest::None,
         {"7 you left"},
         {"ui_challenge02.wav@1000"},
         "",
         "",
         0,
         0,
         0},
        {"the opponent gave up",
         nullptr,
         Coded("Duel_End", "outcome", 1, kRival),
         UiRequest::None,
         {"7 Rival gave up"},
         {"ui_challenge02.wav@1000"},
         "",
         "",
         0,
         0,
         0},
        {"a draw",
         nullptr,
         Coded("Duel_End", "outcome", 3, kRival),
         UiRequest::None,
         {"7 draw"},
         {"ui_challenge02.wav@1000"},
         "",
         "",
         0,
         0,
         0},
    };
    // One run of the peer's encoder for the whole table.
    std::string all;
    // All the frames are joined into one JSON array: the first gets the opening bracket and each
    // later one a separating comma.
    for (const Case& c : cases)
        all += (all.empty() ? "[" : ", ") + c.frames;
    std::string error;
    // The whole table is encoded in a single call, which should give one payload per case in table
    // order. If it doesn't, error carries the reason.
    const std::vector<std::string> payloads = testkit::PeerCodec::Encode("server", all + "]", &error);
    // ASSERT stops the test on a count mismatch, so payloads[i] below never reads past the end.
    ASSERT_EQ(payloads.size(), std::size(cases)) << error;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Every case starts from a fresh duel record whose opponent is Rival. The end messages
        // name their character from here, unless a case's before changes OpponentId after this
        // reset.
        world->Duel = DuelRecord{};
        world->Duel.OpponentId = kRival;
        std::strcpy(world->Duel.OpponentName, "Rival");
        // The request box text, the counters and the action request are cleared so that each
        // case's expected values come from its own message alone.
        player->DuelRequestText[0] = '\0';
        player->DuelWins = player->DuelLosses = 0;
        player->OwnActionRequest = 0;
        own->DeathState = 0;
        shell.lines.clear();
        sounds.played.clear();
        sent.Clear();
        // Runs after the reset, so its changes are what the handler sees.
        if (c.before)
            c.before(*this);
        // Each case delivers only its own payload through the real receive path.
        testkit::DeliverPayloads(net, {payloads[i]});
        EXPECT_EQ(PendingUiRequest, c.pending);
        EXPECT_EQ(shell.lines, c.lines);
        EXPECT_EQ(sounds.played, c.sounds);
        // Only the REJECT_FIGHT row expects bytes back; every other row expects nothing to have
        // been sent.
        EXPECT_EQ(sent.Last(), c.sent);
        EXPECT_STREQ(player->DuelRequestText, c.text.c_str());
        EXPECT_EQ(player->DuelWins, c.wins);
        EXPECT_EQ(player->DuelLosses, c.losses);
        EXPECT_EQ(player->OwnActionRequest, c.actionRequest);
        // The globals are reset after the checks, so the next case's before starts from no pending
        // box and no automatic refusal.
        PendingUiRequest = UiRequest::None;
        RejectFight = false;
    }
}

// The record the duel step reads: the requester side and opponent, the start, the fight signal,
// the outcome (2 marks a lost duel until the player's warp) and two guild outcomes back to back.
TEST_F(DuelHandlers, TheDuelRecordFollowsTheServer)
{
    // Exactly 20 characters, so the copy into the record's opponent name must keep every one of
    // them plus the terminator.
    world->GetCharacter(kRival)->SetName("A name of twenty chr");
    // The whole sequence arrives in one delivery and in order. The record shows the net effect:
    // the guild end codes 1 and 3 stay queued as notices, while the last code, 0, becomes the
    // guild outcome.
    testkit::DeliverPeerMessages(
        net, "[" + Request("Duel_Request", kDuelOwn, kRival) + ", " +
                 DuelMsg("Duel_Start", R"("x": 3.5, "z": 4.5)") + ", " + DuelMsg("Duel_2404") + ", " +
                 DuelMsg("Duel_2405", R"("code": 2)") + ", " +
                 DuelMsg("GuildDuel_Start", R"("x": 1, "z": 2, "value": 99)") + ", " +
                 DuelMsg("GuildDuel_2504") + ", " + DuelMsg("GuildDuel_2505", R"("code": 1)") + ", " +
                 DuelMsg("GuildDuel_2505", R"("code": 3)") + ", " +
                 DuelMsg("GuildDuel_2505", R"("code": 0)") + "]");
    // A reference, not a copy, so the check after the warp reads the record as the warp left it.
    const DuelRecord& d = world->Duel;
    EXPECT_EQ(d.IsRequester, 1);
    EXPECT_EQ(d.OpponentId, kRival);
    EXPECT_STREQ(d.OpponentName, "A name of twenty chr") << "20 bytes and the terminator";
    EXPECT_EQ(d.Phase, 1);
    EXPECT_EQ(d.FightSignal, 1);
    EXPECT_EQ(d.Outcome, 2);
    EXPECT_EQ(d.LostFlag, 1);
    EXPECT_EQ(d.GuildPhase, 1);
    EXPECT_EQ(d.DuelGuildId, 99u);
    EXPECT_EQ(d.GuildFightSignal, 1);
    EXPECT_EQ(d.GuildNotices, (std::deque<uint8_t>{1, 3}));
    EXPECT_EQ(d.GuildOutcome, 0);
    // A warp of the player's own id is what clears the lost flag. Here the outcome stays 2, and
    // only the flag is expected to drop.
    net.OnChar_Warp(kDuelOwn, 1, 0, 0, 0, 0);
    EXPECT_EQ(d.LostFlag, 0) << "cleared by the player's warp";
}

} // namespace
