#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "corelibs/tqcommon/tqSharedPointer.h"

class tqLogger;

// One named section of the profile tree. A node owns its first child and its next sibling.
class tqProfileNode
{
public:
    tqProfileNode(const std::string& name, tqProfileNode* parent);
    ~tqProfileNode();
    tqProfileNode(const tqProfileNode&) = delete;
    tqProfileNode& operator=(const tqProfileNode&) = delete;

    // The child of that name (case-sensitive), appended when absent.
    tqProfileNode* GetSubNode(const std::string& name);
    void Call();
    // True when the outermost entry has been left.
    bool Return();

    tqProfileNode* GetParent() const { return m_parent; }
    tqProfileNode* GetSibling() const { return m_sibling; }
    tqProfileNode* GetChild() const { return m_child; }
    const std::string& GetName() const { return m_name; }
    float GetLastTime() const { return m_last; }
    float GetMaxTime() const { return m_max; }
    float GetMinTime() const { return m_min; }
    float GetTotalTime() const { return m_total; }
    uint32_t GetTotalCalls() const { return m_calls; }

private:
    std::string m_name;
    float m_start = 0;
    float m_last = 0;
    float m_max = 0;
    float m_min = 0;
    float m_total = 0;
    uint32_t m_calls = 0;
    int32_t m_depth = 0;
    tqProfileNode* m_parent;
    tqProfileNode* m_sibling = nullptr;
    tqProfileNode* m_child = nullptr;
};

struct tqProfileStats
{
    float max = 0;
    float min = 0;
    float total = 0;
    uint32_t calls = 0;
};

class tqProfileIterator
{
public:
    explicit tqProfileIterator(tqProfileNode* parent)
        : m_parent(parent), m_current(parent ? parent->GetChild() : nullptr)
    {
    }
    tqProfileNode* GetParent() const { return m_parent; }
    tqProfileNode* GetCurrent() const { return m_current; }
    void First() { m_current = m_parent ? m_parent->GetChild() : nullptr; }
    void Next() { m_current = m_current ? m_current->GetSibling() : nullptr; }
    bool IsDone() const { return m_current == nullptr; }

private:
    tqProfileNode* m_parent;
    tqProfileNode* m_current;
};

// Instrumenting profiler: StartProfile / StopProfile bracket named sections; the report
// ("Profiler.xls", tab-separated) is written when the manager ends.
class tqProfileManager
{
public:
    tqProfileManager();
    ~tqProfileManager();
    tqProfileManager(const tqProfileManager&) = delete;
    tqProfileManager& operator=(const tqProfileManager&) = delete;

    void StartProfile(const std::string& name);
    void StopProfile();
    tqSharedPointer<tqProfileIterator> GetIterator();
    void SaveReport();
    void End();

    // Enabling or disabling takes effect at the next frame end (current section back at the root).
    void RequestEnable(bool enable);
    bool IsEnabled() const { return m_enabled; }
    int32_t GetFrameCount() const { return m_frames; }
    tqProfileNode* GetRoot() const { return m_root; }
    const std::map<std::string, tqProfileStats>& GetStats() const { return m_stats; }
    // The report's path ("Profiler.xls" in the working folder).
    static const char* ReportName();

private:
    void IncrementFrameCounter() { ++m_frames; }
    void ApplyPendingSwitch();
    void WriteTree(tqProfileNode* node, tqLogger* log, long level);

    tqProfileNode* m_root;
    tqProfileNode* m_current;
    int32_t m_frames = 0;
    bool m_enabled = true;
    bool m_switchPending = false;
    bool m_switchValue = true;
    bool m_saveAtEnd = true;
    std::map<std::string, tqProfileStats> m_stats;
};

// The library's profiler (null unless a caller creates one); library shut-down deletes it.
extern tqProfileManager* tqGlobalProfiler;
