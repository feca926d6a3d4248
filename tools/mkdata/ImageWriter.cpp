#include "tools/mkdata/ImageWriter.h"

namespace mkdata
{
namespace
{
void Put16(std::string& s, uint32_t v)
{
    s.push_back(char(v & 0xFF));
    s.push_back(char((v >> 8) & 0xFF));
}
void Put32(std::string& s, uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
} // namespace

std::string EncodeBmp24(const Image& im)
{
    uint32_t rowBytes = (im.width * 3 + 3) & ~3u;
    uint32_t dataSize = rowBytes * im.height;
    std::string s = "BM";
    Put32(s, 54 + dataSize);
    Put32(s, 0);
    Put32(s, 54);
    Put32(s, 40);
    Put32(s, im.width);
    Put32(s, im.height); // bottom-up
    Put16(s, 1);
    Put16(s, 24);
    Put32(s, 0);
    Put32(s, dataSize);
    Put32(s, 2835);
    Put32(s, 2835);
    Put32(s, 0);
    Put32(s, 0);
    for (uint32_t y = im.height; y-- > 0;)
    {
        std::string row;
        for (uint32_t x = 0; x < im.width; ++x)
        {
            uint32_t c = im.pixels[y * im.width + x];
            row.push_back(char(c & 0xFF));
            row.push_back(char((c >> 8) & 0xFF));
            row.push_back(char((c >> 16) & 0xFF));
        }
        row.resize(rowBytes, '\0');
        s += row;
    }
    return s;
}

std::string EncodeTga32(const Image& im)
{
    std::string s(18, '\0');
    s[2] = 2; // uncompressed true colour
    s[12] = char(im.width & 0xFF);
    s[13] = char(im.width >> 8);
    s[14] = char(im.height & 0xFF);
    s[15] = char(im.height >> 8);
    s[16] = 32;
    s[17] = 0x28; // eight alpha bits, top row first
    for (uint32_t c : im.pixels)
        Put32(s, c); // B, G, R, A
    return s;
}

std::string EncodeDdsArgb(const Image& im)
{
    std::string s = "DDS ";
    Put32(s, 124);
    Put32(s, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000); // caps, height, width, pitch, pixel format
    Put32(s, im.height);
    Put32(s, im.width);
    Put32(s, im.width * 4);
    Put32(s, 0); // depth
    Put32(s, 0); // mip levels
    for (int i = 0; i < 11; ++i)
        Put32(s, 0);
    Put32(s, 32);   // pixel format size
    Put32(s, 0x41); // RGB with alpha
    Put32(s, 0);
    Put32(s, 32);
    Put32(s, 0x00FF0000);
    Put32(s, 0x0000FF00);
    Put32(s, 0x000000FF);
    Put32(s, 0xFF000000);
    Put32(s, 0x1000); // texture
    for (int i = 0; i < 4; ++i)
        Put32(s, 0);
    for (uint32_t c : im.pixels)
        Put32(s, c);
    return s;
}

} // namespace mkdata
