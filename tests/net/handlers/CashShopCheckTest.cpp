// The web cash shop's check value: SHA-1 of account id, password and the deployment's salt as
// Python's hashlib computes it, derived at the login reply in region 4 only, the password wiped
// right after, the value wiped at logout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/handlers/CNetWork.h"
#include "shell/Deployment.h"
#include "shell/ScreenState.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/TempDir.h"

namespace
{

class CashShopCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.Write("data/Deployment.cfg", "[WebShop]\nSalt = 0123456789ABCDEF\n");
        testkit::ScopedWorkingDir cwd(dir.Path());
        LoadDeployment();
    }
    void TearDown() override
    {
        ResetDeployment();
        WorldRequest = savedRequest;
    }
    // The reply to a login of `id` with `password`.
    void Login(CNetWork& net, const std::string& id, const std::string& password)
    {
        std::memcpy(net.AccountId, id.data(), std::min(id.size(), sizeof net.AccountId));
        std::memcpy(net.PasswordBlock, password.data(), std::min(password.size(), sizeof net.PasswordBlock));
        const uint8_t session[16] = {};
        net.OnLogin_Account(0, 7, 100, session);
    }
    std::string Hashlib(const std::string& text)
    {
        return testkit::RunPython(
            dir, "sha1.py",
            "import hashlib, sys\nsys.stdout.write(hashlib.sha1(sys.argv[1].encode()).hexdigest().upper())\n",
            {text});
    }

    testkit::TempDir dir;
    int32_t savedRequest = WorldRequest;
};

TEST_F(CashShopCheckTest, DerivedInRegion4AsHashlibComputesIt)
{
    ScopedServiceRegion region(4);
    const std::pair<std::string, std::string> cases[] = {
        {"abc", ""},
        {"player&id=1", "secret pw"},
        {std::string(32, 'i'), std::string(34, 'p')},
    };
    for (const auto& [id, password] : cases)
    {
        SCOPED_TRACE(id);
        CNetWork net;
        Login(net, id, password);
        EXPECT_EQ(std::string(net.CashShopCheck), Hashlib(id + password + "0123456789ABCDEF"));
        EXPECT_EQ(std::string(net.CashShopCheck).size(), 40u);
        for (uint8_t b : net.PasswordBlock)
            ASSERT_EQ(b, 0) << "the password is wiped after the reply";
        net.OnChar_Logout();
        EXPECT_EQ(std::string(net.CashShopCheck), "") << "wiped at logout";
    }
}

TEST_F(CashShopCheckTest, NotDerivedOutsideRegion4)
{
    ScopedServiceRegion region(7);
    CNetWork net;
    Login(net, "abc", "pw");
    EXPECT_EQ(std::string(net.CashShopCheck), "");
}

} // namespace
