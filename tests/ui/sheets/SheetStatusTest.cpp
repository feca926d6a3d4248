// The status sheet and its stat point panel: totals against an independent computation, the rows
// as drawn on the recording backend, and the panel driven by the mouse with the requests decoded
// by the test peer.
#include "tests/ui/framework/RequestSwitchKit.h"

#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "actors/CCharacter.h"
#include "shell/GlobalDefine.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/SDataWriter.h"
#include "ui/sheets/CSheetStatus.h"

namespace
{

// The test's own item records: type, type id, the six stat bonuses (STR, DEX, REC, INT, WIS, LUC),
// minimum attack, spread, defence, magic defence, element and the level value.
struct StatusItem
{
    uint8_t type, typeId;
    int stats[6];
    int attack, spread, defence, magicDefence, element, level;
};
// type is the table's type number and typeId the record's place in it; type 30 records are gems,
// looked up with the gem byte as typeId, so gem 1 is the element-3 gem, gem 2 the element-1 gem
// and gem 3 the one without element.
const StatusItem kStatusItems[] = {
    {1, 1, {2, 0, 0, 0, 0, 0}, 20, 5, 0, 0, 0, 10},       // a sword
    {11, 1, {0, 3, 0, 0, 0, 0}, 15, 10, 0, 0, 0, 20},     // a bow: ranged
    {17, 1, {0, 0, 1, 0, 0, 0}, 0, 0, 30, 12, 2, 30},     // upper armour of element 2
    {22, 1, {0, 0, 0, 1, 4, 0}, 0, 0, 0, 3, 0, 5},        // a ring
    {30, 1, {1, 0, 0, 0, 0, 0}, 0, 0, 2, 0, 3, 1},        // a gem of element 3
    {30, 2, {0, 0, 0, 0, 0, 2}, 4, 0, 0, 0, 1, 1},        // a gem of element 1
    {30, 3, {0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0, 1},        // a gem without element
    {50, 1, {0, 0, 0, 0, 0, 0}, 60000, 60000, 0, 0, 0, 1} // a heavy weapon
};

// One worn item: its slot in bag 0, its record's type and typeId, its craft text and up to six gem
// ids; to the oracle, slot 5 is the weapon slot and gems in slot 7 count for nothing.
struct Worn
{
    int slot;
    uint8_t type, typeId;
    const char* craft;
    std::vector<uint8_t> gems;
};
// base holds the six stats and effects the server's six stat bonuses; then come the server's
// melee, ranged, magic, defence and magic-defence bonuses.
struct TotalsCase
{
    const char* name;
    int base[6];
    int effects[6];
    int melee, ranged, magic, defence, magicDefence;
    std::vector<Worn> worn;
};

// Comma-separated values in the form the oracle's script splits, e.g. {1, 2, 0} gives "1,2,0".
std::string Join(const int* v, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out += (i ? "," : "") + std::to_string(v[i]);
    return out;
}

class SheetStatusTest : public uitest::RequestSwitchFixture
{
public:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        // The bars' image, a loose file of the working folder.
        files["data/interface/stats_on_graph.tga"] = rendertest::MakeTga(4, 64, 0xFFD02828, 0xFFD02828);
        CreateRenderer(true, 1024, 768);
        // One record list per type at index type - 1, so the heavy weapon's type 50 is the last.
        mkdata::ItemTable table(50);
        for (const StatusItem& it : kStatusItems)
        {
            auto& records = table[size_t(it.type - 1)];
            // Placeholder rows fill a type's list up to typeId, so each record lands at index
            // typeId - 1 and the three gems sit in order.
            while (records.size() < it.typeId)
            {
                mkdata::ItemRow row;
                row.name = "Item";
                row.fixed.Set8(15, it.type).Set8(1, uint8_t(records.size() + 1));
                records.push_back(row);
            }
            mkdata::ItemRow& r = records[it.typeId - 1];
            // The six stats go in 16 bits each at 53 + 2s; the heavy weapon's 60000 attack and
            // spread also fit 16 bits.
            r.fixed.Set16(4, uint32_t(it.level)).Set8(79, uint8_t(it.element));
            r.fixed.Set16(39, uint32_t(it.attack)).Set16(41, uint32_t(it.spread));
            r.fixed.Set16(43, uint32_t(it.defence)).Set16(45, uint32_t(it.magicDefence));
            for (int s = 0; s < 6; ++s)
                r.fixed.Set16(size_t(53 + 2 * s), uint32_t(it.stats[s]));
        }
        const std::string body = mkdata::ItemBody(table);
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
        // Index i holds 100 + 37i, so index 5 is 285; the oracle's rates list is built from this
        // same table.
        for (int i = 0; i < 21; ++i)
            ThePlayerData->RateTable[i] = uint16_t(100 + 37 * i);
        own = TheWorldMgr->CreateOwnCharacter();
        ASSERT_NE(own, nullptr);
        // The name appears in the header row as "Aria Lev.7".
        std::snprintf(own->Name, sizeof own->Name, "Aria");
        sheet = std::make_unique<CSheetStatus>();
        sheet->x = 600;
        sheet->y = 100;
        sheet->visible = 1;
        sheet->LoadTextures();
        // TheGlobalDefine points at the fake so tests can switch features such as 80; TearDown
        // restores the saved pointer.
        savedFeatures = TheGlobalDefine;
        TheGlobalDefine = &features;
    }
    void TearDown() override
    {
        TheGlobalDefine = savedFeatures;
        sheet.reset();
        RequestSwitchFixture::TearDown();
    }

    void Wear(const std::vector<Worn>& worn)
    {
        // All 13 slots of bag 0 are cleared first, so a case sees only its own items; at most six
        // gems are copied.
        for (int s = 0; s < 13; ++s)
            ThePlayerData->Bags[0][s].Clear();
        for (const Worn& w : worn)
        {
            ITEM_DATA& item = ThePlayerData->Bags[0][w.slot];
            item.Type = w.type;
            item.TypeId = w.typeId;
            std::snprintf(item.CraftText, sizeof item.CraftText, "%s", w.craft);
            for (size_t g = 0; g < w.gems.size() && g < 6; ++g)
                item.Gems[g] = w.gems[g];
        }
    }
    void SetStats(const int base[6])
    {
        CPlayerData& pd = *ThePlayerData;
        // Stored as uint16_t, so the bounds case's 65535 is the largest base stat.
        pd.STR = uint16_t(base[0]), pd.DEX = uint16_t(base[1]), pd.REC = uint16_t(base[2]);
        pd.INT = uint16_t(base[3]), pd.WIS = uint16_t(base[4]), pd.LUC = uint16_t(base[5]);
    }

    // Only Process runs here; drawing is checked through Drawn.
    int32_t Step() { return sheet->Process(); }
    void At(int32_t x, int32_t y, bool down)
    {
        Mouse(x, y, down);
        Step();
    }
    void Click(int32_t x, int32_t y)
    {
        At(x, y, true);
        At(x, y, false);
        At(x, y, false);
    }
    // Screen points of the panel tab, a stat row's plus and minus, OK and Cancel.
    void ClickTab() { Click(sheet->x + 10, sheet->y + 200); }
    // The panel lies to the sheet's left, kPanelWidth wide, so its points are measured from x -
    // kPanelWidth.
    int32_t PanelX() const { return sheet->x - CSheetStatus::kPanelWidth; }
    // Rows are 20 px apart from y + 138; row 0 is STR, row 1 REC and row 4 DEX, as the OK and
    // tooltip tests use them.
    void ClickPlus(int row) { Click(PanelX() + 98, sheet->y + 138 + 20 * row); }
    void ClickMinus(int row) { Click(PanelX() + 123, sheet->y + 138 + 20 * row); }
    void ClickOk() { Click(PanelX() + 39, sheet->y + 274); }
    void ClickCancel() { Click(PanelX() + 119, sheet->y + 274); }

    // Clears the recording, renders once and returns only that frame's texts.
    std::vector<uitest::DrawnText> Drawn()
    {
        uitest::Recorder()->ClearRecording();
        sheet->Render();
        return uitest::RecordedTexts();
    }
    static const uitest::DrawnText* Find(const std::vector<uitest::DrawnText>& texts, const std::string& text)
    {
        for (const uitest::DrawnText& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }
    static int32_t Width(const char* text)
    {
        // The renderer's width of a text, used to check centring and the bonus placed after the
        // base.
        return TheRenderer.GetTextWidth(text, int(std::strlen(text)), 0);
    }

    CCharacter* own = nullptr;
    std::unique_ptr<CSheetStatus> sheet;
    testkit::FakeGlobalDefine features;
    IGlobalDefine* savedFeatures = nullptr;
    // The class, kill-rank, speed and growth names the rows test looks for come from these
    // numbered texts.
    testkit::SysMsgStub texts{{480, "points"},   {5450, "Light"},    {5451, "Dark"},    {5389, "Recruit"},
                              {5390, "Private"}, {5404, "Immortal"}, {5280, "fastest"}, {5047, "Fighter"},
                              {5050, "Warrior"}, {5284, "Recovery"}, {470, "Easy"}};
};

TEST_F(SheetStatusTest, TotalsAgreeWithAnIndependentComputation)
{
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    // In the sword case the craft text adds +1 to +6 to STR through LUC from its first twelve
    // digits and gives enchant 5 from its last two, while gems 1 and 2 add STR 1, defence 2, LUC 2
    // and attack 4; the bounds case sets each server bonus to the 32-bit maximum, LUC's to its
    // negative, so the expected sums pass 2^31 - 1 and are compared as int64.
    const TotalsCase cases[] = {
        {"STR 10 and DEX 5 bare-handed", {10, 5, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0, {}},
        {"a sword with craft bonuses, enchant 5 and a gem",
         {31, 17, 22, 14, 9, 6},
         {0, 0, 0, 0, 0, 0},
         4,
         0,
         0,
         0,
         0,
         {{5, 1, 1, "01020304050600000005", {1, 2}}}},
        {"a bow: ranged, with LUC and the ranged bonus",
         {23, 41, 10, 10, 10, 33},
         {1, 2, 0, 0, 0, -1},
         9,
         7,
         0,
         0,
         0,
         {{5, 11, 1, "00000000000000000012", {}}}},
        {"armour, ring and effect bonuses, magic values",
         {12, 12, 40, 57, 29, 8},
         {0, 0, -3, 5, 2, 0},
         0,
         0,
         11,
         6,
         -4,
         {{1, 17, 1, "", {1, 3}}, {9, 22, 1, "00000000000100000000", {}}}},
        {"gems in slot 7 add nothing",
         {10, 10, 10, 10, 10, 10},
         {0, 0, 0, 0, 0, 0},
         0,
         0,
         0,
         0,
         0,
         {{7, 22, 1, "", {1, 2, 1}}}},
        {"an unknown record and a short craft text add nothing",
         {10, 10, 10, 10, 10, 10},
         {0, 0, 0, 0, 0, 0},
         0,
         0,
         0,
         0,
         0,
         {{5, 1, 2, "0102", {9}}, {2, 44, 9, "", {}}}},
        {"server bonuses at the 32-bit bounds",
         {65535, 65535, 65535, 65535, 65535, 65535},
         {kMax, kMax, kMax, kMax, kMax, -kMax},
         kMax,
         kMax,
         kMax,
         kMax,
         kMax,
         {{5, 50, 1, "", {2, 2, 2, 2, 2, 2}}}},
    };

    // The case data for the oracle, one line per case.
    std::ostringstream data;
    // One line per case: base; effects; the five bonuses; then each worn item as
    // slot/type/typeId/craft/gems. separated by spaces, an empty craft leaving an empty field that
    // the script's split keeps.
    for (const TotalsCase& c : cases)
    {
        data << Join(c.base, 6) << ";" << Join(c.effects, 6) << ";" << c.melee << "," << c.ranged << ","
             << c.magic << "," << c.defence << "," << c.magicDefence << ";";
        for (const Worn& w : c.worn)
        {
            data << w.slot << "/" << int(w.type) << "/" << int(w.typeId) << "/" << w.craft << "/";
            for (uint8_t g : w.gems)
                data << int(g) << ".";
            data << " ";
        }
        data << "\n";
    }
    // A Python dict keyed by (type, typeId): the stat list, minimum attack, spread, defence, magic
    // defence and level.
    std::ostringstream items;
    for (const StatusItem& it : kStatusItems)
        items << "(" << int(it.type) << "," << int(it.typeId) << "):([" << Join(it.stats, 6) << "],"
              << it.attack << "," << it.spread << "," << it.defence << "," << it.magicDefence << ","
              << it.level << "),";
    std::string rates;
    for (int i = 0; i < 21; ++i)
        rates += std::to_string(ThePlayerData->RateTable[i]) + ",";

    // 1.3, 0.2 and 0.3 are rounded to 32-bit floats and each product is truncated, so STR 10 gives
    // 12; craft reads two digits at 2k for stat k and the enchant at 18, 50 there counting as 0;
    // for the sword at enchant 5, d = 100, x = 1000 + 1500 = 2500 and 2500 * 285 * 0.0001 + 1.5 =
    // 72.75, adding 72; a ranged weapon uses STR, DEX * 0.2, LUC * 0.3 and the ranged bonus.
    const std::string script = R"(import math, struct, sys
f32 = lambda v: struct.unpack('<f', struct.pack('<f', v))[0]
F13, F02, F03 = f32(1.3), f32(0.2), f32(0.3)
items = {)" + items.str() + R"(}
rates = [)" + rates + R"(]
def craft(text, pos):
    if len(text) != 20 or not text[pos:pos + 2].isdigit():
        return 0
    v = int(text[pos:pos + 2])
    return 0 if pos == 18 and v == 50 else v
def rate(value, level, index):
    if index > 20:
        return 0
    d = 110 - level
    x = int((d * value) / 2) + 15 * d
    return int(x * rates[index] * 0.0001 + (40 - level) * 0.05)
data = )" + "'''" + data.str() +
                               "'''" + R"(
for line in data.strip().split('\n'):
    base, eff, bon, worn = line.split(';')
    base = [int(v) for v in base.split(',')]
    bonus = [int(v) for v in eff.split(',')]
    melee, ranged, magic, dfn, mdf = [int(v) for v in bon.split(',')]
    amin = spread = dsum = msum = ench = 0
    weapon = 0
    for w in worn.split():
        slot, t, i, text, gems = w.split('/')
        slot, t, i = int(slot), int(t), int(i)
        if slot == 5:
            weapon = t
        rec = items.get((t, i))
        if not rec:
            continue
        def add(r):
            global amin, spread, dsum, msum
            for k in range(6):
                bonus[k] += r[0][k]
            amin += r[1]; spread += r[2]; dsum += r[3]; msum += r[4]
        add(rec)
        for k in range(6):
            bonus[k] += craft(text, 2 * k)
        e = craft(text, 18)
        if 1 <= e <= 50:
            ench += rate(rec[1], rec[5], e)
        if slot != 7:
            for g in [int(v) for v in gems.split('.') if v]:
                if (30, g) in items:
                    add(items[(30, g)])
    tot = [base[k] + bonus[k] for k in range(6)]
    STR, DEX, REC, INT, WIS, LUC = tot
    tr = lambda v: math.trunc(v)
    if weapon in (11, 13, 14, 59, 62, 63, 64):
        atk = STR + tr(DEX * F02) + tr(LUC * F03) + ranged
    else:
        atk = tr(STR * F13) + tr(DEX * F02) + melee
    lo = atk + ench + amin
    mlo = tr(INT * F13) + tr(WIS * F02) + magic + ench + amin
    print(' '.join(str(v) for v in bonus + [lo, lo + spread, mlo, mlo + spread, REC + dfn + dsum, WIS + mdf + msum]))
)";
    // The script's printed lines are read as twelve numbers per case, in the order the cases were
    // written.
    std::istringstream oracle(testkit::RunPython(dir, "totals.py", script));

    for (const TotalsCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPlayerData& pd = *ThePlayerData;
        SetStats(c.base);
        // The effects and bonuses go into the same player data fields whose values the oracle's
        // case line carries.
        pd.BonusSTR = c.effects[0], pd.BonusDEX = c.effects[1], pd.BonusREC = c.effects[2];
        pd.BonusINT = c.effects[3], pd.BonusWIS = c.effects[4], pd.BonusLUC = c.effects[5];
        pd.AttackBonus = c.melee, pd.RangedAttackBonus = c.ranged, pd.MagicAttackBonus = c.magic;
        pd.DefenseBonus = c.defence, pd.MagicResistBonus = c.magicDefence;
        Wear(c.worn);
        const CSheetStatus::Totals t = CSheetStatus::ComputeTotals(pd);
        std::vector<int64_t> expected(12);
        for (int64_t& v : expected)
            oracle >> v;
        // The loop stops once the stream fails, so a short output is never compared as zeros.
        ASSERT_TRUE(oracle) << "the oracle's output ended early";
        const std::vector<int64_t> got = {t.bonus[0], t.bonus[1], t.bonus[2],  t.bonus[3],
                                          t.bonus[4], t.bonus[5], t.attackMin, t.attackMax,
                                          t.magicMin, t.magicMax, t.defence,   t.magicDefence};
        EXPECT_EQ(got, expected);
    }
    // The bare-handed case as the numbers say: STR 10 gives 12, not 13; DEX 5 gives 1.
    SetStats(cases[0].base);
    // Every bonus is reset here because the loop left the bounds case's values in the player data.
    ThePlayerData->BonusSTR = ThePlayerData->BonusDEX = ThePlayerData->BonusREC = 0;
    ThePlayerData->BonusINT = ThePlayerData->BonusWIS = ThePlayerData->BonusLUC = 0;
    ThePlayerData->AttackBonus = 0;
    Wear({});
    EXPECT_EQ(CSheetStatus::ComputeTotals(*ThePlayerData).attackMin, 13);
}

// Each effect is inserted under its id with Key counting up from 1, so in the 361, 359 case 361 is
// inserted first.
TEST_F(SheetStatusTest, ElementFromEffectsArmourAndGems)
{
    struct Case
    {
        const char* name;
        std::vector<uint16_t> effects;
        std::vector<Worn> worn;
        uint8_t element;
    };
    // Armour (17, 1) has element 2; gem 1, of element 3, clears it and gem 2, of element 1, then
    // sets 1; gem 3 has no element; (17, 2) is not a record, so its gem 1 gives 0.
    const Case cases[] = {
        {"nothing worn", {}, {}, 0},
        {"armour of element 2", {}, {{1, 17, 1, "", {}}}, 2},
        {"a gem of another element clears it", {}, {{1, 17, 1, "", {1}}}, 0},
        {"a further gem then gives its own", {}, {{1, 17, 1, "", {1, 2}}}, 1},
        {"a gem without element changes nothing", {}, {{1, 17, 1, "", {3}}}, 2},
        {"an unknown armour record counts as none", {}, {{1, 17, 2, "", {1}}}, 0},
        {"effects 359 and 361: the later id wins", {361, 359}, {{1, 17, 1, "", {}}}, 3},
        {"effect 109 beside 360 gives none", {360, 109}, {{1, 17, 1, "", {}}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ThePlayerData->ActiveEffects.RemoveAll();
        uint32_t key = 1;
        for (uint16_t id : c.effects)
        {
            auto* e = new SETSKILL_DATA{};
            e->Key = key;
            e->SkillId = id;
            e->Level = 1;
            ThePlayerData->ActiveEffects.Insert(id, e);
            ++key;
        }
        Wear(c.worn);
        EXPECT_EQ(CSheetStatus::ComputeTotals(*ThePlayerData).element, c.element);
    }
    // The list is emptied after the last case so none of its effects outlive the test.
    ThePlayerData->ActiveEffects.RemoveAll();
}

TEST_F(SheetStatusTest, RowsAsDrawn)
{
    CPlayerData& pd = *ThePlayerData;
    pd.REC = 20;
    pd.BonusREC = -3;
    pd.STR = 15;
    pd.BonusSTR = 4;
    pd.Level = 7;
    own->AttackSpeed = 12;
    own->CharClass = 0;
    pd.Faction = 1;

    // The bonus after the base, the pair centred as one text.
    {
        const auto drawn = Drawn();
        // REC 20 with -3 and STR 15 with +4: the base is white, the bonus after it red when
        // negative and yellow when positive, and the pair is centred in a 68 px box at (73, 192)
        // or (73, 172).
        for (auto [base, extra, colour, boxX, boxY] :
             {std::tuple{"20", " - 3", 0xFFFF0000u, 73, 192}, std::tuple{"15", " + 4", 0xFFFFFF00u, 73, 172}})
        {
            SCOPED_TRACE(base);
            const uitest::DrawnText* b = Find(drawn, base);
            const uitest::DrawnText* e = Find(drawn, extra);
            ASSERT_NE(b, nullptr);
            ASSERT_NE(e, nullptr);
            const std::string pair = std::string(base) + extra;
            // x + 73 + (68 - width of "20 - 3") / 2, with integer division.
            EXPECT_EQ(b->x, sheet->x + boxX + (68 - Width(pair.c_str())) / 2);
            EXPECT_EQ(b->y, sheet->y + boxY + 2);
            EXPECT_EQ(b->colour, 0xFFFFFFFFu);
            EXPECT_EQ(e->x, b->x + Width(base));
            EXPECT_EQ(e->colour, colour);
        }
        EXPECT_NE(Find(drawn, "Aria Lev.7"), nullptr);
        EXPECT_NE(Find(drawn, "Fighter"), nullptr) << "class 0 of a faction other than 0";
        EXPECT_NE(Find(drawn, "fastest"), nullptr) << "attack-speed grade 12";
        EXPECT_NE(Find(drawn, "Easy"), nullptr) << "growth mode 0";
    }

    // Kill-rank titles by the kill counter.
    for (auto [kills, title] :
         {std::pair{0u, ""}, std::pair{1u, "Light Recruit"}, std::pair{49u, "Light Recruit"},
          std::pair{50u, "Light Private"}, std::pair{1000000u, "Immortal"}})
    {
        // 0 kills draw no title or an empty one, 1 to 49 the first rank, 50 the next and 1000000
        // "Immortal"; the title is found as the last text on y + 101.
        SCOPED_TRACE(kills);
        pd.Kills = kills;
        const auto drawn = Drawn();
        const uitest::DrawnText* t = nullptr;
        for (const uitest::DrawnText& d : drawn)
            if (d.y == sheet->y + 101)
                t = &d;
        if (*title == '\0')
            EXPECT_TRUE(t == nullptr || t->text.empty());
        else
        {
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->text, title);
        }
    }

    // A class byte past the table shows no class text and reads nothing past it.
    own->CharClass = 9;
    {
        // Nothing may be drawn on the class row, y + 81, left of x + 141.
        const auto drawn = Drawn();
        for (const uitest::DrawnText& d : drawn)
            EXPECT_FALSE(d.y == sheet->y + 81 && d.x < sheet->x + 141) << d.text;
    }
}

TEST_F(SheetStatusTest, ExperienceShownWithinTheLevelAndKeptInThePlayerData)
{
    CPlayerData& pd = *ThePlayerData;
    // The level spans 1000 to 2000 exp.
    pd.ExpLevelStart = 1000;
    pd.ExpLevelEnd = 2000;
    struct Case
    {
        const char* name;
        bool feature80;
        uint32_t exp;
        const char* current;
        const char* next;
        float bar;
    };
    // 1234 is 234 into the level: drawn plainly as 1,234 of 2,000, or with feature 80 as the gain
    // times ten, 2,340 of 10,000; the bar is 183 px at the end, so 0.234 of it truncates to 42;
    // 5000 draws as 2,000 with a full bar and 10 draws as 0.
    const Case cases[] = {
        {"feature 80: the gain in the level, one digit more", true, 1234, "2,340", "10,000", 42.0f},
        {"plain numbers", false, 1234, "1,234", "2,000", 42.0f},
        {"above the level's end: drawn at the end", false, 5000, "2,000", "2,000", 183.0f},
        {"below the level's start: drawn at the start", true, 10, "0", "10,000", 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        features.Set(80, c.feature80);
        pd.Exp = c.exp;
        Step();
        const auto drawn = Drawn();
        const uitest::DrawnText* current = nullptr;
        const uitest::DrawnText* next = nullptr;
        // The current value is the text on y + 134 left of x + 161 and the next one the text right
        // of x + 164.
        for (const uitest::DrawnText& d : drawn)
            if (d.y == sheet->y + 134 && d.x < sheet->x + 161)
                current = &d;
            else if (d.y == sheet->y + 134 && d.x > sheet->x + 164)
                next = &d;
        ASSERT_NE(current, nullptr);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(current->text, c.current);
        EXPECT_EQ(next->text, c.next);
        float bar = -1.0f;
        for (const uitest::Quad& q : uitest::RecordedQuads())
            if (q.x == float(sheet->x + 73) && q.y == float(sheet->y + 132))
                bar = q.w;
        // Only positive widths are checked, so the 0 case leaves the bar unchecked.
        if (c.bar > 0.0f)
        {
            EXPECT_EQ(bar, c.bar);
        }
        EXPECT_EQ(pd.Exp, c.exp) << "the player data keeps what the server sent";
    }
}

// Holding plus for 500 ms in 50 ms clock steps repeats the increase until the 3 points are pending
// and none remain.
TEST_F(SheetStatusTest, HoldingPlusRepeatsUntilThePointsAreSpent)
{
    ThePlayerData->StatPoints = 3;
    ThePlayerData->STR = 11;
    ClickTab();
    ASSERT_EQ(sheet->panelMode, 1);
    // The panel opens with remaining equal to StatPoints.
    EXPECT_EQ(sheet->remaining, 3);

    const int32_t px = PanelX() + 98, py = sheet->y + 138;
    At(px, py, true);
    for (int ms = 0; ms < 500; ms += 50)
    {
        AdvanceClock(50);
        At(px, py, true);
    }
    At(px, py, false);
    EXPECT_EQ(sheet->pending[0], 3);
    EXPECT_EQ(sheet->remaining, 0);
    EXPECT_EQ(ThePlayerData->StatPoints, 3) << "nothing changes before the answer";

    const auto drawn = Drawn();
    // STR 11 with 3 pending is drawn as " 14" in yellow at PanelX + 59, and the remaining points
    // as "0 points".
    const uitest::DrawnText* row = Find(drawn, " 14");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->colour, 0xFFFFFF00u);
    EXPECT_EQ(row->x, PanelX() + 59);
    EXPECT_NE(Find(drawn, "0 points"), nullptr);
}

TEST_F(SheetStatusTest, OkSendsTheAmountsInWireOrderAndCancelNothing)
{
    ThePlayerData->StatPoints = 5;
    ClickTab();
    // STR: plus, plus, minus leaves 1 pending; DEX's plus adds another, so 5 - 2 = 3 remain.
    ClickPlus(0);
    ClickPlus(0);
    ClickMinus(0);
    ClickMinus(1); // nothing pending on REC: no change
    ClickPlus(4);  // DEX
    EXPECT_EQ(sheet->remaining, 3);
    ClickOk();
    EXPECT_EQ(sheet->panelMode, 0);
    // The payloads are kept and decoded at the end, after cwd is released.
    const std::vector<std::string> firstOk = sent.Payloads();

    sent.Clear();
    // A fresh opening has nothing pending, so this OK sends no payload.
    ClickTab();
    ClickOk();
    EXPECT_TRUE(sent.Payloads().empty()) << "OK with nothing pending sends nothing";

    ClickTab();
    ClickPlus(2);
    ClickPlus(5);
    ClickCancel();
    EXPECT_EQ(sheet->panelMode, 0);
    ClickTab();
    EXPECT_EQ(sheet->remaining, 5) << "a new opening starts from the player's points";
    EXPECT_EQ(sheet->pending, (std::array<uint16_t, 6>{}));

    // Closing with the close button while points are pending sends nothing either.
    ClickPlus(3);
    // The close button, 11 px into it from x + 250, y + 1.
    Click(sheet->x + 250 + 11, sheet->y + 1 + 11);
    EXPECT_EQ(sheet->visible, 0);
    EXPECT_TRUE(sent.Payloads().empty());

    // The peer's codec runs from the source tree, outside the renderer's working folder. Its
    // fields come by name: row1 (STR) and row5 (DEX) are the first two on the wire.
    cwd.reset();
    std::string error;
    EXPECT_EQ(testkit::PeerCodec::DecodeLines("client", firstOk, &error),
              (std::vector<std::string>{"Char_SetStats row1=1 row2=0 row3=0 row4=0 row5=1 row6=0"}));
    EXPECT_EQ(error, "");
}

// Hovering the REC row's label shows its tooltip; Step's return tells whether the panel used the
// press.
TEST_F(SheetStatusTest, PanelTooltipAndClicksKeptFromTheWorld)
{
    ClickTab();
    MoveMouse(PanelX() + 40, sheet->y + 131 + 20 * 1 + 5);
    const auto drawn = Drawn();
    EXPECT_NE(Find(drawn, "Recovery"), nullptr) << "the REC row's tooltip";

    // A press on the panel's empty part is used; one left of the panel is not.
    Mouse(PanelX() + 5, sheet->y + 90, true);
    EXPECT_EQ(Step(), 1);
    // Each press is released and stepped, so the next press starts fresh.
    Mouse(PanelX() + 5, sheet->y + 90, false);
    Step();
    Mouse(PanelX() - 5, sheet->y + 90, true);
    EXPECT_EQ(Step(), 0);
    Mouse(PanelX() - 5, sheet->y + 90, false);
    Step();
}

} // namespace
