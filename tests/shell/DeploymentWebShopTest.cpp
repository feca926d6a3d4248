// The web shop's pages and salt of data/Deployment.cfg: kept as written when they fit, dropped
// otherwise, a region's own billing page before the default.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/web/WebBrowser.h"
#include "shell/Deployment.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/Writers.h"

namespace
{

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DeploymentWebShopTest, PagesAndSalt)
{
    testkit::TempDir dir;
    dir.Write("data/Deployment.cfg", "[WebShop]\n"
                                     "CashShop = https://shop.example/cash\n"
                                     "Salt = 0123456789abcdef\n"
                                     "Billing = https://pay.example/\n"
                                     "Billing5 = https://pay5.example/\n"
                                     "Billing6 = https://pay.example/a b\n");
    testkit::ScopedWorkingDir cwd(dir.Path());
    LoadDeployment();
    EXPECT_EQ(DeploymentCashShopPage(), "https://shop.example/cash");
    EXPECT_EQ(DeploymentCashShopSalt(), "0123456789abcdef");
    EXPECT_EQ(DeploymentBillingPage(5), "https://pay5.example/");
    EXPECT_EQ(DeploymentBillingPage(6), "https://pay.example/") << "a page with a blank is dropped";
    EXPECT_EQ(DeploymentBillingPage(99), "https://pay.example/");

    dir.Write("data/Deployment.cfg",
              "[WebShop]\nSalt = 0123456789abcde\nCashShop = https://" + std::string(250, 'x') + "\n");
    LoadDeployment();
    EXPECT_EQ(DeploymentCashShopSalt(), "") << "15 characters";
    EXPECT_EQ(DeploymentCashShopPage(), "") << "longer than 255";
    ResetDeployment();
    EXPECT_EQ(DeploymentBillingPage(1), "");
}

// The sample installation's file aims the web shop at the test server's page on the server's own
// address, with a salt the client takes and pages the browser may open.
TEST(DeploymentWebShopTest, TheSampleFileNamesTheTestServersPages)
{
    testkit::TempDir dir;
    dir.Write("data/Deployment.cfg", mkdata::DeploymentText("127.0.0.7"));
    testkit::ScopedWorkingDir cwd(dir.Path());
    LoadDeployment();
    EXPECT_EQ(DeploymentCashShopPage(), "http://127.0.0.7:30880/cb_auth.action");
    EXPECT_EQ(DeploymentCashShopPage(), mkdata::SampleCashShopPage("127.0.0.7"));
    EXPECT_EQ(DeploymentCashShopSalt(), mkdata::kSampleCashShopSalt);
    EXPECT_EQ(DeploymentBillingPage(4), "http://127.0.0.7:30880/billing");
    EXPECT_TRUE(platform::IsOpenableUrl(DeploymentCashShopPage()));
    EXPECT_TRUE(platform::IsOpenableUrl(DeploymentBillingPage(4)));
    EXPECT_EQ(DeploymentLoginServer(4), "127.0.0.7");
    ResetDeployment();

    // The test server checks the posts with the same salt on the same port.
    const std::string server = ReadWhole(testkit::SourceDir() / "tools" / "testserver" / "default.json");
    EXPECT_NE(server.find(R"("web_shop": {"port": )" + std::to_string(mkdata::kSampleWebShopPort) +
                          R"(, "password": "tester", "salt": ")" + mkdata::kSampleCashShopSalt + "\""),
              std::string::npos);
}

} // namespace
