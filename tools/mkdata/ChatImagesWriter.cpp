/*
 * Paints the chat window's sample images and adds them to the data folder. Each image starts fully
 * clear (colour 0), so any region FillRect leaves unpainted stays transparent. ChatBackground and
 * ChatIcons are then encoded as 32-bit TGA, and WriteChatImages also adds the two config panels as
 * flat fills.
 */
#include "tools/mkdata/ChatImages.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"

#include <string>

namespace mkdata
{

namespace
{

// Right and bottom are exclusive, so (64, 0, 202, 22) fills columns 64..201 and rows 0..21;
// callers must keep the rectangle inside the image.
void FillRect(Image& image, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, uint32_t argb)
{
    for (uint32_t y = top; y < bottom; ++y)
        for (uint32_t x = left; x < right; ++x)
            image.argb[size_t(y) * image.width + x] = argb;
}

std::string ChatBackground()
{
    Image image = SolidImage(512, 256, 0);
    FillRect(image, 64, 0, 202, 22, kChatNameBoxColour);
    FillRect(image, 256, 0, 272, 16, kChatListButtonColour);
    FillRect(image, 0, kChatChannelTabTop, 64, 64, kChatChannelButtonColour);
    // The input bar is drawn 512 wide from x + 64; its art ends at the language mark (x + 334).
    FillRect(image, 0, 128, 270, 160, kChatInputBarColour);
    return EncodeTga32(image);
}

std::string ChatIcons()
{
    Image image = SolidImage(128, 64, 0);
    // Half 0 fills rows 0..31 (normal state) and half 1 fills rows 32..63 (other states), in both
    // button columns.
    for (uint32_t half = 0; half < 2; ++half)
    {
        FillRect(image, 0, half * 32, 32, half * 32 + 32, kChatFilterButtonColours[half]);
        FillRect(image, 32, half * 32, 64, half * 32 + 32, kChatChannelPanelButtonColours[half]);
    }
    // The language marks fill only rows 32..63, so their top half stays clear.
    FillRect(image, 64, 32, 96, 64, kChatNativeInputColour);
    FillRect(image, 96, 32, 128, 64, kChatPlainInputColour);
    return EncodeTga32(image);
}

} // namespace

void WriteChatImages(DataFolder& folder)
{
    folder.AddMember("data/interface/chat.tga", ChatBackground());
    folder.AddMember("data/interface/chat_icon.tga", ChatIcons());
    folder.AddMember("data/interface/chat_config1.tga", EncodeFlatTga(256, 256, kChatChannelPanelColour));
    folder.AddMember("data/interface/chat_config2.tga", EncodeFlatTga(256, 256, kChatFilterPanelColour));
}

} // namespace mkdata
