#pragma once

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "corelibs/tqcommon/tqString.h"

// Log levels are bits; a line of level L is written when (L & mask) == L.
enum tqLogLevel : int
{
    TQLOG_NONE = 0,
    TQLOG_ERROR = 1,
    TQLOG_WARN = 2,
    TQLOG_TRACE = 4,
    TQLOG_INFO = 8,
    TQLOG_DUMP = 16,
    TQLOG_MEMORY = 32,
    TQLOG_NET = 64,
    TQLOG_LOG = 128,
    TQLOG_DEBUG = 256,
    TQLOG_SCRIPT = 512,
    TQLOG_ALL = 1023,
    // Not a level: a logger with this bit keeps a time-stamped copy under "UserData/Logs/".
    TQLOG_HISTORY = 4096,
};

// One log file with a level mask. Lines are written with the program's CR LF convention: every
// "\n" of a text reaches the file as CR LF, so a line ending "\r\n" is stored as CR CR LF.
// Writes from several threads are serialised.
class tqLogger
{
public:
    tqLogger(const std::string& name, int mask);
    ~tqLogger();
    tqLogger(const tqLogger&) = delete;
    tqLogger& operator=(const tqLogger&) = delete;

    bool Create(const std::string& path);
    void Close();
    bool IsOpen() const;
    bool IsLevelOn(int level) const { return (level & m_mask.load(std::memory_order_relaxed)) == level; }
    void SetLevelMask(int mask) { m_mask.store(mask, std::memory_order_relaxed); }
    int GetLevelMask() const { return m_mask.load(std::memory_order_relaxed); }
    const std::string& GetName() const { return m_name; }
    const std::string& GetPath() const { return m_path; }

    void Print(int level, const char* format, ...) TQ_PRINTF(3, 4);
    void PrintText(int level, const std::string& text);
    void Write(const char* format, ...) TQ_PRINTF(2, 3);
    void PrintReport(int level, const char* function, const char* file, int line, const char* format, ...)
        TQ_PRINTF(6, 7);
    void PrintReportText(int level, const char* function, const char* file, int line,
                         const std::string& text);

private:
    void WriteTranslated(const std::string& text, bool flush); // caller holds m_lock

    std::FILE* m_file = nullptr;
    std::string m_name;
    std::string m_path;
    std::atomic<int> m_mask;
    mutable std::recursive_mutex m_lock;
};

// Receives every report of every logger while the log manager is initialised.
class tqLogListener
{
public:
    virtual ~tqLogListener() = default;
    virtual void OnReport(const std::string& loggerName, int level, const char* function, const char* file,
                          int line, const std::string& text) = 0;
};

class tqLogManager
{
public:
    static bool Init();
    static bool Shutdown();
    static bool IsInitialized();
    static tqLogger* GetDefaultLog();
    static tqLogger* GetLog(const std::string& name);
    static tqLogger* CreateLog(const std::string& name, int mask);
    static int GetLogCount();
    static tqLogger* GetLogByIndex(int index);
    static const char* LevelName(int level);
    static void AddListener(std::unique_ptr<tqLogListener> listener);
    static void NotifyListeners(const std::string& loggerName, int level, const char* function,
                                const char* file, int line, const std::string& text);
};

// The default log file's name.
extern const char* const DefaultLogName; // "Log.txt"
// The one default logger: name "Log.txt", mask 3, no file until the log manager opens it.
extern tqLogger DefaultLogger;
