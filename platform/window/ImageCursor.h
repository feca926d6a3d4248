#pragma once

#include <cstdint>

// Mouse cursors made from images of our own, shown over the game window in place of the system
// arrow. The window layer remembers which one it shows last (tests read it).
namespace platform::window
{

struct ImageCursor;

// A cursor from `width` x `height` ARGB pixels (rows from the top) with its hot spot; null for an
// empty or oversized image. Without a video system the cursor still exists and is recorded when
// set; only the system never shows it.
ImageCursor* CreateImageCursor(const uint32_t* argb, int width, int height, int hotX, int hotY);
void DestroyImageCursor(ImageCursor* cursor);
// Shows the cursor over the game window; null hides the cursor as SetCursor(nullptr) does.
void SetImageCursor(const ImageCursor* cursor);
// The cursor set last (null when hidden), and its hot spot.
const ImageCursor* CurrentImageCursor();
void ImageCursorHotSpot(const ImageCursor* cursor, int& hotX, int& hotY);

} // namespace platform::window
