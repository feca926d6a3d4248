/*
 * Turns a login server result code into the text the login screen shows. Most codes map straight
 * to a system message id. Code 4 depends on which second step is on, and it counts failed tries in
 * the caller's counter. FailureText is the entry point: it sends code 4 through Code4Text and
 * looks every other code up in MessageIdForCode.
 */
#include "ui/login/LoginResult.h"

#include <cstdio>

#include "shell/SysMsg.h"

namespace loginresult
{

int32_t MessageIdForCode(int32_t code)
{
    // clang-format off
    switch (code)
    {
    case 1:  return 10022;
    case 2:  return 10023;
    case 3:  return 10024;
    case 5:  return 10026;
    case 6:
    case 7:
    case 8:  return 10027;
    case 9:  return 10028;
    case 10: return 10122;
    case 11:
    case 12: return 10029;
    case 13: return 10105;
    case 14: return 10104;
    case 15: return 808;
    // Code 4 and any code outside the table give 0, which Message turns into an empty string, so
    // no box is shown.
    default: return 0;
    }
    // clang-format on
}

namespace
{

std::string Message(int32_t id)
{
    return id ? std::string(GetMsg(id)) : std::string();
}

std::string OtpFailureText(uint8_t stepValue)
{
    char text[1100];
    std::snprintf(text, sizeof text, "%s (%d)", GetMsg(10124), int(stepValue));
    return text;
}

int32_t CardLoginFailure(const StepFailure& f, int32_t tries)
{
    if (f.stepValue == 1)
        return 10019;
    if (f.stepPending)
        return 10122;
    // Only the first and second counted tries get 10120. The third and later tries get 0, so they
    // show no box; for example, tries 2 gives 10120 and tries 3 gives nothing.
    return (tries == 1 || tries == 2) ? 10120 : 0;
}

int32_t CardAnswerFailure(const StepFailure& f, int32_t tries)
{
    if (!f.stepPending)
        return 10122;
    if (f.stepValue == 1)
        return 10019;
    return (tries == 1 || tries == 2) ? 10120 : 0;
}

} // namespace

std::string Code4Text(const StepFailure& f, int32_t& stepTries)
{
    if (f.card)
    {
        ++stepTries;
        return Message(f.inStepAnswer ? CardAnswerFailure(f, stepTries) : CardLoginFailure(f, stepTries));
    }
    if (f.otp && f.stepPending)
    {
        ++stepTries;
        return OtpFailureText(f.stepValue);
    }
    return Message(10025);
}

std::string FailureText(int32_t code, const StepFailure& failure, int32_t& stepTries)
{
    if (code == 4)
        return Code4Text(failure, stepTries);
    return Message(MessageIdForCode(code));
}

} // namespace loginresult
