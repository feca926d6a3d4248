#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/CImageQuad.h"
#include "ui/framework/CWindow.h"

// Timed highlight animations attached to slots: a rotating frame and two twinkles, 32 frames each
// in one image. Started (event type 4: slot, kind) and stopped (type 5: slot) through the
// interface's event queue at window id 36. It steps its animations when processed and draws
// nothing itself.
class CSlotEffect : public CWindow
{
public:
    static constexpr int32_t kKinds = 3;
    static constexpr int32_t kStartEvent = 4;
    static constexpr int32_t kStopEvent = 5;

    struct Entry
    {
        int32_t slot, kind, frame;
        uint32_t lastStep;
    };
    struct KindInfo
    {
        int32_t interval, frames, imageWidth, imageHeight, loop, framesPerRow;
    };

    CSlotEffect();
    ~CSlotEffect() override = default;

    // Steps the animations; returns 0.
    int32_t Process() override;
    void Render() override {}
    void OnEvent(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                 int32_t p5) override;

    std::vector<Entry> entries;
    std::array<std::unique_ptr<CImageQuad>, kKinds> images;
    std::array<KindInfo, kKinds> kinds{};
};
