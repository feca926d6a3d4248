// The community sheet's guild page (members, applicants, the grade panel and the guild notice) and
// its party-finder page.
#include <cstring>
#include <string>

#include "actors/CCharacter.h"
#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "render/CRenderer.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/social/CSheetGuild.h"
#include "world/CWorldMgr.h"

namespace
{
namespace sheetguildpages
{

// GuildRank 255 means no guild and 1 the master. Ranks at or below 2 pass the officer check in
// ProcessGuildPage.
constexpr uint8_t kNoGuild = 255, kMaster = 1, kLastOfficer = 2;
// Offset from the sheet's origin of the notice box, whose buttons are placed relative to it.
constexpr int32_t kNoticeX = 160, kNoticeY = 140;
// Assigned to the caret blink of the non-master's read-only notice view.
constexpr float kCaretHidden = 0.7f;

// UV table for one row of guild_button1.tga: band row/4 to (row+1)/4. Row(2), for example, covers
// 0.5..0.75 for RemoveMember.
CButton::UvTable Row(int32_t row)
{
    return CButton::QuarterColumns({0, 1, 2, 2, 3}, float(row) * 0.25f, float(row + 1) * 0.25f);
}

// Reads at most size bytes, so fixed-size names without a terminator still give a bounded string.
std::string Bounded(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}

} // namespace sheetguildpages
} // namespace

// Builds the controls of both subpages, because the subpage can switch without reopening. The page
// reopens with the grade panel shown and the notice closed, then runs one ProcessGuildPage pass
// for the enable states.
void CSheetGuild::OpenGuildPage()
{
    using sheetguildpages::Row;
    background.Load("data/interface", guildSubPage == 1 ? "guild_wait.tga" : "guild.tga", 512.0f, 512.0f);
    gradePanel.Load("data/interface", "guild_manager_grede_info.tga", 512.0f, 512.0f);
    noticeBox.Load("data/interface", "guild_message_input.tga", 256.0f, 256.0f);
    gradePanelClose.CreateClose(x, y, 728, 2, 1);
    CreateListScroll(listScroll);
    CreateListScroll(applicantScroll);
    const CButton::UvTable q = uihelpers::FourRowStrip();
    // ApplicantsTab and MembersTab share one spot; only the tab leading to the other subpage is
    // updated and drawn.
    buttons[ApplicantsTab].Create(x, y, 237, 47, 128, 32, 75, 21, nullptr, "guild_button2.tga", 1, q,
                                  nullptr);
    buttons[MembersTab].Create(x, y, 237, 47, 128, 32, 75, 21, nullptr, "guild_wait_button2.tga", 1, q,
                               nullptr);
    buttons[MemberAction1].Create(x, y, 37, 466, 128, 32, 65, 25, nullptr, "guild_button1.tga", 1, Row(0),
                                  nullptr);
    buttons[MemberAction2].Create(x, y, 106, 466, 128, 32, 65, 25, nullptr, "guild_button1.tga", 1, Row(1),
                                  nullptr);
    buttons[RemoveMember].Create(x, y, 175, 466, 128, 32, 65, 25, nullptr, "guild_button1.tga", 1, Row(2),
                                 nullptr);
    noticeButton.Create(x, y, 249, 466, 128, 32, 65, 25, nullptr, "guild_button1.tga", 1, Row(3), nullptr);
    // Starts disabled; ProcessGuildPage enables it once the player is in a guild, and only this
    // method disables it.
    noticeButton.Enable(0);
    const int32_t bx = x + sheetguildpages::kNoticeX, by = y + sheetguildpages::kNoticeY;
    // Non-masters get one OK at 95, between the master's OK at 45 and Cancel at 145.
    noticeOkOthers.Create(bx, by, 95, 115, 128, 32, 65, 25, nullptr, "ok_button.tga", 1, q, nullptr);
    noticeCancel.Create(bx, by, 145, 115, 128, 32, 65, 25, nullptr, "cancel_button.tga", 1, q, nullptr);
    noticeOkMaster.Create(bx, by, 45, 115, 128, 32, 65, 25, nullptr, "ok_button.tga", 1, q, nullptr);
    buttons[Accept].Create(x, y, 41, 466, 128, 32, 65, 25, nullptr, "guild_wait_button.tga", 1,
                           uihelpers::ColumnBands(0.0f, 0.5f), nullptr);
    buttons[Refuse].Create(x, y, 113, 466, 128, 32, 65, 25, nullptr, "guild_wait_button.tga", 1,
                           uihelpers::ColumnBands(0.5f, 1.0f), nullptr);
    static const char* const kHeaders[5] = {"guild_sort_lv.tga", "guild_sort_name.tga", "guild_sort_job.tga",
                                            "guild_sort_grade.tga", "guild_sort_on.tga"};
    CreateHeaders(kHeaders);
    buttons[ApplicantHeader1].Create(x, y, 69, 70, 64, 32, 33, 29, nullptr, "guild_wait_lv.tga", 1, q,
                                     nullptr);
    buttons[ApplicantHeader2].Create(x, y, 101, 70, 256, 32, 138, 29, nullptr, "guild_wait_name.tga", 1, q,
                                     nullptr);
    buttons[ApplicantHeader3].Create(x, y, 239, 70, 128, 32, 73, 29, nullptr, "guild_wait_job.tga", 1, q,
                                     nullptr);
    gradePanelShown = 1;
    noticeBoxOpen = 0;
    ProcessGuildPage();
}

// Empty when there is no own character or the guild is missing from the ranking.
const char* CSheetGuild::OwnGuildNotice() const
{
    const CCharacter* own = GetOwnCharacter();
    const GUILD_DATA2* guild = own ? ThePlayerData->GuildRanking.Lookup(own->GuildId) : nullptr;
    return guild ? guild->Text : "";
}

// The box opens for every rank, but only the master gets an editable input preloaded with the
// current notice. Other ranks have their view refilled each frame in RenderNoticeBox.
void CSheetGuild::OpenNotice()
{
    noticeBoxOpen = 1;
    if (ThePlayerData->GuildRank != sheetguildpages::kMaster || !TheTextInput)
        return;
    TheInput->chatInputOpen = 0;
    TheInput->textEntryActive = 1;
    TheTextInput->Clear();
    TheTextInput->Setup(62, 150, true, true);
    TheTextInput->EnableIME(true);
    // The notice is the server's text: an argument, never the format.
    TheTextInput->SetTextF("%s",
                           sheetguildpages::Bounded(OwnGuildNotice(), sizeof GUILD_DATA2::Text).c_str());
}

int32_t CSheetGuild::ProcessGuildPage()
{
    CPlayerData& pd = *ThePlayerData;
    const bool inGuild = pd.GuildRank != sheetguildpages::kNoGuild;
    const uint32_t selected = guildSelection[guildSubPage ? 1 : 0];
    // Officer actions need guild membership, rank at most 2, and a selection on the shown subpage;
    // each action button follows this one flag.
    const bool officer = inGuild && pd.GuildRank <= sheetguildpages::kLastOfficer && selected != 0;
    buttons[ApplicantsTab].Enable(inGuild);
    buttons[MembersTab].Enable(inGuild);
    if (inGuild)
        noticeButton.Enable(1);
    buttons[MemberAction1].Enable(officer);
    buttons[MemberAction2].Enable(officer);
    for (int32_t b : {RemoveMember, Accept, Refuse})
        buttons[b].Enable(officer);

    const bool applicants = guildSubPage == 1;
    // Wheel areas are set from the sheet's current position on every frame.
    listScroll.SetWheelArea(x, y, width, height, 0, 120.0f);
    applicantScroll.SetWheelArea(x, y, width, height, 0, 120.0f);
    // Only the shown subpage's scroll bar is updated; when it takes the input, processing stops.
    if (applicants ? UpdateListScroll(applicantScroll, pd.GuildApplicants.GetCount())
                   : UpdateListScroll(listScroll, pd.GuildMembers.GetCount()))
        return 1;
    // Switching swaps the background only. The selections stay in guildSelection[0] for members
    // and [1] for applicants.
    if (buttons[applicants ? MembersTab : ApplicantsTab].Update(x, y))
    {
        guildSubPage = applicants ? 0 : 1;
        background.Release();
        background.Load("data/interface", guildSubPage == 1 ? "guild_wait.tga" : "guild.tga", 512.0f, 512.0f);
        return 1;
    }
    if (applicants)
    {
        // Applicant headers sort with keys 1..3.
        for (int32_t h = 0; h < 3; ++h)
            if (buttons[ApplicantHeader1 + h].Update(x, y))
            {
                pd.ResortGuildJoinUserList(uint32_t(h + 1));
                return 1;
            }
        // Accept and Refuse share this handler, sending 1 or 0 with the applicant's id after
        // system message 448 or 449. Both return 1 even when the applicant is no longer listed.
        for (const bool accept : {true, false})
            if (buttons[accept ? Accept : Refuse].Update(x, y))
            {
                if (const GUILDJOINUSER_DATA* a = pd.FindGuildJoinUser(guildSelection[1]))
                {
                    SetMsgArg(MsgArgP, sheetguildpages::Bounded(a->Name, sizeof a->Name).c_str());
                    ShowSysMsg(7, accept ? 448 : 449);
                    SendGuild_JoinAnswer(accept ? 1 : 0, a->CharId);
                }
                return 1;
            }
    }
    else
    {
        // Opening the notice does not return, so the rest of the page still runs this frame.
        if (noticeButton.Update(x, y))
            OpenNotice();
        if (gradePanelClose.UpdateAtStoredPos())
        {
            (void)DragMove();
            // The panel stays hidden until the guild page is opened again.
            gradePanelShown = 0;
            return 1;
        }
        // Member headers sort with keys 1..5.
        for (int32_t h = 0; h < 5; ++h)
            if (buttons[Header1 + h].Update(x, y))
            {
                pd.ResortGuildUserList(uint32_t(h + 1));
                return 1;
            }
        for (int32_t action = 0; action < 2; ++action)
            if (buttons[MemberAction1 + action].Update(x, y))
            {
                // MemberAction1 sends action 0 and MemberAction2 sends 1, each with the selected
                // member's id.
                SendGuild_0D0C(uint8_t(action), guildSelection[0]);
                return 1;
            }
        if (buttons[RemoveMember].Update(x, y))
        {
            const GUILDUSER_DATA* m = pd.FindGuildUser(guildSelection[0]);
            // Opens no second box while one is up; returns 1 even when the member is gone.
            if (!memberRemovalBox && m)
            {
                SetMsgArg(MsgArgP, sheetguildpages::Bounded(m->Name, sizeof m->Name).c_str());
                memberRemovalBox = uihelpers::Make<CMessageBox>(1, 255, 255, 255, GetMsg(450));
            }
            return 1;
        }
    }
    const UiMouseState mouse = UiMouse();
    // Rows react only to a fresh press that no control above already took.
    if (!mouse.FreshPress())
        return 0;
    // The own row clicks but is never selected.
    uint32_t& selection = guildSelection[applicants ? 1 : 0];
    bool pressed = false;
    auto press = [&](uint32_t id, int32_t row)
    {
        if (pressed || !RowHovered(row))
            return;
        pressed = true;
        PlayInterfaceSound(uihelpers::kClickSound);
        if (id != pd.OwnId)
            selection = id;
    };
    // Each subpage reads the same scroll bar here as when rendering, so the hovered row matches
    // the drawn one.
    if (applicants)
        ForEachRow(pd.GuildApplicants, applicantScroll.GetValue(),
                   [&](GUILDJOINUSER_DATA& a, int, int32_t row) { press(a.CharId, row); });
    else
        ForEachRow(pd.GuildMembers, listScroll.GetValue(),
                   [&](GUILDUSER_DATA& m, int, int32_t row) { press(m.CharId, row); });
    return 0;
}

// Returns 1 on every path. Non-masters can only close the box.
int32_t CSheetGuild::ProcessNoticeBox()
{
    const int32_t bx = x + sheetguildpages::kNoticeX, by = y + sheetguildpages::kNoticeY;
    const bool master = ThePlayerData->GuildRank == sheetguildpages::kMaster;
    if (!master)
    {
        if (noticeOkOthers.Update(bx, by))
            noticeBoxOpen = 0;
        return 1;
    }
    if (noticeOkMaster.Update(bx, by))
    {
        TheInput->textEntryActive = 0;
        if (TheTextInput)
            TheTextInput->EnableIME(false);
        // The text is read after entry mode and the IME are switched off.
        const std::string text = TheTextInput ? TheTextInput->GetVisibleText() : "";
        // Any single or double quote blocks sending and shows message 5040 once per quote, so two
        // quotes give two messages. The box closes either way and the typed text is dropped.
        int32_t quotes = 0;
        for (const char c : text)
            if (c == '"' || c == '\'')
            {
                ++quotes;
                ShowSysMsg(17, 5040);
            }
        if (quotes == 0)
            SendGuild_Notice(text.c_str());
        noticeBoxOpen = 0;
    }
    else if (noticeCancel.Update(bx, by))
    {
        // Cancel leaves text entry without sending anything.
        TheInput->textEntryActive = 0;
        if (TheTextInput)
            TheTextInput->EnableIME(false);
        noticeBoxOpen = 0;
    }
    return 1;
}

void CSheetGuild::RenderGuildPage()
{
    CPlayerData& pd = *ThePlayerData;
    const bool applicants = guildSubPage == 1;
    if (applicants)
        ForEachRow(pd.GuildApplicants, applicantScroll.GetValue(),
                   [&](GUILDJOINUSER_DATA& a, int index, int32_t row)
                   {
                       const bool selected = a.CharId == guildSelection[1];
                       // Applicant rows start with their list position, then the level; member
                       // rows start with the level.
                       DrawRowNumber(42, row, selected, "%3d", index + 1);
                       DrawRowNumber(79, row, selected, "%2d", a.Level);
                       DrawRowText(112, row, selected, "%s",
                                   sheetguildpages::Bounded(a.Name, sizeof a.Name).c_str());
                       DrawRowText(247, row, selected, "%s", GetJobNameText(a.Value));
                   });
    else
        ForEachRow(pd.GuildMembers, listScroll.GetValue(),
                   [&](GUILDUSER_DATA& m, int, int32_t row)
                   {
                       const bool selected = m.CharId == guildSelection[0];
                       DrawRowNumber(40, row, selected, "%2d", m.Level);
                       DrawRowText(67, row, selected, "%s",
                                   sheetguildpages::Bounded(m.Name, sizeof m.Name).c_str());
                       DrawRowText(189, row, selected, "%s", GetJobNameText(m.Class));
                       DrawRowNumber(259, row, selected, "%d", m.Rank);
                       // Online 1 shows "On" in yellow and 3 shows "On" in green; any other value
                       // shows "Off" in red.
                       const bool on = m.Online == 1 || m.Online == 3;
                       TheRenderer.DrawTextRGBIfEnabled(x + 284, y + kRowTop + kRowHeight * row,
                                                        on ? (m.Online == 1 ? 255 : 0) : 255, on ? 255 : 0, 0,
                                                        0, "%s", on ? "On" : "Off");
                   });
    const CCharacter* own = GetOwnCharacter();
    // The guild name line with message 5088 appears only when the own character has a guild name.
    if (own && !own->GuildName.empty())
        TheRenderer.DrawTextRGBIfEnabled(x + 69, y + 52, 153, 211, 27, 0, "%s %s", own->GuildName.c_str(),
                                         GetMsg(5088));
    (applicants ? applicantScroll : listScroll).Render(x, y);
    buttons[applicants ? MembersTab : ApplicantsTab].Render(x, y);
    if (applicants)
    {
        for (int32_t b : {ApplicantHeader1, ApplicantHeader2, ApplicantHeader3, Accept, Refuse})
            buttons[b].Render(x, y);
        return;
    }
    for (int32_t b :
         {Header1, Header2, Header3, Header4, Header5, MemberAction1, MemberAction2, RemoveMember})
        buttons[b].Render(x, y);
    noticeButton.Render(x, y);
    // The grade panel is drawn right of the 330-wide sheet until its close button hides it.
    if (gradePanelShown)
    {
        gradePanel.DrawTinted(0xFFFFFFFF, float(x + 330), float(y));
        gradePanelClose.Render(x, y);
    }
}

void CSheetGuild::RenderNoticeBox()
{
    const int32_t bx = x + sheetguildpages::kNoticeX, by = y + sheetguildpages::kNoticeY;
    noticeBox.DrawTinted(0xFFFFFFFF, float(bx), float(by));
    if (!TheTextInput)
        return;
    // Setup runs each frame, before either view draws the edit text.
    TheTextInput->Setup(62, 200, true, true);
    if (ThePlayerData->GuildRank == sheetguildpages::kMaster)
    {
        noticeOkMaster.Render(bx, by);
        noticeCancel.Render(bx, by);
    }
    else
    {
        noticeOkOthers.Render(bx, by);
        // The notice is the server's text: an argument, never the format.
        TheTextInput->SetTextF("%s",
                               sheetguildpages::Bounded(OwnGuildNotice(), sizeof GUILD_DATA2::Text).c_str());
        TheTextInput->m_caretBlink = sheetguildpages::kCaretHidden;
    }
    // Lies at bx+28, by+50 inside the notice box.
    TheRenderer.DrawEditText(x + 188, y + 190, x + 188, y + 250, 0);
}

// Reuses Header4 with the level-gap texture, and the friend page's Whisper button.
void CSheetGuild::OpenPartyFinderPage()
{
    background.Load("data/interface", "party_find.tga", 512.0f, 512.0f);
    CreateListScroll(listScroll);
    static const char* const kHeaders[5] = {"guild_sort_lv.tga", "guild_sort_name.tga", "guild_sort_job.tga",
                                            nullptr, nullptr};
    CreateHeaders(kHeaders);
    const CButton::UvTable q = uihelpers::FourRowStrip();
    buttons[Header4].Create(x, y, 247, 70, 128, 32, 66, 29, nullptr, "party_find_sort_level.tga", 1, q,
                            nullptr);
    buttons[Whisper].Create(x, y, 48, 466, 128, 32, 83, 27, nullptr, "friend_button.tga", 1,
                            uihelpers::ColumnBands(0.0f, 0.5f), nullptr);
    buttons[PartyRefresh].Create(x, y, 184, 46, 128, 32, 122, 22, nullptr, "party_find_button1.tga", 1, q,
                                 nullptr);
    buttons[PartyInvite].Create(x, y, 145, 466, 128, 32, 66, 27, nullptr, "party_find_button4.tga", 1, q,
                                nullptr);
    ProcessPartyFinderPage();
}

int32_t CSheetGuild::ProcessPartyFinderPage()
{
    CPlayerData& pd = *ThePlayerData;
    // Looked up by name on each use, since sorting and new entries move the rows. Gives null for
    // an empty name or a player no longer listed.
    auto selectedEntry = [&]() -> const FINDPARTY_DATA*
    {
        if (!selectedFinderName[0])
            return nullptr;
        for (int i = 0; i < pd.PartyFinder.GetCount(); ++i)
            if (const FINDPARTY_DATA* e = pd.PartyFinder.GetAt(i);
                e && std::strncmp(e->Name, selectedFinderName, kNameSize) == 0)
                return e;
        return nullptr;
    };
    buttons[PartyRefresh].Enable(1);
    // Invite and Whisper follow the stored name, even if that player has since left the list.
    buttons[PartyInvite].Enable(selectedFinderName[0] != '\0');
    buttons[Whisper].Enable(selectedFinderName[0] != '\0');
    const UiMouseState mouse = UiMouse();
    // Unlike the other pages, rows take the press before the scroll bar is updated.
    if (mouse.FreshPress())
    {
        bool pressed = false;
        ForEachRow(pd.PartyFinder, listScroll.GetValue(),
                   [&](FINDPARTY_DATA& e, int, int32_t row)
                   {
                       if (pressed || !RowHovered(row))
                           return;
                       pressed = true;
                       PlayInterfaceSound(uihelpers::kClickSound);
                       std::memcpy(selectedFinderName, e.Name, kNameSize);
                       selectedFinderName[kNameSize - 1] = '\0';
                   });
    }
    if (UpdateListScroll(listScroll, pd.PartyFinder.GetCount()))
        return 1;
    // Four headers sort with keys 1..4, the fourth being the level gap.
    for (int32_t h = 0; h < 4; ++h)
        if (buttons[Header1 + h].Update(x, y))
        {
            pd.ResortFindPartyList(uint32_t(h + 1));
            return 1;
        }
    if (buttons[PartyRefresh].Update(x, y))
        SendPartyFinder_Request();
    else if (buttons[PartyInvite].Update(x, y))
    {
        if (const FINDPARTY_DATA* e = selectedEntry())
            SendParty_RequestByName(sheetguildpages::Bounded(e->Name, sizeof e->Name).c_str());
    }
    else if (buttons[Whisper].Update(x, y))
    {
        if (const FINDPARTY_DATA* e = selectedEntry())
            WhisperTo(e->Name);
    }
    else
        return 0;
    // Every handled button clears the selection: refresh, and also presses whose entry was already
    // gone.
    selectedFinderName[0] = '\0';
    return 1;
}

void CSheetGuild::RenderPartyFinderPage()
{
    CPlayerData& pd = *ThePlayerData;
    ForEachRow(pd.PartyFinder, listScroll.GetValue(),
               [&](FINDPARTY_DATA& e, int, int32_t row)
               {
                   // Matching by name keeps the highlight on the same player across re-sorts.
                   const bool selected =
                       selectedFinderName[0] && std::strncmp(e.Name, selectedFinderName, kNameSize) == 0;
                   DrawRowNumber(40, row, selected, "%2d", e.Level);
                   DrawRowText(67, row, selected, "%s",
                               sheetguildpages::Bounded(e.Name, sizeof e.Name).c_str());
                   DrawRowText(189, row, selected, "%s", GetJobNameText(e.Class));
                   // Signed subtraction avoids wrap-around; own level 30 against 42 shows 12, and
                   // so does 42 against 30.
                   const int32_t gap = int32_t(pd.Level) - int32_t(e.Level);
                   DrawRowNumber(269, row, selected, "%2d", gap < 0 ? -gap : gap);
               });
    listScroll.Render(x, y);
    for (int32_t b : {PartyRefresh, PartyInvite, Whisper, Header1, Header2, Header3, Header4})
        buttons[b].Render(x, y);
}
