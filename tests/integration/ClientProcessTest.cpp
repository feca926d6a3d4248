#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/integration/ClientProcess.h"
#include "tests/kit/TempDir.h"

namespace
{

uint64_t RusageCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_usec) / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The process clock tells what the system's own account (getrusage) tells, to its tick.
TEST(ClientProcessClock, CpuTimeAgreesWithTheSystemsAccount)
{
    const uint64_t start = RusageCpuMs();
    volatile uint64_t spin = 0;
    while (RusageCpuMs() < start + 200)
        spin = spin + 1;
    const uint64_t before = RusageCpuMs();
    const uint64_t told = clienttest::ProcessCpuMs(::getpid());
    const uint64_t after = RusageCpuMs();
    EXPECT_GE(told + 20, before);
    EXPECT_LE(told, after + 20);
    EXPECT_EQ(clienttest::ProcessCpuMs(-1), 0u);
}

// The waits count the program's CPU time: one that sleeps past the budget in real time ends in
// time, one that spins is stopped once it used the budget.
TEST(ClientProcessClock, WaitsCountTheProgramsCpuTimeNotRealTime)
{
    struct Case
    {
        const char* what;
        const char* script;
        bool ends;
    };
    const Case cases[] = {
        {"sleeps a second on a 100 ms budget", "sleep 1\n", true},
        {"spins forever on a 300 ms budget", "while :; do :; done\n", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        testkit::TempDir dir;
        const std::filesystem::path program = dir.Path() / "client";
        std::ofstream(program) << "#!/bin/sh\n" << c.script;
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        clienttest::ClientProcess process(dir.Path(), dir.Path(), "out.txt");
        ASSERT_TRUE(process.Start({}));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(process.WaitExit(c.ends ? 100 : 300), c.ends);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (c.ends)
            EXPECT_GE(seconds, 0.9);
        else
            EXPECT_LT(seconds, 60.0) << "the hang guard, not the CPU budget, ended the wait";
    }
}

} // namespace
