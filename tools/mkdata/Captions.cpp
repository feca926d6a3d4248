#include "tools/mkdata/Captions.h"

namespace mkdata
{

namespace
{

using L = CaptionLook;

// A button whose state frames lie down one column of a grid of `columns` x `rows` frames.
Caption Column(const char* image, int texW, int texH, int columns, int rows, int column, int spriteW,
               int spriteH, int hitW, int hitH, const char* text)
{
    const int cw = texW / columns, ch = texH / rows;
    return {image,
            int16_t(column * cw),
            0,
            int16_t(cw),
            int16_t(ch),
            int16_t(spriteW),
            int16_t(spriteH),
            0,
            0,
            int16_t(hitW),
            int16_t(hitH),
            0,
            int16_t(ch),
            int16_t(rows),
            L::Button,
            text};
}

// A four-row strip (128 x 128, frames of 128 x 32) drawn at 128 x 32.
Caption Strip(const char* image, int hitW, int hitH, const char* text)
{
    return Column(image, 128, 128, 1, 4, 0, 128, 32, hitW, hitH, text);
}

// A button whose four state frames lie side by side in quarter-width columns of the band v0..v1.
Caption Quarters(const char* image, int texW, int v0, int v1, int spriteW, int spriteH, int hitW, int hitH,
                 const char* text)
{
    const int cw = texW / 4;
    return {image,
            0,
            int16_t(v0),
            int16_t(cw),
            int16_t(v1 - v0),
            int16_t(spriteW),
            int16_t(spriteH),
            0,
            0,
            int16_t(hitW),
            int16_t(hitH),
            int16_t(cw),
            0,
            4,
            L::Button,
            text};
}

// Words on a background drawn at its texture's own size.
Caption Words(const char* image, int x, int y, int w, int h, const char* text, CaptionLook look = L::Label)
{
    return {image, int16_t(x), int16_t(y), int16_t(w), int16_t(h), int16_t(w), int16_t(h), 0,
            0,     int16_t(w), int16_t(h), 0,          0,          1,          look,       text};
}

// Words on a background stretched vertically from `texH` texture rows to `drawnH` pixels.
Caption StretchedWords(const char* image, int texH, int drawnH, int x, int y, int w, int h, const char* text)
{
    const int ty = y * texH / drawnH, th = (y + h) * texH / drawnH - ty;
    return {image, int16_t(x), int16_t(ty), int16_t(w), int16_t(th), int16_t(w), int16_t(h), 0,
            0,     int16_t(w), int16_t(h),  0,          0,           1,          L::Label,   text};
}

// A tab standing on its side in a `w` x `h` part of an image from (x, y), drawn at its texture size:
// a face over its top-left `roomW` x `roomH` (the rest of the part clear), the words reading
// downwards.
Caption StandingTab(const char* image, int x, int y, int w, int h, int roomW, int roomH, const char* text)
{
    return {image, int16_t(x),     int16_t(y),     int16_t(w), int16_t(h), int16_t(w), int16_t(h), 0,
            0,     int16_t(roomW), int16_t(roomH), 0,          0,          1,          L::SideTab, text};
}

void AddAuction(std::vector<Caption>& t)
{
    const char* tabs[4] = {"Search", "My auctions", "Claims", "Interest"};
    for (int i = 0; i < 4; ++i)
        t.push_back(Column("auction_top_manual_button.tga", 512, 256, 4, 4, i, 128, 64, 118, 30, tabs[i]));
    const char* actions[4] = {"Bid", "Buy out", "Interest", "Similar"};
    for (int i = 0; i < 4; ++i)
        t.push_back(
            Column("auction_objectsearch_button.tga", 512, 128, 4, 4, i, 128, 32, 84, 28, actions[i]));
    t.push_back(Column("auction_buy_search_botton.tga", 64, 128, 1, 4, 0, 64, 32, 47, 22, "Search"));
    const char* categories[5] = {"Weapons", "Armour", "Jewellery", "Potions", "Others"};
    for (int i = 0; i < 5; ++i)
        t.push_back(Column("auction_completion.tga", 1024, 128, 8, 4, i, 128, 32, 128, 20, categories[i]));
    t.push_back(Column("auction_progress_button.tga", 256, 128, 2, 4, 0, 128, 32, 84, 28, "Sell"));
    t.push_back(Column("auction_progress_button.tga", 256, 128, 2, 4, 1, 128, 32, 84, 28, "Cancel sale"));
    const char* claims[4] = {"Claim item", "All items", "Claim gold", "All gold"};
    for (int i = 0; i < 4; ++i)
        t.push_back(Column("auction_completion_button.tga", 512, 128, 4, 4, i, 128, 32, 84, 28, claims[i]));
    const char* interest[4] = {"Refresh", "Detail", "Remove", "Clear all"};
    for (int i = 0; i < 4; ++i)
        t.push_back(
            Column("auction_interestlist_button.tga", 512, 128, 4, 4, i, 128, 32, 84, 28, interest[i]));
    // The sell window's buttons: two columns of a 128-wide strip drawn at 128 x 32.
    t.push_back(Column("auction_commission_button.tga", 128, 128, 2, 4, 0, 128, 32, 84, 28, "Register"));
    t.push_back(Column("auction_commission_button.tga", 128, 128, 2, 4, 1, 128, 32, 84, 28, "Cancel"));
    t.push_back(Column("auction_tender_enter_button.tga", 128, 128, 1, 4, 0, 64, 32, 42, 20, "Set"));
    t.push_back(Words("auction_objectsearch.tga", 20, 4, 300, 16, "Auction house", L::Title));
    // The search row's names, under the controls they name: the two faction boxes (at x 35 and
    // 86), the lowest and highest level (their values drawn left of the drop-downs at 193 and 266,
    // which are drawn 32 pixels square, so their names go below them), the grade (its name left of
    // the drop-down at 440) and the name field (from 465).
    const struct
    {
        int x, y, w;
        const char* text;
    } search[] = {{18, 88, 52, "Light"},     {72, 88, 46, "Dark"},   {160, 100, 66, "Min. Lv"},
                  {233, 100, 66, "Max. Lv"}, {340, 88, 96, "Grade"}, {465, 88, 104, "Item name"}};
    for (const auto& s : search)
        t.push_back(Words("auction_objectsearch.tga", s.x, s.y, s.w, 16, s.text));
    t.push_back(Words("auction_tender.tga", 10, 4, 236, 18, "Bid", L::Title));
    t.push_back(Words("auction_commission.tga", 10, 4, 236, 18, "Sell an item", L::Title));
    t.push_back(Words("auction_detailview.tga", 10, 4, 236, 18, "Offer", L::Title));
}

void AddLogin(std::vector<Caption>& t)
{
    t.push_back(Words("login.tga", 10, 14, 230, 24, "Log in", L::Title));
    t.push_back(Words("login.tga", 4, 53, 72, 19, "Account"));
    t.push_back(Words("login.tga", 4, 78, 72, 19, "Password"));
    t.push_back(Words("login.tga", 60, 102, 84, 16, "Save ID"));
    t.push_back(Words("login_server.tga", 10, 14, 290, 26, "Choose a server", L::Title));
    // The character selection: start, and create, options, delete, exit in quarter columns.
    t.push_back(Column("character_select_start.tga", 256, 256, 1, 4, 0, 256, 64, 131, 43, "Start"));
    const char* actions[4] = {"Create", "Options", "Delete", "Exit"};
    for (int i = 0; i < 4; ++i)
        t.push_back(Column("character_select_button.tga", 512, 256, 4, 4, i, 128, 64, 88, 32, actions[i]));
    // The figure's view buttons of the selection and creation: turn left, turn right, stop, face
    // ahead, close up, whole figure; eighth columns, drawn at 32 x 32, clicked on 23 x 23.
    const char* view[6] = {"<", ">", "||", "o", "+", "-"};
    for (int i = 0; i < 6; ++i)
        t.push_back(Column("character_navi.tga", 256, 128, 8, 4, i, 32, 32, 23, 23, view[i]));
}

void AddBoxes(std::vector<Caption>& t)
{
    t.push_back(Strip("ok_button.tga", 65, 25, "OK"));
    t.push_back(Strip("cancel_button.tga", 65, 25, "Cancel"));
    t.push_back(Strip("message_button.tga", 65, 25, "OK"));
    t.push_back(Strip("message_button2.tga", 95, 25, "Return"));
    t.push_back(Strip("option_reset_button.tga", 65, 25, "Reset"));
    t.push_back(Strip("quest_take_button.tga", 65, 25, "Accept"));
    t.push_back(Strip("quest_button.tga", 65, 25, "Give up"));
}

// The count dialog's OK, cancel, up and down: faces on its ground under the same clear images as
// the stat panel's buttons; the arrows take clicks on 22 x 22 from 108 and 129, so their faces are
// narrower, a pixel apart. The personal shop's stop (and the browsing window's leave) button draws the whole
// of "stats_on_button.tga" at (116, 353), taking clicks on 46 x 20.
void AddCountDialog(std::vector<Caption>& t)
{
    t.push_back(Words("change_item.tga", 8, 6, 126, 20, "How many?", L::Title));
    t.push_back(Words("change_item.tga", 29, 69, 46, 20, "OK", L::Face));
    t.push_back(Words("change_item.tga", 88, 69, 46, 20, "Cancel", L::Face));
    t.push_back(Words("change_item.tga", 108, 31, 20, 22, "+", L::Face));
    t.push_back(Words("change_item.tga", 130, 31, 21, 22, "-", L::Face));
    t.push_back(Words("p_market.tga", 116, 353, 46, 20, "Close", L::Face));
}

void AddShopAndServices(std::vector<Caption>& t)
{
    // Below the NPC's face, name and role, which the NPC windows draw at their top.
    t.push_back(Words("market.tga", 80, 66, 110, 22, "Shop", L::Title));
    t.push_back(Column("repair_button1.tga", 256, 128, 2, 4, 0, 128, 32, 96, 26, "Repair all"));
    t.push_back(Column("repair_button1.tga", 256, 128, 2, 4, 1, 128, 32, 66, 26, "Leave"));
    t.push_back(Column("repair_button3.tga", 128, 128, 1, 4, 0, 128, 32, 96, 27, "Lapis"));
    // These three are 256 x 128 with the button's four state rows in the left half.
    t.push_back(Column("repair_button4.tga", 256, 128, 2, 4, 0, 128, 32, 65, 27, "Lapisian"));
    t.push_back(Column("Btn_Composition.tga", 256, 128, 2, 4, 0, 128, 32, 65, 27, "Compose"));
    t.push_back(Column("Btn_Remodeling.tga", 256, 128, 2, 4, 0, 128, 32, 65, 27, "Remodel"));
    t.push_back(Strip("gamble_button.tga", 65, 25, "Gamble"));
    const char* slot[5] = {"Bet", "Deal", "Collect", "Double", "Leave"};
    for (int i = 0; i < 5; ++i)
        t.push_back(Column("slotbutton.tga", 1024, 256, 8, 4, i, 128, 64, 83, 36, slot[i]));
    const char* card[4] = {"High", "Low", "Collect", "Next"};
    for (int i = 0; i < 4; ++i)
        t.push_back(Column("cardbutton.tga", 512, 256, 4, 4, i, 128, 64, 83, 36, card[i]));
    t.push_back(Words("cardmain.tga", 30, 456, 88, 18, "Pot"));
    t.push_back(Words("cardmain.tga", 30, 499, 88, 18, "Gold"));
    t.push_back(Words("slotmain.tga", 30, 456, 88, 18, "Pot"));
    t.push_back(Words("slotmain.tga", 30, 499, 88, 18, "Gold"));
    // The gate keeper's destinations and the save point's travel buttons share one picture of
    // four 64-wide states, drawn at 64 x 64 and clicked on 58 x 40; the save point's save button
    // has five 32-high state rows, clicked on 78 x 21.
    t.push_back(Quarters("gatekeeper_button.tga", 256, 0, 64, 64, 64, 58, 40, "Travel"));
    t.push_back(Column("way_button.tga", 128, 160, 1, 5, 0, 128, 32, 78, 21, "Save"));
}

void AddStatus(std::vector<Caption>& t)
{
    // The stat panel's OK and Cancel and its six rows of plus and minus: faces on the panel's
    // ground under the clear "stats_on_button.tga" and "stats_on_select_button.tga" (see
    // ClearSharedButtonImages), over each button's hit area (the rows' 22 high, 20 apart: the faces 19 high,
    // a pixel apart).
    t.push_back(Words("stats_on.TGA", 16, 264, 46, 20, "OK", L::Face));
    t.push_back(Words("stats_on.TGA", 96, 264, 46, 20, "Cancel", L::Face));
    for (int k = 0; k < 6; ++k)
    {
        t.push_back(Words("stats_on.TGA", 87, 127 + 20 * k, 22, 19, "+", L::Face));
        t.push_back(Words("stats_on.TGA", 112, 127 + 20 * k, 22, 19, "-", L::Face));
    }
    struct Row
    {
        int x, y, w;
        const char* text;
    };
    // Beside the boxes the sheet prints its values in; STR, REC and INT right of the panel tab.
    const Row rows[] = {
        {6, 48, 76, "Name"},    {6, 79, 66, "Class"},      {142, 79, 45, "Mode"},
        {6, 99, 66, "Title"},   {6, 132, 66, "EXP"},       {28, 172, 44, "STR"},
        {28, 192, 44, "REC"},   {28, 212, 44, "INT"},      {142, 172, 45, "WIS"},
        {142, 192, 45, "DEX"},  {142, 212, 45, "LUC"},     {6, 265, 66, "HP"},
        {6, 285, 66, "MP"},     {6, 305, 66, "SP"},        {6, 325, 66, "Element"},
        {142, 265, 45, "ATK"},  {142, 285, 45, "MATK"},    {142, 305, 45, "DEF"},
        {142, 325, 45, "MDEF"}, {6, 345, 85, "Atk speed"}, {6, 365, 85, "Move speed"},
        {6, 405, 66, "Kills"},  {142, 405, 45, "Deaths"},
    };
    for (const Row& r : rows)
    {
        t.push_back(Words("stats_off.tga", r.x, r.y, r.w, 17, r.text));
        t.push_back(Words("stats_on.TGA", 132 + r.x, r.y, r.w, 17, r.text));
    }
    t.push_back(Words("stats_off.tga", 20, 8, 220, 20, "Status", L::Title));
    t.push_back(Words("stats_on.TGA", 152, 8, 220, 20, "Status", L::Title));
    const char* panel[6] = {"STR", "REC", "INT", "WIS", "DEX", "LUC"};
    for (int k = 0; k < 6; ++k)
        t.push_back(Words("stats_on.TGA", 8, 130 + 20 * k, 76, 17, panel[k]));
    // Above the row where the panel prints its remaining points (from (74, 103)).
    t.push_back(Words("stats_on.TGA", 8, 78, 120, 20, "Stat points", L::Title));
    // The sheet draws its panel tab only while the pointer is on it: the sheet's own ground shows the
    // tab at rest, and the tab's image carries the same words for the hover.
    t.push_back(StandingTab("stats_off.tga", 0, 154, 27, 102, 27, 102, "Points"));
    t.push_back(StandingTab("stats_button.tga", 0, 0, 32, 128, 27, 102, "Points"));
}

void AddBottomBar(std::vector<Caption>& t)
{
    // The eight menu buttons of the three layouts: item mall, status, inventory, skills, actions,
    // quests, community, options.
    const char* wide[8] = {"Mall", "Stats", "Bag", "Skill", "Acts", "Quest", "Guild", "Menu"};
    const char* narrow[8] = {"M", "St", "I", "Sk", "A", "Q", "G", "O"};
    for (int i = 0; i < 8; ++i)
    {
        t.push_back(Column("main_bottom_button8.tga", 256, 128, 8, 4, i, 32, 32, 25, 23, narrow[i]));
        t.push_back(Column("main_bottom_button.tga", 512, 128, 8, 4, i, 64, 32, 35, 32, wide[i]));
        t.push_back(Column("main_bottom_button12.tga", 512, 256, 8, 4, i, 64, 64, 43, 38, wide[i]));
    }
}

void AddOptions(std::vector<Caption>& t)
{
    const char* menu[8] = {"Graphics", "Sound", "Game", "Quick keys", "Keys", "Help", "Characters", "Quit"};
    for (int i = 0; i < 8; ++i)
        t.push_back(Words("option_main.tga", 64, 77 + 32 * i, 128, 22, menu[i]));
    t.push_back(Words("option_main.tga", 74, 388, 128, 22, "Close"));
    t.push_back(Words("option_main.tga", 20, 30, 210, 24, "Menu", L::Title));
    // The graphics page.
    const char* g = "option_graphic.tga";
    t.push_back(Words(g, 10, 4, 260, 20, "Graphics", L::Title));
    t.push_back(Words(g, 66, 62, 92, 17, "Resolution"));
    t.push_back(Words(g, 204, 62, 80, 17, "Colours"));
    const char* sliders[4] = {"Glow", "Gamma", "Texture quality", "View range"};
    for (int i = 0; i < 4; ++i)
        t.push_back(Words(g, 12, 150 + 50 * i, 287, 17, sliders[i]));
    const struct
    {
        int x, y;
        const char* text;
    } boxes[] = {{35, 404, "Shadows"},  {156, 404, "Water"},      {35, 428, "Capes"},
                 {156, 428, "Helmets"}, {35, 451, "Weapon glow"}, {156, 451, "Lock skills"}};
    for (const auto& b : boxes)
        t.push_back(Words(g, b.x + 18, b.y, 100, 16, b.text));
    // The sound page: 256 texture rows drawn 416 high.
    const char* s = "option_sound.tga";
    t.push_back(StretchedWords(s, 256, 416, 10, 4, 210, 24, "Sound"));
    const char* volumes[3] = {"Music", "Effects", "World"};
    for (int i = 0; i < 3; ++i)
        t.push_back(StretchedWords(s, 256, 416, 13, 70 + 50 * i, 230, 20, volumes[i]));
    t.push_back(StretchedWords(s, 256, 416, 52, 282, 76, 22, "Voices"));
    t.push_back(StretchedWords(s, 256, 416, 146, 282, 100, 22, "NPC voices"));
    t.push_back(StretchedWords(s, 256, 416, 52, 312, 120, 22, "Danger alarm"));
    // The user page.
    const char* u = "option_user.tga";
    t.push_back(Words(u, 10, 4, 330, 20, "Game", L::Title));
    t.push_back(Words(u, 14, 106, 230, 17, "Mouse sensitivity"));
    const struct
    {
        int x, y;
        const char* text;
    } user[] = {
        {34, 83, "Mouse"},      {137, 83, "Invert X"},  {241, 83, "Invert Y"},  {34, 202, "My name"},
        {137, 202, "Names"},    {34, 228, "Monsters"},  {137, 228, "Filter"},   {34, 306, "Interface"},
        {137, 306, "No duels"}, {241, 306, "No party"}, {34, 332, "Warnings"},  {137, 332, "No trade"},
        {241, 332, "Reopen"},   {34, 358, "Shake"},     {137, 358, "Balloons"}, {241, 358, "No damage"}};
    for (const auto& b : user)
        t.push_back(Words(u, b.x + 17, b.y, 84, 16, b.text));
    t.push_back(Words("option_help.tga", 10, 4, 400, 20, "Help", L::Title));
    t.push_back(Words("option_key.tga", 10, 4, 330, 20, "Keys", L::Title));
    t.push_back(Words("option_plus_key.tga", 10, 4, 330, 20, "Quick keys", L::Title));
}

// A tab of a strip standing on its side: `frames` frames of `w` x `h` texels down the strip from
// (x, 0), each drawn at its texture size, the words in the tab's visible room reading downwards.
Caption SideTab(const char* image, int x, int w, int h, int frames, int roomY, int roomH, const char* text)
{
    return {image,
            int16_t(x),
            0,
            int16_t(w),
            int16_t(h),
            int16_t(w),
            int16_t(h),
            2,
            int16_t(roomY),
            int16_t(w - 4),
            int16_t(roomH),
            0,
            int16_t(h),
            int16_t(frames),
            L::SideTab,
            text};
}

void AddTrade(std::vector<Caption>& t)
{
    // Four 128-texel quarters: normal, hover, pressed and the indicator that is on.
    t.push_back(Quarters("change_submit_button.tga", 512, 0, 32, 128, 32, 65, 27, "Confirm"));
    t.push_back(Quarters("change_decision_button.tga", 512, 0, 32, 128, 32, 65, 27, "Lock"));
    t.push_back(Words("change.tga", 10, 8, 150, 22, "Trade", L::Title));
    t.push_back(Words("1on1_battle.tga", 10, 8, 150, 22, "Duel stake", L::Title));
}

// A button whose state frames lie in bands down one cell of a grid: the cell at (cellX, cellY),
// `frames` frames of the sprite's height each.
Caption Bands(const char* image, int cellX, int cellY, int spriteW, int spriteH, int frames, int hitW,
              int hitH, const char* text)
{
    return {image,
            int16_t(cellX),
            int16_t(cellY),
            int16_t(spriteW),
            int16_t(spriteH),
            int16_t(spriteW),
            int16_t(spriteH),
            0,
            0,
            int16_t(hitW),
            int16_t(hitH),
            0,
            int16_t(spriteH),
            int16_t(frames),
            L::Button,
            text};
}

void AddMall(std::vector<Caption>& t)
{
    // The four product tabs side by side, normal in the upper quarter, selected in the next (the
    // two rows of 32 of the image's upper half).
    const char* tabs[4] = {"Packs", "Supplies", "Specials", "Others"};
    for (int i = 0; i < 4; ++i)
        t.push_back(Column("ins_market_menu_button.tga", 512, 64, 4, 2, i, 128, 32, 86, 22, tabs[i]));
    // Buy, gift, charge and history in the quarters of "ins_market_button.tga", four state bands of
    // 32 texels each; the store button (the gift box) in quarter columns of its own image.
    const struct
    {
        int x, y, hitW, hitH;
        const char* text;
    } buttons[4] = {{0, 0, 86, 26, "Buy"},
                    {128, 0, 86, 26, "Gift"},
                    {0, 128, 96, 26, "Charge"},
                    {128, 128, 79, 20, "History"}};
    for (const auto& b : buttons)
        t.push_back(Bands("ins_market_button.tga", b.x, b.y, 128, 32, 4, b.hitW, b.hitH, b.text));
    t.push_back(Quarters("ins_market_store_button.tga", 512, 0, 32, 128, 32, 107, 26, "Store"));
}

void AddMail(std::vector<Caption>& t)
{
    t.push_back(Strip("Letter_Btn_Write.tga", 84, 28, "Write"));
    t.push_back(Strip("Letter_Btn_Payment.tga", 84, 28, "Payment"));
    t.push_back(Strip("Letter_Btn_DelAll.tga", 84, 28, "Delete all"));
    t.push_back(Strip("Letter_Btn_Recv.tga", 67, 28, "Take"));
    t.push_back(Strip("Letter_Btn_Payment2.tga", 67, 28, "Pay"));
    t.push_back(Strip("Letter_Btn_Reply.tga", 67, 28, "Reply"));
    t.push_back(Strip("Letter_Btn_return.tga", 67, 28, "Return"));
    t.push_back(Strip("Letter_Btn_Del.tga", 67, 28, "Delete"));
    t.push_back(Strip("Letter_Btn_Send.tga", 66, 28, "Send"));
    // The list's column headers, where a click sorts by the column.
    t.push_back(Words("Letter_Bg_List.tga", 10, 8, 200, 22, "Mailbox", L::Title));
    t.push_back(Words("Letter_Bg_List.tga", 66, 36, 62, 19, "Letter"));
    t.push_back(Words("Letter_Bg_List.tga", 240, 36, 67, 19, "Read"));
    t.push_back(Words("Letter_Bg_List.tga", 410, 36, 57, 19, "From"));
    t.push_back(Words("Letter_Bg_Recv.tga", 10, 8, 200, 22, "Letter", L::Title));
    t.push_back(Words("Letter_Bg_Re_Payment.tga", 10, 8, 200, 22, "Letter to pay", L::Title));
    t.push_back(Words("Letter_Bg_Write.tga", 10, 8, 200, 22, "Write a letter", L::Title));
    t.push_back(Words("Letter_Bg_Claim.tga", 10, 8, 200, 22, "Payment letter", L::Title));
    // The writing window's names left of its recipient, text and money fields, and above its item
    // slot.
    const struct
    {
        const char *image, *money;
    } writing[] = {{"Letter_Bg_Write.tga", "Gold"}, {"Letter_Bg_Claim.tga", "Price"}};
    for (const auto& w : writing)
    {
        t.push_back(Words(w.image, 96, 62, 76, 17, "Recipient"));
        t.push_back(Words(w.image, 96, 86, 76, 17, "Message"));
        t.push_back(Words(w.image, 96, 111, 76, 17, w.money));
        t.push_back(Words(w.image, 35, 58, 56, 17, "Item"));
    }
    t.push_back(Words("Letter_Bg_Create.tga", 10, 8, 200, 22, "Mail account", L::Title));
}

// The storage windows' six tabs (tab k + 1 at `left` = tabLeft + 52 k: the warehouse's tabLeft 11,
// the stores' 9), their numbers right of the bag picture (drawn 16 pixels into a tab, its left
// half). The chosen tab's sprite is drawn at the strip's top (114), 2 pixels further right in the
// stores, the hovered one's right half 6 lower; an unchosen, unhovered tab is the bag on the
// window's ground, so its number is written there. Every number reaches the screen at y 124.
void AddStorageTabs(std::vector<Caption>& t)
{
    const char* numbers[6] = {"1", "2", "3", "4", "5", "6"};
    for (int k = 0; k < 6; ++k)
    {
        const char* number = numbers[k];
        for (int half = 0; half < 2; ++half)
            t.push_back(Words("store_slot_button1.tga", 64 * half + 32, 32 * k + 10, 14, 16, number));
        t.push_back(Words("store_slot_button2.tga", 64 + 32, 32 * k + 4, 14, 16, number));
        t.push_back(Words("bank.tga", 11 + 52 * k + 32, 124, 14, 16, number));
        t.push_back(Words("store240.tga", 9 + 52 * k + 32, 124, 14, 16, number));
    }
}

void AddSheets(std::vector<Caption>& t)
{
    t.push_back(Words("inven.tga", 10, 4, 200, 20, "Inventory", L::Title));
    t.push_back(Words("inven.tga", 16, 456, 60, 18, "Gold"));
    // The bag tabs' numbers beside the bag picture (its left half, drawn 16 pixels into a tab): on
    // the tab sprites of the chosen tab (drawn at 251) and the hovered one (at 257), row k each,
    // both halves; and on the window under the unchosen tabs (at x 11 + 47 k, 257 down) for the
    // two bags every character has (the further ones show only when bought).
    const char* numbers[5] = {"1", "2", "3", "4", "5"};
    for (int k = 0; k < 5; ++k)
    {
        if (k < 2)
            t.push_back(Words("inven.tga", 11 + 47 * k + 32, 261, 14, 20, numbers[k]));
        for (int half = 0; half < 2; ++half)
        {
            t.push_back(Words("inven_button1.tga", 64 * half + 32, 32 * k + 10, 14, 20, numbers[k]));
            t.push_back(Words("inven_button2.tga", 64 * half + 32, 32 * k + 4, 14, 20, numbers[k]));
        }
    }
    AddStorageTabs(t);
    t.push_back(Words("Quest.tga", 10, 8, 300, 22, "Quests", L::Title));
    // Below the portrait (7, 7, 64 x 64) and the NPC's name and role, above the quest's own title
    // (from y 94).
    t.push_back(Words("quest_take.tga", 8, 72, 216, 20, "New quest", L::Title));
    t.push_back(Words("quest_complete.tga", 8, 72, 216, 20, "Quest complete", L::Title));
    // The shop's page buttons: 32 x 32 cells of the enlarged strip, previous left, next right.
    t.push_back(Column("market_button.tga", 64, 128, 2, 4, 0, 32, 32, 22, 22, "<"));
    t.push_back(Column("market_button.tga", 64, 128, 2, 4, 1, 32, 32, 22, 22, ">"));
}

void AddCommunity(std::vector<Caption>& t)
{
    // The basic-action sheet: its tab (the left half of the strip) and the other sheet's.
    t.push_back(SideTab("sub_select_button.tga", 0, 32, 128, 1, 4, 88, "Actions"));
    t.push_back(SideTab("sub_select_button.tga", 32, 32, 128, 1, 4, 88, "Sub-skills"));
    t.push_back(Words("Sub.tga", 40, 8, 190, 22, "Actions", L::Title));
    const char* pages[4] = {"Guild", "Friends", "Blocked", "Party"};
    for (int i = 0; i < 4; ++i)
        t.push_back(SideTab("friend_left_nav.tga", 32 * i, 32, 128, 3, 4, 56, pages[i]));
    // The party finder: its title, the refresh button over the list, the sort by level distance
    // (the fourth column) and the invite beside the whisper.
    t.push_back(Words("party_find.tga", 40, 8, 190, 22, "Party finder", L::Title));
    t.push_back(Strip("party_find_button1.tga", 122, 22, "Find players"));
    t.push_back(Strip("party_find_sort_level.tga", 66, 29, "Lv gap"));
    t.push_back(Strip("party_find_button4.tga", 66, 27, "Invite"));
    for (const char* sheet : {"guild.tga", "guild_wait.tga", "friend.tga", "friend_cut.tga"})
        t.push_back(Words(sheet, 40, 8, 190, 22,
                          sheet[0] == 'g'   ? "Guild"
                          : sheet[6] == 'c' ? "Blocked"
                                            : "Friends",
                          L::Title));
    t.push_back(Strip("friend_find_button.tga", 74, 20, "Add"));
    t.push_back(Strip("friend_cut_button.tga", 74, 20, "Block"));
    t.push_back(Strip("friend_cut_button2.tga", 66, 27, "Unblock"));
    t.push_back(Column("friend_button.tga", 256, 128, 2, 4, 0, 128, 32, 83, 27, "Whisper"));
    t.push_back(Column("friend_button.tga", 256, 128, 2, 4, 1, 128, 32, 70, 27, "Remove"));
    t.push_back(Strip("guild_button2.tga", 75, 21, "Applicants"));
    t.push_back(Strip("guild_wait_button2.tga", 75, 21, "Members"));
    const char* members[4] = {"Promote", "Demote", "Expel", "Notice"};
    for (int r = 0; r < 4; ++r)
        t.push_back(Quarters("guild_button1.tga", 512, 32 * r, 32 * (r + 1), 128, 32, 65, 25, members[r]));
    t.push_back(Column("guild_wait_button.tga", 256, 128, 2, 4, 0, 128, 32, 65, 25, "Accept"));
    t.push_back(Column("guild_wait_button.tga", 256, 128, 2, 4, 1, 128, 32, 65, 25, "Refuse"));
    // The lists' column headers (a click sorts by the column).
    t.push_back(Column("guild_sort_no.tga", 32, 128, 1, 4, 0, 32, 32, 25, 29, "No."));
    t.push_back(Column("guild_sort_lv.tga", 32, 128, 1, 4, 0, 32, 32, 25, 29, "Lv"));
    t.push_back(Column("guild_sort_name.tga", 128, 128, 1, 4, 0, 128, 32, 121, 29, "Name"));
    t.push_back(Column("guild_sort_job.tga", 64, 128, 1, 4, 0, 64, 32, 61, 29, "Class"));
    t.push_back(Column("guild_sort_grade.tga", 32, 128, 1, 4, 0, 32, 32, 27, 29, "Gr."));
    t.push_back(Column("guild_sort_on.tga", 64, 128, 1, 4, 0, 64, 32, 37, 29, "On"));
    t.push_back(Column("guild_wait_name.tga", 256, 128, 1, 4, 0, 256, 32, 138, 29, "Name"));
    t.push_back(Column("guild_wait_job.tga", 128, 128, 1, 4, 0, 128, 32, 73, 29, "Class"));
}

void AddKeysAndHelp(std::vector<Caption>& t)
{
    // Beside each key box (the world control's ten keys above, the windows' ten below).
    const char* keys[20] = {"Turn left",  "Forward",    "Step left",  "Walk/run", "Sit",
                            "Turn right", "Back",       "Step right", "Auto-run", "Jump",
                            "Status",     "Skills",     "Quests",     "Options",  "Minimap",
                            "Bag",        "Sub-skills", "Guild",      "Map",      "Close"};
    for (int i = 0; i < 20; ++i)
    {
        const int inBlock = i % 10, left = inBlock < 5 ? 116 : 285;
        const int top = (i < 10 ? 66 : 221) + 31 * (inBlock % 5);
        t.push_back(Words("option_key.tga", left - 104, top - 1, 100, 18, keys[i]));
    }
    t.push_back(Words("option_key.tga", 12, 42, 200, 18, "Moving and windows"));
    const char* slots[10] = {"Slot 1", "Slot 2", "Slot 3", "Slot 4", "Slot 5",
                             "Slot 6", "Slot 7", "Slot 8", "Slot 9", "Slot 10"};
    for (int i = 0; i < 10; ++i)
        t.push_back(Words("option_plus_key.tga", (i % 2 == 0 ? 116 : 285) - 104, 66 + 31 * (i / 2) - 1, 100,
                          18, slots[i]));
    // The help page's six category buttons share one see-through strip over these words.
    const char* categories[6] = {"Basics", "Playing", "Interface", "Blessing", "Sub-skills", "Play modes"};
    const int categoryX[6] = {81, 184, 288, 81, 184, 288};
    for (int i = 0; i < 6; ++i)
        t.push_back(Words("option_help.tga", categoryX[i], i < 3 ? 63 : 91, 87, 22, categories[i]));
}

} // namespace

const std::vector<Enlargement>& EnlargementTable()
{
    // The shop's page buttons: a 64 x 32 strip whose four state rows are eight texels high.
    static const std::vector<Enlargement> table = {{"market_button.tga", 1, 4}};
    return table;
}

const std::vector<Caption>& CaptionTable()
{
    static const std::vector<Caption> table = []
    {
        std::vector<Caption> t;
        AddAuction(t);
        AddLogin(t);
        AddBoxes(t);
        AddShopAndServices(t);
        AddCountDialog(t);
        AddStatus(t);
        AddBottomBar(t);
        AddOptions(t);
        AddTrade(t);
        AddMall(t);
        AddMail(t);
        AddSheets(t);
        AddCommunity(t);
        AddKeysAndHelp(t);
        return t;
    }();
    return table;
}

} // namespace mkdata
