// The deployment file: the input is "data/Deployment.cfg", read as at start-up; then the server of
// every region and keyword is asked for, and the web shop's pages are checked as the browser
// opener checks them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/web/WebBrowser.h"
#include "shell/Deployment.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzkit::WriteFile(fuzzkit::Scratch().Path() / "data.saf", nullptr, 0);
    std::filesystem::current_path(fuzzkit::Scratch().Path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    fuzzkit::WriteFile(fuzzkit::Scratch().Path() / "data/Deployment.cfg", data, size);
    ResetDeployment();
    LoadDeployment();
    for (int region = 0; region <= 18; ++region)
        if (!IsDottedIpv4(DeploymentLoginServer(region)))
            fuzzkit::Fail("a login server that is not a dotted address");
    std::string address;
    for (const char* keyword : {"KOREA", "CHINA", "ENGLISH", "JAPAN", "korea", "", "UNKNOWN"})
    {
        DeploymentTestServer(keyword, address);
        DeploymentInternalTestServer(keyword, address);
    }
    InternalTestServerAddress();
    platform::IsOpenableUrl(DeploymentCashShopPage());
    for (int region = 0; region <= 18; ++region)
        platform::IsOpenableUrl(DeploymentBillingPage(region));
    if (!DeploymentCashShopSalt().empty() && DeploymentCashShopSalt().size() != 16)
        fuzzkit::Fail("a salt that is not 16 characters");
    return 0;
}
