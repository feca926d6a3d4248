#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "tools/mkdata/DataFolder.h"

// The writers of the sample data folder, one per family of files. Each adds its files to the
// folder being assembled; mkdata calls every one of them (see kWriters in main.cpp), and tests
// build their fixtures with the same functions.
namespace mkdata
{

// Folder of the small committed sources (tools/mkdata/sources).
std::filesystem::path SourcesDir();
// Reads a committed source file whole; empty when missing.
std::string ReadSource(const std::string& name);

// CONFIG.INI (loose, beside the executable), data/Config.cfg (archive) and the deployment file
// data/Deployment.cfg (loose, so a test can point it at its own server).
void WriteSettings(DataFolder& folder);
// CONFIG.INI with every key at its built-in default.
std::string DefaultConfigIni();
// The deployment file with every login, test and internal test server at one address, or
// (internalTestServer non-empty) the TEST_IP KOREA server, which is the internal test server, at
// that address; the web shop's log-in and billing pages are the test server's, at the same address.
std::string DeploymentText(const std::string& address, const std::string& internalTestServer = "");
// The test server's web shop (tools/testserver/default.json's `web_shop` holds the same): its port
// on the server's address and the salt of the log-in check.
constexpr int kSampleWebShopPort = 30880;
constexpr const char* kSampleCashShopSalt = "SampleShopSalt16";
// "http://<address>:<port>/cb_auth.action", the log-in page the deployment file names.
std::string SampleCashShopPage(const std::string& address);

// data/sysmsg-uni.txt (archive) from every sources/sysmsg-*.txt.
void WriteSystemMessages(DataFolder& folder);
// Reads "id "text"" lines (UTF-8, "//" comments) into texts; false and error on a bad line.
bool ParseSysMsgSource(const std::string& source, std::map<int32_t, std::string>& texts, std::string* error);
// The UTF-16 little-endian message file (byte-order mark, CR LF line ends, quotes doubled).
std::string EncodeSysMsgFile(const std::map<int32_t, std::string>& utf8Texts);

// data/filter.txt (archive) from sources/filter.txt, with CR LF line ends.
void WriteWordFilter(DataFolder& folder);

// The interface images of data/interface (archive); their colours are in InterfaceImages.h.
void WriteInterfaceImages(DataFolder& folder);
// The item mall's, gift box's, item box's and web shop frame's images (WriteInterfaceImages adds
// them).
void WriteMallImages(DataFolder& folder);
// The start-up notice's window and text ("notice.txt" beside the program), the time box, the area
// banners and the tutorial's images.
void WriteNoticeImages(DataFolder& folder);
// The minimap's and the war radar's images and markers (data/interface, archive); their colours
// are in MinimapImages.h.
void WriteMinimapImages(DataFolder& folder);
// The status, target, party and bottom bars', the invasion alert's and the slot highlights' images
// (data/interface, archive); their colours are in HudImages.h.
void WriteHudImages(DataFolder& folder);
// The inventory's images (data/interface, archive); their colours are in InventoryImages.h.
void WriteInventoryImages(DataFolder& folder);
// The status sheet's, its panel's and the basic-action sheet's images (data/interface, archive);
// their colours are in StatusImages.h.
void WriteStatusImages(DataFolder& folder);
// The skill sheet's and the skill tree's images (data/interface, archive); their colours are in
// SkillImages.h.
void WriteSkillImages(DataFolder& folder);
void WriteQuickSlotImages(DataFolder& folder);
// The revolver bar's and the potion slots' images (data/interface, archive); their colours are in
// RevolverPotionImages.h.
void WriteRevolverPotionImages(DataFolder& folder);
// The options window's images (data/interface, archive); their colours are in OptionImages.h.
void WriteOptionImages(DataFolder& folder);
// The chat window's images (data/interface, archive); their colours are in ChatImages.h.
void WriteChatImages(DataFolder& folder);
// The community sheet's and the guild NPC dialog's images (data/interface, archive); their colours
// are in CommunityImages.h.
void WriteCommunityImages(DataFolder& folder);

// The start-up logo, the loading screen's pictures and bar, and the world's element, party and grade
// icons (data/interface, archive); their colours are in ScreenImages.h.
void WriteScreenImages(DataFolder& folder);
// The marks the world's labels draw (element, party and kill-rank icons); part of the screen images.
void WriteLabelIcons(DataFolder& folder);

// The capes: the 128 cape cloth lists (data/cloak/Character/<race>/<variant>_<set>.pc) with eight
// entries each, their cloth data files and static mantles, the cape textures and their .CTL lists,
// and the three emblem lists with their textures (data/cloak/emblem).
void WriteCloakLists(DataFolder& folder);
// The login screens' images of data/interface (archive); their colours are in LoginImages.h.
void WriteLoginImages(DataFolder& folder);
// The faction screen's images, flag models and effect list; the colours are in FactionImages.h.
void WriteFactionData(DataFolder& folder);
// The character creation's images of data/interface (archive); their colours are in
// CreationImages.h.
void WriteCreationImages(DataFolder& folder);

// The round shadow, the sphere map of shiny character parts and the lamp's light spot
// (data/shadow.tga, data/spheremap.bmp, data/cl.tga, archive).
void WriteShadowImages(DataFolder& folder);

// The gambler's window and the card game: card, tarot, panel, line and button images (data/interface),
// the card game's sounds (data/sound) and its world "strip.wld" (data/world); archive members.
void WriteCardGameData(DataFolder& folder);
// The gate keeper's, save point's, priest's, combat grades', emblem shop's and guild point alarm's
// images (data/interface, archive); their colours are in ServiceWindowImages.h.
void WriteServiceWindowImages(DataFolder& folder);
// The repair, lapis socketing and lapisian insertion windows' images (data/interface, archive);
// their colours are in CraftingImages.h.
void WriteCraftingWindowImages(DataFolder& folder);
// The warehouse's, the storage's, the guild warehouse's, the guild house manager's and the Etin
// manager's images (data/interface, archive).
void WriteStoreImages(DataFolder& folder);
// The auction house's tab backgrounds and button textures (data/interface, archive); their colours
// are in AuctionImages.h.
void WriteAuctionImages(DataFolder& folder);
// The crafting NPCs' menu, mix, composition and remodeling windows' images (data/interface,
// archive); their colours are in RemakeImages.h.
void WriteRemakeWindowImages(DataFolder& folder);
// "data/NPC/Category.ini", the priest's reading texts (part of the service window images).
std::string PriestCategoryIni();

// The sample as a player reads it: words on the interface images' buttons, tabs and backgrounds
// (the table of Captions.h), digits in the number sheets, values on the cards, pictures in the icon
// atlases, the basic actions' badges. mkdata runs it after every writer; fixtures that the tests
// build from the writers alone keep the flat colours their pixel checks read.
void MakeSampleReadable(DataFolder& folder);

} // namespace mkdata
