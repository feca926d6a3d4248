// The mail answers: the mailbox opened or created, letters listed and arriving, the answers to
// sending, paying, returning, taking and deleting. Every body is read whole before anything
// changes, so a short one is reported once and leaves the mailbox as it was.
#include "net/handlers/CNetWork.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>

#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/PackedTime.h"
#include "net/PacketReader.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"

namespace
{
namespace letteranswers
{

// Channels passed to ShowSysMsg: kMailType carries every mail text through Say, and kNoticeType is
// used only for the notice when taken money would overflow.
constexpr int32_t kMailType = 3, kNoticeType = 17;
// Byte length of one letter record. ParseLetter's last field, ReadFlag, starts at 370 and ends
// exactly at 374.
constexpr int32_t kLetterRecordSize = 374;
// The largest value a uint32_t holds. OnLetterMoneyTaken credits money only while the total stays
// at or below it.
constexpr uint32_t kMoneyLimit = 4294967295u;
// kNoAccount is compared with byte 0 of the mailbox-opened body. kHasAccount and kAccountMissing
// are the values written to MailMode.
constexpr uint8_t kNoAccount = 1, kHasAccount = 5, kAccountMissing = 6;

// Little-endian fields of a body read whole.
class BodyFields
{
public:
    // Only keeps a pointer to the bytes, so the buffer must outlive the reader.
    BodyFields(const uint8_t* data, int32_t size) : m_data(data), m_size(size) {}
    // An offset at or past m_size reads as 0 instead of touching memory. For example, U32(6) on an
    // 8-byte body combines bytes 6 and 7 with two zeros.
    uint8_t U8(int32_t at) const { return at < m_size ? m_data[at] : 0; }
    // Low byte first: bytes 0x34 then 0x12 give 0x1234.
    uint16_t U16(int32_t at) const { return uint16_t(U8(at) | U8(at + 1) << 8); }
    uint32_t U32(int32_t at) const { return uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16; }
    // A fixed text field, always terminated inside the destination.
    template <size_t N> void Text(int32_t at, char (&destination)[N]) const
    {
        // Copies N-1 bytes whether or not a zero comes earlier, then forces the last byte to 0.
        // For a char[21], bytes at..at+19 are copied and index 20 becomes 0.
        for (size_t i = 0; i + 1 < N; ++i)
            destination[i] = char(U8(at + int32_t(i)));
        destination[N - 1] = '\0';
    }
    // The destination must hold n bytes. Source bytes past the body are written as zeros.
    void Bytes(int32_t at, uint8_t* destination, int32_t n) const
    {
        for (int32_t i = 0; i < n; ++i)
            destination[i] = U8(at + i);
    }

private:
    const uint8_t* m_data;
    int32_t m_size;
};

// Reads a body of `size` bytes; a shorter one is reported as a packet error and refused.
bool ReadBody(PacketReader& reader, uint8_t* body, int32_t size)
{
    // The size is checked before anything is read. A short body therefore consumes nothing, and
    // the caller returns before any player state changes.
    if (reader.BytesLeft() < size)
    {
        reader.ReportError();
        return false;
    }
    reader.Read(body, size);
    return true;
}

void Say(int32_t message)
{
    ShowSysMsg(kMailType, message);
}

// The inventory slot a mail answer names, null (and logged) outside bags 0..5 and slots 0..23.
ITEM_DATA* LetterSlot(CPlayerData& pd, uint16_t opcode, uint32_t bag, uint32_t slot)
{
    // Callers pass raw body bytes. On a null result they return at once, so, for example,
    // OnLetterSent takes neither items nor money.
    if (bag < uint32_t(BagCount) && slot < uint32_t(BagSlotCount))
        return &pd.Bags[bag][slot];
    DefaultLogger.PrintReport(TQLOG_WARN, "CNetWork::OnLetterPacket", __FILE__, __LINE__,
                              "mail answer 0x%04X naming bag %u slot %u outside the bags dropped", opcode,
                              bag, slot);
    return nullptr;
}

// A letter record of the wire, field by field; every text ends inside its field.
std::unique_ptr<POSTBOX_POSTINFO> ParseLetter(const uint8_t* record)
{
    // Bounding the reader by the record size keeps every field read inside the 374 bytes.
    const BodyFields f(record, kLetterRecordSize);
    auto letter = std::make_unique<POSTBOX_POSTINFO>();
    // Zeroes every byte of the letter, including padding, before the fields are filled.
    std::memset(letter.get(), 0, sizeof *letter);
    letter->LetterId1 = f.U32(0);
    letter->LetterId2 = f.U32(4);
    f.Text(8, letter->Text1);
    f.Text(29, letter->SenderName);
    f.Text(50, letter->Text2);
    f.Text(71, letter->LetterText);
    letter->ItemType = f.U8(328);
    letter->ItemTypeId = f.U8(329);
    letter->ItemCount = f.U8(330);
    letter->ItemDurability = f.U16(331);
    f.Bytes(333, letter->ItemGems, sizeof letter->ItemGems);
    f.Text(339, letter->ItemCraftText);
    letter->Money = f.U32(360);
    letter->PaymentState = f.U8(364);
    letter->LetterKind = f.U8(365);
    letter->SendTime = f.U32(366);
    letter->ReadFlag = f.U32(370);
    // Must follow the SendTime assignment, because SendDate is decoded from it.
    DecodePackedTime(letter->SendTime, letter->SendDate);
    return letter;
}

// Takes `count` items from a slot: a count at or above the slot's empties it.
void TakeFromSlot(ITEM_DATA& slot, uint32_t count)
{
    // For a slot holding 5, a count of 5 or more clears it and a count of 2 leaves 3. OnLetterSent
    // never calls this with 0.
    if (count >= slot.Count)
        slot.Clear();
    else
        slot.Count = uint8_t(slot.Count - count);
}

// The refusal texts of the three letter-sent answers by result (4..8), others 7157.
int32_t SentRefusal(uint16_t opcode, uint32_t result)
{
    // Rows follow opcodes 0x1D09, 0x1D0B and 0x1D0D; the column is result minus 4.
    static const int32_t kTexts[3][5] = {
        {7169, 7170, 7163, 7175, 7157}, // 0x1D09
        {7169, 7175, 7157, 7170, 7163}, // 0x1D0B
        {7169, 7157, 7170, 7163, 7157}, // 0x1D0D
    };
    // Any opcode other than the first two uses row 2. For example, 0x1D0B with result 5 gives
    // kTexts[1][1] = 7175, and result 3 or 9 falls back to 7157.
    const int row = opcode == 0x1D09 ? 0 : opcode == 0x1D0B ? 1 : 2;
    return result >= 4 && result <= 8 ? kTexts[row][result - 4] : 7157;
}

// A linear search where the first matching code wins. A result that is not listed yields 7157.
int32_t PickText(uint32_t result, std::initializer_list<std::pair<uint32_t, int32_t>> texts)
{
    for (const auto& [code, text] : texts)
        if (code == result)
            return text;
    return 7157;
}

} // namespace letteranswers
} // namespace

void CNetWork::OnLetterPacket(uint16_t opcode, PacketReader& reader)
{
    // An opcode not listed here returns without reading, so its body stays in the reader.
    switch (opcode)
    {
    case 0x1D02:
        return OnLetterMailboxOpened(reader);
    case 0x1D03:
    case 0x1D1C:
        return OnLetterListed(opcode, reader);
    case 0x1D05:
        return OnLetterAccountCreated(reader);
    case 0x1D09:
    case 0x1D0B:
    case 0x1D0D:
        return OnLetterSent(opcode, reader);
    case 0x1D0F:
    case 0x1D11:
    case 0x1D17:
    case 0x1D19:
        return OnLetterIdAnswer(opcode, reader);
    case 0x1D13:
    {
        // The 396-byte body is read and thrown away. A short one is still reported through
        // ReadBody.
        uint8_t ignored[396];
        letteranswers::ReadBody(reader, ignored, sizeof ignored);
        return;
    }
    case 0x1D15:
        return OnLetterMoneyTaken(reader);
    case 0x1D16:
        return OnLetterItemTaken(reader);
    case 0x1D1B:
        return OnLetterAllDeleted(reader);
    default:
        return;
    }
}

void CNetWork::OnLetterMailboxOpened(PacketReader& reader)
{
    using namespace letteranswers;
    // Layout: byte 0 is the account flag and bytes 1 onward are the account name.
    uint8_t body[27];
    if (!ReadBody(reader, body, sizeof body))
        return;
    CPlayerData& pd = *ThePlayerData;
    const BodyFields f(body, sizeof body);
    if (f.U8(0) == kNoAccount)
        pd.MailMode = kAccountMissing;
    else
    {
        pd.MailMode = kHasAccount;
        f.Text(1, pd.MailAccountName);
        // Cleared only when an account exists. Letters listed later set it again if any is unread.
        NewLetterFlag = 0;
    }
    // Called in both branches, after MailMode is set.
    NetWorkInterface->OpenMailbox();
}

void CNetWork::OnLetterListed(uint16_t opcode, PacketReader& reader)
{
    using namespace letteranswers;
    uint8_t record[kLetterRecordSize];
    if (!ReadBody(reader, record, sizeof record))
        return;
    std::unique_ptr<POSTBOX_POSTINFO> letter = ParseLetter(record);
    // Read before release(), because once ownership passes to Letters, letter no longer points at
    // the record.
    const bool unread = letter->ReadFlag == 0;
    ThePlayerData->Letters.Add(letter.release());
    // 0x1D1C shows a text for each letter. 0x1D03 only raises NewLetterFlag, and only for an
    // unread letter.
    if (opcode == 0x1D1C)
        Say(7161);
    else if (unread)
        NewLetterFlag = 1;
}

void CNetWork::OnLetterAccountCreated(PacketReader& reader)
{
    using namespace letteranswers;
    uint8_t body[3];
    if (!ReadBody(reader, body, sizeof body))
        return;
    // Byte 0 is the result; bytes 1 and 2 name the bag and the slot.
    if (body[0] != 0)
        return Say(7148);
    CPlayerData& pd = *ThePlayerData;
    // The slot is checked before MailMode changes, so a bad slot leaves the mode, the slot and the
    // letters untouched.
    ITEM_DATA* slot = LetterSlot(pd, 0x1D05, body[1], body[2]);
    if (!slot)
        return;
    pd.MailMode = kHasAccount;
    slot->Clear();
    pd.ClearLetters();
    Say(7147);
}

void CNetWork::OnLetterSent(uint16_t opcode, PacketReader& reader)
{
    using namespace letteranswers;
    // Layout: result, bag, slot, item count, then the money as a 32-bit value at offset 4.
    uint8_t body[8];
    if (!ReadBody(reader, body, sizeof body))
        return;
    const BodyFields f(body, sizeof body);
    if (f.U8(0) != 0)
        return Say(SentRefusal(opcode, f.U8(0)));
    CPlayerData& pd = *ThePlayerData;
    const uint32_t count = f.U8(3);
    // A count of 0 means no item was attached, so the bag and slot bytes are not checked.
    if (count != 0)
    {
        ITEM_DATA* slot = LetterSlot(pd, opcode, f.U8(1), f.U8(2));
        if (!slot)
            return;
        TakeFromSlot(*slot, count);
    }
    // 0x1D0D never deducts money.
    if (opcode != 0x1D0D)
    {
        const uint32_t money = f.U32(4);
        // Clamped at zero: with 100 held, a charge of 150 leaves 0 and a charge of 40 leaves 60.
        pd.Money = money >= pd.Money ? 0 : pd.Money - money;
    }
    Say(opcode == 0x1D0D ? 7167 : 7151);
}

void CNetWork::OnLetterIdAnswer(uint16_t opcode, PacketReader& reader)
{
    using namespace letteranswers;
    uint8_t body[13];
    // 0x1D0F adds a 32-bit money value after the two ids. The 13-byte buffer fits both sizes.
    const int32_t size = opcode == 0x1D0F ? 13 : 9;
    if (!ReadBody(reader, body, size))
        return;
    const BodyFields f(body, size);
    const uint32_t result = f.U8(0), id1 = f.U32(1), id2 = f.U32(5);
    CPlayerData& pd = *ThePlayerData;
    switch (opcode)
    {
    case 0x1D0F:
        if (result == 0)
        {
            // Money is replaced by the value sent, not adjusted by it.
            pd.Money = f.U32(9);
            return Say(7171);
        }
        return Say(PickText(result, {{4, 7174}, {5, 7173}, {7, 7172}}));
    case 0x1D11:
        if (result == 0)
        {
            pd.RemoveLetter(id1, id2);
            return Say(7168);
        }
        return Say(PickText(result, {{3, 7170}, {4, 7179}}));
    case 0x1D17:
        // A success here changes letter flags and shows no text.
        if (result == 0)
            return pd.ResetLetterFlags(id1, id2);
        return Say(PickText(result, {{2, 7156}, {3, 7181}, {4, 7182}, {5, 7170}}));
    // Reached only by 0x1D19, since OnLetterPacket routes just four opcodes here.
    default: // 0x1D19
        if (result != 0)
            return Say(7153);
        pd.RemoveLetter(id1, id2);
        Say(7176);
        // The letter view closes only after a successful delete.
        NetWorkInterface->CloseLetterView();
        return;
    }
}

void CNetWork::OnLetterMoneyTaken(PacketReader& reader)
{
    using namespace letteranswers;
    uint8_t body[16];
    if (!ReadBody(reader, body, sizeof body))
        return;
    // Only bytes 8 to 11 of the 16-byte body are used.
    const uint32_t amount = BodyFields(body, sizeof body).U32(8);
    CPlayerData& pd = *ThePlayerData;
    // Written as a subtraction so the test itself cannot wrap. With 4294967000 held, 300 is
    // refused because only 295 fits, and money stays unchanged.
    if (amount > kMoneyLimit - pd.Money)
        return ShowSysMsg(kNoticeType, 468);
    pd.Money += amount;
    // 16 bytes hold the up to 10 digits of a uint32_t.
    char text[16];
    std::snprintf(text, sizeof text, "%" PRIu32, amount);
    MsgArgB[0] = '\0';
    SetMsgArg(MsgArgB, text);
    Say(7166);
}

void CNetWork::OnLetterItemTaken(PacketReader& reader)
{
    using namespace letteranswers;
    // Layout: bag at 8, slot at 9, count, type, type id, durability at 13, gems from 15, text from
    // 21.
    uint8_t body[43];
    if (!ReadBody(reader, body, sizeof body))
        return;
    const BodyFields f(body, sizeof body);
    CPlayerData& pd = *ThePlayerData;
    ITEM_DATA* slot = LetterSlot(pd, 0x1D16, f.U8(8), f.U8(9));
    if (!slot)
        return;
    // Only the fields below are written; any other member of the slot keeps its earlier value.
    slot->Count = f.U8(10);
    slot->Type = f.U8(11);
    slot->TypeId = f.U8(12);
    slot->Durability = f.U16(13);
    f.Bytes(15, slot->Gems, sizeof slot->Gems);
    f.Text(21, slot->CraftText);
    // The slot is filled regardless of the lookup; the text is shown only when the tables know the
    // item.
    if (const ITEM_INFO* info = pd.GameTables.GetItemInfo(slot->Type, slot->TypeId))
    {
        MsgArgB[0] = '\0';
        SetMsgArg(MsgArgB, info->Name);
        Say(7178);
    }
}

void CNetWork::OnLetterAllDeleted(PacketReader& reader)
{
    using namespace letteranswers;
    uint8_t body[1];
    if (!ReadBody(reader, body, sizeof body))
        return;
    // A non-zero result leaves every letter in place.
    if (body[0] != 0)
        return Say(7154);
    ThePlayerData->ClearLetters();
    Say(7177);
}
