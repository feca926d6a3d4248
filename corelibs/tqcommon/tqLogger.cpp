/*
 * Writes timestamped lines to per-logger files and routes reports to listeners through a
 * process-wide manager. Each tqLogger guards its FILE with a recursive mutex, since Create takes
 * the lock and then calls Close, which takes it again. The manager owns the named loggers in a map
 * keyed by name. The static DefaultLogger is never part of that map. Report lines go to listeners
 * first and then to the logger's own file, and listeners hear nothing until Init has run.
 */
#include "corelibs/tqcommon/tqLogger.h"

#include <vector>

#include "corelibs/tqcommon/tqCommand.h"
#include "corelibs/tqcommon/tqErrorCode.h"
#include "corelibs/tqcommon/tqFileDir.h"
#include "corelibs/tqcommon/tqTimer.h"

const char* const DefaultLogName = "Log.txt";
// The default logger starts with errors and warnings only and has no file until Create runs, so
// its plain prints are dropped until then.
tqLogger DefaultLogger("Log.txt", TQLOG_ERROR | TQLOG_WARN);

namespace
{

const char* const kHistoryFolder = "UserData/Logs/";

struct ManagerState
{
    std::map<std::string, std::unique_ptr<tqLogger>> loggers; // ordered by name, byte-wise
    std::vector<std::unique_ptr<tqLogListener>> listeners;
    bool initialised = false;
};

// Never destroyed: loggers and error reports may still run from static destructors at exit.
ManagerState& State()
{
    static ManagerState* state = new ManagerState;
    return *state;
}

} // namespace

tqLogger::tqLogger(const std::string& name, int mask) : m_name(name), m_mask(mask) {}

tqLogger::~tqLogger()
{
    Close();
}

bool tqLogger::IsOpen() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_file != nullptr;
}

void tqLogger::WriteTranslated(const std::string& text, bool flush)
{
    // Never takes the lock, so callers must hold m_lock. For example, "a\nb" reaches the file as
    // "a\r\nb".
    if (!m_file)
        return;
    // Text-mode output: every "\n" goes to the file as CR LF.
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    std::fwrite(out.data(), 1, out.size(), m_file);
    if (flush)
        std::fflush(m_file);
}

bool tqLogger::Create(const std::string& path)
{
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    Close();
    // A logger built with an empty name takes the path as its name.
    if (m_name.empty())
        m_name = path;
    std::string openPath = path;
    // With TQLOG_HISTORY set, the file goes into the history folder behind a 14-digit timestamp.
    // For example, "Net.txt" becomes "UserData/Logs/", the digits, then "Net.txt", so earlier runs
    // are kept.
    if (GetLevelMask() & TQLOG_HISTORY)
    {
        tqFileDir::MakeDirectory(kHistoryFolder);
        openPath = std::string(kHistoryFolder) + tqGetTimeString("%Y%m%d%H%M%S") + path;
    }
    std::FILE* file = std::fopen(openPath.c_str(), "wbe");
    if (!IsValidPointer(file))
    {
        // The lock is released before the error report, so the report does not run while this
        // logger is locked.
        lock.unlock();
        ReportErrorCode(TQ_FACILITY_COMMON | TQ_ERR_OPEN_FAILED, "tqLogger::Create", __FILE__, __LINE__);
        return false;
    }
    m_file = file;
    m_path = openPath;
    // The start banner is flushed at once, so the file shows the run began even if nothing else is
    // written.
    WriteTranslated(tqFormatString("----------------< %s LogFile[%s] Start>----------------\r\n",
                                   tqGetTimeString("%Y.%m.%d %H:%M:%S"), m_path.c_str()),
                    true);
    return true;
}

void tqLogger::Close()
{
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    if (!m_file)
        return;
    WriteTranslated(tqFormatString("----------------< %s LogFile[%s] End  >----------------\r\n",
                                   tqGetTimeString("%Y.%m.%d %H:%M:%S"), m_name.c_str()),
                    true);
    std::fclose(m_file);
    m_file = nullptr;
    // When the logger's name equals its open path, a timestamped copy goes into the history folder
    // after closing. The source path is copied into a local and the lock released first, so the
    // file copy runs without holding this logger.
    if ((GetLevelMask() & TQLOG_HISTORY) && m_name == m_path)
    {
        const std::string copy = std::string(kHistoryFolder) + tqGetTimeString("%Y%m%d%H%M%S") + m_path;
        const std::string source = m_path;
        lock.unlock();
        tqFileDir::CopyOneFile(copy, source);
    }
}

void tqLogger::Print(int level, const char* format, ...)
{
    // TQLOG_HISTORY only chooses where the file goes and is never printed as a level. The IsOpen
    // test skips formatting when there is no file, and PrintText checks again under the lock
    // because the file may close in between.
    if (!IsLevelOn(level) || level == TQLOG_HISTORY || !IsOpen())
        return;
    va_list args;
    va_start(args, format);
    const std::string text = tqFormatStringV(format, args);
    va_end(args);
    PrintText(level, text);
}

void tqLogger::PrintText(int level, const std::string& text)
{
    if (!IsLevelOn(level) || level == TQLOG_HISTORY)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_file)
        return;
    // For example, TQLOG_ERROR and "disk full" give "[hh:mm:ss] [ERROR ] disk full" then CR LF.
    // Level names are padded to six characters, so the text column lines up.
    std::string line = "[";
    line += tqGetTimeString("%H:%M:%S");
    line += "] [";
    line += tqLogManager::LevelName(level);
    line += "] ";
    line += text;
    line += "\r\n";
    WriteTranslated(line, true);
}

void tqLogger::Write(const char* format, ...)
{
    if (!IsOpen())
        return;
    va_list args;
    va_start(args, format);
    const std::string text = tqFormatStringV(format, args);
    va_end(args);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Raw output: no time, level or line end is added, and nothing is flushed.
    WriteTranslated(text, false);
}

void tqLogger::PrintReport(int level, const char* function, const char* file, int line, const char* format,
                           ...)
{
    // Unlike Print there is no IsOpen test, because listeners are told even when this logger has
    // no file.
    if (!IsLevelOn(level) || level == TQLOG_HISTORY)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = tqFormatStringV(format, args);
    va_end(args);
    PrintReportText(level, function, file, line, text);
}

void tqLogger::PrintReportText(int level, const char* function, const char* file, int line,
                               const std::string& text)
{
    if (!IsLevelOn(level) || level == TQLOG_HISTORY)
        return;
    // Listeners run before this logger's lock is taken.
    tqLogManager::NotifyListeners(m_name, level, function, file, line, text);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_file)
        return;
    std::string block = "[";
    block += tqGetTimeString("%H:%M:%S");
    block += "] [";
    block += tqLogManager::LevelName(level);
    block += "] ";
    block += function ? function : "UnknownFunction";
    block += " ";
    block += file ? file : "UnknownFileName";
    block += tqFormatString("(%ld)\r\n\t", static_cast<long>(line));
    block += text;
    block += "\r\n";
    WriteTranslated(block, true);
}

bool tqLogManager::Init()
{
    bool listener = false;
    // Without a loaded config that has this key set true, no default log file is created and the
    // mask falls back to errors and warnings.
    if (GlobalConfig.IsLoaded() && GlobalConfig.HasKey("tqCommon", "LogDefaultListener"))
        listener = GlobalConfig.GetBool("tqCommon", "LogDefaultListener", false);
    if (listener)
    {
        DefaultLogger.Create(DefaultLogName);
        if (GlobalConfig.IsLoaded() && GlobalConfig.HasKey("tqCommon", "LogLevel"))
            DefaultLogger.SetLevelMask(GlobalConfig.GetInt("tqCommon", "LogLevel", 3));
    }
    else
    {
        DefaultLogger.SetLevelMask(TQLOG_ERROR | TQLOG_WARN);
    }
    // Set even when the default file failed to open, so listeners receive reports from here on.
    State().initialised = true;
    return true;
}

bool tqLogManager::Shutdown()
{
    ManagerState& state = State();
    // Resetting a logger runs its destructor, which closes its file with the end banner.
    // DefaultLogger is a static object, not one of these entries, so it stays open.
    for (auto& [name, logger] : state.loggers)
        logger.reset();
    state.loggers.clear();
    state.initialised = false;
    // Listeners are destroyed after the flag is cleared, so no report can reach them.
    for (auto& listener : state.listeners)
        listener.reset();
    state.listeners.clear();
    return true;
}

bool tqLogManager::IsInitialized()
{
    return State().initialised;
}

tqLogger* tqLogManager::GetDefaultLog()
{
    return &DefaultLogger;
}

tqLogger* tqLogManager::GetLog(const std::string& name)
{
    // The default logger is matched by name first, so a lookup under its name never creates a map
    // entry.
    if (name == DefaultLogger.GetName())
        return &DefaultLogger;
    auto& loggers = State().loggers;
    auto it = loggers.find(name);
    if (it != loggers.end())
        return it->second.get();
    // An unknown name creates a logger with every level on, opening a file of that name. The
    // result is null when the file cannot be opened.
    return CreateLog(name, TQLOG_ALL);
}

tqLogger* tqLogManager::CreateLog(const std::string& name, int mask)
{
    auto& loggers = State().loggers;
    auto it = loggers.find(name);
    // An existing logger is returned unchanged, and the mask argument is then ignored.
    if (it != loggers.end())
        return it->second.get();
    auto logger = std::make_unique<tqLogger>(name, mask);
    // A logger whose file fails to open is discarded rather than stored, so a later call tries
    // again.
    if (!logger->Create(name))
        return nullptr;
    tqLogger* raw = logger.get();
    loggers.emplace(name, std::move(logger));
    return raw;
}

int tqLogManager::GetLogCount()
{
    return static_cast<int>(State().loggers.size());
}

tqLogger* tqLogManager::GetLogByIndex(int index)
{
    auto& loggers = State().loggers;
    if (index < 0 || index >= static_cast<int>(loggers.size()))
        return nullptr;
    // The map is ordered by name, so index i is the i-th name in byte order. The walk takes index
    // steps, and the default logger is never counted.
    auto it = loggers.begin();
    std::advance(it, index);
    return it->second.get();
}

const char* tqLogManager::LevelName(int level)
{
    // Each name is six characters wide. Values not listed, including combined masks, read as "USER
    // ".
    switch (level)
    {
    case TQLOG_NONE:
        return "NONE  ";
    case TQLOG_ERROR:
        return "ERROR ";
    case TQLOG_WARN:
        return "WARN  ";
    case TQLOG_TRACE:
        return "TRACE ";
    case TQLOG_INFO:
        return "INFO  ";
    case TQLOG_DUMP:
        return "DUMP  ";
    case TQLOG_MEMORY:
        return "MEMORY";
    case TQLOG_NET:
        return "NET   ";
    case TQLOG_LOG:
        return "LOG   ";
    case TQLOG_DEBUG:
        return "DEBUG ";
    case TQLOG_SCRIPT:
        return "SCRIPT";
    default:
        return "USER  ";
    }
}

void tqLogManager::AddListener(std::unique_ptr<tqLogListener> listener)
{
    if (listener)
        State().listeners.push_back(std::move(listener));
}

void tqLogManager::NotifyListeners(const std::string& loggerName, int level, const char* function,
                                   const char* file, int line, const std::string& text)
{
    ManagerState& state = State();
    // Before Init and after Shutdown no listener is called. Otherwise listeners are called in the
    // order they were added.
    if (!state.initialised)
        return;
    for (auto& listener : state.listeners)
        listener->OnReport(loggerName, level, function, file, line, text);
}
