#pragma once

#include <string>

// Deployment values of this installation: the default login server of each service region, the
// test server of each TEST_IP keyword and the internal test server of each INTERNAL_TEST_IP
// keyword. They are read from kDeploymentFile (configuration-store syntax, through the archive,
// then the loose file) with 127.0.0.1 as the built-in value of every entry:
//
//   [LoginServer]            1 = <address> ... 17 = <address>
//   [TestServer]             KOREA = <address>, CHINA = ..., one key per TEST_IP keyword
//   [InternalTestServer]     ENGLISH = <address>, ..., one key per INTERNAL_TEST_IP keyword
//   [WebShop]                CashShop = <page>, Salt = <16 characters>, Billing = <page>,
//                            Billing<region> = <page> (a region's own billing page)
//
// Addresses are dotted IPv4 texts of at most 15 characters; any other value is ignored. The
// internal test server (the one whose address turns on the feature rows of code 0) is the
// TEST_IP KOREA server, and only when the file names it: without a deployment file there is none.

constexpr const char* kDeploymentFile = "data/Deployment.cfg";

// Reads the file (again); a missing file leaves the built-in values.
void LoadDeployment();
// Back to the built-in values (LoadDeployment starts from them).
void ResetDeployment();

// The region's default login server; regions outside 1..17 use region 1's.
std::string DeploymentLoginServer(int region);
// The server of a TEST_IP / INTERNAL_TEST_IP keyword; false for a word that is not a keyword.
bool DeploymentTestServer(const std::string& keyword, std::string& address);
bool DeploymentInternalTestServer(const std::string& keyword, std::string& address);
// Address of the internal test server, empty when the deployment names none.
const std::string& InternalTestServerAddress();

// The web shop's pages and salt: empty unless the file names them. A page is kept when it has at
// most 255 characters and none below 0x21; the salt only at exactly 16 characters.
const std::string& DeploymentCashShopPage();
const std::string& DeploymentCashShopSalt();
// The region's own billing page, else the default one.
const std::string& DeploymentBillingPage(int region);

// True for a dotted IPv4 text of at most 15 characters (four numbers 0..255).
bool IsDottedIpv4(const std::string& text);
