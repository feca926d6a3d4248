/*
 * Keeps one process-wide last error code and turns codes into names and messages, either from the
 * built-in tables or from the resource strings when tqSystem reports them loaded. ReportErrorCode
 * and FatalError both store the code through SetLastErrorCode first. They then build ReportHead,
 * which reads its name and text through ErrorCodeName and ErrorCodeText, add StackTraceText, and
 * hand the result to the default logger. FatalError goes on to show a dialog through
 * CallMessageBoxHandler, give the text to MiniDumper, run its exception filter and finally request
 * the quit. The message-box handler and the quit handler are the two replaceable hooks: the first
 * is filled with RunMessageDialog on first use, and when the second is null the window quit
 * message is posted instead.
 */
#include "corelibs/tqcommon/tqErrorCode.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>

#include "corelibs/tqcommon/MiniDumper.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "corelibs/tqcommon/tqMessageDialog.h"
#include "corelibs/tqcommon/tqSystem.h"
#include "platform/window/Window.h"

// A plain global rather than an atomic; CallMessageBoxHandler sets it to RunMessageDialog the
// first time it finds it null, and any function assigned here replaces the dialog for every later
// call.
tqMessageBoxFunc MessageBoxHandler = nullptr;

namespace
{

// One row of the error table: ErrorCodeName returns the symbolic name, and ErrorCodeText picks one
// of the two texts by the OS language.
struct ErrorEntry
{
    const char* name;
    const char* english;
    const char* korean; // code page 949
};

// Error numbers 0 to 48, indexed by number.
const ErrorEntry kErrors[] = {
    {"TQ_ERR_SUCCESS", "The operation completed successfully.",
     "\300\333\276\367\300\273 \277\317\267\341\307\337\275\300\264\317\264\331."},
    {"TQ_ERR_FAILED", "The operation failed",
     "\300\333\276\367\300\273 \275\307\306\320\307\337\275\300\264\317\264\331."},
    {"TQ_ERR_UNKNOWN", "Undefined error.",
     "\276\313\274\366 \276\370\264\302 \277\241\266\363 \300\324\264\317\264\331."},
    {"TQ_ERR_RT_ASSERTION_FAILED", "Assert error!",
     "Assert\277\241\266\363\260\241 \271\337\273\375\307\317\277\264\275\300\264\317\264\331."},
    {"TQ_ERR_INVALID_FUNCTION", "Incorrect function.",
     "\300\337\270\370\265\310 \261\342\264\311\300\324\264\317\264\331."},
    {"TQ_ERR_CANCELLED", "The operation was canceled by the user.",
     "\273\347\277\353\300\332\260\241 \300\333\276\367\300\273 "
     "\303\353\274\322\307\337\275\300\264\317\264\331."},
    {"TQ_ERR_OUT_OF_MEMORY", "Not enough storage is available to process this command.",
     "\273\347\277\353 \260\241\264\311\307\321 \300\372\300\345\274\322\260\241 "
     "\272\316\301\267\307\317\277\251 \300\314 \270\355\267\311\300\273 \303\263\270\256\307\322 \274\366 "
     "\276\370\275\300\264\317\264\331."},
    {"TQ_ERR_OPEN_FAILED", "The system cannot open the device or file specified.",
     "\275\303\275\272\305\333\300\314 \306\304\300\317\300\273 \277\255 \274\366 "
     "\276\370\275\300\264\317\264\331."},
    {"TQ_ERR_CLOSE_FAILED", "The system cannot cloae the device or file specified.",
     "\275\303\275\272\305\333\300\314 \306\304\300\317\300\273 \264\335\300\273 \274\366 "
     "\276\370\275\300\264\317\264\331."},
    {"TQ_ERR_FILE_NOT_FOUND", "The system cannot find the file specified.",
     "\301\366\301\244\265\310 \306\304\300\317\300\273 \303\243\300\273 \274\366 "
     "\276\370\275\300\264\317\264\331."},
    {"TQ_ERR_PATH_NOT_FOUND", "The system cannot find the path specified.",
     "\301\366\301\244\265\310 \306\320\275\272\270\246 \303\243\300\273 \274\366 "
     "\276\370\275\300\264\317\264\331."},
    {"TQ_ERR_ITEM_NOT_FOUND", "The system cannot find the item specified.",
     "\301\366\301\244\265\310 \276\306\300\314\305\333\300\273 \303\243\300\273 \274\366 "
     "\276\370\275\300\264\317\264\331."},
    {"TQ_ERR_CANNOT_WRITE", "The system cannot write to the specified device.",
     "\265\245\300\314\305\315\270\246 \261\342\267\317\307\322 \274\366 \276\370\275\300\264\317\264\331."},
    {"TQ_ERR_CANNOT_READ", "The system cannot read from the specified device.",
     "\265\245\300\314\305\315\270\246 \300\320\300\273 \274\366 \276\370\275\300\264\317\264\331."},
    {"TQ_ERR_CANNOT_MAKE", "The data cannot be created.",
     "\265\245\300\314\305\270\300\273 \270\270\265\351 \274\366 \276\370\275\300\264\317\264\331."},
    {"TQ_ERR_INVALID_MEMBER", "Wrong member variable.",
     "\270\311\271\366 \272\257\274\366\260\241 \300\337\270\370 \265\307\276\356 "
     "\300\326\275\300\264\317\264\331."},
    {"TQ_ERR_INVALID_PARAMETER", "The parameter is incorrect.",
     "\270\305\260\263 \272\257\274\366\260\241 \306\262\270\263\264\317\264\331."},
    {"TQ_ERR_OVERFLOW", "The data is too long.",
     "\265\245\300\314\305\270\260\241 \263\312\271\253 \261\351\264\317\264\331."},
    {"TQ_ERR_UNDERFLOW", "The data is too short.",
     "\265\245\300\314\305\270\260\241 \263\312\271\253 \237\354\275\300\264\317\264\331."},
    {"TQ_ERR_CANNOT_INITIALIZED", "The system could not initialization the data specified.",
     "\303\312\261\342\310\255\270\246 \307\322 \274\366 \276\367\275\300\264\317\264\331."},
    {"TQ_ERR_NOT_INITIALIZED", "The data is not initialize.",
     "\303\312\261\342\310\255 \265\307\301\366 \276\312\276\322\275\300\264\317\264\331."},
    {"TQ_ERR_ALREADY_INITIALIZED",
     "An attempt was made to perform an initialization operation when initialization has already been "
     "completed.",
     "\300\314\271\314 \303\312\305\260\310\255 \265\307\276\356 \300\326\275\300\264\317\264\331."},
    {"TQ_ERR_DUPLICATE_ITEM", "It is an item which is duplicated.",
     "\301\337\272\271\265\307\264\302 \276\306\300\314\305\333 \300\324\264\317\264\331."},
    {"TQ_ERR_NO_MATCH", "There was no match for the specified key in the index.",
     "\265\245\300\314\305\270\260\241 \300\317\304\241 \307\317\301\366 \276\312\275\300\264\317\264\331."},
    {"TQ_ERR_INVALID_MAGICNUM", "The magic number is incorrect.",
     "\300\337\270\370\265\310 \305\260\260\252 \300\324\264\317\264\331."},
    {"TQ_ERR_CRC", "Data error (cyclic redundancy check).",
     "\265\245\300\314\305\315 \277\300\267\371(CRC)\300\324\264\317\264\331."},
    {"TQ_ERR_MD5", "Data error (MD5).",
     "\265\245\300\314\305\315 \277\300\267\371(MD5)\300\324\264\317\264\331."},
    {"TQ_ERR_ENCRYPT_FAILED", "The specified data could not be encrypted.",
     "\265\245\300\314\305\315 \276\317\310\243\310\255\277\241 \275\307\306\320 "
     "\307\317\277\264\275\300\264\317\264\331."},
    {"TQ_ERR_DECRYPTS_FAILED", "The specified data could not be decrypted.",
     "\265\245\300\314\305\315 \272\271\310\255\277\241 \275\307\306\320 "
     "\307\317\277\264\275\300\264\317\264\331."},
    {"TQ_ERR_COMPRESS_FAILED", "The specified data could not be compress.",
     "\276\320\303\340\307\317\264\302\265\245 \275\307\306\320 \307\317\277\264\275\300\264\317\264\331."},
    {"TQ_ERR_DECOMPRESS_FAILED", "The specified data could not be decompress.",
     "\276\320\303\340\300\273 \307\330\301\246\307\317\264\302\265\245 \275\307\306\320 "
     "\307\317\277\264\275\300\264\317\264\331."},
    {"TQ_ERR_CANNOT_CONNECTED", "The system could not connect the device specified.",
     "\277\254\260\341\300\273 \307\322 \274\366\260\241 \276\370\275\300\264\317\264\331."},
    {"TQ_ERR_ALREADY_CONNECTED", "The device is already connected.",
     "\300\314\271\314 \277\254\260\341\265\307\276\356 \300\326\275\300\264\317\264\331."},
    {"TQ_ERR_NOT_CONNECTED", "The device is not connected.",
     "\277\254\260\341\265\307\301\366 \276\312\276\322\275\300\264\317\264\331."},
    {"TQ_ERR_INVALID_VERSION", "The version option is invalid.",
     "\300\337\270\370\265\310 \271\366\300\374\300\314\260\305\263\252 \271\366\300\374 "
     "\301\244\272\270\260\241 \300\317\304\241 \307\317\301\366 \276\312\275\300\264\317\264\331."},
    {"TQ_ERR_INVALID_COMMANDLINE", "Invalid command line argument.",
     "\300\337\270\370\265\310 \304\277\270\340\265\345 \266\363\300\316 \300\324\264\317\264\331."},
    {"TQ_ERR_CANNOT_CREATE", "The data cannot be created because the create failed.",
     "\273\375\274\272 \307\317\264\302\265\245 \275\307\306\320\307\317\277\251 \273\375\274\272 \307\322 "
     "\274\366 \276\370\275\300\264\317\264\331."},
    {"TQ_ERR_CANNOT_RESTORE", "The data cannot be restored because the restore failed.",
     "\272\271\261\270\307\317\264\302\265\245 \275\307\306\320\307\317\277\251 \264\331\275\303 "
     "\272\271\261\270 \307\322 \274\366 \276\370\275\300\264\317\264\331."},
    {"TQ_ERR_INVALID_UID", "The specified unique identifier(UID) is invalid.",
     "\300\337\270\370\265\310 UID(unique identifier) \300\324\264\317\264\331."},
    {"TQ_ERR_SEND_FAILED", "A request to send data was disallowed.",
     "\265\245\300\314\305\270 \272\270\263\273\261\342\277\241 \275\307\306\320 "
     "\307\317\277\264\275\300\264\317\264\331."},
    {"TQ_ERR_RECEIVE_FAILED", "A request to receive data was disallowed.",
     "\265\245\300\314\305\270 \271\336\261\342\277\241 \275\307\306\320 "
     "\307\317\277\264\275\300\264\317\264\331."},
    {"TQ_ERR_SCRIPT_FAILED", "The system cannot run the script.",
     "\275\272\305\251\270\263\306\256 \275\307\307\340\277\241 \275\307\306\320 "
     "\307\317\277\264\275\300\264\317\264\331."},
    {"TQ_ERR_LOAD_FAILED", "It failed in the data road.",
     "\265\245\300\314\305\270 \267\316\265\345\277\241 \275\307\306\320 "
     "\307\317\277\264\275\300\264\317\264\331."},
    {"TQ_ERR_ACCESS_DENIED", "Access is denied.",
     "\275\303\275\272\305\333\277\241 \301\242\261\331\300\314 "
     "\260\305\272\316\211\347\275\300\264\317\264\331."},
    {"TQ_ERR_TIMEOUT", "The semaphore timeout period has expired.",
     "\275\303\260\243\300\314 \270\270\267\341 \265\307\276\372\275\300\264\317\264\331."},
    {"TQ_ERR_SHUTDOWN_PROGRESS", "A system shutdown is in progress.",
     "\275\303\275\272\305\333\300\273 \301\276\267\341\301\337 \300\324\264\317\264\331."},
    {"TQ_ERR_NOT_SUPPORTED", "The request is not supported.",
     "\301\366\277\370\307\317\301\366 \276\312\264\302 \277\344\261\270 \273\347\307\327 "
     "\300\324\264\317\264\331."},
    {"TQ_ERR_NOT_READY", "Cannot complete this function.",
     "\300\314\261\342\264\311\300\273 \301\330\272\361\265\307\301\366 "
     "\276\312\276\322\275\300\264\317\264\331."},
    {"TQ_ERR_USER_DEFINE", "User Error Define Index",
     "\273\347\277\353\300\332 \301\244\300\307 \277\241\266\363 \275\303\300\333 \300\316\265\246\275\272."},
};

// Kept outside kErrors because its number, TQ_ERROR_CODE_MAX (0xFFFF), cannot index the array;
// FindError returns it for that one number only.
const ErrorEntry kMaxError = {
    "TQ_ERROR_CODE_MAX", "The max errorcode.",
    "\277\241\266\363 \304\332\265\345 \303\326\264\353 \260\252 \300\324\264\317\264\331."};

// Maps a facility value whose low 16 bits are already cleared to its symbolic name and bracketed
// tag.
struct FacilityEntry
{
    int value;
    const char* name; // null: no symbolic name
    // The text ErrorCodeText returns for a bare facility code; it is returned even when name is
    // null.
    const char* tag;
};

// FindFacility searches this linearly. For the two rows without a name, ErrorCodeName gives the
// unknown-facility text while ErrorCodeText still returns the tag.
const FacilityEntry kFacilities[] = {
    {0x10000, "TQ_FACILITY_COMMON", "[tqCommon]"},
    {0x20000, "TQ_FACILITY_MATH", "[tqMath]"},
    {0x30000, "TQ_FACILITY_SOUND", "[tqSound]"},
    {0x40000, nullptr, "[tqRenderer]"},
    {0x50000, nullptr, "[tqRendererDX9]"},
    {0x60000, "TQ_FACILITY_CONTROL", "[tqControl]"},
    {0x70000, "TQ_FACILITY_NETCOMMON", "[tqNetCommon]"},
    {0x80000, "TQ_FACILITY_NETSERVER", "[tqNetServer]"},
    {0x90000, "TQ_FACILITY_NETCLIENT", "[tqNetClient]"},
    {0xA0000, "TQ_FACILITY_APPLICATION", "[tqApplication]"},
    {0x200000, "TQ_FACILITY_GAMESOURCE", "[GameSource.dll]"},
    {0x300000, "TQ_FACILITY_TOOLLIB", "[tqToolLib]"},
    {0x310000, "TQ_FACILITY_PATCH", "[tqPatch]"},
    {0x500000, "TQ_FACILITY_CLIENTLIB", "[tqClientLib]"},
    {0x600000, "TQ_FACILITY_SERVERLIB", "[tqServerLib]"},
    {0xFF0000, "TQ_FACILITY_FRAMEWORK", "[tqFrameWork]"},
};

// Bits 16-27. Bits 28-31 fall outside it, so 0x10010007 & kFacilityMask is 0x10000.
constexpr int kFacilityMask = 0xFFF0000;
// The error number, 0 to 0xFFFF; TQ_ERROR_CODE_MAX is the largest value it can hold.
constexpr int kNumberMask = 0xFFFF;

// The last error as facility | number; one value so that a reader never sees half of a report.
std::atomic<int> g_lastError{0};

// Entered functions, innermost last. Nothing records entries, so the stack section stays empty.
std::deque<std::string>& EnteredFunctions()
{
    static auto* list = new std::deque<std::string>; // never destroyed: reports may run at exit
    return *list;
}

// Read atomically by FatalError; null means the window quit message is posted instead.
std::atomic<tqQuitRequestFunc> g_quitHandler{nullptr};

// Numbers 0 to 48 index kErrors directly and 0xFFFF gives kMaxError. Anything else, including a
// negative number, gives null, and the callers fall back to UnknownCode.
const ErrorEntry* FindError(int number)
{
    if (number >= 0 && number < static_cast<int>(sizeof(kErrors) / sizeof(kErrors[0])))
        return &kErrors[number];
    if (number == TQ_ERROR_CODE_MAX)
        return &kMaxError;
    return nullptr;
}

// Matches only exact values, so a full code such as 0x10005 never matches; callers pass the masked
// facility bits.
const FacilityEntry* FindFacility(int facility)
{
    for (const FacilityEntry& f : kFacilities)
        if (f.value == facility)
            return &f;
    return nullptr;
}

// Fallback text for any facility not in the table, printed as eight hexadecimal digits: 0x40000
// appears as ?0x00040000?.
std::string UnknownFacility(int facility)
{
    return tqFormatString("**UnKnown Define Facility Code** ?0x%08X?", static_cast<unsigned>(facility));
}

// Fallback text for any number without an entry: number 49 prints as ?0x00000031?.
std::string UnknownCode(int number)
{
    return tqFormatString("**UnKnown Define Code** ?0x%08X?", static_cast<unsigned>(number));
}

// "----...An ErrorCode!..." up to the Message line, from the stored last error.
std::string ReportHead(int facility, int number)
{
    // When the facility is zero the name stays empty, because ErrorCodeName(0) would give
    // TQ_ERR_SUCCESS instead.
    const std::string facilityName = facility != 0 ? ErrorCodeName(facility) : std::string();
    return tqFormatString(
        "----------------An ErrorCode!----------------\r\nError : %s (%ld)\r\nFacility : %s "
        "(0x%08X)\r\nMessage : %s",
        ErrorCodeName(number).c_str(), static_cast<long>(number), facilityName.c_str(),
        static_cast<unsigned>(facility), ErrorCodeText(number).c_str());
}

} // namespace

int SetLastErrorCode(int code)
{
    // Keeps bits 0-27 in one atomic store, so a reader never sees half a report. For example,
    // 0xF0010007 is stored as 0x10007 and 7 is returned.
    g_lastError.store((code & kFacilityMask) | (code & kNumberMask));
    return code & kNumberMask;
}

int GetLastErrorCode()
{
    return g_lastError.load();
}

bool HasLastError()
{
    // Only the number bits count, so a stored value that has a facility but number 0 reads as no
    // error.
    return (g_lastError.load() & kNumberMask) != 0;
}

std::string ErrorCodeName(int code)
{
    const int number = code & kNumberMask;
    const int facility = code & kFacilityMask;
    // A bare facility code is named after its facility (0x20000 gives TQ_FACILITY_MATH). Code 0
    // takes the other path and gives TQ_ERR_SUCCESS.
    if (number == 0 && facility != 0)
    {
        const FacilityEntry* f = FindFacility(facility);
        // A facility that is unknown, or known but without a name, gets the hexadecimal fallback
        // text.
        return f && f->name ? std::string(f->name) : UnknownFacility(facility);
    }
    const ErrorEntry* e = FindError(number);
    return e ? std::string(e->name) : UnknownCode(number);
}

std::string ErrorCodeText(int code)
{
    const int number = code & kNumberMask;
    const int facility = code & kFacilityMask;
    if (number == 0 && facility != 0)
    {
        const FacilityEntry* f = FindFacility(facility);
        return f ? std::string(f->tag) : UnknownFacility(facility);
    }
    // When the resource DLL is loaded, its string for the number replaces both table texts. This
    // applies to every number, including those with no table entry.
    if (tqSystem::IsResourceDLLLoaded())
        return tqSystem::GetDefineString(number);
    const ErrorEntry* e = FindError(number);
    if (!e)
        return UnknownCode(number);
    // The code page 949 text is chosen only when the OS language ID equals 0x0412; any other ID
    // gives the English text.
    return tqSystem::GetOSLanguageID() == 0x0412 ? e->korean : e->english;
}

std::string StackTraceText()
{
    const auto& list = EnteredFunctions();
    // With nothing recorded the result is empty, so reports end at their Message line or message
    // text.
    if (list.empty())
        return {};
    std::string s = "\r\n-------------<<Stack unwinding >>-------------\r\n";
    // The list holds the innermost entry last, so walking it in reverse prints the innermost
    // function first.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        s += *it + "\r\n";
    s += "-------------<<Stack unwinding end>>-------------";
    return s;
}

std::string ErrorDescription()
{
    if (!HasLastError())
        return {};
    // Splits the stored value. ErrorCodeText on the facility part alone returns its tag, for
    // example "[tqCommon]" for 0x10000.
    const int last = g_lastError.load();
    const int facility = last & kFacilityMask;
    const int number = last & kNumberMask;
    return tqFormatString("Facility : %s \r\nErrCode : %s \r\nDescription : %s\r\n",
                          ErrorCodeText(facility).c_str(), ErrorCodeName(number).c_str(),
                          ErrorCodeText(number).c_str());
}

std::string SystemErrorText()
{
    // errno is read before anything else, because later library calls may change it; zero gives an
    // empty result.
    const int err = errno;
    if (err == 0)
        return {};
    char buf[256] = {};
    // The returned pointer is used instead of buf, because this form of strerror_r may return a
    // static string without filling buf.
    const char* message = strerror_r(err, buf, sizeof(buf));
    if (message == nullptr || *message == 0)
        return {};
    std::string text = tqFormatString("System Last Error (0x%08X): %s", static_cast<unsigned>(err), message);
    // Trimmed so that the log line has no surrounding whitespace.
    return tqTrim(text);
}

int ReportErrorCode(int code, const char* function, const char* file, int line)
{
    // The code is stored before the report is built, so GetLastErrorCode already matches the
    // report the logger receives; only the number part is returned.
    const int number = SetLastErrorCode(code);
    // The facility comes from the raw code, which after masking equals the part just stored.
    const std::string report = ReportHead(code & kFacilityMask, number) + StackTraceText();
    tqLogManager::GetDefaultLog()->PrintReportText(TQLOG_ERROR, function, file, line, report);
    return number;
}

bool FatalError(int code, const std::string& message, const char* function, const char* file, int line)
{
    const int number = SetLastErrorCode(code);
    // The caller's message sits between the report head and the stack section, both in the log and
    // in the dialog.
    const std::string fatal = ReportHead(code & kFacilityMask, number) + "\r\n" + message;
    const std::string stack = StackTraceText();
    tqLogManager::GetDefaultLog()->PrintReportText(TQLOG_ERROR, function, file, line, fatal + stack);

    // Only the dialog text gets the Function line; a null function prints an empty name.
    const std::string dialogText =
        fatal + tqFormatString("\r\nFunction : %s", function ? function : "") + stack;
    // Runs the handler synchronously, so the code below only continues once the handler returns.
    CallMessageBoxHandler("An Error!", TQMB_OK, dialogText);

    // The crash handler closes the logs and sends its report (with this text when it mails).
    if (GetErrorReportMode() == 2)
        MiniDumper::SetReportText(3, dialogText + "\r\nError Report : ");
    MiniDumper::ExceptionFilter(nullptr);

    // The quit handler is loaded once. When it is null, PostQuitMessage ends the main loop through
    // the window's message pump.
    const tqQuitRequestFunc quit = g_quitHandler.load();
    if (quit)
        quit(0);
    else
        platform::window::PostQuitMessage(0);
    // The result is always false, so a bool function can return FatalError directly.
    return false;
}

// Formats the variable arguments into one message and forwards it with the same code and location.
bool FatalErrorFormat(int code, const char* function, const char* file, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = tqFormatStringV(format, args);
    va_end(args);
    return FatalError(code, message, function, file, line);
}

int CallMessageBoxHandler(const std::string& caption, int flags, const std::string& text)
{
    // A null handler is replaced with RunMessageDialog on first use and stays set for every later
    // call.
    if (MessageBoxHandler == nullptr)
        MessageBoxHandler = RunMessageDialog;
    // Whatever the handler returns, normally the flag of the pressed button, is passed straight
    // back.
    return MessageBoxHandler(caption, flags, text);
}

// Formats the printf-style arguments before the dialog is shown; the handler's result is passed
// through.
int ShowMessageBox(const std::string& caption, int flags, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = tqFormatStringV(format, args);
    va_end(args);
    return CallMessageBoxHandler(caption, flags, text);
}

int GetErrorReportMode()
{
    // The mode comes from MiniDumper; FatalError tests it for the value 2.
    return MiniDumper::GetReportMode();
}

void SetQuitRequestHandler(tqQuitRequestFunc handler)
{
    // A null handler restores the default, because FatalError falls back to posting the quit
    // message whenever the loaded value is null.
    g_quitHandler.store(handler);
}
