// The mail answers, written by the peer's own layouts and delivered through the real receive
// path: every result of every answer, the letter records, and the frames that are short or name
// places outside the bags.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/PackedTime.h"
#include "net/handlers/CNetWork.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"

namespace
{
namespace lettertest
{

// Stands in for both the network interface seam and the message log, and records what the handlers
// show. Each Print becomes "type text" in lines, for example "3 m7151". OpenMailbox and
// CloseLetterView add fixed names to calls, so a case can check the order of window actions as
// well as the text.
struct MailShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void OpenMailbox() override { calls.push_back("open mailbox"); }
    void CloseLetterView() override { calls.push_back("close view"); }
    void Print(int32_t type, const char* text) override
    {
        lines.push_back(std::to_string(type) + " " + text);
    }
    std::vector<std::string> lines, calls;
};

// Builds one peer frame as JSON text: the message name, then the fields object with `fields`
// pasted inside the braces unchanged. Callers supply the commas between fields, and any `more`
// text they append must start with ", ".
std::string Frame(const std::string& msg, const std::string& fields = "")
{
    return R"({"msg": ")" + msg + R"(", "fields": {)" + fields + "}}";
}

// Formats one numeric JSON member. The value is widened to uint64_t so amounts up to 4294966296
// print exactly.
std::string Num(const char* field, uint64_t value)
{
    return std::string("\"") + field + "\": " + std::to_string(value);
}

// Builds the shape shared by answers that name one letter: a result code and the two id halves.
// The Reset letters use hi = lo + 100, so (2, 102) names the second letter.
std::string IdAnswer(const char* msg, int result, uint32_t lo, uint32_t hi, const std::string& more = "")
{
    return Frame(msg,
                 Num("result", result) + ", " + Num("letter_lo", lo) + ", " + Num("letter_hi", hi) + more);
}

// Builds the shared layout of the three send answers: result, bag, slot and the item count taken
// from that slot. Except for the payment answer, it also carries the money to subtract.
std::string Sent(const char* msg, int result, int bag, int slot, int count, uint32_t money)
{
    // The payment answer has no money field.
    const std::string paid = std::string(msg) == "Letter_PaymentSent" ? "" : ", " + Num("money", money);
    return Frame(msg, Num("result", result) + ", " + Num("bag", bag) + ", " + Num("slot", slot) + ", " +
                          Num("count", count) + paid);
}

// 2026-12-01 10:20:30 packed.
constexpr uint32_t kSent = (26u << 26) | (12u << 22) | (1u << 17) | (10u << 12) | (20u << 6) | 30u;

// Builds a letter record for the list and arrival answers with letter_hi = lo + 100. The read flag
// decides whether listing raises NewLetterFlag; `more` adds attachment fields.
std::string Letter(const char* msg, uint32_t lo, uint32_t read, const std::string& more = "")
{
    return Frame(msg, Num("letter_lo", lo) + ", " + Num("letter_hi", lo + 100) + R"(, "sender": "mother", )" +
                          R"("text": "hello %s", )" + Num("sent", kSent) + ", " + Num("read", read) + more);
}

// Renders a bag slot as "type/typeId xCount dDurability g<six gems> 'craft'" so that one string
// comparison checks every field. strnlen bounds the craft text to its buffer, so a full,
// unterminated field still prints without reading past it.
std::string Item(const ITEM_DATA& s)
{
    std::string out = std::to_string(s.Type) + "/" + std::to_string(s.TypeId) + "x" +
                      std::to_string(s.Count) + " d" + std::to_string(s.Durability) + " g";
    for (uint8_t g : s.Gems)
        out += std::to_string(g);
    return out + " '" + std::string(s.CraftText, strnlen(s.CraftText, sizeof s.CraftText)) + "'";
}

// Joins the LetterId1 of each letter in list order, for example "1,2,3". An empty list gives "",
// which the delete-all and account cases compare against.
std::string Ids(CPlayerData& pd)
{
    std::string out;
    for (int i = 0; i < pd.Letters.GetCount(); ++i)
        out += (out.empty() ? "" : ",") + std::to_string(pd.Letters.GetAt(i)->LetterId1);
    return out;
}

class LetterHandlers : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Loads the sample item table so the item-taken notice can look up a name. Type 1/1 prints
        // as "Short Sword", while type 99 is absent and prints nothing.
        player.AsThePlayerData().Character("Writer");
        const std::string body = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(
            player->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        // Gives every mail message id a text of "m" plus its id, so each expected line names the
        // exact message chosen.
        for (int id = 7142; id <= 7183; ++id)
            SetSysMsgText(id, ("m" + std::to_string(id)).c_str());
        // These two texts keep a "<b>" placeholder, which the handlers fill with the amount or
        // item name, for example "took 50".
        SetSysMsgText(7166, "took <b>");
        SetSysMsgText(7178, "got <b>");
        // Both seams are globals, so they must point at this fixture's shell before any payload is
        // delivered.
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
    }
    void TearDown() override
    {
        // Unhooks the globals so that no later test reaches this fixture's shell after it is
        // destroyed, then empties the letter list built by Reset.
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
        player->ClearLetters();
    }
    // Every case starts with five swords in bag 1 slot 2, 1000 money, a mailbox named "me" and
    // three letters (ids 1, 2, 3), the second holding money and an item.
    void Reset()
    {
        // Every bag slot is cleared first, so a case that fills another slot, such as bag 2 slot
        // 23, starts from empty.
        CPlayerData& pd = player.Data();
        for (auto& bag : pd.Bags)
            for (ITEM_DATA& s : bag)
                s.Clear();
        ITEM_DATA& sword = pd.Bags[1][2];
        sword.Type = 1, sword.TypeId = 1, sword.Count = 5, sword.Durability = 40;
        pd.Money = 1000;
        // The cases treat mode 6 as the state without a mail account and expect 5 after an account
        // is opened or created.
        pd.MailMode = 6;
        std::strcpy(pd.MailAccountName, "me");
        pd.ClearLetters();
        for (uint32_t id = 1; id <= 3; ++id)
        {
            // Letter 2 carries one item of type 1, 50 money and payment state 1. This gives the
            // attachment, payment and return cases something to clear or remove.
            auto* l = new POSTBOX_POSTINFO{};
            l->LetterId1 = id;
            l->LetterId2 = id + 100;
            l->ReadFlag = 1;
            if (id == 2)
                l->ItemType = 1, l->ItemCount = 1, l->Money = 50, l->PaymentState = 1;
            pd.Letters.Add(l);
        }
        // The flag, the shell records and the log are also reset, so each case sees only its own
        // output and drop reports.
        net.NewLetterFlag = 0;
        shell.lines.clear();
        shell.calls.clear();
        log.Clear();
    }

    testkit::CapturingSender sent;
    testkit::PlayerDataBuilder player;
    testkit::SysMsgStub messages{{468, "too rich"}};
    MailShell shell;
    CNetWork net;
    testkit::LogCapture log;
};

using Check = std::function<void(LetterHandlers&)>;

const char* const kSwordFull = "1/1x5 d40 g000000 ''";
const char* const kSlotEmpty = "0/0x0 d0 g000000 ''";

TEST_F(LetterHandlers, EveryAnswer)
{
    struct Case
    {
        const char* what;
        std::string frame;
        std::vector<std::string> lines;
        Check check = nullptr;
        std::vector<std::string> calls = {};
        const char* logged = ""; // a fragment of the drop report, if one is expected
    };
    // Factories for common checks: the money held, the rendering of bag 1 slot 2, and the letter
    // id list.
    auto money = [](uint32_t m) { return [m](LetterHandlers& t) { EXPECT_EQ(t.player->Money, m); }; };
    auto sword = [](const char* s)
    { return [s](LetterHandlers& t) { EXPECT_EQ(Item(t.player->Bags[1][2]), s); }; };
    auto ids = [](const char* s) { return [s](LetterHandlers& t) { EXPECT_EQ(Ids(t.player.Data()), s); }; };
    const std::vector<Case> cases = {
        // ---- the mailbox opened ----
        {"no account: the question comes next",
         Frame("Letter_Opened", R"("result": 1, "account": "ignored")"),
         {},
         [](LetterHandlers& t)
         {
             // Result 1 means no account: mode and name keep their Reset values, and the account
             // text in the frame is not read. The window still opens.
             EXPECT_EQ(t.player->MailMode, 6);
             EXPECT_STREQ(t.player->MailAccountName, "me");
         },
         {"open mailbox"}},
        {"an account: its name cut to 20 bytes, the new-letter flag lowered",
         Frame("Letter_Opened", R"("result": 0, "account": "abcdefghijklmnopqrstu")"),
         {},
         [](LetterHandlers& t)
         {
             // The 21-character name is cut to its first 20 bytes and stays terminated.
             EXPECT_EQ(t.player->MailMode, 5);
             EXPECT_STREQ(t.player->MailAccountName, "abcdefghijklmnopqrst");
             EXPECT_EQ(t.net.NewLetterFlag, 0u);
         },
         {"open mailbox"}},
        // ---- letters listed and arriving ----
        {"an unread letter listed raises the flag",
         Letter("Letter_Listed", 9, 0,
                R"(, "item_type": 17, "item_type_id": 2, "item_count": 4, "durability": 700,)"
                R"( "gems": "010203040506", "craft": "fine", "money": 77, "payment": 1, "kind": 3)"),
         {},
         [](LetterHandlers& t)
         {
             // ASSERT rather than EXPECT, because GetAt(3) below is only valid when the fourth
             // letter was added.
             ASSERT_EQ(Ids(t.player.Data()), "1,2,3,9");
             const POSTBOX_POSTINFO& l = *t.player->Letters.GetAt(3);
             // The unary plus promotes narrow integer fields, so gtest prints them as numbers
             // rather than characters.
             EXPECT_EQ(+l.LetterId2, 109u);
             EXPECT_STREQ(l.SenderName, "mother");
             EXPECT_STREQ(l.LetterText, "hello %s");
             EXPECT_EQ(+l.ItemType, 17);
             EXPECT_EQ(+l.ItemTypeId, 2);
             EXPECT_EQ(+l.ItemCount, 4);
             EXPECT_EQ(+l.ItemDurability, 700);
             EXPECT_EQ(+l.ItemGems[5], 6);
             EXPECT_STREQ(l.ItemCraftText, "fine");
             EXPECT_EQ(+l.Money, 77u);
             EXPECT_EQ(+l.PaymentState, 1);
             EXPECT_EQ(+l.LetterKind, 3);
             EXPECT_EQ(+l.SendTime, kSent);
             // The year field of 26 is expected back as 2026 in SendDate.
             EXPECT_EQ(+l.SendDate.Year, 2026);
             EXPECT_EQ(+l.SendDate.Month, 12);
             EXPECT_EQ(+l.SendDate.Day, 1);
             EXPECT_EQ(+l.SendDate.Hour, 10);
             EXPECT_EQ(+l.SendDate.Minute, 20);
             EXPECT_EQ(+l.SendDate.Second, 30);
             // Listing an unread letter (read = 0) raises the flag. The read letter in the next
             // case leaves it at 0.
             EXPECT_EQ(t.net.NewLetterFlag, 1u);
         }},
        {"a read letter listed leaves the flag",
         Letter("Letter_Listed", 9, 1),
         {},
         [](LetterHandlers& t)
         {
             EXPECT_EQ(Ids(t.player.Data()), "1,2,3,9");
             EXPECT_EQ(t.net.NewLetterFlag, 0u);
         }},
        {"texts that fill their fields end inside them",
         Frame("Letter_Listed", R"("text1": "111111111111111111111", "sender": "222222222222222222222",)"
                                R"( "text2": "333333333333333333333", "craft": "444444444444444444444",)"
                                R"( "text": ")" +
                                    std::string(257, 'x') + R"(", "item_type": 65)"),
         {},
         [](LetterHandlers& t)
         {
             const POSTBOX_POSTINFO& l = *t.player->Letters.GetAt(3);
             // Each 21-character text is cut to 20 and the 257-character body to 256. The
             // item_type check after them shows that the cut text did not spill into the next
             // field.
             EXPECT_EQ(std::string(l.Text1), std::string(20, '1'));
             EXPECT_EQ(std::string(l.SenderName), std::string(20, '2'));
             EXPECT_EQ(std::string(l.Text2), std::string(20, '3'));
             EXPECT_EQ(std::string(l.ItemCraftText), std::string(20, '4'));
             EXPECT_EQ(std::string(l.LetterText), std::string(256, 'x'));
             EXPECT_EQ(+l.ItemType, 65) << "the field after the text is its own";
         }},
        {"a new letter arrives with its notice, the flag untouched",
         Letter("Letter_Arrived", 9, 0),
         {"3 m7161"},
         [](LetterHandlers& t)
         {
             // The arrival answer adds the letter and prints message 7161 but leaves NewLetterFlag
             // alone, unlike a listing.
             EXPECT_EQ(Ids(t.player.Data()), "1,2,3,9");
             EXPECT_EQ(t.net.NewLetterFlag, 0u);
         }},
        // ---- the account created ----
        {"account refused",
         Frame("Letter_AccountCreated", R"("result": 1, "bag": 1, "slot": 2)"),
         {"3 m7148"},
         [](LetterHandlers& t)
         {
             // A refused account leaves the mode, the item and the letters as Reset set them.
             EXPECT_EQ(t.player->MailMode, 6);
             EXPECT_EQ(Item(t.player->Bags[1][2]), kSwordFull);
             EXPECT_EQ(Ids(t.player.Data()), "1,2,3");
         }},
        {"account created: the slot used empties, the letters go",
         Frame("Letter_AccountCreated", R"("result": 0, "bag": 1, "slot": 2)"),
         {"3 m7147"},
         [](LetterHandlers& t)
         {
             // On success the named slot is emptied whole and every letter is removed. The mode
             // becomes 5.
             EXPECT_EQ(t.player->MailMode, 5);
             EXPECT_EQ(Item(t.player->Bags[1][2]), kSlotEmpty);
             EXPECT_EQ(Ids(t.player.Data()), "");
         }},
        {"account created naming bag 6: dropped",
         Frame("Letter_AccountCreated", R"("result": 0, "bag": 6, "slot": 2)"),
         {},
         [](LetterHandlers& t)
         {
             // Bag 6 lies outside the bags, so the whole answer is dropped: no text, no mode
             // change, no letters removed. The log instead holds a report naming the opcode, the
             // bag and the slot.
             EXPECT_EQ(t.player->MailMode, 6);
             EXPECT_EQ(Ids(t.player.Data()), "1,2,3");
         },
         {},
         "0x1D05 naming bag 6 slot 2"},
        // ---- letters sent ----
        {"3 of 5 sent leaves 2, the money goes",
         Sent("Letter_Sent", 0, 1, 2, 3, 300),
         {"3 m7151"},
         [](LetterHandlers& t)
         {
             // Five swords less the three sent leaves 2, and the 300 money sent takes 1000 to 700.
             EXPECT_EQ(Item(t.player->Bags[1][2]), "1/1x2 d40 g000000 ''");
             EXPECT_EQ(t.player->Money, 700u);
         }},
        {"all 5 sent empties the slot",
         Sent("Letter_ReplySent", 0, 1, 2, 5, 0),
         {"3 m7151"},
         [](LetterHandlers& t)
         {
             // Sending the whole stack of 5 empties the slot rather than leaving a count of 0.
             EXPECT_EQ(Item(t.player->Bags[1][2]), kSlotEmpty);
             EXPECT_EQ(t.player->Money, 1000u);
         }},
        {"more than the stack sent empties the slot",
         Sent("Letter_Sent", 0, 1, 2, 9, 0),
         {"3 m7151"},
         [](LetterHandlers& t) { EXPECT_EQ(Item(t.player->Bags[1][2]), kSlotEmpty); }},
        {"more money sent than held leaves 0", Sent("Letter_Sent", 0, 0, 0, 0, 5000), {"3 m7151"}, money(0)},
        {"a payment letter sent takes the item, never money",
         Sent("Letter_PaymentSent", 0, 1, 2, 1, 400),
         {"3 m7167"},
         [](LetterHandlers& t)
         {
             // The payment answer has no money field, so the 400 passed to Sent never reaches the
             // frame and money stays 1000. Only one sword is taken.
             EXPECT_EQ(Item(t.player->Bags[1][2]), "1/1x4 d40 g000000 ''");
             EXPECT_EQ(t.player->Money, 1000u);
         }},
        {"a letter sent naming slot 24: dropped",
         Sent("Letter_Sent", 0, 1, 24, 1, 300),
         {},
         money(1000),
         {},
         "0x1D09 naming bag 1 slot 24"},
        {"a letter without item naming bag 9 only pays",
         Sent("Letter_Sent", 0, 9, 9, 0, 10),
         {"3 m7151"},
         money(990)},
        // the refusal texts of the three answers
        {"0x1D09 result 4", Sent("Letter_Sent", 4, 1, 2, 3, 300), {"3 m7169"}, sword(kSwordFull)},
        {"0x1D09 result 5", Sent("Letter_Sent", 5, 1, 2, 3, 300), {"3 m7170"}, money(1000)},
        {"0x1D09 result 6", Sent("Letter_Sent", 6, 1, 2, 3, 300), {"3 m7163"}},
        {"0x1D09 result 7", Sent("Letter_Sent", 7, 1, 2, 3, 300), {"3 m7175"}},
        {"0x1D09 result 8", Sent("Letter_Sent", 8, 1, 2, 3, 300), {"3 m7157"}},
        {"0x1D09 result 1", Sent("Letter_Sent", 1, 1, 2, 3, 300), {"3 m7157"}},
        {"0x1D0B result 4", Sent("Letter_ReplySent", 4, 1, 2, 3, 300), {"3 m7169"}},
        {"0x1D0B result 5", Sent("Letter_ReplySent", 5, 1, 2, 3, 300), {"3 m7175"}},
        {"0x1D0B result 6", Sent("Letter_ReplySent", 6, 1, 2, 3, 300), {"3 m7157"}},
        {"0x1D0B result 7", Sent("Letter_ReplySent", 7, 1, 2, 3, 300), {"3 m7170"}},
        {"0x1D0B result 8", Sent("Letter_ReplySent", 8, 1, 2, 3, 300), {"3 m7163"}},
        {"0x1D0B result 9", Sent("Letter_ReplySent", 9, 1, 2, 3, 300), {"3 m7157"}},
        {"0x1D0D result 4", Sent("Letter_PaymentSent", 4, 1, 2, 3, 0), {"3 m7169"}},
        {"0x1D0D result 5", Sent("Letter_PaymentSent", 5, 1, 2, 3, 0), {"3 m7157"}},
        {"0x1D0D result 6", Sent("Letter_PaymentSent", 6, 1, 2, 3, 0), {"3 m7170"}},
        {"0x1D0D result 7", Sent("Letter_PaymentSent", 7, 1, 2, 3, 0), {"3 m7163"}},
        {"0x1D0D result 8", Sent("Letter_PaymentSent", 8, 1, 2, 3, 0), {"3 m7157"}},
        {"0x1D0D result 3", Sent("Letter_PaymentSent", 3, 1, 2, 3, 0), {"3 m7157"}, sword(kSwordFull)},
        // ---- paid, returned ----
        {"paid: the money is the server's",
         IdAnswer("Letter_Paid", 0, 2, 102, ", " + Num("money", 123)),
         {"3 m7171"},
         money(123)},
        {"pay refused 4",
         IdAnswer("Letter_Paid", 4, 2, 102, ", " + Num("money", 123)),
         {"3 m7174"},
         money(1000)},
        {"pay refused 5", IdAnswer("Letter_Paid", 5, 2, 102), {"3 m7173"}},
        {"pay refused 7", IdAnswer("Letter_Paid", 7, 2, 102), {"3 m7172"}},
        {"pay refused 6", IdAnswer("Letter_Paid", 6, 2, 102), {"3 m7157"}},
        {"returned", IdAnswer("Letter_Returned", 0, 2, 102), {"3 m7168"}, ids("1,3")},
        {"returned: both id parts must match",
         IdAnswer("Letter_Returned", 0, 2, 103),
         {"3 m7168"},
         ids("1,2,3")},
        {"return refused 3", IdAnswer("Letter_Returned", 3, 2, 102), {"3 m7170"}, ids("1,2,3")},
        {"return refused 4", IdAnswer("Letter_Returned", 4, 2, 102), {"3 m7179"}},
        {"return refused 1", IdAnswer("Letter_Returned", 1, 2, 102), {"3 m7157"}},
        {"the 0x1D13 answer is read and ignored", Frame("Letter_1D13"), {}, ids("1,2,3")},
        // ---- attachments taken ----
        {"money taken", Frame("Letter_MoneyTaken", Num("amount", 50)), {"3 took 50"}, money(1050)},
        {"money taken up to the limit",
         Frame("Letter_MoneyTaken", Num("amount", 4294966295u)),
         {"3 took 4294966295"},
         money(4294967295u)},
        {"money taken past the limit: notice 468, nothing changes",
         Frame("Letter_MoneyTaken", Num("amount", 4294966296u)),
         {"17 too rich"},
         money(1000)},
        {"an item taken into its slot with its name",
         Frame("Letter_ItemTaken",
               R"("bag": 2, "slot": 23, "count": 3, "type": 1, "type_id": 1, "durability": 900,)"
               R"( "gems": "010200000003", "craft": "forged")"),
         {"3 got Short Sword"},
         [](LetterHandlers& t) { EXPECT_EQ(Item(t.player->Bags[2][23]), "1/1x3 d900 g120003 'forged'"); }},
        {"an item missing from the table: no text",
         Frame("Letter_ItemTaken", R"("bag": 2, "slot": 0, "count": 1, "type": 99, "type_id": 99,)"
                                   R"( "craft": "123456789012345678901")"),
         {},
         [](LetterHandlers& t)
         { EXPECT_EQ(Item(t.player->Bags[2][0]), "99/99x1 d0 g000000 '12345678901234567890'"); }},
        {"an item taken into bag 6: dropped",
         Frame("Letter_ItemTaken", R"("bag": 6, "slot": 0, "count": 1, "type": 1, "type_id": 1)"),
         {},
         nullptr,
         {},
         "0x1D16 naming bag 6 slot 0"},
        {"attachment cleared",
         IdAnswer("Letter_AttachmentCleared", 0, 2, 102),
         {},
         [](LetterHandlers& t)
         {
             // Letter 2 sits at index 1. Clearing zeroes its item, count, money and payment state.
             const POSTBOX_POSTINFO& l = *t.player->Letters.GetAt(1);
             EXPECT_EQ(+l.ItemType, 0);
             EXPECT_EQ(+l.ItemCount, 0);
             EXPECT_EQ(+l.Money, 0u);
             EXPECT_EQ(+l.PaymentState, 0);
         }},
        {"attachment refused 2",
         IdAnswer("Letter_AttachmentCleared", 2, 2, 102),
         {"3 m7156"},
         [](LetterHandlers& t) { EXPECT_EQ(+t.player->Letters.GetAt(1)->Money, 50u); }},
        {"attachment refused 3", IdAnswer("Letter_AttachmentCleared", 3, 2, 102), {"3 m7181"}},
        {"attachment refused 4", IdAnswer("Letter_AttachmentCleared", 4, 2, 102), {"3 m7182"}},
        {"attachment refused 5", IdAnswer("Letter_AttachmentCleared", 5, 2, 102), {"3 m7170"}},
        {"attachment refused 1", IdAnswer("Letter_AttachmentCleared", 1, 2, 102), {"3 m7157"}},
        // ---- deleted ----
        {"deleted: the letter goes and the reading window closes",
         IdAnswer("Letter_Deleted", 0, 3, 103),
         {"3 m7176"},
         ids("1,2"),
         {"close view"}},
        {"delete refused", IdAnswer("Letter_Deleted", 1, 3, 103), {"3 m7153"}, ids("1,2,3")},
        {"all deleted", Frame("Letter_AllDeleted", Num("result", 0)), {"3 m7177"}, ids("")},
        {"delete all refused", Frame("Letter_AllDeleted", Num("result", 2)), {"3 m7154"}, ids("1,2,3")},
    };
    // Every frame is joined into one JSON array, so a single Encode call returns the payloads in
    // case order.
    std::string all;
    for (const Case& c : cases)
        all += (all.empty() ? "[" : ", ") + c.frame;
    std::string encodeError;
    const std::vector<std::string> payloads = testkit::PeerCodec::Encode("server", all + "]", &encodeError);
    // Fails the whole test unless encoding gave exactly one payload per case, which keeps
    // payloads[i] matched to cases[i].
    ASSERT_EQ(payloads.size(), cases.size()) << encodeError;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        Reset();
        // Each payload goes through the real receive path after a fresh Reset, so no case depends
        // on an earlier one.
        testkit::DeliverPayloads(net, {payloads[i]});
        EXPECT_EQ(shell.lines, c.lines);
        EXPECT_EQ(shell.calls, c.calls);
        // No mail answer may send anything back to the server.
        EXPECT_EQ(sent.Last(), "");
        // An empty fragment means no drop is expected. In that case the log must not mention a
        // drop at all.
        if (*c.logged)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        }
        else
        {
            EXPECT_FALSE(log.Contains("dropped"));
        }
        if (c.check)
            c.check(*this);
    }
}

// Every mail answer one byte short: one packet error, nothing changed, no text.
TEST_F(LetterHandlers, ShortBodiesChangeNothing)
{
    // One frame for each of the fifteen mail answers, built with the same helpers as the full test
    // so that each whole payload is valid.
    const std::string frames =
        "[" + Frame("Letter_Opened") + ", " + Letter("Letter_Listed", 9, 0) + ", " +
        Frame("Letter_AccountCreated") + ", " + Sent("Letter_Sent", 0, 1, 2, 3, 300) + ", " +
        Sent("Letter_ReplySent", 0, 1, 2, 3, 300) + ", " + Sent("Letter_PaymentSent", 0, 1, 2, 3, 0) + ", " +
        IdAnswer("Letter_Paid", 0, 2, 102) + ", " + IdAnswer("Letter_Returned", 0, 2, 102) + ", " +
        Frame("Letter_1D13") + ", " + Frame("Letter_MoneyTaken", Num("amount", 5)) + ", " +
        Frame("Letter_ItemTaken", R"("bag": 1, "slot": 2, "count": 1, "type": 1)") + ", " +
        IdAnswer("Letter_AttachmentCleared", 0, 2, 102) + ", " + IdAnswer("Letter_Deleted", 0, 2, 102) +
        ", " + Frame("Letter_AllDeleted") + ", " + Letter("Letter_Arrived", 9, 0) + "]";
    std::string encodeError;
    const std::vector<std::string> payloads = testkit::PeerCodec::Encode("server", frames, &encodeError);
    ASSERT_EQ(payloads.size(), 15u) << encodeError;
    for (const std::string& whole : payloads)
    {
        // Dropping only the last byte makes every body one byte too short for its layout.
        const std::string shortened = whole.substr(0, whole.size() - 1);
        // The opcode is read from the first two payload bytes, low byte first.
        SCOPED_TRACE(testing::Message()
                     << "opcode 0x" << std::hex << (uint8_t(whole[0]) | uint8_t(whole[1]) << 8));
        Reset();
        testkit::DeliverPayloads(net, {shortened});
        EXPECT_EQ(shell.lines, std::vector<std::string>{});
        EXPECT_EQ(shell.calls, std::vector<std::string>{});
        // Each value is checked against its Reset state, to show that no handler changed anything
        // before finding the body short.
        EXPECT_EQ(player->MailMode, 6);
        EXPECT_EQ(player->Money, 1000u);
        EXPECT_EQ(Item(player->Bags[1][2]), kSwordFull);
        EXPECT_EQ(Ids(player.Data()), "1,2,3");
        EXPECT_EQ(+player->Letters.GetAt(1)->Money, 50u);
        EXPECT_EQ(net.NewLetterFlag, 0u);
        // Exactly one underflow report is expected per delivery. The log is cleared by Reset, so
        // earlier payloads do not count.
        int underflows = 0;
        for (const auto& r : log.Reports())
            underflows += r.text.find("Packet Underflow") != std::string::npos;
        EXPECT_EQ(underflows, 1);
    }
}

// Opcodes of the family that no answer uses change nothing.
TEST_F(LetterHandlers, OtherOpcodesOfTheFamilyAreIgnored)
{
    Reset();
    std::vector<std::string> payloads;
    // Each payload is the opcode, low byte first, followed by 400 bytes of 0x01. That is long
    // enough that length alone cannot be why these opcodes are ignored.
    for (int op : {0x1D01, 0x1D04, 0x1D06, 0x1D1D, 0x1DFF})
        payloads.push_back(std::string{char(op & 0xFF), char(op >> 8)} + std::string(400, '\x01'));
    testkit::DeliverPayloads(net, payloads);
    EXPECT_EQ(shell.lines, std::vector<std::string>{});
    EXPECT_EQ(Ids(player.Data()), "1,2,3");
    EXPECT_EQ(player->Money, 1000u);
}

} // namespace lettertest
} // namespace
