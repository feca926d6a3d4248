// The community sheet's frame: opening and closing, the tab strip, the list rows and the scroll
// bar every page shares, the removal boxes and the input order.
#include "ui/social/CSheetGuild.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/text/TextCodec.h"
#include "shell/ConfigIni.h"
#include "shell/SysMsg.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/IChatWindow.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{
namespace sheetguild
{

constexpr int32_t kTabLeft = 25;
// The four tab bands are given as inclusive top and bottom offsets from the sheet's top. The tab
// index is used directly as the page number.
constexpr int32_t kTabBands[4][2] = {{61, 123}, {124, 185}, {186, 247}, {248, 310}};

bool Inside(int32_t mx, int32_t my, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return mx >= left && mx <= right && my >= top && my <= bottom;
}

// Each cell is one quarter-width column of the texture's top quarter row, so column 2 gives u from
// 0.5 to 0.75 and v from 0 to 0.25.
CScrollBar::UvRect ScrollCell(int32_t column)
{
    return {float(column) * 0.25f, float(column + 1) * 0.25f, 0.0f, 0.25f};
}

} // namespace sheetguild
} // namespace

CSheetGuild::CSheetGuild()
{
    // The default spot 350 pixels from the right edge comes first. ReadPosition runs after it and
    // ClampToScreen after that, so the final place is always clamped.
    x = ScreenWidth - 350;
    y = 0;
    width = kWidth;
    height = kHeight;
    visible = 0;
    LoadConfig();
    ClampToScreen();
    closeButton.CreateClose(x, y, 303, 2, 1);
}

CSheetGuild::~CSheetGuild()
{
    // The boxes go before the textures, and the position is written last from the sheet's current
    // x and y.
    memberRemovalBox.reset();
    friendRemovalBox.reset();
    blockRemovalBox.reset();
    ReleaseTextures();
    SaveConfig();
    closeButton.ReleaseSprites();
}

void CSheetGuild::LoadConfig()
{
    ReadPosition("SHEET_GUILD_POS_X", "SHEET_GUILD_POS_Y", 1);
}

void CSheetGuild::SaveConfig()
{
    WritePosition("SHEET_GUILD_POS_X", "SHEET_GUILD_POS_Y");
}

const char* CSheetGuild::GetJobNameText(uint8_t job)
{
    static constexpr int32_t kWithFaction[6] = {5047, 5048, 5053, 5049, 5054, 5055};
    static constexpr int32_t kWithoutFaction[6] = {5050, 5051, 5056, 5057, 5058, 5052};
    // Only job values 0 to 5 have names, and anything larger gives an empty string. The faction
    // flag picks between two message tables indexed the same way.
    if (job > 5)
        return "";
    const bool faction = ThePlayerData->Faction != 0;
    return GetMsg(faction ? kWithFaction[job] : kWithoutFaction[job]);
}

void CSheetGuild::LoadTextures()
{
    memoIcon.Load("data/interface", "friend_memo.tga", 16.0f, 32.0f);
    tabStrip.Load("data/interface", "friend_left_nav.tga", 128.0f, 512.0f);
    // The current page is opened and one Process runs right after loading, with texturesLoaded
    // already set.
    OpenPage();
    texturesLoaded = 1;
    Process();
}

void CSheetGuild::ReleaseTextures()
{
    background.Release();
    tabStrip.Release();
    memoIcon.Release();
    // Every page is released, not only the shown one, and the party finder list is emptied with
    // them.
    for (int32_t p = PageGuild; p <= PagePartyFinder; ++p)
        ReleasePage(p);
    ThePlayerData->PartyFinder.RemoveAll();
    texturesLoaded = 0;
}

void CSheetGuild::OnPageButton(int32_t newPage)
{
    PlayInterfaceSound(uihelpers::kClickSound);
    // The old page's sprites go before the page number changes, because ReleasePage only knows the
    // page it is given.
    ReleasePage(page);
    page = newPage;
    OpenPage();
}

void CSheetGuild::OpenPage()
{
    switch (page)
    {
    case PageGuild:
        OpenGuildPage();
        break;
    case PageFriends:
        OpenFriendPage();
        break;
    case PageBlock:
        OpenBlockPage();
        break;
    case PagePartyFinder:
        OpenPartyFinderPage();
        break;
    default:
        break;
    }
}

void CSheetGuild::ReleasePage(int32_t shownPage)
{
    // All pages share the list scroll bar; the guild page also owns the applicant bar, the grade
    // panel and the notice controls.
    listScroll.ReleaseSprites();
    if (shownPage == PageGuild)
    {
        applicantScroll.ReleaseSprites();
        gradePanel.Release();
        noticeBox.Release();
        for (CButton* b : {&gradePanelClose, &noticeButton, &noticeOkMaster, &noticeCancel, &noticeOkOthers})
            b->ReleaseSprites();
    }
    for (CButton& b : buttons)
        b.ReleaseSprites();
}

int32_t CSheetGuild::ProcessPage()
{
    switch (page)
    {
    case PageGuild:
        return ProcessGuildPage();
    case PageFriends:
        return ProcessFriendPage();
    case PageBlock:
        return ProcessBlockPage();
    case PagePartyFinder:
        return ProcessPartyFinderPage();
    default:
        return 0;
    }
}

void CSheetGuild::RenderPage()
{
    switch (page)
    {
    case PageGuild:
        RenderGuildPage();
        break;
    case PageFriends:
        RenderFriendPage();
        break;
    case PageBlock:
        RenderBlockPage();
        break;
    case PagePartyFinder:
        RenderPartyFinderPage();
        break;
    default:
        break;
    }
}

bool CSheetGuild::IsOverPageControls() const
{
    auto over = [this](std::initializer_list<int32_t> ids)
    {
        for (int32_t id : ids)
            if (buttons[id].IsMouseOver(0))
                return true;
        return false;
    };
    const UiMouseState mouse = UiMouse();
    // The name entry strip counts only on the friend and block pages.
    const bool nameField = sheetguild::Inside(mouse.x, mouse.y, x + 62, y + 46, x + 224, y + 65);
    switch (page)
    {
    case PageGuild:
        // Guild sub page 1 uses the applicant buttons; any other value uses the member buttons and
        // the notice button.
        if (guildSubPage == 1)
            return over({MembersTab, ApplicantHeader1, ApplicantHeader2, ApplicantHeader3, Accept, Refuse});
        return over({ApplicantsTab, Header1, Header2, Header3, Header4, Header5, MemberAction1, MemberAction2,
                     RemoveMember}) ||
               noticeButton.IsMouseOver(0);
    case PageFriends:
        return nameField ||
               over({Header1, Header2, Header3, Header4, Header5, AddFriend, RemoveFriend, Whisper});
    case PageBlock:
        return nameField || over({Header1, Header2, Header3, Header4, Header5, AddBlock, RemoveBlock});
    case PagePartyFinder:
        return over({Header1, Header2, Header3, Header4, Header5, PartyRefresh, PartyInvite, Whisper});
    default:
        return false;
    }
}

void CSheetGuild::CreateListScroll(CScrollBar& bar)
{
    using sheetguild::ScrollCell;
    // The track is 356 pixels tall at (303, 99); its two 13-pixel arrows leave 330 pixels for the
    // thumb to travel.
    bar.CreateFlat(x, y, 303.0f, 99.0f, 13, 356.0f, 13, 13, 1, 0, 13, 13, 356.0f - 26.0f, "scrollbar.tga", 64,
                   64, ScrollCell(0), ScrollCell(1), ScrollCell(2), ScrollCell(3), 0);
}

void CSheetGuild::CreateHeaders(const char* const (&textures)[5])
{
    // Each row holds the x offset, texture width and height, hit width and hit height; every
    // header sits at y 70.
    static constexpr int32_t kPlaces[5][5] = {{36, 32, 32, 25, 29},
                                              {62, 128, 32, 121, 29},
                                              {184, 64, 32, 61, 29},
                                              {247, 32, 32, 27, 29},
                                              {276, 64, 32, 37, 29}};
    for (int32_t h = 0; h < 5; ++h)
    {
        CButton& b = buttons[Header1 + h];
        b.ReleaseSprites();
        const int32_t* p = kPlaces[h];
        // A page without this header still leaves its place where the last page put it.
        if (!textures[h])
        {
            // Only the offset and the hit size are set, taken from the same table row.
            b.SetOffset(p[0], 70);
            b.SetSize(p[3], p[4]);
            continue;
        }
        b.Create(x, y, p[0], 70, p[1], p[2], p[3], p[4], nullptr, textures[h], 1, uihelpers::FourRowStrip(),
                 nullptr);
    }
}

int32_t CSheetGuild::UpdateListScroll(CScrollBar& bar, int32_t count)
{
    // The range is reset from count on every call, so the bar follows a list that grows or
    // shrinks. Only the WheelMoved bit of the update is returned.
    bar.SetRange(float(count), 14.0f);
    bar.SetWheelArea(x, y, width, height, 0, 120.0f);
    return bar.Update(x, y) & CScrollBar::WheelMoved;
}

bool CSheetGuild::RowHovered(int32_t row) const
{
    const UiMouseState mouse = UiMouse();
    // Row n spans 20 pixels down from kRowTop plus kRowHeight times n, and x 37 to 302 inside the
    // sheet.
    const int32_t top = y + kRowTop + kRowHeight * row;
    return sheetguild::Inside(mouse.x, mouse.y, x + 37, top, x + 302, top + 20);
}

void CSheetGuild::DrawRowText(int32_t textX, int32_t row, bool selected, const char* format,
                              const char* text) const
{
    const bool hovered = RowHovered(row);
    // Selected rows are white, hovered rows are grey at 170, and the rest are drawn at 130, 128,
    // 120. Selection wins over hover.
    const uint8_t r = selected  ? 255
                      : hovered ? 170
                                : 130,
                  g = selected  ? 255
                      : hovered ? 170
                                : 128,
                  b = selected  ? 255
                      : hovered ? 170
                                : 120;
    TheRenderer.DrawTextRGBIfEnabled(x + textX, y + kRowTop + kRowHeight * row, r, g, b, 0, format, text);
}

void CSheetGuild::DrawRowNumber(int32_t textX, int32_t row, bool selected, const char* format,
                                int32_t value) const
{
    char number[16];
    // The number is formatted first and drawn through %s, so it takes the same row colours as
    // text.
    std::snprintf(number, sizeof number, format, int(value));
    DrawRowText(textX, row, selected, "%s", number);
}

IChatWindow* CSheetGuild::Chat() const
{
    // A chat exists only when the owner's chat window implements IChatWindow; otherwise whispers
    // do nothing.
    return owner ? dynamic_cast<IChatWindow*>(owner->chat.get()) : nullptr;
}

void CSheetGuild::WhisperTo(const char* name) const
{
    IChatWindow* chat = Chat();
    if (!chat)
        return;
    // The name is read up to kNameSize bytes and converted with the region code page into the
    // whisper target before whisper mode and the input open.
    platform::text::CopyToField(chat->WhisperTarget(), IChatWindow::kWhisperTargetSize,
                                std::string_view(name, strnlen(name, kNameSize)),
                                platform::text::RegionCodePage());
    chat->SetWhisperMode();
    chat->OpenInput();
}

int32_t CSheetGuild::ProcessRemovalBoxes()
{
    struct Box
    {
        std::unique_ptr<CMessageBox>& box;
        void (*send)(uint32_t);
        uint32_t id;
    };
    // The ids are read on each call, so a removal sends whatever is selected when the box is
    // answered. The member box uses the applicant selection on sub page 1.
    const Box boxes[3] = {
        {memberRemovalBox, [](uint32_t id) { SendGuild_0D0A(id); }, guildSelection[guildSubPage ? 1 : 0]},
        {friendRemovalBox, [](uint32_t id) { SendFriend_Remove(id); }, selectedFriend},
        {blockRemovalBox, [](uint32_t id) { SendBlock_Remove(id); }, selectedBlocked},
    };
    // Only the first open box is processed and the frame ends there; answer 1 sends the removal,
    // and any nonzero answer closes the box.
    for (const Box& b : boxes)
    {
        if (!b.box)
            continue;
        const int32_t r = b.box->Process();
        if (r == 1)
            b.send(b.id);
        if (r != 0)
            b.box.reset();
        return 1;
    }
    // A return of -1 means no box was open, so Process goes on.
    return -1;
}

bool CSheetGuild::PressedOnTab()
{
    const UiMouseState mouse = UiMouse();
    // Only a fresh press inside the sheet and within 25 pixels of its left edge can pick a tab. A
    // press at y+130 falls in the second band, 124 to 185, and opens page 1.
    if (!mouse.FreshPress() || !uihelpers::Contains(*this, mouse.x, mouse.y) ||
        mouse.x > x + sheetguild::kTabLeft)
        return false;
    for (int32_t tab = 0; tab < 4; ++tab)
        if (mouse.y >= y + sheetguild::kTabBands[tab][0] && mouse.y <= y + sheetguild::kTabBands[tab][1])
        {
            OnPageButton(tab);
            return true;
        }
    return false;
}

int32_t CSheetGuild::Process()
{
    if (!visible)
        return 0;
    // Input is handled in this order: removal boxes, the notice box, tabs, the page, the close
    // button, presses over the list or controls, and last dragging.
    if (const int32_t boxed = ProcessRemovalBoxes(); boxed >= 0)
        return boxed;
    if (noticeBoxOpen)
        return ProcessNoticeBox();
    if (PressedOnTab())
        return 1;
    if (ProcessPage() != 0)
        return 1;
    if (closeButton.UpdateAtStoredPos())
    {
        (void)DragMove();
        // Closing hides the sheet and frees its textures together with the party finder list.
        visible = 0;
        ReleaseTextures();
        return 1;
    }
    const UiMouseState mouse = UiMouse();
    if (mouse.FreshPress())
    {
        using sheetguild::Inside;
        // A press on the list area, the close button, the open grade panel right of the sheet or a
        // page control returns 1 and so never starts a window drag.
        if (Inside(mouse.x, mouse.y, x + 37, y + 99, x + 315, y + 455) || closeButton.IsMouseOver(0) ||
            (gradePanelShown && Inside(mouse.x, mouse.y, x + 330, y, x + 752, y + 512)) ||
            IsOverPageControls())
            return 1;
    }
    return DragMove() ? 1 : 0;
}

void CSheetGuild::Render()
{
    if (!visible)
        return;
    background.DrawTinted(0xFFFFFFFF, float(x), float(y));
    const UiMouseState mouse = UiMouse();
    for (int32_t tab = 0; tab < 4; ++tab)
    {
        const float top = float(y + sheetguild::kTabBands[tab][0]);
        const float u0 = float(tab) * 0.25f, u1 = float(tab + 1) * 0.25f;
        // The current tab is drawn 2 pixels further right from the third quarter row. The others
        // use the first row, with the second row laid over them while hovered inside the sheet.
        if (tab == page)
        {
            tabStrip.DrawPart(0xFFFFFFFF, float(x + 2), top, 32.0f, 128.0f, u0, u1, 0.5f, 0.75f);
            continue;
        }
        tabStrip.DrawPart(0xFFFFFFFF, float(x), top, 32.0f, 128.0f, u0, u1, 0.0f, 0.25f);
        if (uihelpers::Contains(*this, mouse.x, mouse.y) &&
            sheetguild::Inside(mouse.x, mouse.y, x, y + sheetguild::kTabBands[tab][0],
                               x + sheetguild::kTabLeft, y + sheetguild::kTabBands[tab][1]))
            tabStrip.DrawPart(0xFFFFFFFF, float(x), top, 32.0f, 128.0f, u0, u1, 0.25f, 0.5f);
    }
    RenderPage();
    closeButton.Render(x, y);
    // The removal boxes and then the notice box are drawn after the page and close button, so they
    // sit on top.
    for (const auto* box : {&memberRemovalBox, &friendRemovalBox, &blockRemovalBox})
        if (*box)
            (*box)->Render();
    if (noticeBoxOpen)
        RenderNoticeBox();
}
