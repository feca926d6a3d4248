/*
 * Encodes a B, G, R, A buffer as a JPEG in memory through libjpeg, converting one row at a time to
 * RGB; WriteJpegFile writes those bytes to a file. Errors inside libjpeg return through the setjmp
 * of JpegErrorManager to a path that destroys the encoder and frees the buffer.
 */
#include "platform/image/JpegWriter.h"

#include <cstdlib>
#include <vector>

#include "platform/image/JpegErrorManager.h"

bool WriteJpegToMemory(const uint8_t* bgra, uint32_t width, uint32_t height, uint32_t pitch, int quality,
                       std::vector<uint8_t>& out, std::string* error)
{
    out.clear();
    // pitch must cover a full row of 4-byte pixels; rows may carry padding beyond it.
    if (!bgra || width == 0 || height == 0 || width > 65500 || height > 65500 || pitch < width * 4)
    {
        if (error)
            *error = "bad image for JPEG";
        return false;
    }
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    cinfo.err = err.Install();
    // Declared before setjmp so the error path still sees the buffer that jpeg_mem_dest allocates,
    // and can free it.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> row(size_t(width) * 3);
    if (setjmp(err.jump))
    {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        if (error)
            *error = err.message;
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        const uint8_t* src = bgra + size_t(cinfo.next_scanline) * pitch;
        for (uint32_t x = 0; x < width; ++x)
        {
            // Alpha is dropped, and B, G, R are reordered to the R, G, B that in_color_space
            // declares.
            row[x * 3 + 0] = src[x * 4 + 2];
            row[x * 3 + 1] = src[x * 4 + 1];
            row[x * 3 + 2] = src[x * 4 + 0];
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    // size is final only after jpeg_finish_compress has flushed the last data.
    out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return true;
}

bool WriteJpegFile(const std::string& path, const uint8_t* bgra, uint32_t width, uint32_t height,
                   uint32_t pitch, int quality, std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!WriteJpegToMemory(bgra, width, height, pitch, quality, bytes, error))
        return false;
    std::FILE* f = std::fopen(path.c_str(), "wbe");
    if (!f)
    {
        if (error)
            *error = "cannot create " + path;
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs even when fwrite fell short, and its own failure also counts, since buffered
    // data may only fail on close.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
    {
        // A partly written file is removed rather than left behind.
        std::remove(path.c_str());
        if (error)
            *error = "cannot write " + path;
    }
    return ok;
}
