/*
 * Builds a tree of named timing sections as callers bracket work with StartProfile and
 * StopProfile. A start steps from the current node into the child of that name and counts an
 * entry; the outermost stop records the time, folds it into a flat table keyed by name and steps
 * back to the parent. Each return to the root ends a frame, where a deferred enable switch takes
 * effect. End writes the tree and the table through a logger as a tab-separated report and frees
 * the tree.
 */
#include "corelibs/tqcommon/tqProfiler.h"

#include "corelibs/tqcommon/tqLogger.h"
#include "corelibs/tqcommon/tqPointer.h"
#include "corelibs/tqcommon/tqTimer.h"

tqProfileManager* tqGlobalProfiler = nullptr;

namespace
{
// Average of a node or statistics row; 0 for a section never entered.
double Average(float total, uint32_t calls)
{
    return calls ? double(total) / double(calls) : 0.0;
}
} // namespace

tqProfileNode::tqProfileNode(const std::string& name, tqProfileNode* parent) : m_name(name), m_parent(parent)
{
}

tqProfileNode::~tqProfileNode()
{
    delete m_child;
    // Later siblings are deleted one after another rather than recursively.
    tqProfileNode* s = m_sibling;
    m_sibling = nullptr;
    while (s)
    {
        tqProfileNode* next = s->m_sibling;
        // The link is cleared before the delete so that this sibling's own destructor does not
        // walk and delete the rest of the chain a second time.
        s->m_sibling = nullptr;
        delete s;
        s = next;
    }
}

tqProfileNode* tqProfileNode::GetSubNode(const std::string& name)
{
    tqProfileNode* last = nullptr;
    for (tqProfileNode* c = m_child; c; c = c->m_sibling)
    {
        if (c->m_name == name)
            return c;
        last = c;
    }
    tqProfileNode* node = new tqProfileNode(name, this);
    // Appending at the end keeps children in first-use order, which is the order the report lists
    // them in.
    if (last)
        last->m_sibling = node;
    else
        m_child = node;
    return node;
}

void tqProfileNode::Call()
{
    ++m_calls;
    // Every entry counts, but only the outermost starts the clock: Call, Call, Return, Return
    // gives 2 calls and one timing covering both.
    if (m_depth == 0)
        m_start = tqTimer::GetElapsed();
    ++m_depth;
}

bool tqProfileNode::Return()
{
    --m_depth;
    if (m_depth == 0 && m_calls != 0)
    {
        m_last = tqTimer::GetElapsed() - m_start;
        m_total += m_last;
        // A zero max or min is taken as unset, so the first timing fills both.
        if (m_max == 0 || m_last > m_max)
            m_max = m_last;
        if (m_min == 0 || m_last < m_min)
            m_min = m_last;
    }
    return m_depth == 0;
}

tqProfileManager::tqProfileManager()
{
    DefaultLogger.Print(TQLOG_INFO, "****************Profiling Start****************");
    // The root is never entered with Call, so its row in the report stays at zero.
    m_root = new tqProfileNode("########### Root ###########", nullptr);
    m_current = m_root;
}

tqProfileManager::~tqProfileManager()
{
    End();
}

const char* tqProfileManager::ReportName()
{
    return "Profiler.xls";
}

void tqProfileManager::StartProfile(const std::string& name)
{
    if (!m_enabled || !m_current)
        return;
    // A start with the current section's own name re-enters that node one level deeper instead of
    // creating a child.
    if (name != m_current->GetName())
        m_current = m_current->GetSubNode(name);
    m_current->Call();
}

void tqProfileManager::StopProfile()
{
    if (!m_enabled || !m_current)
        return;
    // A stop without a start at the root has nothing to close.
    if (m_current != m_root && m_current->Return())
    {
        auto it = m_stats.find(m_current->GetName());
        // The first completion under a name copies the node's totals, earlier recursive calls
        // included; later completions add only the last timing and one call. Same-named nodes
        // under different parents therefore share one row.
        if (it == m_stats.end())
        {
            m_stats[m_current->GetName()] = {m_current->GetMaxTime(), m_current->GetMinTime(),
                                             m_current->GetTotalTime(), m_current->GetTotalCalls()};
        }
        else
        {
            tqProfileStats& s = it->second;
            float last = m_current->GetLastTime();
            s.total += last;
            if (s.max == 0 || s.max < last)
                s.max = last;
            if (s.min == 0 || s.min > last)
                s.min = last;
            s.calls += 1;
        }
        m_current = m_current->GetParent();
    }
    // This is reached after the outermost section closes or on a stop with nothing open, and it
    // ends a frame.
    if (m_current == m_root)
    {
        IncrementFrameCounter();
        ApplyPendingSwitch();
    }
}

void tqProfileManager::RequestEnable(bool enable)
{
    m_switchPending = true;
    m_switchValue = enable;
}

void tqProfileManager::ApplyPendingSwitch()
{
    if (m_switchPending)
    {
        m_enabled = m_switchValue;
        m_switchPending = false;
    }
}

tqSharedPointer<tqProfileIterator> tqProfileManager::GetIterator()
{
    return tqSharedPointer<tqProfileIterator>(new tqProfileIterator(m_root));
}

void tqProfileManager::WriteTree(tqProfileNode* node, tqLogger* log, long level)
{
    // Children recursively, siblings iteratively.
    for (; node; node = node->GetSibling())
    {
        // The columns follow the header written in SaveReport: depth, name, min, max, total,
        // calls, average.
        log->Write("%ld\t%s\t%f\t%f\t%f\t%lu\t%f\r\n", level, node->GetName().c_str(),
                   double(node->GetMinTime()), double(node->GetMaxTime()), double(node->GetTotalTime()),
                   (unsigned long)node->GetTotalCalls(),
                   Average(node->GetTotalTime(), node->GetTotalCalls()));
        WriteTree(node->GetChild(), log, level + 1);
    }
}

void tqProfileManager::SaveReport()
{
    tqLogger* log = tqLogManager::CreateLog(ReportName(), 0x13FF);
    if (!IsValidPointer(log))
        return;
    // A report written earlier in the run closed the logger: open it again for this one.
    if (!log->IsOpen() && !log->Create(ReportName()))
        return;
    // One time string stamps all the headers so that they match.
    std::string now = tqGetTimeString("%Y.%m.%d %H:%M:%S");
    const char* t = now.c_str();
    log->Write("-------------------------An Profiler Results-----------------------------\r\n");
    log->Write("%s\r\n", t);
    log->Write("-------------------------------------------------------------------------\r\n");
    log->Write("HierarchicalLvl\tFuncName\tMin\tMax\tTot\tCall\tAvg\r\n");
    WriteTree(m_root, log, 0);
    log->Write("--------------------------Profiler End-----------------------------------\r\n");
    log->Write("%s\r\n", t);
    log->Write("-------------------------------------------------------------------------\r\n");
    log->Write("\r\n\r\n\r\n\r\n");
    log->Write("----------------------An ProfilerStack Results---------------------------\r\n");
    log->Write("%s\r\n", t);
    log->Write("-------------------------------------------------------------------------\r\n");
    log->Write("FuncName\tMin\tMax\tTot\tCall\tAvg\r\n");
    for (const auto& [name, s] : m_stats)
        log->Write("%s\t%f\t%f\t%f\t%lu\t%f\r\n", name.c_str(), double(s.min), double(s.max), double(s.total),
                   (unsigned long)s.calls, Average(s.total, s.calls));
    log->Write("-----------------------ProfilerStack End---------------------------------\r\n");
    log->Write("%s\r\n", t);
    log->Write("-------------------------------------------------------------------------\r\n");
    log->Close();
}

void tqProfileManager::End()
{
    // A second End, such as the destructor's after an explicit call, finds no root and does
    // nothing.
    if (!m_root)
        return;
    DefaultLogger.Print(TQLOG_INFO, "****************Profiling End****************");
    if (m_saveAtEnd)
    {
        SaveReport();
        m_saveAtEnd = false;
    }
    delete m_root;
    m_root = nullptr;
    // With m_current null, StartProfile and StopProfile return at once.
    m_current = nullptr;
    m_stats.clear();
}
