/*
 * Runs the login screen's server list over the network object's ServerList and ServerCount. Each
 * frame Update first checks whether that list was freed or replaced and drops the selection if so.
 * It then maps visible rows to list entries through EntryOfRow and takes mouse, arrow-key, OK,
 * Enter and cancel input. On a confirmed choice it calls EnterServer, which waits twice in WaitFor
 * on LoginStep while the servers answer. Render reads the same scroll position and EntryOfRow
 * mapping, so the rows drawn match the rows clicked.
 */
#include "ui/login/CSelectServer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "corelibs/tqcommon/tqLogger.h"
#include "engine/CInput.h"
#include "net/Cipher.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "net/handlers/ServerMoveSteps.h"
#include "platform/input/KeyCodes.h"
#include "platform/profile/Profile.h"
#include "platform/region/ServiceRegion.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GameTimer.h"
#include "shell/GlobalDefine.h"
#include "shell/ScreenState.h"
#include "shell/SettingsSave.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/MessageBox.h"
#include "ui/framework/UiMouse.h"
#include "ui/login/LoginHelpers.h"
#include "ui/login/LoginWait.h"

namespace
{

// Each of EnterServer's two waits gives up after this many milliseconds.
constexpr uint32_t kAnswerLimitMs = 30000;
// EnterServer writes this into LoginStep before sending the choice, and the first wait ends once
// any other value appears there.
constexpr int32_t kChoiceWaiting = 240;
constexpr uint32_t kSelectionColour = 0x7AA0A0A0;

bool SortFeature()
{
    return FeatureDefined(Feature::ServerSort);
}

void ShowServerError(int32_t messageId)
{
    ErrorMessage(0, 255, 255, 255, GetMsg(messageId));
}

} // namespace

// Sets the origin half of the 312-pixel list width left of centre, so an 800-wide screen gives x
// 244.
int32_t CSelectServer::OriginX()
{
    return ScreenWidth / 2 - 156;
}

// Keeps the 450-pixel panel a twentieth of the screen height above the bottom edge: at 600 high,
// 600 - (30 + 450) = 120.
int32_t CSelectServer::OriginY()
{
    return ScreenHeight - (ScreenHeight / 20 + 450);
}

CSelectServer::CSelectServer()
{
    const int32_t sx = OriginX(), sy = OriginY();
    background.Load("data/interface", "login_server.tga", 512.0f, 512.0f);
    okButton.Create(sx, sy, 67, 397, 128, 32, 65, 25, nullptr, "ok_button.tga", 0, loginui::ButtonBands(),
                    nullptr);
    cancelButton.Create(sx, sy, 180, 397, 128, 32, 65, 25, nullptr, "cancel_button.tga", 0,
                        loginui::ButtonBands(), nullptr);
    scrollBar.CreateFlat(sx, sy, 281, 65, 13, 312, 13, 19, 1, 0, 19, 13, 312 - 38, "scrollbar.tga", 128, 64,
                         {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f},
                         {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    // This range holds only until Update first resets it from the server count.
    scrollBar.SetRange(0.0f, float(kVisibleRows));
    // Region 2 reads the last chosen server id from the config, which is -1 when there is no
    // entry.
    if (ServiceRegion == 2)
        rememberedServerId = platform::profile::GetInt("LOGIN", "SERVER", -1, ConfigIniPath);
    // The parsed order is only stored here; Update puts it in use once it finds the order fits a
    // received list.
    if (SortFeature())
    {
        const serverrows::SortOrder sort = serverrows::ParseSortOrder(
            platform::profile::GetString("LIST_SORT", "SORT", "", ".\\SORT_LIST.INI"));
        std::memcpy(sortOrder, sort.order, sizeof sortOrder);
        sortCount = sort.count;
    }
}

CSelectServer::~CSelectServer()
{
    background.Release();
    okButton.ReleaseSprites();
    cancelButton.ReleaseSprites();
    scrollBar.ReleaseSprites();
}

void CSelectServer::ResetSelection()
{
    selectedIndex = -1;
    highlightedRow = -1;
    sortInUse = 0;
}

// Compares both the pointer and the count and records them, so each change is reported once.
// Update calls this before anything reads selectedIndex.
bool CSelectServer::ListChanged()
{
    const SERVER_INFO* list = TheNetWork ? TheNetWork->ServerList : nullptr;
    const int32_t count = TheNetWork ? TheNetWork->ServerCount : 0;
    const bool changed = list != seenList || count != seenCount;
    seenList = list;
    seenCount = count;
    return changed;
}

int32_t CSelectServer::EntryOfRow(int32_t row) const
{
    const int32_t count = TheNetWork ? TheNetWork->ServerCount : 0;
    if (row < 0 || row >= count)
        return -1;
    // Without sorting, a row and its entry are the same. With sorting, sortOrder holds 1-based
    // entry numbers: if sortOrder[3] is 7, row 3 shows entry 6. A stored 0 or a number past the
    // count gives -1, and the row is skipped.
    int32_t entry = row;
    if (SortFeature() && sortInUse)
        entry = row < serverrows::kMaxSortEntries ? sortOrder[row] - 1 : -1;
    return entry >= 0 && entry < count ? entry : -1;
}

void CSelectServer::SelectRow(int32_t row)
{
    highlightedRow = row;
    selectedIndex = EntryOfRow(row);
}

int32_t CSelectServer::Update()
{
    if (!TheNetWork)
        return -1;
    if (ListChanged())
        ResetSelection();
    const int32_t sx = OriginX(), sy = OriginY();
    const int32_t count = TheNetWork->ServerCount;

    // Resized every frame, since the count changes when a new list arrives.
    scrollBar.SetRange(float(count), float(kVisibleRows));
    scrollBar.SetWheelArea(sx, sy, 312, 280, 0, 120.0f);
    scrollBar.Update(sx, sy);
    const int32_t top = int32_t(scrollBar.GetValue());

    // ResetSelection clears sortInUse whenever the list changes. A usable order sets it to 1,
    // which stops this check until the next change.
    if (SortFeature() && sortCount != 0 && count > 0 && !sortInUse)
    {
        serverrows::SortOrder sort;
        std::memcpy(sort.order, sortOrder, sizeof sort.order);
        sort.count = sortCount;
        sortInUse = serverrows::SortOrderUsable(sort, count) ? 1 : 0;
    }

    const UiMouseState mouse = UiMouse();
    if (mouse.left == uihelpers::kPressed && TheNetWork->ServerList)
    {
        // Only visible rows are tested. With top 2 and row 4, rowTop is sy + 44, so the hit box
        // spans y sy + 122 to sy + 141 and x sx + 31 to sx + 235.
        for (int32_t i = top; i < count && i < top + kVisibleRows; ++i)
        {
            const int32_t rowTop = sy + kRowSpacing * (i - top);
            if (mouse.x >= sx + 31 && mouse.x <= sx + 235 && mouse.y >= rowTop + 78 && mouse.y <= rowTop + 97)
            {
                PlayInterfaceSound(uihelpers::kClickSound);
                SelectRow(i);
            }
        }
    }

    // Uses the selection as it stands before this frame's arrow keys, so a row picked by keyboard
    // enables OK from the next frame.
    okButton.Enable(selectedIndex != -1);
    if (count > 0)
    {
        // With no highlight, both keys start at row 0. Otherwise they clamp to 0 .. count - 1
        // instead of wrapping.
        if (loginui::KeyPressedNow(KeyCode::Up))
            SelectRow(highlightedRow == -1 ? 0 : std::max(highlightedRow - 1, 0));
        else if (loginui::KeyPressedNow(KeyCode::Down))
            SelectRow(highlightedRow == -1 ? 0 : std::min(highlightedRow + 1, count - 1));
    }

    const bool ok = okButton.Update(sx, sy) != 0;
    const bool enter =
        loginui::KeyPressedNow(KeyCode::Return) || loginui::KeyPressedNow(KeyCode::NumpadEnter);
    // Requires a selectedIndex of 0 or more, so Enter does nothing with no row chosen or on a row
    // that EntryOfRow maps to -1.
    if ((ok || enter) && selectedIndex >= 0)
        return EnterServer();

    if (cancelButton.Update(sx, sy))
    {
        // Region 5 leaves the program instead of going back to the login window.
        if (ServiceRegion == 5)
            return 3;
        scrollBar.SetPos(0.0f);
        TheNetWork->ServerCount = 0;
        delete[] TheNetWork->ServerList;
        TheNetWork->ServerList = nullptr;
        // Records the now-empty list so the next Update does not report it as a change.
        ListChanged();
        ResetSelection();
        return 2;
    }
    return 0;
}

int32_t CSelectServer::EnterServer()
{
    CNetWork& net = *TheNetWork;
    if (selectedIndex < 0 || selectedIndex >= net.ServerCount || !net.ServerList)
        return 0;
    // Copied by value, so the server id used after the waits does not depend on ServerList staying
    // in place.
    const SERVER_INFO entry = net.ServerList[selectedIndex];
    // Any nonzero state refuses the server before anything is sent.
    if (entry.State != 0)
    {
        ShowServerError(10079);
        return 0;
    }
    SendServer_Select(entry.ServerId);
    DefaultLogger.PrintReport(TQLOG_INFO, "CSelectServer::Update", "SelectServer", 0, "ServerVersion [0x%X]",
                              unsigned(NetClientVersion));

    // Set before waiting so that a value left over from an earlier step cannot end the wait at
    // once.
    net.LoginStep = kChoiceWaiting;
    if (WaitFor([&net] { return net.LoginStep != kChoiceWaiting; }, kAnswerLimitMs) == WaitResult::TimedOut)
    {
        ShowServerError(10072);
        return 0;
    }
    // Values 252 to 255 each show their own error and keep the player on the list. Any other value
    // goes on to the game server.
    switch (net.LoginStep)
    {
    case 252:
        ShowServerError(10096);
        return 0;
    case 253:
        ShowServerError(10073);
        return 0;
    case 254:
        ShowServerError(10074);
        return 0;
    case 255:
        ShowServerError(10075);
        return 0;
    default:
        break;
    }

    // The login connection is closed and the cipher rekeyed before the game server connection
    // opens. From here every failure returns 2, back to the login window.
    TollanNet_Close();
    CipherRekey();
    if (ConnectAndLogInGameServer(net) != 0)
    {
        ShowServerError(10076);
        return 2;
    }

    switch (WaitFor([&net] { return net.LoginStep != 0; }, kAnswerLimitMs))
    {
    case WaitResult::Quit:
        ShowServerError(10077);
        return 2;
    case WaitResult::TimedOut:
        ShowServerError(10078);
        return 2;
    case WaitResult::Done:
        break;
    }
    WorldRequest = RequestNone;
    net.ServerChoice = selectedIndex;
    uihelpers::PlayWave("ui_login001.wav");
    if (ServiceRegion == 2)
    {
        rememberedServerId = entry.ServerId;
        // 16 bytes hold any int32_t in decimal, with its sign and terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%d", rememberedServerId);
        SaveSetting("LOGIN", "SERVER", text);
    }
    return 1;
}

void CSelectServer::Render()
{
    const int32_t sx = OriginX(), sy = OriginY();
    TheRenderer.Begin2D();
    background.Draw(float(sx), float(sy));
    const CNetWork* net = TheNetWork;
    const int32_t count = net ? net->ServerCount : 0;
    const int32_t top = int32_t(scrollBar.GetValue());
    // The net and ServerList tests sit in the loop condition, so nothing is drawn when either is
    // missing.
    for (int32_t i = top; net && net->ServerList && i < count && i < top + kVisibleRows; ++i)
    {
        const int32_t entryIndex = EntryOfRow(i);
        if (entryIndex < 0)
            continue;
        const SERVER_INFO& entry = net->ServerList[entryIndex];
        const int32_t y = sy + kRowSpacing * (i - top);
        const serverrows::StateText state = serverrows::StateTextFor(entry, ServiceRegion);
        // The text, its position and its colour come from serverrows for this entry and region. A
        // nonzero messageId is used instead of the literal text.
        if (state.show)
            TheRenderer.DrawTextF(sx + state.x, y + 82, state.colour, 0, "%s",
                                  state.messageId ? GetMsg(state.messageId) : state.text);
        // Names are printed with the Name array's size as the bound, so a name that fills the
        // array without a terminator still prints. Region 2 marks the remembered server in yellow
        // and leaves out the 1-based row number that other regions show.
        if (ServiceRegion == 2)
            TheRenderer.DrawTextF(sx + 35, y + 82,
                                  entry.ServerId == rememberedServerId ? 0xFFFFFF00 : 0xFFFFFFFF, 0, "%.*s",
                                  int(sizeof entry.Name), entry.Name);
        else
            TheRenderer.DrawTextF(sx + 35, y + 82, 0xFFFFFFFF, 0, "%d.%.*s", i + 1, int(sizeof entry.Name),
                                  entry.Name);
        // The box is compared by entry index, not by row, so it follows the chosen server when the
        // list is sorted.
        if (entryIndex == selectedIndex)
        {
            loginui::UseVertexAlpha(true);
            TheRenderer.DrawBox(float(sx + 31), float(y + 78), 240.0f, 19.0f, kSelectionColour);
            loginui::UseVertexAlpha();
        }
    }
    // Region 2 shows a message in place of an empty list.
    if (ServiceRegion == 2 && count == 0)
        TheRenderer.DrawTextF(ScreenWidth / 2 - 121, ScreenHeight - ScreenHeight / 20 - 368, 0xFFFFFFFF, 0,
                              "%s", GetMsg(10123));
    scrollBar.Render(sx, sy);
    okButton.Render(sx, sy);
    cancelButton.Render(sx, sy);
}
