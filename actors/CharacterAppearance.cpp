// A character's look turned into body parts, weapons and cloak.
#include <new>

#include "actors/CCharacter.h"
#include "actors/CCharacterModelSets.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "shell/ConfigIni.h"

namespace
{

// Equipment slot indices into ItemType and ItemTypeId.
constexpr int32_t kHelmetSlot = 0;
constexpr int32_t kOffHandSlot = 6;
constexpr int32_t kUpperSlot = 1;

// The record of an equipped item; null for an empty slot or without the item table.
const ITEM_INFO* EquippedRecord(uint8_t type, uint8_t typeId)
{
    // Type 0 marks an empty slot.
    if (type == 0)
        return nullptr;
    return ThePlayerData->GameTables.GetItemInfo(type, typeId);
}

// The part model number of a worn item.
uint8_t ModelIndexOf(const ITEM_INFO& record)
{
    return record.Value2;
}

// The cloak variant an upper-body item selects, 1-based; 0 for none.
uint8_t CloakVariantOf(const ITEM_INFO& record)
{
    // The low byte of the sixth Values18 entry.
    return static_cast<uint8_t>(record.Values18[5] & 0xFF);
}

bool IsDualWeaponType(uint8_t type)
{
    // These weapon types put the same item in both hands; see BuildWeaponItems.
    return type == 5 || type == 15 || type == 49 || type == 50 || type == 65;
}

// Body part fed by each of the four armour slots: upper 1, gloves 3, lower 2, shoes 4.
constexpr int32_t kArmourSlotOfPart[4] = {1, 3, 2, 4};

} // namespace

int32_t CCharacter::GetSetCode() const
{
    return CCharacterModelSets::SetCode(Race, Sex, JobGroup);
}

int32_t CCharacter::GetLookCode() const
{
    // The look code orders the race blocks Human, Elf, DeathEater, Vile. Example: Vile (race 2),
    // sex 1, job group 1 gives 3 × 4 + 2 + 1 = 15. Sex and JobGroup are not range-checked here.
    static const int32_t kRaceBlock[4] = {0, 1, 3, 2};
    if (Race > 3)
        return -1;
    return kRaceBlock[Race] * 4 + Sex * 2 + JobGroup;
}

uint8_t CCharacter::JobGroupOf(uint8_t race, uint8_t charClass)
{
    switch (race)
    {
    case 0: // Human
    case 3: // DeathEater
        // Human and DeathEater classes 0 and 1 are group 0, and all others group 1. Elf classes 2
        // and 3 are group 0. Vile classes 4 and 5 are group 1.
        return charClass <= 1 ? 0 : 1;
    case 1: // Elf
        return charClass == 2 || charClass == 3 ? 0 : 1;
    case 2: // Vile
        return charClass == 4 || charClass == 5 ? 1 : 0;
    default:
        return 0;
    }
}

bool CCharacter::AttachBonesOf(uint8_t race, uint8_t sex, uint8_t jobGroup, uint8_t (&bones)[4])
{
    // By race (Human, Elf, Vile, DeathEater), sex and job group: right hand, bow hand, left hand.
    static const uint8_t kHands[4][2][2][3] = {
        {{{24, 14, 10}, {24, 14, 10}}, {{27, 17, 13}, {27, 17, 13}}},
        {{{22, 14, 10}, {26, 17, 10}}, {{26, 18, 14}, {26, 18, 14}}},
        {{{24, 14, 10}, {22, 14, 10}}, {{30, 20, 16}, {28, 21, 16}}},
        {{{24, 14, 10}, {24, 14, 10}}, {{28, 18, 14}, {28, 18, 14}}},
    };
    if (race > 3 || sex > 1 || jobGroup > 1)
        return false;
    for (int32_t i = 0; i < 3; ++i)
        bones[i] = kHands[race][sex][jobGroup][i];
    // A scratch character lets GetLookCode compute the code for the given look. Example: Elf, sex
    // 0, group 0 gives look 4, so bones[3] = 104.
    CCharacter probe;
    probe.Race = race;
    probe.Sex = sex;
    probe.JobGroup = jobGroup;
    // The second weapon of a dual pair: the equipped-item code reads 100 + look code.
    bones[3] = static_cast<uint8_t>(100 + probe.GetLookCode());
    return true;
}

void CCharacter::RebuildParts()
{
    // BadLookLogged limits the error to one report per character. Loaded is cleared so the
    // character counts as unbuilt.
    if (Race > 3 || Sex > 1)
    {
        // A look the model tables do not hold: nothing is built and the character stays undrawn.
        if (!BadLookLogged)
            DefaultLogger.PrintReport(
                TQLOG_ERROR, "CCharacter::RebuildParts", "Character", __LINE__,
                "character %u has look race %u sex %u outside the model sets; not built",
                static_cast<unsigned>(Id), static_cast<unsigned>(Race), static_cast<unsigned>(Sex));
        BadLookLogged = 1;
        Loaded = 0;
        return;
    }
    // Face and hair go into parts 4 and 5. Body parts 0..3 start at model 0 and keep it unless an
    // armour item replaces it.
    PartIndex[4] = Face;
    PartIndex[5] = Hair;
    for (int32_t part = 0; part < 4; ++part)
        PartIndex[part] = 0;
    // The job group is derived before the attach bones, actions and parts, because all three are
    // keyed by it.
    JobGroup = JobGroupOf(Race, CharClass);
    AttachBonesOf(Race, Sex, JobGroup, AttachBone);

    if (ShowHelmets)
        if (const ITEM_INFO* helmet = EquippedRecord(ItemType[kHelmetSlot], ItemTypeId[kHelmetSlot]))
            PartIndex[5] = ModelIndexOf(*helmet);
    for (int32_t part = 0; part < 4; ++part)
    {
        const int32_t slot = kArmourSlotOfPart[part];
        if (const ITEM_INFO* worn = EquippedRecord(ItemType[slot], ItemTypeId[slot]))
            PartIndex[part] = ModelIndexOf(*worn);
    }

    // Loaded stays 0 while actions, weapons, parts and cloak are replaced, and is set only once
    // they are all built.
    Loaded = 0;
    // The old action list is released before the one for the new look is taken and starts loading.
    if (Actions)
        Actions->Release();
    Actions = CharacterModels().Action(Race, Sex, JobGroup);
    if (Actions)
        Actions->StartLoad();

    BuildWeaponItems();
    for (int32_t part = 0; part < PartCount; ++part)
        UpdatePart(part);
    BuildCloak();
    Loaded = 1;
}

void CCharacter::UpdatePart(int32_t part)
{
    if (part < 0 || part >= PartCount)
        return;
    CCharacterModelSets& sets = CharacterModels();
    const bool helmet = part == 5 && ItemType[kHelmetSlot] != 0 && ShowHelmets;
    // A helmet part is looked up in the helmet lists and loaded as part 255. Every other part
    // comes from the body list of its own number.
    CCharListData* list = helmet ? sets.Helmet(Race, Sex, JobGroup) : sets.Body(Race, Sex, part, JobGroup);
    if (!list)
        return;
    if (!list->loaded)
        list->LoadPart(Race, Sex, JobGroup, helmet ? 255 : part);

    const int32_t index = PartIndex[part];
    // The index must lie inside both the declared entry count and the entries actually read.
    if (index < 0 || index >= list->entryCount || index >= static_cast<int32_t>(list->entries.size()))
        return;
    const PART_ENTRY& entry = list->entries[static_cast<size_t>(index)];
    PartShiny[part] = entry.opaque;
    // The old mesh and texture are released before the new ones are referenced. An index outside
    // the list leaves that slot null.
    if (PartMesh[part])
        PartMesh[part]->Release();
    PartMesh[part] = nullptr;
    if (entry.meshIndex >= 0 && entry.meshIndex < static_cast<int32_t>(list->meshes.size()))
        PartMesh[part] = list->meshes[static_cast<size_t>(entry.meshIndex)]->AddRef();
    if (PartTexture[part])
        PartTexture[part]->Release();
    PartTexture[part] = nullptr;
    if (entry.textureIndex >= 0 && entry.textureIndex < static_cast<int32_t>(list->textures.size()))
        PartTexture[part] = list->textures[static_cast<size_t>(entry.textureIndex)]->AddRef();

    // A new body shape changes where the cape hangs when no cloak item decides it.
    if (part == 0 && ItemType[CloakSlot] == 0)
    {
        ReleaseCloak(true);
        BuildCloak();
    }
}

void CCharacter::DropModelReferences()
{
    Loaded = 0;
    for (int32_t part = 0; part < PartCount; ++part)
    {
        if (PartMesh[part])
            PartMesh[part]->Release();
        PartMesh[part] = nullptr;
        if (PartTexture[part])
            PartTexture[part]->Release();
        PartTexture[part] = nullptr;
    }
    // The emblem ids and colours survive, so a later BuildCloak can use the same ones.
    ReleaseCloak(false);
    if (Actions)
        Actions->Release();
    Actions = nullptr;
}

void CCharacter::BuildWeaponItems()
{
    const uint8_t type = ItemType[WeaponSlot];
    const uint8_t enchant = GetWeaponEnchant();
    const ITEM_INFO* weapon = EquippedRecord(type, ItemTypeId[WeaponSlot]);
    // For a dual type both WeaponItem entries get the same item. Without a record, both entries
    // stay as they were.
    if (IsDualWeaponType(type))
    {
        if (!weapon)
            return;
        for (std::unique_ptr<CItem>& item : WeaponItem)
        {
            item.reset();
            // With nothrow, a failed allocation leaves the entry empty instead of throwing.
            item.reset(new (std::nothrow) CItem(type, ModelIndexOf(*weapon), weapon->TypeId, enchant));
        }
        return;
    }
    // A single weapon goes in the main hand. Slot 6 fills the off hand, with the main weapon's
    // enchant.
    WeaponItem[0].reset();
    WeaponItem[1].reset();
    if (weapon)
        WeaponItem[0].reset(new (std::nothrow) CItem(type, ModelIndexOf(*weapon), weapon->TypeId, enchant));
    const uint8_t offType = ItemType[kOffHandSlot];
    if (const ITEM_INFO* offHand = EquippedRecord(offType, ItemTypeId[kOffHandSlot]))
        WeaponItem[1].reset(new (std::nothrow)
                                CItem(offType, ModelIndexOf(*offHand), offHand->TypeId, enchant));
}

void CCharacter::BuildCloak()
{
    if (!ShowCapes || ItemType[CloakSlot] == 0)
        return;
    const ITEM_INFO* cloak = EquippedRecord(ItemType[CloakSlot], ItemTypeId[CloakSlot]);
    const int32_t modelIndex = cloak ? ModelIndexOf(*cloak) : 0;
    int32_t variant = 0;
    if (const ITEM_INFO* upper = EquippedRecord(ItemType[kUpperSlot], ItemTypeId[kUpperSlot]))
    {
        const int32_t v = CloakVariantOf(*upper) - 1;
        // A 1-based variant is shifted to 0..7. Example: a byte of 3 gives variant 2 and file
        // variant 3. Zero or anything past 8 falls back to variant 0.
        variant = v >= 0 && v <= 7 ? v : 0;
    }
    CClothListData* list = CharacterModels().Cloth(Race, Sex, JobGroup, variant);
    if (!list)
        return;
    // The cloth list is loaded on first use, from the race's folder and a file name built from the
    // set code and the 1-based variant.
    if (!list->loaded)
    {
        const int32_t code = GetSetCode();
        list->LoadModel(CCharacterModelSets::ClothFolder(Race),
                        CCharacterModelSets::ClothFileName(code, variant + 1).c_str());
    }
    CloakEntry = list->GetEntry(modelIndex);
    if (!CloakEntry)
        return;
    BuildCloth(*list);

    if (CloakMesh)
        CloakMesh->Release();
    CloakMesh = nullptr;
    if (CloakEntry->staticMesh != -1)
        if (C3DCMesh* mesh = list->GetMesh(CloakEntry->staticMesh))
            CloakMesh = mesh->AddRefEx(1); // skinned on the processor when drawn
    if (CloakTexture)
        CloakTexture->Release();
    CloakTexture = nullptr;
    if (CTexture* texture = CharacterModels().ClothTextures.GetForRace(Race, CloakEntry->textureIndex))
        CloakTexture = texture->AddRef();
    BuildEmblem();
}

void CCharacter::BuildCloth(const CClothListData& list)
{
    // The previous cloth is destroyed before a fresh one is set up from the entry's grid and
    // emblem layout.
    if (Cloth)
        ClothDestroy(*Cloth);
    Cloth.reset();
    auto cloth = std::make_unique<CCloth>();
    ClothInit(*cloth);
    const CLOTH_ENTRY& e = *CloakEntry;
    cloth->clothType = e.clothType;
    cloth->lookCode = GetLookCode();
    cloth->rows = e.rows;
    cloth->cols = e.cols;
    cloth->emblemCol = e.emblemCol;
    cloth->emblemRow = e.emblemRow;
    cloth->emblemHalfCols = e.emblemHalfCols;
    cloth->emblemHalfRows = e.emblemHalfRows;
    cloth->textureIndex = e.textureIndex;
    // A cloth that does not read or build leaves the cloak drawn without a cape.
    if (ClothLoadData(*cloth, list.GetClothFileName(e.clothFile)) && ClothBuild(*cloth))
        Cloth = std::move(cloth);
}

void CCharacter::BuildEmblem()
{
    if (Emblem)
        Emblem->Release();
    Emblem.reset();
    // CloakData is split low byte first. Bytes 0..2 are the three emblem ids. CloakData's top byte
    // and CloakEmblem's two bytes are the three colour indices.
    const uint8_t bytes[6] = {uint8_t(CloakData),       uint8_t(CloakData >> 8), uint8_t(CloakData >> 16),
                              uint8_t(CloakData >> 24), uint8_t(CloakEmblem),    uint8_t(CloakEmblem >> 8)};
    for (int32_t i = 0; i < 3; ++i)
    {
        EmblemIds[i] = bytes[i];
        EmblemColours[i] = bytes[3 + i];
    }
    // All-zero ids mean no emblem.
    if (EmblemIds[0] == 0 && EmblemIds[1] == 0 && EmblemIds[2] == 0)
        return;
    auto emblem = std::make_unique<CCloakEmblem>();
    // The layers take the ids in reverse order: symbol, background, front.
    emblem->emblemIndex = EmblemIds[2];
    emblem->backIndex = EmblemIds[1];
    emblem->frontIndex = EmblemIds[0];
    uint32_t argb = 0xFFFFFFFFu;
    // A colour index outside the table leaves that layer white.
    emblem->emblemColour = EmblemColour(EmblemColours[2], argb) ? argb : 0xFFFFFFFFu;
    emblem->backColour = EmblemColour(EmblemColours[1], argb) ? argb : 0xFFFFFFFFu;
    emblem->frontColour = EmblemColour(EmblemColours[0], argb) ? argb : 0xFFFFFFFFu;
    emblem->Apply();
    Emblem = std::move(emblem);
}

void CCharacter::ReleaseCloak(bool forgetIds)
{
    if (Emblem)
        Emblem->Release();
    Emblem.reset();
    CloakEntry = nullptr;
    if (Cloth)
        ClothDestroy(*Cloth);
    Cloth.reset();
    if (CloakMesh)
        CloakMesh->Release();
    CloakMesh = nullptr;
    if (CloakTexture)
        CloakTexture->Release();
    CloakTexture = nullptr;
    // Ids and colours are cleared only when asked, as when UpdatePart rebuilds the cloak after a
    // body change.
    if (forgetIds)
        for (int32_t i = 0; i < 3; ++i)
            EmblemIds[i] = EmblemColours[i] = 0;
}

bool CCharacter::EmblemColour(uint8_t index, uint32_t& argb)
{
    static const uint8_t kColours[36][3] = {
        {200, 0, 0},   {122, 0, 4},     {211, 73, 0},    {255, 142, 9},   {255, 144, 116}, {40, 0, 0},
        {251, 232, 6}, {190, 201, 0},   {120, 120, 0},   {168, 161, 73},  {243, 231, 171}, {40, 40, 0},
        {0, 200, 0},   {131, 238, 144}, {51, 113, 48},   {0, 122, 0},     {0, 41, 0},      {0, 43, 46},
        {1, 0, 207},   {39, 120, 199},  {36, 203, 195},  {0, 120, 120},   {0, 0, 114},     {2, 0, 40},
        {190, 3, 216}, {253, 196, 189}, {194, 125, 190}, {120, 1, 119},   {119, 124, 182}, {44, 0, 40},
        {0, 0, 0},     {120, 120, 120}, {200, 200, 200}, {214, 214, 212}, {39, 40, 122},   {255, 255, 255},
    };
    // Only 36 colours exist. Past them argb is left untouched and false is returned.
    if (index >= 36)
        return false;
    argb = 0xFF000000u | uint32_t(kColours[index][0]) << 16 | uint32_t(kColours[index][1]) << 8 |
           kColours[index][2];
    return true;
}

void CCharacter::SaveAppearance(uint8_t code)
{
    // A disguise is stored as its code + 10, so once applied, any value above 10 makes further
    // calls return at once. Example: code 3 becomes 13.
    if (Disguise > 10)
        return;
    Disguise = code;
    // Outside appearance state 2 only the code is recorded. Nothing is saved or swapped.
    if (AppearanceState != 2)
        return;
    SavedLook[0] = Race;
    SavedLook[1] = Sex;
    SavedLook[2] = CharClass;
    SavedLook[3] = Hair;
    SavedLook[4] = Face;
    SavedLook[5] = JobGroup;
    // RebuildParts derives JobGroup from CharClass again, so only hair and face stay at 0.
    Hair = 0;
    Face = 0;
    JobGroup = 0;
    // The other side's race that plays the same class.
    const uint8_t c = CharClass;
    switch (Race)
    {
    case 0:
        // Example: a Human of class 0 or 1 becomes race 3, and class 5 becomes race 2. Other
        // classes keep the race.
        Race = c <= 1 ? 3 : c == 5 ? 2 : Race;
        break;
    case 1:
        Race = c == 2 || c == 4 ? 2 : c == 3 ? 3 : Race;
        break;
    case 2:
        Race = c == 2 || c == 4 ? 1 : c == 5 ? 0 : Race;
        break;
    case 3:
        Race = c <= 1 ? 0 : c == 3 ? 1 : Race;
        break;
    default:
        break;
    }
    RebuildParts();
    Disguise = static_cast<uint8_t>(Disguise + 10);
}

void CCharacter::RestoreAppearance()
{
    if (Disguise == 0)
        return;
    // All six saved values return before the rebuild, which again derives JobGroup from the
    // restored race and class.
    Race = SavedLook[0];
    Sex = SavedLook[1];
    CharClass = SavedLook[2];
    Hair = SavedLook[3];
    Face = SavedLook[4];
    JobGroup = SavedLook[5];
    Disguise = 0;
    RebuildParts();
}
