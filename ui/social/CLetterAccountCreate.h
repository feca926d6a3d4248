#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/services/CNpcWindow.h"

// The mail account dialog (request code 28): one field for the mailbox name, which has the focus
// from the start. OK hands the name to the interface manager (result 2), which sends it in small
// letters with the item the player used; cancel and close end the dialog (result 3).
class CLetterAccountCreate : public CNpcWindow
{
public:
    static constexpr int32_t kWidth = 225, kHeight = 119;
    static constexpr int32_t kNameBytes = 20;

    CLetterAccountCreate();
    ~CLetterAccountCreate() override;

    // Centred on the screen whatever the manager asks.
    void Init(int32_t wx, int32_t wy) override;
    using CNpcWindow::Process;
    // 0 not used, 1 used, 2 name accepted, 3 cancelled.
    int32_t Process() override;
    int32_t Process(CWindow*) override { return Process(); }
    void Render() override;

    // The name the manager sends: single-byte capitals in small letters; the bytes of double-byte
    // characters are kept as they are.
    static std::string LowerCaseName(const std::string& name, int32_t codePage);

    CImageQuad background;
    CButton okButton, cancelButton;
    // The field's committed text (the dialog's answer) and its focus.
    std::string accountName;
    int32_t active = 1;

private:
    void Commit();
    void Activate();
    void Tell(int32_t message);
};
