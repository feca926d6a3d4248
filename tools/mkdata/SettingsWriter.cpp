/*
 * Writes the settings files into the data folder: the default client options, a one-line font
 * configuration and a deployment file that points every server, test server and web-shop address
 * at one host. The texts are written with bare newlines and turned into CRLF by Crlf just before
 * they are returned or added.
 */
#include "tools/mkdata/Writers.h"

namespace mkdata
{

namespace
{

// Keywords of the [TestServer] section, in output order; KOREA gets special handling in
// DeploymentText.
const char* const kTestKeywords[] = {"KOREA",      "CHINA",  "CHINAPASSPOD", "VIETNAM", "TAIWAN",
                                     "HONGKONG",   "JAPAN",  "ENGLISH",      "GERMANY", "FRANCE",
                                     "SINGA_MALA", "RUSSIA", "TURKEY",       "BRAZIL",  "LATIN_AMERICA",
                                     "POLAND",     "ITALY",  "PHILIPPINES"};
const char* const kInternalKeywords[] = {"ENGLISH", "CHINA",       "JAPAN",         "GERMANY",
                                         "FRANCE",  "TURKEY",      "LATIN_AMERICA", "RUSSIA",
                                         "BRAZIL",  "PHILIPPINES", "VIETNAM",       "TAIWAN"};

// Puts a carriage return before each line feed, so "A\nB" becomes "A\r\nB"; text that already has
// "\r\n" would end up with "\r\r\n", so callers pass LF-only text.
std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

// The [LOGIN] section is written with no keys, and the quest tracker's position is given only for
// 1280 x 1024.
std::string DefaultConfigIni()
{
    return Crlf(
        "[TUTORIAL]\n"
        "MOUSE=TRUE\nMOVE=TRUE\nSKILL=TRUE\nQUEST=TRUE\nLEVELUP=TRUE\nITEM=TRUE\n"
        "[VIDEO]\n"
        "FULLSCREEN=FALSE\nSIZE_X=1280\nSIZE_Y=1024\nCOLOR=32\nGLOW_LEVEL=2\nGAMMA=2\n"
        "RANGE=MIDDLE\nTEXTURE=HIGH\nSHADOW=TRUE\nWATER=FALSE\nCLOAK=TRUE\nHELMET=TRUE\n"
        "WEAPONEFF=TRUE\nSKILLWNDLOCK=FALSE\n"
        "[SOUND]\n"
        "VOL_BGM=6\nVOL_EFFECT=6\nVOL_WORLD=6\nVOICE_CHAR=TRUE\nVOICE_NPC=TRUE\nDANGER_DETECT=TRUE\n"
        "[USER]\n"
        "USE_MOUSE=TRUE\nINV_MOUSE=FALSE\nINV_MOUSE_UPDOWN=FALSE\nMOUSE_SENSITIVITY=3\nMY_NAME=TRUE\n"
        "USER_NAME=TRUE\nMONSTER_NAME=TRUE\nUSE_FILTER=TRUE\nSHOW_INTERFACE=TRUE\nREJECT_FIGHT=FALSE\n"
        "REJECT_PARTY=FALSE\nWARNING_MSG=TRUE\nREJECT_TRADE=FALSE\nUI_REOPEN=TRUE\nSCREEN_SWING=TRUE\n"
        "TALK_BALLOON=TRUE\nHIDE_DAMAGE=FALSE\n"
        "[OPTION]\n"
        "KEY0=30\nKEY1=17\nKEY2=16\nKEY3=15\nKEY4=46\nKEY5=32\nKEY6=31\nKEY7=18\nKEY8=17\nKEY9=57\n"
        "KEY10=20\nKEY11=37\nKEY12=22\nKEY13=24\nKEY14=47\nKEY15=23\nKEY16=48\nKEY17=34\nKEY18=50\n"
        "KEY19=1\n"
        "ADD_KEY0=79\nADD_KEY1=80\nADD_KEY2=81\nADD_KEY3=75\nADD_KEY4=76\nADD_KEY5=77\nADD_KEY6=71\n"
        "ADD_KEY7=72\nADD_KEY8=73\nADD_KEY9=82\n"
        "[LOGIN]\n"
        // The quest tracker opens beside the tutorials (from w / 12, 256 wide), not under them, and
        // below the quick-slot bars.
        "[INTERFACE_1280X1024]\n"
        "QUESTMINI_POS_X=380\nQUESTMINI_POS_Y=144\n");
}

// Lists the login server for regions 1 to 17, then the test and internal test servers by keyword,
// then the web shop, with every entry set to `address` except KOREA.
std::string DeploymentText(const std::string& address, const std::string& internalTestServer)
{
    std::string text = "# Servers of this installation (dotted IPv4 addresses).\n\n[LoginServer]\n";
    for (int region = 1; region <= 17; ++region)
        text += std::to_string(region) + "=" + address + "\n";
    text += "\n[TestServer]\n";
    for (const char* k : kTestKeywords)
    {
        // The KOREA test server is the internal test server; it is named only when asked for.
        if (std::string(k) == "KOREA")
        {
            // An empty internalTestServer leaves KOREA out of [TestServer] altogether rather than
            // writing it with an empty value.
            if (!internalTestServer.empty())
                text += std::string(k) + "=" + internalTestServer + "\n";
            continue;
        }
        text += std::string(k) + "=" + address + "\n";
    }
    text += "\n[InternalTestServer]\n";
    for (const char* k : kInternalKeywords)
        text += std::string(k) + "=" + address + "\n";
    // CashShop and Billing share the host and kSampleWebShopPort and differ only in path; the salt
    // is written as it stands.
    text += "\n[WebShop]\nCashShop=" + SampleCashShopPage(address) + "\nSalt=" + kSampleCashShopSalt +
            "\nBilling=http://" + address + ":" + std::to_string(kSampleWebShopPort) + "/billing\n";
    return Crlf(text);
}

std::string SampleCashShopPage(const std::string& address)
{
    return "http://" + address + ":" + std::to_string(kSampleWebShopPort) + "/cb_auth.action";
}

void WriteSettings(DataFolder& folder)
{
    // CONFIG.INI and Deployment.cfg go through AddLoose, while Config.cfg goes through AddMember
    // like the images.
    folder.AddLoose("CONFIG.INI", DefaultConfigIni());
    folder.AddMember("data/Config.cfg", Crlf("# Game settings\n\n[Config]\nFontName=DejaVu Sans\n"));
    folder.AddLoose("data/Deployment.cfg", DeploymentText("127.0.0.1"));
}

} // namespace mkdata
