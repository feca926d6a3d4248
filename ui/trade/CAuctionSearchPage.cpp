/*
 * The auction search tab keeps its filter state and lets the CAuction window act on it. Process
 * handles one frame of input in a fixed order: an open drop-down list, the search button or Enter,
 * paging, the actions on the selected offer, check boxes, categories, drop-down presses, the
 * scroll bar, and finally a press on a result row. The first step that acts ends the frame and
 * returns the window's command code. The level and grade indices, the open category, the
 * sub-category and the name stay in the page. They are written into window.searchFilter only when
 * a search fires. Render draws from the same state and puts the open list last, over everything
 * else.
 */
#include "ui/trade/CAuctionSearchPage.h"

#include <cstdio>
#include <cstring>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "shell/FrameTime.h"
#include "shell/SysMsg.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/trade/AuctionChildHelpers.h"
#include "ui/trade/AuctionRowDrawing.h"
#include "ui/trade/AuctionRules.h"
#include "ui/trade/CAuction.h"

namespace
{
namespace searchpage
{
constexpr uint8_t kEnterKey = 0x1C;
// The name holds at most 14 bytes, both in the text input and when it is copied into the filter.
// It is clipped at 100 pixels when drawn.
constexpr int32_t kNameBytes = 14, kNameWidth = 100;
constexpr int32_t kNameX = 465, kNameY = 71;
constexpr int32_t kFilterEntries = 8;
// Category buttons stand 25 pixels apart from (18, 132). Buttons below the open one move down 220
// to make room for its rows.
constexpr int32_t kCategoryX = 18, kCategoryY = 132, kCategoryPitch = 25, kCategoryDrop = 220;
// Sub-category rows per category, indexed by openCategory. Category 0 has 10 rows × 22 pixels =
// 220, which is kCategoryDrop.
constexpr int32_t kSubRows[5] = {10, 7, 3, 2, 3};
constexpr int32_t kSubPitch = 22;
// Sub-category text ids are this base plus the category code; grade text ids are kFirstGradeLabel
// plus the grade index.
constexpr int32_t kFirstSubLabel = 7010;
constexpr int32_t kFirstGradeLabel = 7000;
constexpr GfxColour kListBox = 0x80484848;
// Result rows run from x 155 to 712 and start at y 124, seven rows 51 tall. These are
// window-relative, and Process adds wx and wy.
const AuctionRowArea kRowArea{155, 712, 124, 51, CAuctionSearchPage::kRows};

// The colour of grade index k of the grade filter: index 6 (sent as grade 7) shows grade 7's
// colour, index 7 (every grade) grade 10's.
void GradeIndexColour(int32_t index, uint8_t& r, uint8_t& g, uint8_t& b)
{
    AuctionGradeColour(index == 6 ? 7 : index == 7 ? 10 : index, r, g, b);
}

// False when there is no input object or keyboard.
bool EnterWentDown()
{
    const CInput* input = TheInput;
    return input && input->Keyboard() && input->Keyboard()->IsKeyPressed(kEnterKey);
}

// Builds an 84×28 hit button from one of `columns` equal columns of the texture. For example,
// column 2 of 4 uses u 0.5 to 0.75.
void MakeColumnButton(CButton& b, int32_t wx, int32_t wy, int32_t ox, int32_t oy, const char* texture,
                      int32_t column, int32_t columns)
{
    const float u0 = float(column) / float(columns), u1 = float(column + 1) / float(columns);
    b.Create(wx, wy, ox, oy, 128, 32, 84, 28, nullptr, texture, 1, uihelpers::ColumnBands(u0, u1), nullptr);
}
} // namespace searchpage
} // namespace

CAuctionSearchPage::CAuctionSearchPage() = default;

CAuctionSearchPage::~CAuctionSearchPage()
{
    for (CButton* b : {&bidButton, &buyOutButton, &interestButton, &similarButton, &searchButton,
                       &previousButton, &nextButton, &checkBox1, &checkBox2})
        b->ReleaseSprites();
    for (CButton& b : dropDowns)
        b.ReleaseSprites();
    for (CButton& b : categoryButtons)
        b.ReleaseSprites();
    scrollBar.ReleaseSprites();
}

// The four action buttons share one texture in four columns, and previous and next use the two
// halves of market_button.tga.
void CAuctionSearchPage::Init(int32_t x, int32_t y)
{
    using searchpage::MakeColumnButton;
    wx = x, wy = y;
    const char* actions = "auction_objectsearch_button.tga";
    MakeColumnButton(bidButton, x, y, 326, 563, actions, 0, 4);
    MakeColumnButton(buyOutButton, x, y, 426, 563, actions, 1, 4);
    MakeColumnButton(interestButton, x, y, 526, 563, actions, 2, 4);
    MakeColumnButton(similarButton, x, y, 626, 563, actions, 3, 4);
    searchButton.Create(x, y, 659, 67, 64, 32, 47, 22, nullptr, "auction_buy_search_botton.tga", 1,
                        uihelpers::ColumnBands(0.0f, 1.0f), nullptr);
    previousButton.Create(x, y, 383, 503, 32, 32, 23, 23, nullptr, "market_button.tga", 1,
                          uihelpers::ColumnBands(0.0f, 0.5f), nullptr);
    nextButton.Create(x, y, 475, 503, 32, 32, 23, 23, nullptr, "market_button.tga", 1,
                      uihelpers::ColumnBands(0.5f, 1.0f), nullptr);
    checkBox1.Create(x, y, 35, 67, 16, 16, 16, 16, nullptr, "chat_check.tga", 3, uihelpers::TickOnly(),
                     nullptr);
    checkBox2.Create(x, y, 86, 67, 16, 16, 16, 16, nullptr, "chat_check.tga", 3, uihelpers::TickOnly(),
                     nullptr);
    // pressState 1 is the ticked state, which ProcessSearch reads as true.
    checkBox1.pressState = checkBox2.pressState = 1;
    const int32_t dropX[3] = {193, 266, 440};
    for (size_t i = 0; i < dropDowns.size(); ++i)
        dropDowns[i].Create(x, y, dropX[i], 66, 32, 32, 20, 20, nullptr, "option_graphic_resol.tga", 1,
                            uihelpers::ColumnBands(0.0f, 1.0f), nullptr);
    // Minimum and maximum level index 0, and grade index 7.
    filters = {0, 0, 7};
    for (size_t i = 0; i < categoryButtons.size(); ++i)
        categoryButtons[i].Create(x, y, searchpage::kCategoryX,
                                  searchpage::kCategoryY + searchpage::kCategoryPitch * int32_t(i), 128, 32,
                                  128, 20, nullptr, "auction_completion.tga", 1,
                                  uihelpers::ColumnBands(float(i) / 8.0f, float(i + 1) / 8.0f), nullptr);
    marker.Load("data/interface", "market_button.tga", 64.0f, 128.0f);
    scrollBar.CreateFlat(x, y, 712, 124, 13, 364, 13, 13, 1, 0, 13, 13, 364 - 26, "scrollbar.tga", 64, 64,
                         {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f},
                         {0.75f, 1.0f, 0.0f, 0.25f}, 0);
}

int32_t CAuctionSearchPage::GetCategoryCode() const
{
    return AuctionCategoryCode(openCategory, chosenSubCategory);
}

int32_t CAuctionSearchPage::Process(CAuction& window)
{
    // Taken from the window each frame so the controls follow it when it moves.
    wx = window.x, wy = window.y;
    if (TheTextInput)
        TheTextInput->Setup(searchpage::kNameBytes, searchpage::kNameWidth, true, false);
    // An open list takes the pointer and the next press alone: that press only closes it.
    if (openDropDown >= 0)
    {
        // While the pointer only moves, FollowOpenList sets the filter to the row under it.
        // Nothing else in the tab runs while a list is open.
        if (UiMouse().FreshPress())
            PressDropDowns();
        else
            FollowOpenList();
        return 0;
    }
    // A refused name (-1) still ends the frame, but it returns 0 so the window does nothing.
    if (const int32_t r = ProcessSearch(window))
        return r < 0 ? 0 : r;
    if (previousButton.Update(wx, wy))
        return 7;
    if (nextButton.Update(wx, wy))
        return 8;
    if (const int32_t r = ProcessActions(window))
        return r;
    checkBox1.Update(wx, wy);
    checkBox2.Update(wx, wy);
    for (CButton& b : dropDowns)
        b.Update(wx, wy);
    ProcessCategoryButtons();
    // A press used by a sub-category row or a drop-down ends the frame, so it cannot also pick a
    // result row.
    if (UiMouse().FreshPress() && (PressSubCategory(window) || PressDropDowns()))
        return 0;
    // The range is the result count with seven rows visible. The wheel works over the 557×364 row
    // area.
    scrollBar.SetRange(float(window.searchResults.size()), float(kRows));
    scrollBar.SetWheelArea(wx + 155, wy + 124, 557, 364, 0, 120.0f);
    if (scrollBar.Update(wx, wy))
        return 23;
    const UiMouseState mouse = UiMouse();
    if (!mouse.FreshPress())
        return 0;
    const AuctionRowArea area{wx + searchpage::kRowArea.left, wx + searchpage::kRowArea.right,
                              wy + searchpage::kRowArea.top, searchpage::kRowArea.height, kRows};
    const int32_t row = AuctionRowAt(area, mouse.x, mouse.y);
    // The row under the pointer plus the scroll value gives the result index: a scroll value of 3
    // and row 2 give result 5. Presses outside the rows or past the last result do nothing.
    const int32_t index = int32_t(scrollBar.GetValue()) + row;
    if (row < 0 || index >= int32_t(window.searchResults.size()))
        return 0;
    return window.ClickRow(AuctionSearchResults, index);
}

// The search button and Enter: 6 with the filters written into the window, -1 when the name was
// refused, 0 when neither was used.
int32_t CAuctionSearchPage::ProcessSearch(CAuction& window)
{
    // While the window is busy, the button is greyed out and Enter is ignored too.
    if (window.IsBusy())
    {
        searchButton.Enable(0);
        searchButton.Update(wx, wy);
        return 0;
    }
    searchButton.Enable(1);
    const bool fired = searchButton.Update(wx, wy) != 0;
    if (!fired && !searchpage::EnterWentDown())
        return 0;
    if (TheTextInput)
        std::snprintf(name, sizeof name, "%s", TheTextInput->GetText());
    // An empty name is always accepted. A non-empty one is refused, with text 7103, when there is
    // no text input or validation fails.
    if (name[0] != '\0' && (!TheTextInput || !TheTextInput->ValidateText(name, false)))
    {
        window.ShowMessage(7103);
        return -1;
    }
    AUCTION_SEARCH_FILTER& f = window.searchFilter;
    f.checkBox1 = checkBox1.pressState == 1;
    f.checkBox2 = checkBox2.pressState == 1;
    f.minLevelIndex = filters[0];
    f.maxLevelIndex = filters[1];
    f.gradeIndex = filters[2];
    f.category = GetCategoryCode();
    // Zeroing first leaves every byte after the copied name at 0. The copy stops at 14 bytes or
    // the terminator.
    std::memset(f.name, 0, sizeof f.name);
    std::memcpy(f.name, name, strnlen(name, searchpage::kNameBytes));
    return 6;
}

int32_t CAuctionSearchPage::ProcessActions(CAuction& window)
{
    // The four buttons are enabled only while an offer is selected. The first one pressed, in this
    // order, gives its code.
    const int32_t selected = window.GetSelectedAuctionRecord() ? 1 : 0;
    const struct
    {
        CButton* button;
        int32_t command;
    } actions[] = {{&similarButton, 9}, {&bidButton, 11}, {&buyOutButton, 12}, {&interestButton, 13}};
    for (const auto& a : actions)
        a.button->Enable(selected);
    for (const auto& a : actions)
        if (a.button->Update(wx, wy))
            return a.command;
    return 0;
}

void CAuctionSearchPage::ProcessCategoryButtons()
{
    for (int32_t i = 0; i < int32_t(categoryButtons.size()); ++i)
    {
        if (!categoryButtons[size_t(i)].Update(wx, wy))
            continue;
        // Pressing the open category closes it, and pressing another opens that one instead.
        // Either way the sub-category choice is cleared, and only the first pressed button is
        // handled.
        openCategory = openCategory == i ? -1 : i;
        chosenSubCategory = -1;
        SetCategoryPlaces();
        return;
    }
}

void CAuctionSearchPage::SetCategoryPlaces()
{
    for (int32_t j = 0; j < int32_t(categoryButtons.size()); ++j)
    {
        // With category 1 open, button 2 moves to 132 + 2 × 25 + 220 = 402.
        const int32_t drop = openCategory >= 0 && j > openCategory ? searchpage::kCategoryDrop : 0;
        categoryButtons[size_t(j)].SetOffset(searchpage::kCategoryX,
                                             searchpage::kCategoryY + searchpage::kCategoryPitch * j + drop);
    }
}

bool CAuctionSearchPage::PressSubCategory(CAuction& window)
{
    // Ignored while the window is busy, so the sub-category cannot change during a request.
    if (openCategory < 0 || window.IsBusy())
        return false;
    const CButton& open = categoryButtons[size_t(openCategory)];
    const int32_t bx = wx + open.offsetX, by = wy + open.offsetY;
    for (int32_t j = 0; j < searchpage::kSubRows[openCategory]; ++j)
    {
        // Rows start 30 below the open button and are 22 tall and 130 wide. Row 2 spans by + 74 to
        // by + 96.
        const int32_t top = by + 30 + searchpage::kSubPitch * j;
        if (TheCursor.IsInRect(bx, bx + 130, top, top + searchpage::kSubPitch))
        {
            chosenSubCategory = j;
            return true;
        }
    }
    return false;
}

// A press on a drop-down button opens its list (or closes it when it is the open one); a press
// elsewhere while a list is open closes the list. True when the press was used.
bool CAuctionSearchPage::PressDropDowns()
{
    for (int32_t i = 0; i < int32_t(dropDowns.size()); ++i)
    {
        const int32_t bx = wx + dropDowns[size_t(i)].offsetX, by = wy + dropDowns[size_t(i)].offsetY;
        // The grade drop-down's hit area reaches 100 pixels to the left to cover its label; the
        // level ones reach 20.
        const int32_t reach = i == 2 ? 100 : 20;
        if (TheCursor.IsInRect(bx - reach, bx + 20, by, by + 20))
        {
            openDropDown = openDropDown == i ? -1 : i;
            return true;
        }
    }
    const bool wasOpen = openDropDown >= 0;
    openDropDown = -1;
    return wasOpen;
}

void CAuctionSearchPage::FollowOpenList()
{
    const CButton& b = dropDowns[size_t(openDropDown)];
    const int32_t bx = wx + b.offsetX, by = wy + b.offsetY;
    // List rows are 15 pixels tall from by + 25, so entry 3 spans by + 70 to by + 85. Hovering
    // alone changes the filter.
    const int32_t reach = openDropDown == 2 ? 120 : 20;
    if (!TheCursor.IsInRect(bx - reach, bx + 20, by + 20, by + 140))
        return;
    for (int32_t k = 0; k < searchpage::kFilterEntries; ++k)
        if (TheCursor.IsInRect(bx - reach, bx + 20, by + 25 + 15 * k, by + 40 + 15 * k))
        {
            filters[size_t(openDropDown)] = k;
            return;
        }
}

void CAuctionSearchPage::Render(CAuction& window)
{
    wx = window.x, wy = window.y;
    for (CButton* b : {&bidButton, &buyOutButton, &interestButton, &similarButton, &searchButton,
                       &previousButton, &nextButton, &checkBox1, &checkBox2})
        b->Render(wx, wy);
    RenderFilters();
    // While the window takes name input, the edit field is drawn and name is refreshed from it.
    // Otherwise the last name is shown.
    if (window.TakesNameInput() && TheTextInput)
    {
        TheRenderer.DrawEditText(wx + searchpage::kNameX, wy + searchpage::kNameY, wx + searchpage::kNameX,
                                 wy + searchpage::kNameY, 0);
        std::snprintf(name, sizeof name, "%s", TheTextInput->GetText());
    }
    char shown[sizeof name];
    std::memcpy(shown, name, sizeof shown);
    TheRenderer.DrawTextClipped(wx + searchpage::kNameX, wy + searchpage::kNameY, 255, 255, 255, 0,
                                searchpage::kNameWidth, shown);
    RenderCategories();
    RenderRows(window);
    // Set again here so the bar matches the current results even if Process has not run since they
    // changed.
    scrollBar.SetRange(float(window.searchResults.size()), float(kRows));
    scrollBar.Render(wx, wy);
    // Drawn last so the open list lies over the rows and categories.
    RenderOpenList();
}

void CAuctionSearchPage::RenderFilters()
{
    for (size_t i = 0; i < dropDowns.size(); ++i)
    {
        CButton& b = dropDowns[i];
        b.Render(wx, wy);
        const int32_t bx = wx + b.offsetX, by = wy + b.offsetY;
        if (i < 2)
        {
            // Level drop-downs show index × 10: index 3 shows 30.
            TheRenderer.DrawTextRGB(bx - 18, by + 4, 255, 255, 255, 0, "%d", filters[i] * 10);
            continue;
        }
        uint8_t r = 0, g = 0, bl = 0;
        searchpage::GradeIndexColour(filters[2], r, g, bl);
        DrawAuctionText(bx - 100, by + 4, r, g, bl, GetMsg(searchpage::kFirstGradeLabel + filters[2]));
    }
}

void CAuctionSearchPage::RenderCategories()
{
    for (CButton& b : categoryButtons)
        b.Render(wx, wy);
    if (openCategory < 0)
        return;
    const CButton& open = categoryButtons[size_t(openCategory)];
    const int32_t bx = wx + open.offsetX, by = wy + open.offsetY;
    for (int32_t j = 0; j < searchpage::kSubRows[openCategory]; ++j)
    {
        const char* label = GetMsg(searchpage::kFirstSubLabel + AuctionCategoryCode(openCategory, j));
        if (j != chosenSubCategory)
        {
            DrawAuctionText(bx + 30, by + 28 + searchpage::kSubPitch * j, 255, 255, 255, label);
            continue;
        }
        // The chosen row is drawn in 255,204,51 with part of the marker texture beside it.
        DrawAuctionText(bx + 30, by + 28 + searchpage::kSubPitch * j, 255, 204, 51, label);
        marker.DrawPart(0xFFFFFFFF, float(bx + 4), float(by + 22 + searchpage::kSubPitch * j), 32.0f, 32.0f,
                        0.5f, 1.0f, 0.0f, 0.25f);
    }
}

void CAuctionSearchPage::RenderRows(CAuction& window)
{
    const int32_t first = int32_t(scrollBar.GetValue());
    for (int32_t r = 0; r < kRows; ++r)
    {
        const int32_t index = first + r;
        // Stops at the end of the results, so a short page leaves its lower rows empty.
        if (index < 0 || index >= int32_t(window.searchResults.size()))
            break;
        window.DrawOfferRow(AuctionSearchResults, index, r, true);
    }
}

void CAuctionSearchPage::RenderOpenList()
{
    if (openDropDown < 0)
        return;
    const CButton& b = dropDowns[size_t(openDropDown)];
    const int32_t bx = wx + b.offsetX, by = wy + b.offsetY;
    const int32_t current = filters[size_t(openDropDown)];
    // Level lists use a 45-pixel box and the grade list a 134-pixel one, each 130 tall for the
    // eight entries.
    if (openDropDown < 2)
        DrawColorBox(searchpage::kListBox, bx - 26, by + 20, 45, 130);
    else
        DrawColorBox(searchpage::kListBox, bx - 116, by + 20, 134, 130);
    for (int32_t k = 0; k < searchpage::kFilterEntries; ++k)
    {
        uint8_t r = 255, g = 255, bl = 255;
        if (openDropDown == 2)
            searchpage::GradeIndexColour(k, r, g, bl);
        // The current entry is drawn in 255,0,255, over any grade colour.
        if (k == current)
            r = 255, g = 0, bl = 255;
        if (openDropDown < 2)
            TheRenderer.DrawTextRGB(bx - 18, by + 25 + 15 * k, r, g, bl, 0, "%d", k * 10);
        else
            DrawAuctionText(bx - 100, by + 25 + 15 * k, r, g, bl, GetMsg(searchpage::kFirstGradeLabel + k));
    }
}
