// The community lists in their sort modes, against Python's bisect: an entry placed before equal
// keys goes where bisect_left puts it, one placed after them where bisect_right does, and a
// descending key is negated first.
#include "gamedata/CPlayerData.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// A field of a packed record read as a value: EXPECT_EQ would bind a reference to it.
template <typename T> T Value(T field)
{
    return field;
}

// The script replays the operations file. "list" starts a scenario in mode 0 and "add" inserts one
// id with its small fields. "resort" sets the mode and re-inserts every entry in its current
// order, or in id order for guildlist. "end" prints the ids. With mode 0, or an empty list, the
// entry is appended. A key is the chosen field, or its distance from OWN_LEVEL for party mode 4,
// negated when descending. Example: guild mode 1 with levels 30, 50, 30 gives keys -30, -50, -30;
// bisect_right yields 50, 30, 30, with the later 30 last.
constexpr const char* kBisectOracle = R"PY(
import bisect, sys

# list -> mode -> (field, placement); placement a/d = ascending/descending, b/a = before/after equals
RULES = {
    "guild": {1: (0, "da"), 2: (1, "ab"), 3: (2, "ab"), 4: (3, "ab"), 5: (4, "ab")},
    "applicants": {1: (0, "da"), 2: (1, "ab"), 3: (2, "ab")},
    "friends": {1: (0, "ab"), 2: (1, "ab"), 3: (2, "da"), 4: (3, "da")},
    "block": {1: (0, "ab"), 2: (1, "da")},
    "party": {1: (0, "da"), 2: (1, "ab"), 3: (2, "ab"), 4: ("distance", "ab")},
    "guildlist": {1: (0, "aa"), 2: (1, "ab"), 3: (2, "db"), 4: (3, "ab")},
}
OWN_LEVEL = 3

out = []
for line in open(sys.argv[1]):
    words = line.split()
    if words[0] == "list":
        name, mode, order, fields = words[1], 0, [], {}
        continue
    if words[0] == "end":
        out.append(" ".join(str(i) for i in order))
        continue
    if words[0] == "resort":
        mode = int(words[1])
        again = sorted(order) if name == "guildlist" else list(order)
        order = []
    else:
        ident = int(words[1])
        fields[ident] = [int(w) for w in words[2:]]
        again = [ident]
    for ident in again:
        rule = RULES[name].get(mode)
        if rule is None or not order:
            order.append(ident)
            continue
        field, placement = rule
        def key(i):
            f = fields[i]
            k = abs(f[0] - OWN_LEVEL) if field == "distance" else f[field]
            return -k if placement[0] == "d" else k
        keys = [key(i) for i in order]
        at = bisect.bisect_left if placement[1] == "b" else bisect.bisect_right
        order.insert(at(keys, key(ident)), ident)
print("\n".join(out))
)PY";

// One list under test: how an entry is made from its small fields and added, how the list is
// re-sorted, and the ids in list order.
struct ListUnderTest
{
    const char* name;
    int fieldCount;
    int modeCount;
    // add builds one record from fieldCount small values, in the same field order as the script's
    // RULES. modeCount is the highest mode that has a rule, so a resort draws modes 0 through
    // modeCount.
    std::function<void(CPlayerData&, int id, const std::vector<int>& f)> add;
    std::function<void(CPlayerData&, int mode)> resort;
    std::function<std::vector<int>(CPlayerData&)> ids;
};

// The first byte of the name carries the sort value and the "x%04d" digits after it keep each name
// distinct. Going through int8_t turns -2 and -1 into the bytes 0xFE and 0xFF. The script compares
// them as -2 and -1, so the orders only agree if names are compared as signed bytes.
void NameOf(char* field, size_t size, int firstByte, int id)
{
    std::snprintf(field, size, "x%04d", id);
    field[0] = static_cast<char>(static_cast<int8_t>(firstByte));
}

// The ids are read in list position order through GetAt, which is the order the script prints.
template <typename T> std::vector<int> IdsOf(CVector<T>& list, std::function<int(const T&)> id)
{
    std::vector<int> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(id(*list.GetAt(i)));
    return out;
}

std::vector<ListUnderTest> Lists()
{
    return {
        {"guild", 5, 5,
         [](CPlayerData& pd, int id, const std::vector<int>& f)
         {
             // Guild fields 0 to 4 are level, name byte, class, rank and online, matching modes 1
             // to 5.
             GUILDUSER_DATA e{};
             e.CharId = uint32_t(id), e.Level = uint16_t(f[0]), e.Class = uint8_t(f[2]),
             e.Rank = uint8_t(f[3]);
             e.Online = uint8_t(f[4]);
             NameOf(e.Name, sizeof e.Name, f[1], id);
             pd.AddGuildUser(e);
         },
         [](CPlayerData& pd, int mode) { pd.ResortGuildUserList(uint32_t(mode)); },
         [](CPlayerData& pd) {
             return IdsOf<GUILDUSER_DATA>(pd.GuildMembers,
                                          [](const GUILDUSER_DATA& e) { return int(e.CharId); });
         }},
        {"applicants", 3, 3,
         [](CPlayerData& pd, int id, const std::vector<int>& f)
         {
             // Applicant fields are level, name byte and Value, matching modes 1 to 3.
             GUILDJOINUSER_DATA e{};
             e.CharId = uint32_t(id), e.Level = uint16_t(f[0]), e.Value = uint8_t(f[2]);
             NameOf(e.Name, sizeof e.Name, f[1], id);
             pd.AddGuildJoinUser(e);
         },
         [](CPlayerData& pd, int mode) { pd.ResortGuildJoinUserList(uint32_t(mode)); },
         [](CPlayerData& pd)
         {
             return IdsOf<GUILDJOINUSER_DATA>(pd.GuildApplicants,
                                              [](const GUILDJOINUSER_DATA& e) { return int(e.CharId); });
         }},
        {"friends", 4, 4,
         [](CPlayerData& pd, int id, const std::vector<int>& f)
         {
             FRIEND_DATA e{};
             e.CharId = uint32_t(id), e.Value = uint8_t(f[1]), e.Online = uint8_t(f[3]);
             NameOf(e.Name, sizeof e.Name, f[0], id);
             // The memo is f[2] bytes of 'm', so its length is the value this mode sorts on.
             std::memset(e.Memo, 'm', size_t(f[2]));
             pd.AddFriend(e);
         },
         [](CPlayerData& pd, int mode) { pd.ResortFriendList(uint32_t(mode)); },
         [](CPlayerData& pd)
         { return IdsOf<FRIEND_DATA>(pd.Friends, [](const FRIEND_DATA& e) { return int(e.CharId); }); }},
        {"block", 2, 2,
         [](CPlayerData& pd, int id, const std::vector<int>& f)
         {
             BLOCK_DATA e{};
             e.CharId = uint32_t(id);
             NameOf(e.Name, sizeof e.Name, f[0], id);
             // As with friends, the memo length (0 to 3) stands for the field value.
             std::memset(e.Memo, 'm', size_t(f[1]));
             pd.AddBlock(e);
         },
         [](CPlayerData& pd, int mode) { pd.ResortBlockList(uint32_t(mode)); },
         [](CPlayerData& pd)
         { return IdsOf<BLOCK_DATA>(pd.BlockList, [](const BLOCK_DATA& e) { return int(e.CharId); }); }},
        {"party", 3, 4,
         [](CPlayerData& pd, int id, const std::vector<int>& f)
         {
             FINDPARTY_DATA e{};
             // FINDPARTY_DATA has no id field, so the second name byte carries the id and IdsOf
             // reads it back from there. The own level of 3 is what party mode 4 measures distance
             // from.
             e.Level = uint8_t(f[0]), e.Name[0] = char(f[1]), e.Class = uint8_t(f[2]);
             e.Name[1] = char(id);
             pd.AddFindParty(e);
         },
         [](CPlayerData& pd, int mode) { pd.ResortFindPartyList(uint32_t(mode)); },
         [](CPlayerData& pd) {
             return IdsOf<FINDPARTY_DATA>(pd.PartyFinder,
                                          [](const FINDPARTY_DATA& e) { return int(e.Name[1]); });
         }},
        {"guildlist", 4, 4,
         [](CPlayerData& pd, int id, const std::vector<int>& f)
         {
             // The same record goes into the GuildRanking map, keyed by id, and into the sorted
             // list. The script's id-order re-sort follows the map's order.
             auto* e = new GUILD_DATA2{};
             e->GuildId = uint32_t(id), e->RankPos = uint8_t(f[0]), e->Points = uint32_t(f[2]);
             NameOf(e->Name, sizeof e->Name, f[1], id);
             NameOf(e->SecondName, sizeof e->SecondName, f[3], id);
             pd.GuildRanking.Insert(uint32_t(id), e);
             pd.AddGuildListEntry(e);
         },
         [](CPlayerData& pd, int mode) { pd.ResortGuildList(uint32_t(mode)); },
         [](CPlayerData& pd) {
             return IdsOf<GUILD_DATA2>(pd.GuildRankingSorted,
                                       [](const GUILD_DATA2& e) { return int(e.GuildId); });
         }},
    };
}

// Parses one line of the script's output into ids; an empty line gives an empty vector.
std::vector<int> Split(const std::string& line)
{
    std::vector<int> out;
    std::istringstream in(line);
    for (int v; in >> v;)
        out.push_back(v);
    return out;
}

TEST(PlayerDataListsTest, RandomAddsAndResortsFollowBisect)
{
    // A fixed seed makes the scenarios, and any failure, repeat exactly. Six lists times four
    // rounds give 24 scenarios, each with 27 adds and 3 re-sorts.
    std::mt19937 random(46);
    std::ostringstream script;
    std::vector<std::vector<int>> got;
    // Small value ranges make many equal keys; name bytes include signed (negative) ones.
    const int nameBytes[] = {-2, -1, 'a', 'b', 'c'};
    for (const ListUnderTest& list : Lists())
    {
        for (int round = 0; round < 4; ++round)
        {
            CPlayerData pd;
            pd.Level = 3;
            script << "list " << list.name << "\n";
            int nextId = 1;
            for (int step = 0; step < 30; ++step)
            {
                // Steps 9, 19 and 29 re-sort; the other steps add.
                if (step % 10 == 9)
                {
                    // Every mode of the list, and 0 (append) now and then.
                    const int mode = int(random() % uint32_t(list.modeCount + 1));
                    script << "resort " << mode << "\n";
                    list.resort(pd, mode);
                    continue;
                }
                std::vector<int> f;
                for (int i = 0; i < list.fieldCount; ++i)
                    f.push_back(int(random() % 4));
                // Friends and block keep the name in field 0, the others in field 1, which matches
                // the field each add passes to NameOf.
                f[std::string(list.name) == "friends" || std::string(list.name) == "block" ? 0 : 1] =
                    nameBytes[random() % 5];
                if (std::string(list.name) == "party")
                    f[1] = int(random() % 5) - 2; // a signed byte
                const int id = nextId++;
                script << "add " << id;
                for (int v : f)
                    script << " " << v;
                script << "\n";
                // Each operation is written to the script before it is applied, so the script
                // replays exactly what pd saw.
                list.add(pd, id, f);
            }
            script << "end\n";
            got.push_back(list.ids(pd));
        }
    }
    testkit::TempDir dir;
    dir.Write("ops.txt", script.str());
    int status = 0;
    std::istringstream expected(
        testkit::RunPython(dir, "oracle.py", kBisectOracle, {dir.File("ops.txt")}, &status));
    ASSERT_EQ(status, 0);
    std::string line;
    for (size_t i = 0; i < got.size(); ++i)
    {
        // The script prints one line per "end", in the same order the scenarios were recorded.
        ASSERT_TRUE(std::getline(expected, line)) << "scenario " << i;
        EXPECT_EQ(got[i], Split(line)) << "scenario " << i;
    }
}

TEST(PlayerDataListsTest, EdgeCases)
{
    CPlayerData pd;
    // Members of levels 30, 50, 30 in mode 1: 50, 30, 30 with the second 30 last.
    pd.ListSortModes[0] = 1;
    for (uint32_t id : {1u, 2u, 3u})
    {
        GUILDUSER_DATA e{};
        e.CharId = id;
        e.Level = id == 2 ? 50 : 30;
        pd.AddGuildUser(e);
    }
    EXPECT_EQ(pd.GuildMembers.GetAt(0)->CharId, 2u);
    EXPECT_EQ(pd.GuildMembers.GetAt(2)->CharId, 3u);

    // A friend already listed by id, or by a name that fills its field, is overwritten in place.
    FRIEND_DATA f{};
    f.CharId = 9;
    // The name fills all 20 bytes with no terminator, so the name match has to stay inside the
    // field.
    std::memset(f.Name, 'n', 20);
    pd.AddFriend(f);
    f.Value = 5;
    pd.AddFriend(f);
    f.CharId = 10;
    f.Value = 6;
    // A new id with the same name still overwrites the one entry, CharId included, so
    // FindFriend(10) now finds it.
    pd.AddFriend(f);
    ASSERT_EQ(pd.Friends.GetCount(), 1);
    EXPECT_EQ(pd.Friends.GetAt(0)->Value, 6);
    EXPECT_EQ(pd.FindFriend(10), pd.Friends.GetAt(0));

    // A memo that fills its field is measured inside it.
    BLOCK_DATA b{};
    b.CharId = 1;
    std::memset(b.Memo, 'm', sizeof b.Memo);
    std::memset(b.Name, 'n', sizeof b.Name);
    pd.AddBlock(b);
    b.CharId = 2;
    std::memset(b.Memo, 0, sizeof b.Memo);
    b.Memo[0] = 'm';
    pd.AddBlock(b);
    // Block mode 2 sorts by descending memo length. The full memo without a terminator counts as
    // the longest, so id 1 comes first.
    pd.ResortBlockList(2);
    EXPECT_EQ(pd.BlockList.GetAt(0)->CharId, 1u);

    // Removing or finding an absent id changes nothing.
    pd.RemoveBlock(77);
    pd.RemoveGuildUser(77);
    EXPECT_EQ(pd.BlockList.GetCount(), 2);
    EXPECT_EQ(pd.FindBlock(77), nullptr);
    // Only a present id shrinks the list.
    pd.RemoveBlock(1);
    EXPECT_EQ(pd.BlockList.GetCount(), 1);

    // A guild ranking copy with mode 0 appends exactly one entry.
    GUILD_DATA2 g{};
    // In mode 0 the entry is appended; the null pointer adds nothing.
    pd.AddGuildListEntry(&g);
    pd.AddGuildListEntry(nullptr);
    EXPECT_EQ(pd.GuildRankingSorted.GetCount(), 1);

    // Letters: read flag, attachment cleared, removal; absent ids change nothing.
    auto* letter = new POSTBOX_POSTINFO{};
    letter->LetterId1 = 1, letter->LetterId2 = 2, letter->ItemType = 4, letter->ItemCount = 5,
    letter->Money = 100;
    letter->PaymentState = 1, letter->LetterKind = 3;
    pd.Letters.Add(letter);
    // The letter's ids are (1, 2). Ids (1, 3) match nothing, so its money stays.
    pd.ResetLetterFlags(1, 3);
    EXPECT_EQ(Value(letter->Money), 100u);
    pd.MarkLetterRead(1, 2);
    pd.ResetLetterFlags(1, 2);
    EXPECT_EQ(Value(letter->ReadFlag), 1u);
    EXPECT_EQ(Value(letter->ItemType), 0);
    EXPECT_EQ(Value(letter->ItemCount), 0) << "the windows read the count";
    EXPECT_EQ(Value(letter->Money), 0u);
    EXPECT_EQ(Value(letter->PaymentState), 0);
    EXPECT_EQ(Value(letter->LetterKind), 3) << "the letter kind stays";
    // The id order matters: (2, 1) does not match the letter (1, 2).
    pd.RemoveLetter(2, 1);
    EXPECT_EQ(pd.Letters.GetCount(), 1);
    pd.RemoveLetter(1, 2);
    EXPECT_EQ(pd.Letters.GetCount(), 0);
}

TEST(PlayerDataListsTest, PartyMembersAndTargets)
{
    CPlayerData pd;
    auto* member = new PARTY_DATA{};
    member->CharId = 40;
    pd.PartyMembers.Add(member);
    EXPECT_TRUE(pd.IsPartyMember(40));
    EXPECT_FALSE(pd.IsPartyMember(41));

    auto* union1 = new PARTY_DATA{};
    union1->CharId = 50;
    // The member is stored under slot 12, but FindUnionPartyMember searches by CharId, so 50 finds
    // it while 51 finds nothing.
    pd.UnionPartyMembers.Insert(12, union1);
    EXPECT_EQ(pd.FindUnionPartyMember(50), union1);
    EXPECT_EQ(pd.FindUnionPartyMember(51), nullptr);

    // Outside a union party, and with a CharId that no member has, UnionTargetSlot stays -1. Once
    // the member is found, it takes the member's map key, 12.
    pd.SetTarget(2, 50);
    EXPECT_EQ(pd.UnionTargetSlot, -1) << "not in a union party";
    pd.InUnionParty = 1;
    pd.SetTarget(1, 60);
    EXPECT_EQ(pd.UnionTargetSlot, -1) << "no member with that id";
    pd.SetTarget(2, 50);
    EXPECT_EQ(pd.UnionTargetSlot, 12);
    // After the three calls, Targets holds the values of both distinct calls, (2, 50) and (1, 60).
    const int32_t expected[4] = {2, 50, 1, 60};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pd.Targets[i], expected[i]) << i;
}

} // namespace
