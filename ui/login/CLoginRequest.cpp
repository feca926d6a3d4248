// The login screen's two synchronous exchanges with the login server: the account login and the
// answer to a security step.
#include "ui/login/CLogin.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "corelibs/tqcommon/MiniDumper.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "engine/CTextInput.h"
#include "net/NetSenders.h"
#include "net/handlers/CNetWork.h"
#include "platform/sys/Clock.h"
#include "shell/GameTimer.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/MessageBox.h"
#include "ui/login/LoginHelpers.h"
#include "ui/login/LoginResult.h"
#include "ui/login/LoginWait.h"

namespace
{

// LoginStep is set to this before each wait. The wait ends once the network side writes a value
// below kFirstWaitingValue, which is 0 for success and 1 to 15 for failure codes.
constexpr int32_t kAnswerWaiting = 17;
// Values from 16 up mean that no answer has come yet.
constexpr int32_t kFirstWaitingValue = 16;
// The login wait gets 30 seconds from the send. The wait for a security-step answer gets 40
// seconds.
constexpr uint32_t kLoginLimitMs = 30000;
constexpr uint32_t kStepLimitMs = 40000;
constexpr int32_t kStepInputWidth = 200;

// The decimal value of a one-time password: 1 to 10 digits up to 4,294,967,295, else false.
bool ParseOtp(const char* text, uint32_t& value)
{
    // The length is checked before parsing, so at most 10 digits are read and the 64-bit sum stays
    // below 10^10. For example, "4294967296" parses to one past the 32-bit maximum and is refused
    // by the range check.
    const size_t n = std::strlen(text);
    if (n == 0 || n > 10)
        return false;
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        v = v * 10 + uint64_t(text[i] - '0');
    }
    if (v > 0xFFFFFFFFull)
        return false;
    value = uint32_t(v);
    return true;
}

// The leading decimal digits of a card cell's input (0 when there are none).
uint8_t CardNumber(const char* text)
{
    // Reads at most two digits, matching a cell buffer of three chars. "12" gives 12, "7x" gives 7
    // and "" gives 0, so the result never exceeds 99.
    int32_t v = 0;
    for (size_t i = 0; i < 2 && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        v = v * 10 + (text[i] - '0');
    return uint8_t(v);
}

} // namespace

void CLogin::ShowResult(int32_t code, bool inStepAnswer)
{
    // While a box is already showing, later results are dropped, so the first message stays on
    // screen.
    if (messageBox || !TheNetWork)
        return;
    loginresult::StepFailure f;
    f.card = FeatureDefined(Feature::LoginCard);
    f.otp = FeatureDefined(Feature::LoginOtp);
    f.stepPending = TheNetWork->SecurityStepPending != 0;
    f.stepValue = TheNetWork->SecurityCode;
    f.inStepAnswer = inStepAnswer;
    // An empty text is still logged but opens no box.
    const std::string text = loginresult::FailureText(code, f, stepTries);
    DefaultLogger.Print(TQLOG_INFO, "login answer %d: %s", int(code), text.c_str());
    if (!text.empty())
        messageBox = std::make_unique<CMessageBox>(0, 255, 255, 255, text.c_str());
}

int32_t CLogin::SendLogin()
{
    if (accountId[0] == '\0' || password[0] == '\0' || !TheNetWork)
        return 0;
    CNetWork& net = *TheNetWork;
    MiniDumper::SetUserId(accountId);
    ClearInput();
    uihelpers::PlayWave("ui_login001.wav");

    std::memset(net.AccountId, 0, sizeof net.AccountId);
    std::memset(net.PasswordBlock, 0, sizeof net.PasswordBlock);
    std::memcpy(net.AccountId, accountId, sizeof net.AccountId);
    std::memcpy(net.PasswordBlock, password, sizeof net.PasswordBlock);

    // With the site feature, exactly one of the two boxes decides the flag: on gives 1, off gives
    // 0. When neither box is ticked, nothing is sent, even though the input has already been
    // cleared.
    uint8_t flag = 0;
    if (FeatureDefined(Feature::LoginSite))
    {
        if (loginui::IsTicked(siteOnBox))
            flag = 1;
        else if (!loginui::IsTicked(siteOffBox))
            return 0;
    }
    net.SendLogin(flag);
    net.LoginStep = kAnswerWaiting;
    // start is taken after the send, and both waits below reuse it, so together they share one
    // 30-second limit.
    const uint32_t start = platform::GetTickCount();
    auto answered = [&net] { return net.LoginStep < kFirstWaitingValue; };
    if (WaitFor(answered, kLoginLimitMs, start) == WaitResult::TimedOut)
    {
        ErrorMessage(0, 255, 255, 255, GetMsg(10021));
        GameTimer(TimerStart);
        return 0;
    }
    // A failure code resets LoginStep to waiting, so a stale code is not read later. The game
    // timer is restarted on every exit.
    if (net.LoginStep != 0)
    {
        ShowResult(net.LoginStep, false);
        net.LoginStep = kAnswerWaiting;
        GameTimer(TimerStart);
        return 0;
    }
    if (FeatureDefined(Feature::LoginCard) || FeatureDefined(Feature::LoginOtp))
    {
        if (WaitFor(answered, kLoginLimitMs, start) == WaitResult::TimedOut)
        {
            ErrorMessage(0, 255, 255, 255, GetMsg(10021));
            GameTimer(TimerStart);
            return 0;
        }
        // A pending step opens the text input: 2 characters per card cell, or 20 for a one-time
        // password. showServerList stays 0, so the step panel is shown instead of the servers.
        if (net.SecurityStepPending)
        {
            if (TheTextInput)
            {
                TheTextInput->Setup(FeatureDefined(Feature::LoginCard) ? 2 : 20, kStepInputWidth, true,
                                    false);
                TheTextInput->Clear();
            }
        }
        else
        {
            showServerList = 1;
        }
    }
    else
    {
        showServerList = 1;
    }
    net.LoginStep = 0;
    GameTimer(TimerStart);
    return 1;
}

void CLogin::WaitSecondStepResult()
{
    if (!TheNetWork)
        return;
    CNetWork& net = *TheNetWork;
    net.LoginStep = kAnswerWaiting;
    // No start tick is passed here, unlike SendLogin.
    if (WaitFor([&net] { return net.LoginStep < kFirstWaitingValue; }, kStepLimitMs) == WaitResult::TimedOut)
    {
        ErrorMessage(0, 255, 255, 255, GetMsg(10021));
        GameTimer(TimerStart);
        return;
    }
    // Negative answers and answers arriving while a box is shown change nothing. A code from 1 to
    // 15 is reported, and any other value below 16 opens the server list.
    if (net.LoginStep >= 0 && !messageBox)
    {
        if (net.LoginStep >= 1 && net.LoginStep <= 15)
            ShowResult(net.LoginStep, true);
        else
            showServerList = 1;
    }
    net.LoginStep = 0;
    GameTimer(TimerStart);
}

void CLogin::AnswerSecurityStep()
{
    if (!TheNetWork)
        return;
    if (FeatureDefined(Feature::LoginCard))
    {
        // Clamping to kMaxCardCells keeps both cardAnswer and cardInput indexing in range whatever
        // count the server sent.
        const int32_t count = std::min<int32_t>(TheNetWork->CardCellCount, kMaxCardCells);
        for (int32_t i = 0; i < count; ++i)
            cardAnswer[i] = CardNumber(cardInput[i]);
        SendLogin_CardAnswer(uint8_t(count), cardAnswer);
        WaitSecondStepResult();
        // The answers are wiped only after the wait, whatever its outcome.
        WipeField(reinterpret_cast<char*>(cardAnswer), sizeof cardAnswer);
        return;
    }
    if (FeatureDefined(Feature::LoginOtp))
    {
        // An empty entry sends nothing and leaves the panel waiting.
        if (otpText[0] == '\0')
            return;
        uint32_t value = 0;
        if (!ParseOtp(otpText, value))
        {
            // Not a number the 32-bit field can carry: nothing is sent, the entry starts again.
            WipeField(otpText, sizeof otpText);
            ClearInput();
            return;
        }
        SendLogin_OtpAnswer(1, value);
        WaitSecondStepResult();
    }
}
