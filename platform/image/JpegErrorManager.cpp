/*
 * Replaces libjpeg's fatal error exit with a jump back to the caller after formatting the message,
 * and silences warnings.
 */
#include "platform/image/JpegErrorManager.h"

namespace
{

[[noreturn]] void JumpBack(j_common_ptr cinfo)
{
    // Valid because base is the manager's first member.
    auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void IgnoreWarning(j_common_ptr) {}

} // namespace

jpeg_error_mgr* JpegErrorManager::Install()
{
    message[0] = '\0';
    jpeg_error_mgr* manager = jpeg_std_error(&base);
    base.error_exit = JumpBack;
    base.output_message = IgnoreWarning;
    return manager;
}
