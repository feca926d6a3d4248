// The guild NPC in the whole client against the test peer: the player clicks the guild NPC (kind
// 11) until its dialog opens and chooses its service; the guild dialog opens with the ranking the
// peer sent at entry, a row clicked selects that guild, and a guild created there makes the player
// its master.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "shell/UiRequest.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/services/ServiceSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/social/CGuild.h"
#include "world/CWorldMgr.h"

namespace guilde2e
{

using createe2e::Join;
using servicee2e::ClickAt;
using servicee2e::Mgr;
using servicee2e::Point;

const char* const kSession = "d4e5f60718293a4b5c6d7e8f90a1b2c3";
constexpr uint32_t kGuildNpcId = 6015;

std::string Num(float v)
{
    return std::to_string(v);
}

// `questions`: the peer's questions (its community "questions" list), none by default.
std::string Script(const std::string& questions = "[]")
{
    const std::string x = Num(mkdata::SpawnX), z = Num(mkdata::SpawnZ),
                      y = Num(mkdata::SpawnGroundHeight + 0.9f);
    const std::string position = R"("x": )" + x + R"(, "y": )" + y + R"(, "z": )" + z;
    const std::string login = createe2e::LoginSession("joiner", 86, kSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 86, "session": ")",
                                   kSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3008, "level": 20, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Joiner"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3008}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3008}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": 100, )",
                                   position, R"(}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3008, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3008, )",
                                   position, R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3008,
         "npcs": [{"npc_id": 6015, "kind": 11, "type_id": 1, "x": )",
                                   Num(mkdata::SpawnX - 3.0f), R"(, "y": )", Num(mkdata::SpawnGroundHeight),
                                   R"(, "z": )", Num(mkdata::SpawnZ + 10.0f), R"(, "direction": 180}],
         "community": {"own_name": "Joiner", "questions": )",
                                   questions, R"(, "guilds": [
             {"guild_id": 78, "name": "Raiders", "master": "Rival", "notice": "We ride at dawn", "place": 1,
              "points": 500},
             {"guild_id": 79, "name": "Capes", "master": "Cape Human", "place": 2, "points": 200},
             {"guild_id": 80, "name": "Wanderers", "master": "Nomad", "place": 31}], "ranked": 2}}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

CGuild* Dialog()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CGuild*>(mgr->Npc(NpcGuild)) : nullptr;
}

// The guild id of the dialog's row `row` as the ranking's order holds it (no scrolling).
uint32_t GuildOfRow(int32_t row)
{
    const GUILD_DATA2* g = ThePlayerData->GuildRankingSorted.GetAt(row);
    return g ? g->GuildId : 0;
}

// The client logged in beside the guild NPC, with the peer's three guilds listed, and the NPC's
// guild dialog opened through its service.
void OpenTheGuildDialog(testkit::PreGameDriver& d)
{
    worlde2e::InstallSampleZone(d);
    mkdata::DataFolder images;
    mkdata::WriteCommunityImages(images);
    worlde2e::InstallFiles(d, images);
    worlde2e::StartFirstCharacter(d, "joiner");
    d.WaitUntil("in the world", servicee2e::StandsInTheWorld)
        .WaitUntil("the guild NPC", [] { return TheWorldMgr->GetNpc(kGuildNpcId) != nullptr; })
        .WaitUntil("the peer's guilds", [] { return ThePlayerData->GuildRankingSorted.GetCount() == 3; })
        .Pause("arrival faded in", 1500);
    servicee2e::TalkTo(d, kGuildNpcId);
    servicee2e::ChooseTheService(d);
    d.WaitUntil("the guild dialog", [] { return Dialog() != nullptr; }).Pause("its rows faded in", 400);
}

Point ButtonOf(CButton CGuild::*button)
{
    const CButton& b = Dialog()->*button;
    return Point{b.screenX + 20, b.screenY + 10};
}

bool Typed(const char* text)
{
    return TheTextInput && std::string(TheTextInput->GetText()) == text;
}

TEST(GuildE2E, TheGuildNpcOpensTheDialogWithThePeersRanking)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    OpenTheGuildDialog(d);
    d.WaitUntil("the ranking first, by place",
                [] { return GuildOfRow(0) == 78 && GuildOfRow(1) == 79 && GuildOfRow(2) == 80; });
    ClickAt(d, "the second row",
            []
            {
                const CGuild& g = *Dialog();
                return Point{g.x + 300, g.y + CGuild::kRowTop + CGuild::kRowHeight + 9};
            });
    d.WaitUntil("the second guild selected", [] { return Dialog()->selectedGuild == 79; });
    // Closed, the dialog leaves no request behind: the NPC talks again.
    ClickAt(d, "the close button",
            []
            {
                const CButton& b = Dialog()->closeButton;
                return Point{b.screenX + 10, b.screenY + 10};
            });
    d.WaitUntil("the dialog closed, no request pending",
                [] { return !Dialog() && PendingUiRequest == UiRequest::None; });
    servicee2e::TalkTo(d, kGuildNpcId);
    d.End();
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

// Outside any guild the player creates one: the form's name and introduction (the second field
// activated by a click) go to the peer, whose answer and member record make the player its master.
TEST(GuildE2E, CreateAGuildAndBecomeItsMaster)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    OpenTheGuildDialog(d);
    d.WaitUntil("outside any guild, creation offered",
                [] { return ThePlayerData->GuildRank == 255 && Dialog()->createButton.enabled; });
    ClickAt(d, "the create button", [] { return ButtonOf(&CGuild::createButton); });
    d.WaitUntil(
         "the creation form, its name field active",
         [] { return Dialog()->mode == CGuild::ModeCreate && Dialog()->activeField == CGuild::FieldName; })
        .Type("Ironhold");
    ClickAt(d, "the introduction field",
            []
            {
                const CGuild& g = *Dialog();
                return Point{g.x + 300, g.y + 300};
            });
    d.WaitUntil("the name kept, the introduction active",
                []
                {
                    return Dialog()->activeField == CGuild::FieldIntroduction &&
                           std::string(Dialog()->guildNameText) == "Ironhold" && Typed("");
                })
        .Type("Steady hands");
    ClickAt(d, "the form's OK", [] { return ButtonOf(&CGuild::formOk); });
    d.WaitUntil("the form closed", [] { return Dialog()->mode == CGuild::ModeList; })
        .WaitUntil("the peer's answer makes the player master",
                   []
                   {
                       const GUILDUSER_DATA* m = ThePlayerData->GuildMembers.GetAt(0);
                       return ThePlayerData->GuildRank == 1 && ThePlayerData->GuildName == "Ironhold" &&
                              ThePlayerData->GuildMembers.GetCount() == 1 && m && m->CharId == 3008;
                   })
        .WaitUntil("creation no longer offered", [] { return !Dialog()->createButton.enabled; });
    d.End();
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
    const auto creations = peer.Received("Guild_0D21");
    ASSERT_EQ(creations.size(), 1u) << peer.LogText();
    EXPECT_EQ(creations[0].Field("guild"), "Ironhold");
    EXPECT_EQ(creations[0].Field("text"), "Steady hands");
}

// A request box's button, `yes` the first.
Point BoxButton(const std::unique_ptr<CMessage>& box, bool yes)
{
    const CButton& b = *box->buttons[yes ? 0 : 1];
    return Point{b.screenX + 10, b.screenY + 8};
}

// The peer asks the player into its guild, then asks to be the player's friend: the first box is
// agreed to and the peer's answer makes the player a member of that guild (its id kept for the
// guild-house rules); the second is refused. The peer checks both answers.
TEST(GuildE2E, AGuildInvitationAgreedAndAFriendRequestRefused)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script(R"([
        {"ask": "guild_invite", "from": "Rival", "id": 2002, "guild_id": 78, "guild": "Raiders", "after": 3,
         "expect": 1},
        {"ask": "friend_request", "name": "Newpal", "after": 3, "expect": 0}])")))
        << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::StartFirstCharacter(d, "joiner");
    d.WaitUntil("in the world", servicee2e::StandsInTheWorld)
        .WaitUntil("the invitation's box",
                   [] { return Mgr()->popup1 && PendingUiRequest == UiRequest::GuildConfirm; })
        .Pause("the box faded in", 400);
    ClickAt(d, "agree", [] { return BoxButton(Mgr()->popup1, true); });
    d.WaitUntil("the peer's answer: a member of its guild",
                [] { return ThePlayerData->GuildName == "Raiders" && ThePlayerData->OwnGuildId == 78; })
        .WaitUntil("the friend request's box",
                   [] { return Mgr()->popup11 && PendingUiRequest == UiRequest::FriendRequest; })
        .Pause("the box faded in", 400);
    ClickAt(d, "refuse", [] { return BoxButton(Mgr()->popup11, false); });
    d.WaitUntil("the box gone", [] { return !Mgr()->popup11 && PendingUiRequest == UiRequest::None; })
        .Do(
            "the peer has the refusal", [] {}, [&peer] { return !peer.Received("Friend_AddAnswer").empty(); })
        .End();
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
    const auto invitation = peer.Received("Guild_0D22");
    ASSERT_EQ(invitation.size(), 1u) << peer.LogText();
    EXPECT_EQ(invitation[0].Field("answer"), "1");
    const auto request = peer.Received("Friend_AddAnswer");
    ASSERT_EQ(request.size(), 1u) << peer.LogText();
    EXPECT_EQ(request[0].Field("answer"), "0");
}

} // namespace guilde2e
