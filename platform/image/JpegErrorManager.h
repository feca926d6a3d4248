#pragma once

// The libjpeg error handler of the JPEG reader and writer: an error keeps libjpeg's message and
// jumps back to the caller's setjmp(jump) instead of ending the process; warnings (corrupt data the
// decoder works around) are not printed.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

struct JpegErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];

    // libjpeg's standard manager with the error and warning handlers above; for cinfo.err.
    jpeg_error_mgr* Install();
};
