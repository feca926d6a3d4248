// The web shop's pages and salt of data/Deployment.cfg: kept as written when they fit, dropped
// otherwise, a region's own billing page before the default.
#include <gtest/gtest.h>

#include <string>

#include "shell/Deployment.h"
#include "tests/kit/TempDir.h"

namespace
{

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

} // namespace
