#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IAttackAlert.h"

// The small movable window of the contested maps that shows which side is under invasion: the two
// emblem halves with a status icon under each. The alert messages and the minimap's button show
// it while an invasion runs; its close button (on the press) hides it, and it hides itself when
// the invasion ends.
class CAttackAlert : public CWindow, public IAttackAlert
{
public:
    static constexpr int32_t kRefusedInWarMaps = 491;
    static constexpr int32_t kRefusedElsewhere = 489;
    static constexpr int32_t kRefusalType = 17;

    CAttackAlert();
    ~CAttackAlert() override;

    // 1 when the close button closed the window or while dragged, 2 for a right press over the
    // window, else 0.
    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;
    void SetVisible(bool show) override;

    CImageQuad background, insignia, icons;
    CButton close;
    int32_t mouseOutside = 1;
    float backgroundAlpha = 0.5f;
};
