#pragma once

#include <memory>
#include <string>
#include <vector>

#include "corelibs/tqcommon/tqLogger.h"

namespace testkit
{

// Records every report of every logger while it lives (starts the log manager, which opens no
// file without library settings, and shuts it down again). Header-only: the test links tqcommon.
class LogCapture
{
public:
    struct Report
    {
        int level;
        std::string function;
        std::string file;
        std::string text;
        int line = 0;
    };

    LogCapture()
    {
        tqLogManager::Init();
        auto listener = std::make_unique<Listener>();
        listener->reports = m_reports;
        tqLogManager::AddListener(std::move(listener));
    }
    ~LogCapture() { tqLogManager::Shutdown(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Report>& Reports() const { return *m_reports; }
    void Clear() { m_reports->clear(); }
    // True when some report's text contains the fragment.
    bool Contains(const std::string& fragment) const
    {
        for (const Report& r : *m_reports)
            if (r.text.find(fragment) != std::string::npos)
                return true;
        return false;
    }

private:
    struct Listener : tqLogListener
    {
        std::shared_ptr<std::vector<Report>> reports;
        void OnReport(const std::string&, int level, const char* function, const char* file, int line,
                      const std::string& text) override
        {
            reports->push_back({level, function ? function : "", file ? file : "", text, line});
        }
    };
    std::shared_ptr<std::vector<Report>> m_reports = std::make_shared<std::vector<Report>>();
};

} // namespace testkit
