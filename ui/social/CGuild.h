#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/services/CNpcWindow.h"

// The guild NPC's dialog (request code 111): every known guild with its ranking, points and
// master, the NPC's explanation, and the player's guild requests: create a guild (a name and an
// introduction), ask to join the selected guild, end the own membership two ways (each after a
// question), read the selected guild's introduction. Centred on the screen; it cannot be dragged.
class CGuild : public CNpcWindow
{
public:
    static constexpr int32_t kWidth = 586, kHeight = 500;
    static constexpr int32_t kRows = 13, kRowHeight = 27, kRowTop = 110;
    static constexpr size_t kGuildNameSize = 25, kIntroductionSize = 65;
    enum Mode : uint32_t
    {
        ModeList = 0,
        ModeConfirmFourth = 1,
        ModeConfirmThird = 2,
        ModeConfirmJoin = 3,
        ModeCreate = 4,
    };
    enum Field : int32_t
    {
        FieldNone = 0,
        FieldName = 1,
        FieldIntroduction = 2,
    };

    CGuild();
    ~CGuild() override;

    void Init(int32_t wx, int32_t wy) override;
    // The NPC's name and face as the frame keeps them; the subtitle is the dialog's own.
    void SetNpc(const char* name, int32_t kind, int32_t id) override;
    using CNpcWindow::Process;
    // 2 closes the dialog, 0 input free, anything else input used.
    int32_t Process() override;
    void Render() override;

    // The creation request's check; the first failing rule prints its message (type 17). True
    // when the request may go.
    static bool CheckCreation(const char* name, const char* introduction);

    CImageQuad creationForm, infoPanel, background;
    char introductionText[kIntroductionSize] = {};
    char guildNameText[kGuildNameSize] = {};
    CButton sortButtons[4];
    CButton formOk, formCancel, infoOk, infoButton;
    CButton createButton, fourthButton, joinButton, thirdButton;
    int32_t activeField = FieldNone;
    uint8_t tabLatch = 0;
    uint8_t infoShown = 0;
    uint32_t selectedGuild = 0;
    uint8_t creationActive = 0;
    uint32_t mode = ModeList;
    CScrollBar listScroll, npcTextScroll;
    CStaticText npcText;

private:
    void UpdateButtonStates();
    int32_t ProcessBox();
    int32_t ProcessCreationForm();
    int32_t ProcessList();
    void SaveActiveField();
    void ActivateField(int32_t field);
    void EndCreation();
    void OpenBox(uint32_t boxMode, int32_t message);
    bool RowHovered(int32_t row) const;
    void RenderRows();
    void RenderCreationForm();
    void RenderInfoPanel();
};
