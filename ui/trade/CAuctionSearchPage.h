#pragma once

#include <array>
#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"

class CAuction;

// The auction house's search tab: the filters (two check boxes, the level and grade drop-downs,
// the category tree and the name field), the search and paging buttons, the seven result rows
// with their scroll bar and the actions on the selected offer. Made when the tab is chosen and
// deleted with it, so the filters start at their defaults every time.
class CAuctionSearchPage
{
public:
    static constexpr int32_t kRows = 7;

    CAuctionSearchPage();
    ~CAuctionSearchPage();
    CAuctionSearchPage(const CAuctionSearchPage&) = delete;
    CAuctionSearchPage& operator=(const CAuctionSearchPage&) = delete;

    // Creates the controls at the window position; grade every grade, both boxes ticked.
    void Init(int32_t wx, int32_t wy);
    // One frame of input: a command code for the window, 0 for none.
    int32_t Process(CAuction& window);
    void Render(CAuction& window);
    // The category code of the open category and chosen sub-category (0 for none).
    int32_t GetCategoryCode() const;
    // The rows from the first result again (a new page of results).
    void ScrollToTop() { scrollBar.SetPos(0.0f); }

    CButton bidButton, buyOutButton, interestButton, similarButton;
    CButton searchButton;
    CButton previousButton, nextButton;
    CButton checkBox1, checkBox2;
    // Minimum level, maximum level, grade.
    std::array<CButton, 3> dropDowns;
    int32_t openDropDown = -1;
    // Minimum level index, maximum level index (0..7, x 10), grade index (0..7; 7 every grade).
    std::array<int32_t, 3> filters{};
    std::array<CButton, 5> categoryButtons;
    int32_t openCategory = -1;
    int32_t chosenSubCategory = -1;
    CImageQuad marker;
    char name[32] = {};
    CScrollBar scrollBar;

private:
    int32_t ProcessSearch(CAuction& window);
    int32_t ProcessActions(CAuction& window);
    void ProcessCategoryButtons();
    // A fresh press while a category is open or on the drop-downs; true when it was used.
    bool PressSubCategory(CAuction& window);
    bool PressDropDowns();
    void FollowOpenList();
    void SetCategoryPlaces();
    void RenderFilters();
    void RenderCategories();
    void RenderRows(CAuction& window);
    void RenderOpenList();
    int32_t wx = 0, wy = 0;
};
