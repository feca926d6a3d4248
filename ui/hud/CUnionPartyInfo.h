#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IRaidWindow.h"

// The raid info box: the raid's item division and auto-join setting in a small panel whose
// background fades in under the cursor. In a raid only; outside service region 1 its width follows
// the longer of its two lines every frame.
class CUnionPartyInfo : public CWindow, public IRaidWindow
{
public:
    CUnionPartyInfo();

    // 0 outside a raid, else the drag result.
    int32_t Process() override;
    void Render() override;
    bool IsMouseOverPressed() override;

    CImageQuad background;
    float hoverAlpha = 0.0f;
};
