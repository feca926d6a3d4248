// After every test, the process state is where it was when the test began: no singleton or seam
// made and left behind, no shared value left changed. A test that leaks such state can break
// another that runs later in the same process (the sanitizer trees run each executable as one).
//
// Linked into every test executable as an object of its own (client_add_test), so it registers
// itself. The values are looked up weakly: an executable that does not link the library of one
// reads it as absent.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Weak references to the program's process-wide values; address null when the test executable
// does not link their library. Only the symbol matters here, so the pointers are read as void*.
#define STATE_POINTER(Name) extern void* Name __attribute__((weak));
#define STATE_VALUE(Name, Type) extern Type Name __attribute__((weak));
#include "tests/kit/ProcessState.inc"
#undef STATE_POINTER
#undef STATE_VALUE

namespace
{

struct Entry
{
    const char* name;
    const void* address;
    size_t size;
};

std::vector<Entry> Entries()
{
    std::vector<Entry> entries;
#define STATE_POINTER(Name) entries.push_back({#Name, &Name, sizeof(void*)});
#define STATE_VALUE(Name, Type) entries.push_back({#Name, &Name, sizeof(Type)});
#include "tests/kit/ProcessState.inc"
#undef STATE_POINTER
#undef STATE_VALUE
    return entries;
}

class ProcessStateCheck : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo&) override { m_before = Snapshot(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const std::vector<std::string> after = Snapshot();
        std::string changed;
        const std::vector<Entry> entries = Entries();
        for (size_t i = 0; i < entries.size() && i < m_before.size(); ++i)
            if (after[i] != m_before[i])
                changed += std::string(changed.empty() ? "" : ", ") + entries[i].name;
        EXPECT_TRUE(changed.empty()) << "the test left process state behind: " << changed;
    }

private:
    static std::vector<std::string> Snapshot()
    {
        std::vector<std::string> values;
        for (const Entry& e : Entries())
            values.emplace_back(e.address ? std::string(static_cast<const char*>(e.address), e.size)
                                          : std::string());
        return values;
    }

    std::vector<std::string> m_before;
};

const bool Registered = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateCheck);
    return true;
}();

} // namespace
