/*
 * Runs the timed slot highlight animations. The constructor fills the three kinds from fixed
 * tables and loads one image per kind. OnEvent adds running (slot, kind) entries on a start event
 * and removes them on a stop event. Process advances their frames by the tick clock. A kind whose
 * image failed to load can't be started, so the list only holds kinds with an image. A stop
 * removes every kind running on that slot.
 */
#include "ui/hud/CSlotEffect.h"

#include <algorithm>
#include <new>

#include "platform/sys/Clock.h"

namespace
{

constexpr const char* kSlotEffectFiles[CSlotEffect::kKinds] = {"SLOTEFFECT_RECTANGLE_ROTATE.tga",
                                                               "SLOTEFFECT_RECTANGLE_TWINKLE.tga",
                                                               "SLOTEFFECT_RECTANGLE_TWINKLE.tga"};
// Fields follow KindInfo order: interval in ms, frames, image size, loop, frames per row. Kind 2
// steps every 30 ms and doesn't loop, so it ends after 32 steps, about 960 ms.
constexpr CSlotEffect::KindInfo kSlotEffectKinds[CSlotEffect::kKinds] = {
    {40, 32, 256, 128, 1, 8}, {40, 32, 256, 128, 1, 0}, {30, 32, 256, 128, 0, 0}};

} // namespace

CSlotEffect::CSlotEffect()
{
    visible = 1;
    for (int32_t k = 0; k < kKinds; ++k)
    {
        kinds[size_t(k)] = kSlotEffectKinds[k];
        auto image = std::unique_ptr<CImageQuad>(new (std::nothrow) CImageQuad());
        // A failed allocation or load leaves this kind's image null, and OnEvent then refuses to
        // start that kind.
        if (image && image->Load("data/interface", kSlotEffectFiles[k], float(kinds[size_t(k)].imageWidth),
                                 float(kinds[size_t(k)].imageHeight)))
            images[size_t(k)] = std::move(image);
    }
}

void CSlotEffect::OnEvent(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                          int32_t p5)
{
    (void)windowId, (void)p3, (void)p4, (void)p5;
    if (type == kStartEvent)
    {
        // Kinds outside the table, negative ones included, start nothing.
        if (p2 < 0 || p2 >= kKinds || !images[size_t(p2)])
            return;
        // A slot already running this kind keeps its timing, so a duplicate start is ignored.
        for (const Entry& e : entries)
            if (e.slot == p1 && e.kind == p2)
                return;
        entries.push_back({p1, p2, 0, platform::GetTickCount()});
    }
    else if (type == kStopEvent)
        std::erase_if(entries, [p1](const Entry& e) { return e.slot == p1; });
}

int32_t CSlotEffect::Process()
{
    for (auto it = entries.begin(); it != entries.end();)
    {
        const KindInfo& kind = kinds[size_t(it->kind)];
        const uint32_t now = platform::GetTickCount();
        // The unsigned difference stays correct across tick-counter wraparound. At most one frame
        // is added per call, however long the gap.
        if (now - it->lastStep >= uint32_t(kind.interval))
        {
            ++it->frame;
            it->lastStep = now;
        }
        // Looping kinds go back to frame 0. The one-shot kind is erased, and the loop continues
        // from the iterator that erase returns, so no entry is skipped.
        if (it->frame >= kind.frames)
        {
            if (!kind.loop)
            {
                it = entries.erase(it);
                continue;
            }
            it->frame = 0;
        }
        ++it;
    }
    return 0;
}
