#include "platform/image/Image.h"

#include "platform/image/JpegErrorManager.h"

namespace
{

uint8_t Mul255(uint32_t a, uint32_t b)
{
    const uint32_t t = a * b + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

// Runs the decoder; everything it touches lives in cinfo or in out (the caller's), so nothing of
// this frame is needed after the error handler jumps back.
bool Decode(jpeg_decompress_struct& cinfo, JpegErrorManager& errors, const uint8_t* data, size_t size,
            uint32_t maxDimension, Image& out, std::string* error)
{
    if (setjmp(errors.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        if (error)
            *error = std::string("bad image: ") + errors.message;
        out = Image{};
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    const uint32_t w = cinfo.image_width, h = cinfo.image_height;
    const char* refused = nullptr;
    if (w == 0 || h == 0 || w > maxDimension || h > maxDimension)
        refused = "image size out of range";
    // Every 8 x 8 block of a scan costs at least one bit: a header announcing more blocks than the
    // file has bits is refused before the pixels are allocated.
    else if ((uint64_t(w) + 7) / 8 * ((uint64_t(h) + 7) / 8) > uint64_t(size) * 8)
        refused = "image data too short for its size";
    if (refused)
    {
        jpeg_destroy_decompress(&cinfo);
        if (error)
            *error = refused;
        return false;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    ImageLevel& level = out.levels.emplace_back();
    level.width = w;
    level.height = h;
    level.bytes.resize(size_t(w) * h * 4);
    while (cinfo.output_scanline < h)
    {
        JSAMPROW row = level.bytes.data() + size_t(cinfo.output_scanline) * w * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // Adobe's CMYK is stored inverted: each channel times K gives the colour.
    if (cmyk)
        for (size_t i = 0; i < level.bytes.size(); i += 4)
        {
            uint8_t* p = &level.bytes[i];
            const uint8_t c = p[0], m = p[1], y = p[2], k = p[3];
            p[0] = Mul255(y, k);
            p[1] = Mul255(m, k);
            p[2] = Mul255(c, k);
            p[3] = 255;
        }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

bool ReadJpeg(const uint8_t* data, size_t size, Image& out, std::string* error, uint32_t maxDimension)
{
    out = Image{};
    jpeg_decompress_struct cinfo{};
    JpegErrorManager errors{};
    cinfo.err = errors.Install();
    if (!Decode(cinfo, errors, data, size, maxDimension, out, error))
        return false;
    out.format = ImageFormat::Bgra8;
    out.fileType = ImageFileType::Jpeg;
    out.hasAlpha = false;
    return true;
}
