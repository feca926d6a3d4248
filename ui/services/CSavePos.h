#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/services/CNpcWindow.h"

// The save-point window (request code 17), opened by using a save-point item: up to four saved
// positions, each of which can take the current position (the window stays) or be travelled to
// with the item that opened the window (the window closes). The server's answers rewrite the
// saved points; the next frame shows them.
class CSavePos : public CNpcWindow
{
public:
    static constexpr int32_t kPoints = 4;
    static constexpr size_t kCoordinateText = 64;

    CSavePos();
    ~CSavePos() override;

    void Init(int32_t wx, int32_t wy) override;
    using CNpcWindow::Process;
    int32_t Process() override;
    void Render() override;
    void ReleaseTextures();

    // The points the item allows, as the buttons take it: at most the four there are.
    static int32_t UsablePoints(uint8_t count);
    // A saved coordinate as shown: truncated toward zero; one that is not finite or lies outside
    // the 32-bit range shows 0.
    static int32_t ShownCoordinate(float value);
    // "x y z" of a saved point.
    static void FormatCoordinates(const float (&position)[3], char* out, size_t size);

    CImageQuad background;
    std::array<CButton, kPoints> saveButtons;
    std::array<CButton, kPoints> travelButtons;

private:
    // Which points can be saved to and travelled to, from the count and the records.
    void EnablePoints();
};
