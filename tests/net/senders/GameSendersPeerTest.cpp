// Every sender of the world, community, auction and GM messages, one table row each: the payload
// the client would send is captured and decoded by the Python test peer with its own reading of the
// message layouts (tests/peer/messages_client_game.py); the decoded name, opcode and every field must
// match the row, with nothing missing or left over.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/Cipher.h"
#include "net/NetMessageNames.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/Hex.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/ScopedConnection.h"

namespace
{

using Fields = std::map<std::string, std::string>;

// One sender call and what the peer must decode from it: the opcode, the peer's name for it and
// the full field map. The map is compared as a whole, so a missing or extra field fails the row.
struct Row
{
    // Several rows share an opcode when a sender has two forms. The chat rows show one sender
    // producing different opcodes depending on its arguments.
    uint16_t opcode;
    std::string name; // the peer's name of the opcode
    // Calls exactly one sender, and the test requires exactly one captured frame from that call.
    std::function<void()> send;
    Fields fields; // every decoded field
};

// Hex of a text area of width bytes: the text, then zeros.
std::string TextHex(const std::string& text, size_t width)
{
    // For example, the text ok with width 4 becomes the bytes o, k, 0, 0 before hex encoding. A
    // text longer than width is cut to width by resize. The GM rows give the text area one byte
    // more than their length argument: SendGm_F202 with length 5 and four expects a 6-byte area,
    // and SendGm_F203 with length 3 and ok expects 4 bytes. Chat_1201 with length 9 expects
    // exactly the 9 text bytes and no zero.
    std::string bytes = text;
    bytes.resize(width, '\0');
    return testkit::Hex(bytes);
}

// The fields of a uint8 count that includes the terminator and the text sent with its zero.
Fields Counted(const std::string& text, Fields more = {})
{
    // The length counts the terminator, so Counted of Hi gives length 3 and the hex of H, i, 0. It
    // is derived from the text, not from the sender's length argument, which in these rows always
    // equals text size plus one. Fields passed in more are kept, as Chat_Whisper adds to and
    // Friend_Memo adds friend_id.
    more["length"] = std::to_string(text.size() + 1);
    more["text"] = TextHex(text, text.size() + 1);
    return more;
}

// Rows are grouped by message family. Values reach range edges the decoder must keep: 0x01020304
// decodes as 16909060; 4000000000 and 0xDEADBEEF (3735928559) lie above the signed 32-bit range;
// 255 and 65535 fill a byte and a 16-bit field. Float rows use values with exact binary forms,
// such as 1.5, -0.5, 3.25 and 100.25, so their decoded text compares exactly.
std::vector<Row> Rows()
{
    // An empty map means the peer must decode no fields at all after the opcode, as for
    // Party_Leave or Gm_ServerOn. Some arguments appear in no field, so their rows list only what
    // the peer decodes: the last argument of SendCraft_0805 (99999), the first of SendCraft_080D
    // (12345) and the second of SendBank_TakeItem (99).
    const Fields none;
    // Some calls choose the opcode. SendCraft_080B sends 0x080B when its first argument is 1 and
    // 0x080C when it is 0, both named Craft_080B. SendChat_Message chooses by type and GM flag:
    // types 0 to 3 give 0x1101, 0x1103, 0x1104 and 0x1105, or the 0xF1xx forms when the flag is 1,
    // while type 4 gives 0x1107 either way. SendChar_Move packs its first three arguments into one
    // flags field: 1, 4, 1 decode as 196 and 0, 2, 0 as 2.
    return {
        // details of others
        {0x0308, "User_0308", [] { SendUser_0308(11); }, {{"char_id", "11"}}},
        {0x0309, "User_0309", [] { SendUser_0309(12); }, {{"char_id", "12"}}},
        {0x030A, "User_030A", [] { SendUser_030A(); }, none},

        // movement, combat, skills and use
        {0x0501,
         "Char_Move",
         [] { SendChar_Move(1, 4, 1, 90, 1.0f, 2.0f, 3.0f); },
         {{"flags", "196"}, {"heading", "90"}, {"x", "1.0"}, {"y", "2.0"}, {"z", "3.0"}}},
        {0x0501,
         "Char_Move",
         [] { SendChar_Move(0, 2, 0, 359, -0.5f, 0.0f, 100.25f); },
         {{"flags", "2"}, {"heading", "359"}, {"x", "-0.5"}, {"y", "0.0"}, {"z", "100.25"}}},
        {0x0502, "Attack_User", [] { SendAttack_User(0x01020304); }, {{"char_id", "16909060"}}},
        {0x0503, "Attack_Mob", [] { SendAttack_Mob(77); }, {{"mob_id", "77"}}},
        {0x0506, "Char_Motion", [] { SendChar_Motion(1); }, {{"motion", "1"}}},
        {0x050A, "Item_Use", [] { SendItem_Use(2, 17); }, {{"bag", "2"}, {"slot", "17"}}},
        {0x0511,
         "Skill_Use",
         [] { SendSkill_Use(9, 4000000000u); },
         {{"skill", "9"}, {"target", "4000000000"}}},
        {0x0517, "Skill_UseOnMob", [] { SendSkill_UseOnMob(10, 55); }, {{"skill", "10"}, {"mob_id", "55"}}},
        {0x0553, "Char_0553", [] { SendChar_0553(3); }, {{"answer", "3"}}},
        {0x0554, "Item_Repair", [] { SendItem_Repair(255, 255); }, {{"bag", "255"}, {"slot", "255"}}},
        {0x0555, "Char_0555", [] { SendChar_0555(); }, none},
        {0x0556, "Char_ToTown", [] { SendChar_ToTown(); }, none},
        {0x0557,
         "Char_0557",
         [] { SendChar_0557(3, 4, 0xDEADBEEF); },
         {{"bag", "3"}, {"slot", "4"}, {"value", "3735928559"}}},

        // NPC shop
        {0x0702,
         "Shop_Buy",
         [] { SendShop_Buy(900, 5, 1); },
         {{"shop", "900"}, {"index", "5"}, {"count", "1"}}},
        {0x0703, "Shop_Sell", [] { SendShop_Sell(1, 2, 3); }, {{"bag", "1"}, {"slot", "2"}, {"count", "3"}}},

        // crafting
        {0x0801,
         "Gem_Insert",
         [] { SendGem_Insert(1, 2, 3, 4, 5, 6); },
         {{"gem_bag", "1"},
          {"gem_slot", "2"},
          {"item_bag", "3"},
          {"item_slot", "4"},
          {"aux_bag", "5"},
          {"aux_slot", "6"}}},
        {0x0802,
         "Gem_Remove",
         [] { SendGem_Remove(4, 9); },
         {{"bag", "4"}, {"slot", "9"}, {"long_form", ""}}},
        {0x0802,
         "Gem_Remove",
         [] { SendGem_RemoveEx(4, 9, 1, 5, 2, 3); },
         {{"bag", "4"}, {"slot", "9"}, {"long_form", "01050203"}}},
        {0x0803,
         "Emblem_Make",
         [] { SendEmblem_Make(1, 2, 3, 4, 5, 6, 7, 8); },
         {{"bag", "1"},
          {"slot", "2"},
          {"choice1", "3"},
          {"choice2", "4"},
          {"choice3", "5"},
          {"choice4", "6"},
          {"choice5", "7"},
          {"choice6", "8"}}},
        {0x0804, "Emblem_Remove", [] { SendEmblem_Remove(1, 30); }, {{"bag", "1"}, {"slot", "30"}}},
        {0x0805,
         "Craft_0805",
         [] { SendCraft_0805(1, 2, 3, 4, 5, 6, 7, 99999); },
         {{"third_bag", "1"},
          {"third_slot", "2"},
          {"second_bag", "3"},
          {"second_slot", "4"},
          {"count", "5"},
          {"first_bag", "6"},
          {"first_slot", "7"}}},
        {0x0806,
         "ItemRemodel_Make",
         [] { SendItemRemodel_Make(1, 2, 3, 4); },
         {{"used_bag", "1"}, {"used_slot", "2"}, {"first_bag", "3"}, {"first_slot", "4"}}},
        {0x0807,
         "ItemMix_Make",
         [] { SendItemMix_Make(1, 2, 3, 4, 5, 6); },
         {{"bag1", "1"}, {"bag2", "2"}, {"bag3", "3"}, {"slot1", "4"}, {"slot2", "5"}, {"slot3", "6"}}},
        {0x0808, "ItemCompose_Make", [] { SendItemCompose_Make(2, 8); }, {{"bag", "2"}, {"slot", "8"}}},
        {0x0809,
         "Gem_InsertPrice",
         [] { SendGem_InsertPrice(1, 2, 3, 4, 0, 0); },
         {{"lapis_bag", "1"},
          {"lapis_slot", "2"},
          {"target_bag", "3"},
          {"target_slot", "4"},
          {"aid_bag", "0"},
          {"aid_slot", "0"}}},
        {0x080A,
         "Gem_RemovePrice",
         [] { SendGem_RemovePrice(1, 2, 1, 4, 5, 6); },
         {{"target_bag", "1"},
          {"target_slot", "2"},
          {"with_aid", "1"},
          {"socket", "4"},
          {"aid_bag", "5"},
          {"aid_slot", "6"}}},
        {0x080B,
         "Craft_080B",
         [] { SendCraft_080B(1, 1, 2, 3, 4, 5, 6, 7, 8, 9); },
         {{"bag1", "1"},
          {"bag2", "2"},
          {"bag3", "3"},
          {"slot1", "4"},
          {"slot2", "5"},
          {"slot3", "6"},
          {"bag4", "7"},
          {"slot4", "8"},
          {"value", "9"}}},
        {0x080C,
         "Craft_080B",
         [] { SendCraft_080B(0, 9, 8, 7, 6, 5, 4, 3, 2, 1); },
         {{"bag1", "9"},
          {"bag2", "8"},
          {"bag3", "7"},
          {"slot1", "6"},
          {"slot2", "5"},
          {"slot3", "4"},
          {"bag4", "3"},
          {"slot4", "2"},
          {"value", "1"}}},
        {0x080D,
         "Craft_080D",
         [] { SendCraft_080D(12345, 1, 2, 3, 4); },
         {{"first_bag", "1"}, {"first_slot", "2"}, {"second_bag", "3"}, {"second_slot", "4"}}},

        // quests
        {0x0902,
         "Quest_Start",
         [] { SendQuest_Start(500, 1001); },
         {{"npc_id", "500"}, {"quest_id", "1001"}}},
        {0x0903,
         "Quest_Finish",
         [] { SendQuest_Finish(501, 1002); },
         {{"npc_id", "501"}, {"quest_id", "1002"}}},
        {0x0907, "Quest_Giveup", [] { SendQuest_Giveup(1003, 1); }, {{"quest_id", "1003"}, {"value", "1"}}},
        {0x0908, "Quest_0908", [] { SendQuest_0908(65535); }, {{"quest_id", "65535"}}},

        // trade
        {0x0A01, "Trade_Request", [] { SendTrade_Request(21); }, {{"char_id", "21"}}},
        {0x0A02, "Trade_Answer", [] { SendTrade_Answer(1); }, {{"answer", "1"}}},
        {0x0A05, "Trade_Confirm", [] { SendTrade_Confirm(2); }, {{"state", "2"}}},
        {0x0A06,
         "Trade_AddItem",
         [] { SendTrade_AddItem(1, 2, 3, 4); },
         {{"bag", "1"}, {"slot", "2"}, {"count", "3"}, {"trade_slot", "4"}}},
        {0x0A07, "Trade_RemoveItem", [] { SendTrade_RemoveItem(7); }, {{"trade_slot", "7"}}},
        {0x0A08, "Trade_Money", [] { SendTrade_Money(123456789); }, {{"money", "123456789"}}},
        {0x0A0A, "Trade_Lock", [] { SendTrade_Lock(1); }, {{"locked", "1"}}},

        // party and union party
        {0x0B02, "Party_Request", [] { SendParty_Request(31); }, {{"char_id", "31"}}},
        {0x0B03, "Party_Answer", [] { SendParty_Answer(1, 32); }, {{"answer", "1"}, {"char_id", "32"}}},
        {0x0B05, "Party_Leave", [] { SendParty_Leave(); }, none},
        {0x0B06, "Party_Expel", [] { SendParty_Expel(33); }, {{"char_id", "33"}}},
        {0x0B07, "Party_ChangeLeader", [] { SendParty_ChangeLeader(34); }, {{"char_id", "34"}}},
        {0x0B09, "Party_RequestByName", [] { SendParty_RequestByName("Mira"); }, {{"name", "Mira"}}},
        {0x0B0D, "UnionParty_Leave", [] { SendUnionParty_Leave(); }, none},
        {0x0B0E,
         "UnionParty_Create",
         [] { SendUnionParty_Create(2, 70000); },
         {{"one", "1"}, {"value1", "2"}, {"value2", "70000"}}},
        {0x0B0F, "UnionParty_SetDivType", [] { SendUnionParty_SetDivType(3); }, {{"div_type", "3"}}},
        {0x0B10, "UnionParty_SetAutoJoin", [] { SendUnionParty_SetAutoJoin(1); }, {{"auto_join", "1"}}},
        {0x0B11, "UnionParty_AutoJoin", [] { SendUnionParty_AutoJoin("Leader"); }, {{"name", "Leader"}}},
        {0x0B12,
         "UnionParty_ChangeGroup",
         [] { SendUnionParty_ChangeGroup(41, 2); },
         {{"member", "41"}, {"group", "2"}}},
        {0x0B13,
         "UnionParty_ChangeSubLeader",
         [] { SendUnionParty_ChangeSubLeader(42); },
         {{"char_id", "42"}}},
        {0x0B14, "UnionParty_Request", [] { SendUnionParty_Request(43); }, {{"char_id", "43"}}},
        {0x0B15,
         "UnionParty_Answer",
         [] { SendUnionParty_Answer(0, 44); },
         {{"answer", "0"}, {"char_id", "44"}}},
        {0x0B16, "UnionParty_Break", [] { SendUnionParty_Break(); }, none},
        {0x0B17, "UnionParty_ChangeLeader", [] { SendUnionParty_ChangeLeader(45); }, {{"char_id", "45"}}},
        {0x0B18,
         "UnionParty_RequestByName",
         [] { SendUnionParty_RequestByName("Tovin"); },
         {{"name", "Tovin"}}},
        {0x0B1A, "UnionParty_Expel", [] { SendUnionParty_Expel(46); }, {{"char_id", "46"}}},
        {0x0B1C,
         "Party_MapAlarm",
         [] { SendParty_MapAlarm(120, 340, 0); },
         {{"x", "120"}, {"y", "340"}, {"map", "0"}}},

        // guild
        {0x0D01, "Guild_Create", [] { SendGuild_Create("Iron Circle"); }, {{"guild", "Iron Circle"}}},
        {0x0D03, "Guild_0D03", [] { SendGuild_0D03(); }, none},
        {0x0D04, "Guild_InviteAnswer", [] { SendGuild_InviteAnswer(1); }, {{"answer", "1"}}},
        {0x0D05, "Guild_Invite", [] { SendGuild_Invite(51); }, {{"char_id", "51"}}},
        {0x0D06, "Guild_0D06", [] { SendGuild_0D06(2); }, {{"answer", "2"}}},
        {0x0D07, "Guild_0D07", [] { SendGuild_0D07(52); }, {{"value", "52"}}},
        {0x0D08,
         "Guild_JoinAnswer",
         [] { SendGuild_JoinAnswer(1, 53); },
         {{"accept", "1"}, {"applicant", "53"}}},
        {0x0D09, "Guild_0D09", [] { SendGuild_0D09(); }, none},
        {0x0D0A, "Guild_0D0A", [] { SendGuild_0D0A(54); }, {{"member", "54"}}},
        {0x0D0C, "Guild_0D0C", [] { SendGuild_0D0C(1, 55); }, {{"action", "1"}, {"member", "55"}}},
        {0x0D20,
         "Guild_Notice",
         [] { SendGuild_Notice("Meet at the gate"); },
         {{"notice", "Meet at the gate"}}},
        {0x0D21,
         "Guild_0D21",
         [] { SendGuild_0D21("Iron Circle", "Hello"); },
         {{"guild", "Iron Circle"}, {"text", "Hello"}}},
        {0x0D22, "Guild_0D22", [] { SendGuild_0D22(1); }, {{"answer", "1"}}},
        {0x0D23, "Guild_RankList", [] { SendGuild_RankList(); }, none},
        {0x0D25,
         "Guild_HouseService",
         [] { SendGuild_HouseService(300, 2); },
         {{"service", "300"}, {"value", "2"}}},
        {0x0D34, "Guild_EtinService", [] { SendGuild_EtinService(56); }, {{"value", "56"}}},
        {0x0D35, "Guild_EtinList", [] { SendGuild_EtinList(57); }, {{"value", "57"}}},

        // NPC talk and priest
        {0x0E04, "Npc_Talk", [] { SendNpc_Talk(600); }, {{"npc_id", "600"}}},
        {0x0F01, "Priest_0F01", [] { SendPriest_0F01(); }, none},
        {0x0F02, "Priest_0F02", [] { SendPriest_0F02(); }, none},

        // chat: the type and the GM flag pick the opcode
        {0x1101, "Chat_Message", [] { SendChat_Message(0, 0, 3, "Hi"); }, Counted("Hi")},
        {0x1103, "Chat_1103", [] { SendChat_Message(0, 1, 3, "Hi"); }, Counted("Hi")},
        {0x1104, "Chat_1104", [] { SendChat_Message(0, 2, 3, "Hi"); }, Counted("Hi")},
        {0x1105, "Chat_Message", [] { SendChat_Message(0, 3, 3, "Hi"); }, Counted("Hi")},
        {0x1107, "Chat_Message", [] { SendChat_Message(0, 4, 6, "Hello"); }, Counted("Hello")},
        {0x1107, "Chat_Message", [] { SendChat_Message(1, 4, 6, "Hello"); }, Counted("Hello")},
        {0xF101, "Chat_Message", [] { SendChat_Message(1, 0, 3, "Yo"); }, Counted("Yo")},
        {0xF103, "Chat_1103", [] { SendChat_Message(1, 1, 3, "Yo"); }, Counted("Yo")},
        {0xF104, "Chat_1104", [] { SendChat_Message(1, 2, 3, "Yo"); }, Counted("Yo")},
        {0xF105, "Chat_Message", [] { SendChat_Message(1, 3, 3, "Yo"); }, Counted("Yo")},
        {0x1102, "Chat_Whisper", [] { SendChat_Whisper(0, "Ann", 5, "psst"); },
         Counted("psst", {{"to", "Ann"}})},
        {0xF102, "Chat_Whisper", [] { SendChat_Whisper(1, "Ann", 4, "gm!"); },
         Counted("gm!", {{"to", "Ann"}})},
        {0x1103, "Chat_1103", [] { SendChat_1103(0, 777, 4, "abc"); }, Counted("abc")},
        {0xF103, "Chat_1103", [] { SendChat_1103(1, 777, 4, "abc"); }, Counted("abc")},
        {0x1104, "Chat_1104", [] { SendChat_1104(0, 777, 4, "def"); }, Counted("def")},
        {0xF104, "Chat_1104", [] { SendChat_1104(1, 777, 4, "def"); }, Counted("def")},
        {0x1111, "Chat_1111", [] { SendChat_1111(5, "team"); }, Counted("team")},
        {0x1112, "Chat_1112", [] { SendChat_1112("/who"); }, Counted("/who")},
        {0x1201,
         "Chat_1201",
         [] { SendChat_1201(9, "rest text"); },
         {{"length", "9"}, {"text", TextHex("rest text", 9)}}},
        {0xF10A, "GmChat_1112", [] { SendGmChat_1112("/gm"); }, Counted("/gm")},

        // auction
        {0x1C01,
         "Auction_Search",
         [] { SendAuction_Search(1, 20, 255, 7, 3, "Sword"); },
         {{"check_mode", "1"},
          {"min_level", "20"},
          {"max_level", "255"},
          {"category", "7"},
          {"grade", "3"},
          {"name", "Sword"}}},
        {0x1C02,
         "Auction_Similar",
         [] { SendAuction_Similar(2, 40); },
         {{"item_type", "2"}, {"type_id", "40"}}},
        {0x1C03, "Auction_Page", [] { SendAuction_Page(2); }, {{"direction", "2"}}},
        {0x1C04, "Auction_SellingList", [] { SendAuction_SellingList(); }, none},
        {0x1C05, "Auction_BiddingList", [] { SendAuction_BiddingList(); }, none},
        {0x1C06, "Auction_ItemClaimList", [] { SendAuction_ItemClaimList(); }, none},
        {0x1C07, "Auction_MoneyClaimList", [] { SendAuction_MoneyClaimList(); }, none},
        {0x1C08,
         "Auction_Register",
         [] { SendAuction_Register(1, 5, 2, 3, 1000, 5000); },
         {{"bag", "1"},
          {"slot", "5"},
          {"count", "2"},
          {"duration", "3"},
          {"start_price", "1000"},
          {"buy_out_price", "5000"}}},
        {0x1C09, "Auction_CancelSale", [] { SendAuction_CancelSale(701); }, {{"auction_id", "701"}}},
        {0x1C0A, "Auction_BuyOut", [] { SendAuction_BuyOut(702); }, {{"auction_id", "702"}}},
        {0x1C0B,
         "Auction_Bid",
         [] { SendAuction_Bid(703, 2500); },
         {{"auction_id", "703"}, {"amount", "2500"}}},
        {0x1C0C, "Auction_ClaimItem", [] { SendAuction_ClaimItem(704); }, {{"auction_id", "704"}}},
        {0x1C0D, "Auction_ClaimMoney", [] { SendAuction_ClaimMoney(705); }, {{"auction_id", "705"}}},
        {0x1C14, "Auction_InterestList", [] { SendAuction_InterestList(); }, none},
        {0x1C15, "Auction_InterestAdd", [] { SendAuction_InterestAdd(706); }, {{"auction_id", "706"}}},
        {0x1C16, "Auction_InterestRemove", [] { SendAuction_InterestRemove(707); }, {{"auction_id", "707"}}},
        {0x1C17, "Auction_InterestClear", [] { SendAuction_InterestClear(); }, none},

        // mail
        {0x1D04,
         "Letter_1D04",
         [] { SendLetter_1D04(1, 6, "Bob"); },
         {{"bag", "1"}, {"slot", "6"}, {"name", "Bob"}}},
        {0x1D08,
         "Letter_Write",
         [] { SendLetter_Write("Bob", "Dear Bob", 2, 7, 1, 300); },
         {{"to", "Bob"},
          {"text", "Dear Bob"},
          {"bag", "2"},
          {"slot", "7"},
          {"attached", "1"},
          {"money", "300"}}},
        {0x1D08,
         "Letter_Write",
         [] { SendLetter_Write("Bob", "No item", 2, 7, 0, 0); },
         {{"to", "Bob"},
          {"text", "No item"},
          {"bag", "0"},
          {"slot", "0"},
          {"attached", "0"},
          {"money", "0"}}},
        {0x1D0A,
         "Letter_Write1D0A",
         [] { SendLetter_Write1D0A(10, 20, "Cy", "Re: hi", 3, 8, 1, 5); },
         {{"letter_lo", "10"},
          {"letter_hi", "20"},
          {"to", "Cy"},
          {"text", "Re: hi"},
          {"bag", "3"},
          {"slot", "8"},
          {"attached", "1"},
          {"money", "5"}}},
        {0x1D0C,
         "Letter_Write1D0C",
         [] { SendLetter_Write1D0C("Di", "Third", 4, 9, 0, 6); },
         {{"to", "Di"}, {"text", "Third"}, {"bag", "0"}, {"slot", "0"}, {"attached", "0"}, {"money", "6"}}},
        {0x1D0E,
         "Letter_1D0E",
         [] { SendLetter_1D0E(11, 21, ""); },
         {{"letter_lo", "11"}, {"letter_hi", "21"}, {"text", ""}}},
        {0x1D10,
         "Letter_1D10",
         [] { SendLetter_1D10(12, 22, "keep"); },
         {{"letter_lo", "12"}, {"letter_hi", "22"}, {"text", "keep"}}},
        {0x1D12, "Letter_1D12", [] { SendLetter_1D12(13, 23); }, {{"letter_lo", "13"}, {"letter_hi", "23"}}},
        {0x1D14, "Letter_1D14", [] { SendLetter_1D14(14, 24); }, {{"letter_lo", "14"}, {"letter_hi", "24"}}},
        {0x1D18, "Letter_1D18", [] { SendLetter_1D18(15, 25); }, {{"letter_lo", "15"}, {"letter_hi", "25"}}},
        {0x1D1A, "Letter_DeleteAll", [] { SendLetter_DeleteAll(); }, none},

        // friends, block list and party finder
        {0x2202, "Friend_Add", [] { SendFriend_Add("Eve"); }, {{"name", "Eve"}}},
        {0x2203, "Friend_AddAnswer", [] { SendFriend_AddAnswer(1); }, {{"answer", "1"}}},
        {0x2205, "Friend_Remove", [] { SendFriend_Remove(61); }, {{"friend_id", "61"}}},
        {0x2206, "Friend_Memo", [] { SendFriend_Memo(62, "old pal"); },
         Counted("old pal", {{"friend_id", "62"}})},
        {0x2209, "Block_Add", [] { SendBlock_Add("Mallory"); }, {{"name", "Mallory"}}},
        {0x220A, "Block_Remove", [] { SendBlock_Remove(63); }, {{"blocked_id", "63"}}},
        {0x220B, "Block_Memo", [] { SendBlock_Memo(64, "spam"); }, Counted("spam", {{"blocked_id", "64"}})},
        {0x220C, "PartyFinder_Request", [] { SendPartyFinder_Request(); }, none},

        // personal shops
        {0x2301, "SelfShop_Open", [] { SendSelfShop_Open(); }, none},
        {0x2302, "SelfShop_Close", [] { SendSelfShop_Close(); }, none},
        {0x2303, "SelfShop_Start", [] { SendSelfShop_Start("Cheap potions"); }, Counted("Cheap potions")},
        {0x2304, "SelfShop_Stop", [] { SendSelfShop_Stop(); }, none},
        {0x2305,
         "SelfShop_AddItem",
         [] { SendSelfShop_AddItem(1, 2, 3, 99999); },
         {{"bag", "1"}, {"slot", "2"}, {"shop_slot", "3"}, {"price", "99999"}}},
        {0x2306, "SelfShop_RemoveItem", [] { SendSelfShop_RemoveItem(4); }, {{"shop_slot", "4"}}},
        {0x2309, "SelfShop_View", [] { SendSelfShop_View(65); }, {{"seller_id", "65"}}},
        {0x230A, "SelfShop_ViewClose", [] { SendSelfShop_ViewClose(); }, none},
        {0x230D, "SelfShop_Buy", [] { SendSelfShop_Buy(5, 2); }, {{"shop_slot", "5"}, {"count", "2"}}},

        // duels and duel stakes
        {0x2401, "Duel_Request", [] { SendDuel_Request(66); }, {{"char_id", "66"}}},
        {0x2402, "Duel_Answer", [] { SendDuel_Answer(0); }, {{"answer", "0"}}},
        {0x2406, "Duel_End", [] { SendDuel_End(); }, none},
        {0x2409, "DuelTrade_Confirm", [] { SendDuelTrade_Confirm(1); }, {{"state", "1"}}},
        {0x240A,
         "DuelTrade_AddItem",
         [] { SendDuelTrade_AddItem(2, 3, 4, 5); },
         {{"bag", "2"}, {"slot", "3"}, {"count", "4"}, {"trade_slot", "5"}}},
        {0x240B, "DuelTrade_RemoveItem", [] { SendDuelTrade_RemoveItem(6); }, {{"trade_slot", "6"}}},
        {0x240C, "DuelTrade_Money", [] { SendDuelTrade_Money(4242); }, {{"money", "4242"}}},
        {0x2501, "GuildDuel_Request", [] { SendGuildDuel_Request(67); }, {{"char_id", "67"}}},
        {0x2502, "GuildDuel_Answer", [] { SendGuildDuel_Answer(1); }, {{"answer", "1"}}},

        // point shop, gift box and item box
        {0x2602, "PointShop_Buy", [] { SendPointShop_Buy("P-100"); }, {{"product", "P-100"}}},
        {0x2603,
         "PointShop_Gift",
         [] { SendPointShop_Gift("P-200", "Fay"); },
         {{"product", "P-200"}, {"to", "Fay"}}},
        {0x2605, "PointShop_Points", [] { SendPointShop_Points(); }, none},
        {0x2607, "Gift_Take", [] { SendGift_Take(3); }, {{"slot", "3"}}},
        {0x2608, "PointShop_SiteId", [] { SendPointShop_SiteId(7); }, {{"site_id", "7"}, {"pad", "0"}}},
        {0x2704, "ItemBox_Open", [] { SendItemBox_Open(); }, none},
        {0x2705, "ItemBox_2705", [] { SendItemBox_2705(); }, none},

        // gambling and card game
        {0x3101, "Gamble_Bet", [] { SendGamble_Bet(2); }, {{"bet", "2"}}},
        {0x3102, "Gamble_3102", [] { SendGamble_3102(); }, none},
        {0x3103, "Gamble_3103", [] { SendGamble_3103(); }, none},
        {0x3104, "Gamble_3104", [] { SendGamble_3104(); }, none},
        {0x3105, "Gamble_3105", [] { SendGamble_3105(); }, none},
        {0x3106, "Gamble_3106", [] { SendGamble_3106(); }, none},
        {0x3107, "Gamble_3107", [] { SendGamble_3107(1); }, {{"card", "1"}}},
        {0x3108, "Gamble_3108", [] { SendGamble_3108(); }, none},
        {0x3109, "Gamble_3109", [] { SendGamble_3109(); }, none},

        // warehouse
        {0xB102, "Bank_TakeItem", [] { SendBank_TakeItem(12, 99); }, {{"slot", "12"}}},
        {0xB106, "Bank_B106", [] { SendBank_B106(); }, none},

        // GM: counts, server switches and rights
        {0xF201, "Gm_UqGet", [] { SendGm_UqGet(); }, none},
        {0xF202,
         "Gm_F202",
         [] { SendGm_F202(1, 2, 5, "four"); },
         {{"value1", "1"}, {"value2", "2"}, {"length", "5"}, {"text", TextHex("four", 6)}}},
        {0xF203,
         "Gm_F203",
         [] { SendGm_F203(3, "Gus", 3, "ok"); },
         {{"value", "3"}, {"name", "Gus"}, {"length", "3"}, {"text", TextHex("ok", 4)}}},
        {0xF204, "Gm_UqCount", [] { SendGm_UqCount(); }, none},
        {0xF601, "Gm_GivePower", [] { SendGm_GivePower("Hal", 3); }, {{"name", "Hal"}, {"level", "3"}}},
        {0xF602, "Gm_CancelPower", [] { SendGm_CancelPower("Hal"); }, {{"name", "Hal"}}},
        {0xF603, "Gm_Command", [] { SendGm_Command("reload"); }, Counted("reload")},
        {0xF701,
         "Gm_SetStat",
         [] { SendGm_SetStat("Ivy", 4, 250); },
         {{"stat", "4"}, {"value", "250"}, {"name", "Ivy"}}},
        {0xF702,
         "Gm_MakeItem",
         [] { SendGm_MakeItem(1, 2, 3); },
         {{"type", "1"}, {"type_id", "2"}, {"count", "3"}}},
        {0xF703,
         "Gm_RecallItem",
         [] { SendGm_RecallItem("Jo", 4, 5); },
         {{"name", "Jo"}, {"value1", "4"}, {"value2", "5"}}},
        {0xF704, "Gm_MakeMob", [] { SendGm_MakeMob(1200, 5); }, {{"mob_id", "1200"}, {"count", "5"}}},
        {0xF705, "Gm_EraseMob", [] { SendGm_EraseMob(1201, 6); }, {{"mob_id", "1201"}, {"count", "6"}}},
        {0xF706, "Gm_ServerOn", [] { SendGm_ServerOn(); }, none},
        {0xF707, "Gm_ServerOff", [] { SendGm_ServerOff(); }, none},
        {0xF708, "Gm_Shutdown", [] { SendGm_Shutdown(); }, none},
        {0xF709, "Gm_AccountKick", [] { SendGm_AccountKick("Kai"); }, {{"name", "Kai"}}},
        {0xF70A, "Gm_AccountBan", [] { SendGm_AccountBan(30, "Kai"); }, {{"days", "30"}, {"name", "Kai"}}},
        {0xF70B, "Gm_AccountBanCancel", [] { SendGm_AccountBanCancel("Kai"); }, {{"name", "Kai"}}},
        {0xF70C,
         "Gm_MakeNpc",
         [] { SendGm_MakeNpc(2, 300, 1); },
         {{"npc_type", "2"}, {"npc_id", "300"}, {"count", "1"}}},
        {0xF70D,
         "Gm_EraseNpc",
         [] { SendGm_EraseNpc(3, 301, 1); },
         {{"npc_type", "3"}, {"npc_id", "301"}, {"count", "1"}}},
        {0xF70E, "Gm_EraseTarget", [] { SendGm_EraseTarget(8001); }, {{"mob_id", "8001"}}},
        {0xF70F, "Gm_MakeMobAll", [] { SendGm_MakeMobAll(1202, 7); }, {{"mob_id", "1202"}, {"count", "7"}}},

        // GM: characters, quests and events
        {0xF801, "Gm_Cure", [] { SendGm_Cure("Lu"); }, {{"name", "Lu"}}},
        {0xF802, "Gm_ClearInventory", [] { SendGm_ClearInventory("Lu"); }, {{"name", "Lu"}}},
        {0xF803, "Gm_ClearEquipment", [] { SendGm_ClearEquipment("Lu"); }, {{"name", "Lu"}}},
        {0xF804, "Gm_Kick", [] { SendGm_Kick("Max"); }, {{"name", "Max"}}},
        {0xF805, "Gm_Ban", [] { SendGm_Ban(7, "Max"); }, {{"days", "7"}, {"name", "Max"}}},
        {0xF806, "Gm_BanCancel", [] { SendGm_BanCancel("Max"); }, {{"name", "Max"}}},
        {0xF809, "Gm_QuestOn", [] { SendGm_QuestOn(401); }, {{"quest_id", "401"}}},
        {0xF80A, "Gm_QuestOff", [] { SendGm_QuestOff(402); }, {{"quest_id", "402"}}},
        {0xF80B, "Gm_QuestAdd", [] { SendGm_QuestAdd("Ned", 403); }, {{"name", "Ned"}, {"quest_id", "403"}}},
        {0xF80C,
         "Gm_QuestRemove",
         [] { SendGm_QuestRemove("Ned", 404); },
         {{"name", "Ned"}, {"quest_id", "404"}}},
        {0xF80D, "Gm_EventOn", [] { SendGm_EventOn("harvest"); }, {{"event", "harvest"}}},
        {0xF80E, "Gm_EventOff", [] { SendGm_EventOff("harvest"); }, {{"event", "harvest"}}},
        {0xF80F, "Gm_EventAdd", [] { SendGm_EventAdd("a", "b"); }, {{"name1", "a"}, {"name2", "b"}}},
        {0xF810, "Gm_EventRemove", [] { SendGm_EventRemove("c", "d"); }, {{"name1", "c"}, {"name2", "d"}}},
        {0xF901, "Gm_Query", [] { SendGm_Query("Oz"); }, {{"name", "Oz"}}},
        {0xF904, "Gm_SummonChar", [] { SendGm_SummonChar("Oz"); }, {{"name", "Oz"}}},
        {0xF905,
         "Gm_SummonCharTo",
         [] { SendGm_SummonCharTo("Oz", 10.5f, -20.0f, 3); },
         {{"name", "Oz"}, {"x", "10.5"}, {"z", "-20.0"}, {"map", "3"}}},
        {0xF906, "Gm_NoticeGm", [] { SendGm_NoticeGm("to GMs"); }, Counted("to GMs")},
        {0xF907, "Gm_NoticeChat", [] { SendGm_NoticeChat(5, "hey"); }, Counted("hey", {{"value", "5"}})},
        {0xF907,
         "Gm_NoticeChat",
         [] { SendGm_NoticeChat(5, nullptr); },
         {{"value", "5"}, {"length", "0"}, {"text", ""}}},
        {0xF908, "Gm_NoticeWhisper", [] { SendGm_NoticeWhisper("Pia", 6, "psst"); },
         Counted("psst", {{"name", "Pia"}, {"value", "6"}})},
        {0xF909, "Gm_NoticeZone", [] { SendGm_NoticeZone(7, "zone"); }, Counted("zone", {{"value", "7"}})},
        {0xF909,
         "Gm_NoticeZone",
         [] { SendGm_NoticeZone(7, nullptr); },
         {{"value", "7"}, {"length", "0"}, {"text", ""}}},
        {0xF90A, "Gm_NoticeCountry", [] { SendGm_NoticeCountry(1, 8, "realm"); },
         Counted("realm", {{"faction", "1"}, {"value", "8"}})},
        {0xF90B, "Gm_Notice", [] { SendGm_Notice(9, "all"); }, Counted("all", {{"value", "9"}})},
        {0xF90C,
         "Gm_SummonParty",
         [] { SendGm_SummonParty("Quin", -1.5f, 2.25f, 4); },
         {{"name", "Quin"}, {"x", "-1.5"}, {"z", "2.25"}, {"map", "4"}}},

        // GM: watching, moving, switches and guilds
        {0xFA01, "Gm_CharOn", [] { SendGm_CharOn(); }, none},
        {0xFA02, "Gm_CharOff", [] { SendGm_CharOff(); }, none},
        {0xFA05, "Gm_AttackOn", [] { SendGm_AttackOn(); }, none},
        {0xFA06, "Gm_AttackOff", [] { SendGm_AttackOff(); }, none},
        {0xFA07, "Gm_Warning", [] { SendGm_Warning("Rex", "stop"); }, Counted("stop", {{"name", "Rex"}})},
        {0xFA08, "Gm_Watch", [] { SendGm_Watch("Rex"); }, {{"name", "Rex"}}},
        {0xFA09, "Gm_MoveToChar", [] { SendGm_MoveToChar("Rex"); }, {{"name", "Rex"}}},
        {0xFA0A,
         "Gm_MoveTo",
         [] { SendGm_MoveTo(100.0f, 200.5f, 2); },
         {{"x", "100.0"}, {"z", "200.5"}, {"map", "2"}}},
        {0xFA0B, "Gm_ChatWatch", [] { SendGm_ChatWatch("Sam"); }, {{"name", "Sam"}}},
        {0xFA0C, "Gm_ChatWatchOff", [] { SendGm_ChatWatchOff(); }, none},
        {0xFA0D, "Gm_Silence", [] { SendGm_Silence(15, "Sam"); }, {{"number", "15"}, {"name", "Sam"}}},
        {0xFA0E, "Gm_SilenceOff", [] { SendGm_SilenceOff("Sam"); }, {{"name", "Sam"}}},
        {0xFA0F, "Gm_StopOn", [] { SendGm_StopOn(16, "Tam"); }, {{"number", "16"}, {"name", "Tam"}}},
        {0xFA10, "Gm_StopOff", [] { SendGm_StopOff("Tam"); }, {{"name", "Tam"}}},
        {0xFA11, "Gm_MoveMap", [] { SendGm_MoveMap(12); }, {{"map", "12"}}},
        {0xFA12,
         "Gm_GuildMove",
         [] { SendGm_GuildMove(1.0f, 2.0f, 3, "Iron Circle"); },
         {{"x", "1.0"}, {"z", "2.0"}, {"map", "3"}, {"guild", "Iron Circle"}}},
        {0xFA13,
         "Gm_GuildGrade",
         [] { SendGm_GuildGrade("Iron Circle", "Uma", 2); },
         {{"guild", "Iron Circle"}, {"name", "Uma"}, {"grade", "2"}}},
        {0xFA14,
         "Gm_GuildRank",
         [] { SendGm_GuildRank("Iron Circle", 1); },
         {{"guild", "Iron Circle"}, {"rank", "1"}}},
        {0xFA15,
         "Gm_GuildPoint",
         [] { SendGm_GuildPoint("Iron Circle", 50000); },
         {{"guild", "Iron Circle"}, {"points", "50000"}}},
        {0xFA16, "Gm_PvpOn", [] { SendGm_PvpOn(); }, none},
        {0xFA17, "Gm_PvpOff", [] { SendGm_PvpOff(); }, none},
        {0xFA18, "Gm_CallCountry", [] { SendGm_CallCountry(1); }, {{"faction", "1"}}},
        {0xFA19,
         "Gm_AuctionRecall",
         [] { SendGm_AuctionRecall("Vic", 3); },
         {{"name", "Vic"}, {"number", "3"}}},
        {0xFA1A, "Gm_AuctionSearch", [] { SendGm_AuctionSearch("Vic"); }, {{"name", "Vic"}}},
        {0xFA1B,
         "Gm_GuildGrade2",
         [] { SendGm_GuildGrade2("Iron Circle", 70000, 4); },
         {{"guild", "Iron Circle"}, {"value1", "70000"}, {"value2", "4"}}},
    };
}

// Every opcode of the world, community, auction and GM message table, and the opcodes their
// senders use besides their rows'.
std::set<uint16_t> TableOpcodes()
{
    // These are opcodes that senders produce beyond the table entries: the chat variants chosen by
    // type and GM flag, and 0x080C from SendCraft_080B. Any that the table also lists simply
    // collapse in the set.
    std::set<uint16_t> ops = {0x1105, 0x1107, 0xF101, 0xF102, 0xF103, 0xF104, 0xF105, 0x080C};
// Both macros reduce each table entry to its opcode and ignore the name and parameters, so
// including the table adds every opcode it lists to ops.
#define NET_CLIENT_MSG(opcode, Name, ...) ops.insert(opcode);
#define NET_CLIENT_MSG_CUSTOM(opcode, Name, params) ops.insert(opcode);
#include "net/ClientMessagesGame.inc"
#undef NET_CLIENT_MSG
#undef NET_CLIENT_MSG_CUSTOM
    return ops;
}

} // namespace

// Every row is sent through a capturing sender and each frame's length prefix is checked. All
// payloads are then decoded in one peer call, and opcode, both names, fields and feature traces
// are compared row by row. Finally, the set of decoded opcodes must equal the table's, so a table
// entry without a row, or a row outside the table, fails.
TEST(GameSendersPeer, EveryRowDecodesToItsFields)
{
    testkit::ScopedConnection connection;
    // The shared connection and the cipher are reset so that no state from another test reaches
    // the captured frames.
    testkit::ResetConnection();
    CipherReset();
    // The fake options collect the traces that senders leave, which are read per row. The feature
    // table sits in a unique_ptr so it can be removed before decoding while options stay alive.
    testkit::FakeGlobalDefine options;
    auto installed = std::make_unique<testkit::ScopedFeatureTable>(&options);
    // Collects the frames the senders emit; Clear and Frames confine them to one row.
    testkit::CapturingSender sent;

    const std::vector<Row> rows = Rows();
    // Payloads and traces are stored by row index, so decoded result i pairs with rows[i] below.
    std::vector<std::string> payloads;
    std::vector<std::vector<std::string>> traces;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        TollanNet_SetReplyPending(1, 0); // the gate is free before every row
        // Traces and frames are cleared so each row's captures hold only what its own send
        // produced.
        options.traces.clear();
        sent.Clear();
        row.send();
        const auto frames = sent.Frames();
        // Each sender must emit exactly one frame.
        ASSERT_EQ(frames.size(), 1u);
        const std::string& frame = frames[0];
        // At least a 2-byte length and a 2-byte opcode.
        ASSERT_GE(frame.size(), 4u);
        // The first two bytes are a little-endian length of the whole frame, prefix included; a
        // 6-byte frame starts 06 00.
        EXPECT_EQ(static_cast<size_t>(static_cast<uint8_t>(frame[0]) | (static_cast<uint8_t>(frame[1]) << 8)),
                  frame.size());
        // Dropping the prefix leaves the opcode and fields, which is the form the peer decodes.
        payloads.push_back(frame.substr(2));
        // A copy of the traces left by this row's send alone, checked after decoding.
        traces.push_back(options.traces);
    }
    // Sending is done, so the feature table is removed; decoding does not use it.
    installed.reset();

    std::string error;
    // One peer call decodes every payload, keeping their order; error carries the peer's message
    // for the check below.
    const auto decoded = testkit::PeerCodec::Decode("client", payloads, &error);
    // A count mismatch stops the test before rows are paired with results by index.
    ASSERT_EQ(decoded.size(), rows.size()) << error;

    // Built from the decoded opcodes, not from the rows, so the final comparison covers what was
    // actually sent.
    std::set<uint16_t> covered;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const Row& row = rows[i];
        const testkit::PeerFrame& f = decoded[i];
        // Both the row name and its index tag failures, because several rows share a name.
        SCOPED_TRACE(row.name + " row " + std::to_string(i));
        covered.insert(f.opcode);
        // Checks the opcode the sender actually wrote, so chosen-opcode rows such as the chat and
        // Craft_080B forms each prove their own choice.
        EXPECT_EQ(f.opcode, row.opcode);
        EXPECT_EQ(f.name, row.name);
        // The client's own name table must agree with the peer's; a missing name becomes an empty
        // string and fails.
        const char* ourName = NetClientMessageName(f.opcode);
        EXPECT_EQ(ourName ? std::string(ourName) : std::string(), row.name);
        // Comparing whole maps also pins down sender rules. SendLetter_Write and
        // SendLetter_Write1D0C send bag and slot 0 when attached is 0. SendGem_RemoveEx adds four
        // bytes, decoded as long_form 01050203, which SendGem_Remove leaves empty. A null text in
        // SendGm_NoticeChat or SendGm_NoticeZone decodes as length 0 and empty text.
        EXPECT_EQ(f.fields, row.fields); // also fails on "_short" or "_extra"

        // rfind at position 0 can only match at the start, so this is a prefix test. Every
        // UnionParty_ row must leave exactly one trace, named Send plus the row name, and every
        // other row must leave none.
        const bool traced = row.name.rfind("UnionParty_", 0) == 0;
        if (traced)
            EXPECT_EQ(traces[i], std::vector<std::string>{"Send" + row.name});
        else
            EXPECT_TRUE(traces[i].empty());
    }
    // covered must equal the table's opcodes plus the extras listed in TableOpcodes, so a table
    // opcode no row reached, or a decoded opcode outside that set, fails.
    EXPECT_EQ(covered, TableOpcodes());
}
