#pragma once

#include <cstdint>
#include <memory>

#include "gamedata/CVector.h"
#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IFrameWindow.h"
#include "ui/framework/MessageBox.h"

class CInterfaceMgr;
class IChatWindow;

// The community sheet: four pages on a tab strip at its left edge. The guild page lists the own
// guild's members or its applicants, lets the officers act on them and opens the guild notice; the
// friend and block pages keep names with memos; the party finder lists players who look for a
// party. The lists are the player data's, read afresh every frame; the sheet keeps only
// selections (character ids, and the party finder's selected name).
class CSheetGuild : public CWindow, public IFrameWindow
{
public:
    enum SheetPage : int32_t
    {
        PageGuild = 0,
        PageFriends = 1,
        PageBlock = 2,
        PagePartyFinder = 3,
    };
    // The 22 buttons, in their order.
    enum Button : int32_t
    {
        ApplicantsTab,
        MembersTab,
        MemberAction1,
        MemberAction2,
        RemoveMember,
        Accept,
        Refuse,
        Header1,
        Header2,
        Header3,
        Header4,
        Header5,
        ApplicantHeader1,
        ApplicantHeader2,
        ApplicantHeader3,
        AddFriend,
        RemoveFriend,
        Whisper,
        AddBlock,
        RemoveBlock,
        PartyRefresh,
        PartyInvite,
        ButtonCount,
    };
    static constexpr int32_t kWidth = 330, kHeight = 512;
    static constexpr int32_t kRows = 15, kRowHeight = 23, kRowTop = 112;
    static constexpr size_t kNameSize = 21, kMemoSize = 51;

    CSheetGuild();
    ~CSheetGuild() override;

    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;
    void LoadTextures() override;
    void ReleaseTextures() override;
    void SetOwner(CInterfaceMgr* manager) override { owner = manager; }
    int32_t* Page() override { return &page; }
    void TurnToPage(int32_t newPage) override { OnPageButton(newPage); }

    // A tab or hot key turned the sheet to another page: the shown page's controls go, the new
    // page's come.
    void OnPageButton(int32_t newPage);
    // The job column's text of a job (empty outside 0..5), by the player's faction.
    static const char* GetJobNameText(uint8_t job);

    int32_t page = PageGuild;
    CImageQuad background, tabStrip, memoIcon, gradePanel, noticeBox;
    CButton closeButton;
    uint8_t guildSubPage = 0; // 0 members, 1 applicants
    uint32_t guildSelection[2] = {};
    CScrollBar listScroll, applicantScroll;
    std::unique_ptr<CMessageBox> memberRemovalBox, friendRemovalBox, blockRemovalBox;
    CButton buttons[ButtonCount];
    uint32_t selectedFriend = 0, selectedBlocked = 0;
    // The party finder's selected entry by its name (empty: none): sorting and arriving entries
    // move the rows, the selection stays with the player.
    char selectedFinderName[kNameSize] = {};
    char nameText[kNameSize] = {};
    char memoText[kMemoSize] = {};
    int32_t nameEntryActive = 0, memoEntryActive = 0;
    int32_t memoBoxX = 0, memoBoxY = 0;
    uint8_t gradePanelShown = 1;
    uint8_t noticeBoxOpen = 0;
    CButton gradePanelClose, noticeButton, noticeOkMaster, noticeCancel, noticeOkOthers;
    int32_t texturesLoaded = 0;

private:
    // Visits the rows shown: entries in list order, from the scroll bar's position on (counting from
    // 1), at most kRows; visit(entry, index, row).
    template <typename T, typename F> static void ForEachRow(CVector<T>& list, float scroll, F visit)
    {
        int32_t position = 0, row = 0;
        for (int i = 0; i < list.GetCount() && row < kRows; ++i)
        {
            T* entry = list.GetAt(i);
            if (!entry || float(++position) < scroll)
                continue;
            visit(*entry, i, row++);
        }
    }

    void OpenPage();
    void ReleasePage(int32_t shownPage);
    int32_t ProcessPage();
    void RenderPage();
    bool IsOverPageControls() const;
    int32_t ProcessRemovalBoxes();
    bool PressedOnTab();
    bool RowHovered(int32_t row) const;
    void CreateListScroll(CScrollBar& bar);
    void CreateHeaders(const char* const (&textures)[5]);
    int32_t UpdateListScroll(CScrollBar& bar, int32_t count);
    void DrawRowText(int32_t textX, int32_t row, bool selected, const char* format, const char* text) const;
    void DrawRowNumber(int32_t textX, int32_t row, bool selected, const char* format, int32_t value) const;
    IChatWindow* Chat() const;
    void WhisperTo(const char* name) const;

    // Friend and block pages.
    void OpenFriendPage();
    void OpenBlockPage();
    int32_t ProcessFriendPage();
    int32_t ProcessBlockPage();
    int32_t ProcessMemoPage(bool friends);
    void RenderFriendPage();
    void RenderBlockPage();
    void RenderNameField();
    void RenderMemoColumn(const char* memo, int32_t row);
    void RenderMemoEntry();
    void StartEntry(int32_t& flag, char* text);
    void EndEntry(int32_t& flag, char* text, size_t size, bool save);
    void EndMemoSending(bool friends, bool save);
    bool SelectMemoRow(bool friends, int32_t mx, int32_t my);

    // Guild and party-finder pages.
    void OpenGuildPage();
    int32_t ProcessGuildPage();
    int32_t ProcessNoticeBox();
    void OpenNotice();
    void RenderGuildPage();
    void RenderNoticeBox();
    const char* OwnGuildNotice() const;
    void OpenPartyFinderPage();
    int32_t ProcessPartyFinderPage();
    void RenderPartyFinderPage();

    CInterfaceMgr* owner = nullptr;
};
