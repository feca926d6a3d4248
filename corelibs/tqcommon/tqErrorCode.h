#pragma once

#include <string>

#include "corelibs/tqcommon/tqString.h"

// Error codes: bits 16-27 the facility, bits 0-15 the error number, bits 28-31 ignored. A code is
// facility + number: TQ_FACILITY_COMMON | TQ_ERR_OPEN_FAILED is 0x10007.
constexpr int TQ_FACILITY_COMMON = 0x10000;
constexpr int TQ_FACILITY_MATH = 0x20000;
constexpr int TQ_FACILITY_SOUND = 0x30000;
constexpr int TQ_FACILITY_RENDERER = 0x40000;
constexpr int TQ_FACILITY_RENDERERDX9 = 0x50000;
constexpr int TQ_FACILITY_CONTROL = 0x60000;
constexpr int TQ_FACILITY_NETCOMMON = 0x70000;
constexpr int TQ_FACILITY_NETSERVER = 0x80000;
constexpr int TQ_FACILITY_NETCLIENT = 0x90000;
constexpr int TQ_FACILITY_APPLICATION = 0xA0000;
constexpr int TQ_FACILITY_GAMESOURCE = 0x200000;
constexpr int TQ_FACILITY_TOOLLIB = 0x300000;
constexpr int TQ_FACILITY_PATCH = 0x310000;
constexpr int TQ_FACILITY_CLIENTLIB = 0x500000;
constexpr int TQ_FACILITY_SERVERLIB = 0x600000;
constexpr int TQ_FACILITY_FRAMEWORK = 0xFF0000;

constexpr int TQ_ERR_SUCCESS = 0;
constexpr int TQ_ERR_FAILED = 1;
constexpr int TQ_ERR_UNKNOWN = 2;
constexpr int TQ_ERR_RT_ASSERTION_FAILED = 3;
constexpr int TQ_ERR_INVALID_FUNCTION = 4;
constexpr int TQ_ERR_CANCELLED = 5;
constexpr int TQ_ERR_OUT_OF_MEMORY = 6;
constexpr int TQ_ERR_OPEN_FAILED = 7;
constexpr int TQ_ERR_CLOSE_FAILED = 8;
constexpr int TQ_ERR_FILE_NOT_FOUND = 9;
constexpr int TQ_ERR_PATH_NOT_FOUND = 10;
constexpr int TQ_ERR_ITEM_NOT_FOUND = 11;
constexpr int TQ_ERR_CANNOT_WRITE = 12;
constexpr int TQ_ERR_CANNOT_READ = 13;
constexpr int TQ_ERR_CANNOT_MAKE = 14;
constexpr int TQ_ERR_INVALID_MEMBER = 15;
constexpr int TQ_ERR_INVALID_PARAMETER = 16;
constexpr int TQ_ERR_OVERFLOW = 17;
constexpr int TQ_ERR_UNDERFLOW = 18;
constexpr int TQ_ERR_CANNOT_INITIALIZED = 19;
constexpr int TQ_ERR_NOT_INITIALIZED = 20;
constexpr int TQ_ERR_ALREADY_INITIALIZED = 21;
constexpr int TQ_ERR_DUPLICATE_ITEM = 22;
constexpr int TQ_ERR_NO_MATCH = 23;
constexpr int TQ_ERR_INVALID_MAGICNUM = 24;
constexpr int TQ_ERR_CRC = 25;
constexpr int TQ_ERR_MD5 = 26;
constexpr int TQ_ERR_ENCRYPT_FAILED = 27;
constexpr int TQ_ERR_DECRYPTS_FAILED = 28;
constexpr int TQ_ERR_COMPRESS_FAILED = 29;
constexpr int TQ_ERR_DECOMPRESS_FAILED = 30;
constexpr int TQ_ERR_CANNOT_CONNECTED = 31;
constexpr int TQ_ERR_ALREADY_CONNECTED = 32;
constexpr int TQ_ERR_NOT_CONNECTED = 33;
constexpr int TQ_ERR_INVALID_VERSION = 34;
constexpr int TQ_ERR_INVALID_COMMANDLINE = 35;
constexpr int TQ_ERR_CANNOT_CREATE = 36;
constexpr int TQ_ERR_CANNOT_RESTORE = 37;
constexpr int TQ_ERR_INVALID_UID = 38;
constexpr int TQ_ERR_SEND_FAILED = 39;
constexpr int TQ_ERR_RECEIVE_FAILED = 40;
constexpr int TQ_ERR_SCRIPT_FAILED = 41;
constexpr int TQ_ERR_LOAD_FAILED = 42;
constexpr int TQ_ERR_ACCESS_DENIED = 43;
constexpr int TQ_ERR_TIMEOUT = 44;
constexpr int TQ_ERR_SHUTDOWN_PROGRESS = 45;
constexpr int TQ_ERR_NOT_SUPPORTED = 46;
constexpr int TQ_ERR_NOT_READY = 47;
constexpr int TQ_ERR_USER_DEFINE = 48;
constexpr int TQ_ERROR_CODE_MAX = 0xFFFF;

// Records the error as the last error and logs an "An ErrorCode!" report at level ERROR on the
// default logger. Returns the error number (code & 0xFFFF).
int ReportErrorCode(int code, const char* function, const char* file, int line);

// Logs the fatal report, shows it in a message dialog ("An Error!", OK), lets the crash handler
// close the logs and send its report, and asks the main loop to end. Always false.
bool FatalError(int code, const std::string& message, const char* function, const char* file, int line);
bool FatalErrorFormat(int code, const char* function, const char* file, int line, const char* format, ...)
    TQ_PRINTF(5, 6);

int SetLastErrorCode(int code);
// The last error as facility | number (0 at start).
int GetLastErrorCode();
bool HasLastError();
std::string ErrorCodeName(int code);
std::string ErrorCodeText(int code);
std::string ErrorDescription();
std::string SystemErrorText();
std::string StackTraceText();

// The function through which the library shows message dialogs: (caption, button flags, text)
// -> the flag of the pressed button. Unset at start; RunMessageDialog on first use.
using tqMessageBoxFunc = int (*)(const std::string& caption, int flags, const std::string& text);
extern tqMessageBoxFunc MessageBoxHandler;

int ShowMessageBox(const std::string& caption, int flags, const char* format, ...) TQ_PRINTF(3, 4);
int CallMessageBoxHandler(const std::string& caption, int flags, const std::string& text);

// The crash handler's report mode: 0 none, 1 upload, 2 mail.
int GetErrorReportMode();

// What FatalError does last to end the program: by default it posts the quit message of the
// message queue, which the game window's pump reads. Tests put their own in; null restores the
// default.
using tqQuitRequestFunc = void (*)(int exitCode);
void SetQuitRequestHandler(tqQuitRequestFunc handler);
