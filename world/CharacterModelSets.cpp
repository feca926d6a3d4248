// Preloading and releasing the sixteen character model sets.
#include <string>
#include <vector>

#include "actors/CCharacterModelSets.h"
#include "actors/models/ModelNames.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "shell/ConfigIni.h"
#include "world/CWorldMgr.h"

// A link-time seam for the tests (tests/kit/ProgramTaps.cpp defines it; no program library does, so
// in the program it is null): the list work of the character loads in place of the model tables.
ICharacterListLoader* CharacterListLoaderTap() __attribute__((weak));

namespace
{

// Indexed by part number 0..5, the same part passed to CCharacterModelSets::BodyIndex, so
// "_upper.MLT" fills part 0 and "_hair.MLT" part 5.
const char* const kBodyPartNames[6] = {"upper", "hand", "lower", "foot", "face", "hair"};

// Loading order of the codes: Human, Elf, DeathEater, Vile.
const int32_t kLoadOrder[16] = {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 8, 9, 10, 11};

// A set code packs three fields: race = code / 4, sex = bit 1 and jobGroup = bit 0, so code 13
// gives race 3, sex 0, jobGroup 1. ReleaseSet, SwitchCharacterSets and InitLoadCharacterData split
// codes the same way.
const char* SetPrefix(int32_t code)
{
    return CharacterCode(code / 4, (code / 2) % 2, code % 2);
}

std::string ActionFile(int32_t code)
{
    // The action list file of a set is its prefix followed by "_action.ALT"; LoadActions reads it
    // from the race's folder.
    return std::string(SetPrefix(code)) + "_action.ALT";
}

// The program's loader: each override forwards one list to its slot in the CharacterModels()
// tables and turns a nonzero load result into true.
class ModelSetLoader : public ICharacterListLoader
{
public:
    void FreeShadowMeshes() override { TheProjectionShadow.FreeMeshes(); }
    bool LoadShadowMeshes(int32_t factionSet) override { return TheProjectionShadow.LoadMeshes(factionSet); }
    bool LoadAction(int32_t code, const char* folder, const char* file) override
    {
        return CharacterModels().ActionTable[code].Load(folder, file) != 0;
    }
    // An action list may still be filled by a loader thread, so it is waited for before it is
    // cleared; helmet and body lists are cleared directly.
    void ClearAction(int32_t code) override { CharacterModels().ActionTable[code].WaitAndClear(); }
    bool LoadHelmet(int32_t code, const char* folder, const char* file) override
    {
        return CharacterModels().HelmetTable[code].Load(folder, file) != 0;
    }
    void ClearHelmet(int32_t code) override { CharacterModels().HelmetTable[code].Clear(); }
    bool LoadBody(int32_t index, const char* folder, const char* file) override
    {
        return CharacterModels().BodyTable[index].Load(folder, file) != 0;
    }
    void ClearBody(int32_t index) override { CharacterModels().BodyTable[index].Clear(); }
    bool LoadCloth(int32_t index, const char* folder, const char* file) override
    {
        return CharacterModels().ClothTable[index].LoadModel(folder, file) != 0;
    }
    void ReleaseCloth(int32_t index) override { CharacterModels().ClothTable[index].Release(); }
};

// Every list of a set code: action, helmet, six body parts, eight cloth lists.
void ReleaseSet(ICharacterListLoader& loader, int32_t code)
{
    loader.ClearAction(code);
    loader.ClearHelmet(code);
    const int32_t race = code / 4, sex = (code / 2) % 2, jobGroup = code % 2;
    for (int32_t part = 0; part < 6; ++part)
        loader.ClearBody(CCharacterModelSets::BodyIndex(race, sex, part, jobGroup));
    // ShowCapes gates cloth here as in InitLoadCharacterData, so cloth is released only when it
    // could have been loaded.
    if (ShowCapes)
        for (int32_t variant = 0; variant < CCharacterModelSets::VariantCount; ++variant)
            loader.ReleaseCloth(CCharacterModelSets::ClothIndex(code, variant));
}

// Stops at the first list that does not load and returns false; the lists loaded before it stay
// loaded.
bool LoadActions(ICharacterListLoader& loader, const int32_t* codes, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (!loader.LoadAction(codes[i], CharacterFolder(codes[i] / 4), ActionFile(codes[i]).c_str()))
            return false;
    return true;
}

const int32_t kFirstFactionCodes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
// Codes 12..15 come before 8..11, the same order as the second half of kLoadOrder.
const int32_t kSecondFactionCodes[8] = {12, 13, 14, 15, 8, 9, 10, 11};

} // namespace

ICharacterListLoader& CharacterListLoader()
{
    // One loader for the program's life, built on first use.
    static ModelSetLoader loader;
    return loader;
}

namespace
{

ICharacterListLoader& ActiveListLoader()
{
    // The weak symbol's address is null when no object defines it, so it is tested before the
    // call; a tap that returns null also falls back to the program's loader.
    ICharacterListLoader* tapped = CharacterListLoaderTap ? CharacterListLoaderTap() : nullptr;
    return tapped ? *tapped : CharacterListLoader();
}

} // namespace

int32_t CWorldMgr::LoadCharacterData(uint8_t factionSet, int32_t preload)
{
    static const char kName[] = "CWorldMgr::LoadCharacterData";
    DefaultLogger.Print(TQLOG_TRACE, "****************%s****************", kName);
    ICharacterListLoader& loader = ActiveListLoader();
    CCharacterModelSets& sets = CharacterModels();
    // Loader threads started by characters may still write a list or a shadow mesh: nothing is
    // freed or cleared before they are done.
    for (CAniListData& list : sets.ActionTable)
        list.WaitForLoader();

    // Characters in the world hold references into the lists about to be released: they give
    // them back now and build again (loading on demand) once the sets are settled.
    std::vector<CCharacter*> built;
    // Both character maps are walked; only characters already built hold list references, and each
    // one is kept so it can be rebuilt after the switch.
    for (CMap<uint32_t, CCharacter>* table : {&Characters(), &Bodies()})
        for (table->First(); !table->AtEnd(); table->Next())
            if (CCharacter* c = table->Current(); c && c->Loaded)
            {
                c->DropModelReferences();
                built.push_back(c);
            }
    const int32_t result = SwitchCharacterSets(loader, factionSet, preload);
    // The rebuild runs whatever the switch returned, so characters are built again even after a
    // failed load.
    for (CCharacter* c : built)
        c->RebuildParts();
    return result;
}

int32_t CWorldMgr::SwitchCharacterSets(ICharacterListLoader& loader, uint8_t factionSet, int32_t preload)
{
    static const char kName[] = "CWorldMgr::LoadCharacterData";
    CCharacterModelSets& sets = CharacterModels();
    // Shadow meshes are freed in every mode; if preloading cannot load them, the call returns 0
    // with them freed and the action tables untouched.
    loader.FreeShadowMeshes();
    if (preload && !loader.LoadShadowMeshes(factionSet))
        return 0;
    for (int32_t code = 0; code < CCharacterModelSets::SetCount; ++code)
    {
        // Every action list is stamped with the race, sex and job group of its code and its
        // reference count is reset; permanent marks preloaded lists.
        CAniListData& list = sets.ActionTable[code];
        list.race = static_cast<uint8_t>(code / 4);
        list.sex = static_cast<uint8_t>((code / 2) % 2);
        list.jobGroup = static_cast<uint8_t>(code % 2);
        list.permanent = preload ? 1 : 0;
        list.refs = 0;
    }

    // Without preload, every action, helmet and body list is emptied so it can be loaded on
    // demand.
    if (!preload)
    {
        for (int32_t code = 0; code < CCharacterModelSets::SetCount; ++code)
            loader.ClearAction(code);
        for (int32_t code = 0; code < CCharacterModelSets::SetCount; ++code)
            loader.ClearHelmet(code);
        for (int32_t index = 0; index < CCharacterModelSets::BodyListCount; ++index)
            loader.ClearBody(index);
    }
    else if (factionSet == 0 || factionSet == 1)
    {
        // Faction set 0 keeps codes 0..7 and releases 8..15; faction set 1 keeps 8..15 (loading
        // 12..15 first) and releases 0..7. ReleaseSet also empties the released codes' helmets,
        // bodies and capes. Any other value preloads the actions of all sixteen codes.
        const int32_t* keep = factionSet == 0 ? kFirstFactionCodes : kSecondFactionCodes;
        const int32_t firstReleased = factionSet == 0 ? 8 : 0;
        for (int32_t code = firstReleased; code < firstReleased + 8; ++code)
            ReleaseSet(loader, code);
        if (!LoadActions(loader, keep, 8))
            return 0;
    }
    else if (!LoadActions(loader, kFirstFactionCodes, 8) || !LoadActions(loader, kSecondFactionCodes, 8))
        return 0;

    // Clearing the flag makes the next InitLoadCharacterData load every body, helmet and cloth
    // list again.
    CharacterSetsLoaded = 0;
    DefaultLogger.Print(TQLOG_TRACE, "****************%s End****************", kName);
    return 1;
}

int32_t CWorldMgr::InitLoadCharacterData()
{
    // Once every list has loaded, the call does nothing until SwitchCharacterSets clears the flag.
    if (CharacterSetsLoaded)
        return 1;
    static const char kName[] = "CWorldMgr::InitLoadCharacterData";
    DefaultLogger.PrintReport(TQLOG_TRACE, kName, "WorldMgr", __LINE__, "****************%s****************",
                              kName);
    ICharacterListLoader& loader = ActiveListLoader();
    // All bodies load before any helmet, and all helmets before any cloth, each in kLoadOrder. The
    // first failure returns 0 with the flag still clear and the lists loaded so far kept, so the
    // next call starts again from the first body.
    for (int32_t code : kLoadOrder)
    {
        const int32_t race = code / 4, sex = (code / 2) % 2, jobGroup = code % 2;
        for (int32_t part = 0; part < 6; ++part)
        {
            // Code 5 (race 1, sex 0, jobGroup 1) loads six files, its prefix followed by
            // "_upper.MLT" through "_hair.MLT".
            const std::string file = std::string(SetPrefix(code)) + "_" + kBodyPartNames[part] + ".MLT";
            if (!loader.LoadBody(CCharacterModelSets::BodyIndex(race, sex, part, jobGroup),
                                 CharacterFolder(race), file.c_str()))
                return 0;
        }
    }
    for (int32_t code : kLoadOrder)
    {
        const std::string file = std::string(SetPrefix(code)) + "_helmet.MLT";
        if (!loader.LoadHelmet(code, CharacterFolder(code / 4), file.c_str()))
            return 0;
    }
    if (ShowCapes)
        for (int32_t variant = 1; variant <= CCharacterModelSets::VariantCount; ++variant)
            for (int32_t code : kLoadOrder)
            {
                // Variants count from 1 in the file name but from 0 in the cloth index, so variant
                // 1 lands in ClothIndex(code, 0), the slot ReleaseSet frees with variant 0.
                const std::string file = CCharacterModelSets::ClothFileName(code, variant);
                if (!loader.LoadCloth(CCharacterModelSets::ClothIndex(code, variant - 1),
                                      CCharacterModelSets::ClothFolder(code / 4), file.c_str()))
                    return 0;
            }
    // Set only after every list has loaded.
    CharacterSetsLoaded = 1;
    DefaultLogger.PrintReport(TQLOG_TRACE, kName, "WorldMgr", __LINE__,
                              "****************%s End****************", kName);
    return 1;
}
