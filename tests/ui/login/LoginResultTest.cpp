/*
 * Checks how login results become messages. MessageIdForCode maps each result code to a
 * system-message id. FailureText builds the text for code 4 from the step-failure flags while
 * moving the caller's try counter. A stub supplies the texts, so the expected strings are the
 * stub's.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/SysMsgStub.h"
#include "ui/login/LoginResult.h"

namespace
{

// Codes 6 to 8 share one id, and 11 and 12 share another. Codes 0, 16 and -1 fall outside the
// mapped codes and give 0. Code 4 is absent because its text comes from FailureText.
TEST(LoginResult, EveryCodeHasItsMessage)
{
    // clang-format off
    const std::pair<int32_t, int32_t> table[] = {
        {1, 10022}, {2, 10023}, {3, 10024}, {5, 10026}, {6, 10027}, {7, 10027}, {8, 10027}, {9, 10028},
        {10, 10122}, {11, 10029}, {12, 10029}, {13, 10105}, {14, 10104}, {15, 808}, {0, 0}, {16, 0}, {-1, 0},
    };
    // clang-format on
    for (const auto& [code, id] : table)
        EXPECT_EQ(loginresult::MessageIdForCode(code), id) << code;
}

TEST(LoginResult, Code4FollowsTheStepRules)
{
    testkit::SysMsgStub messages{
        {10019, "locked"}, {10025, "failed"}, {10120, "card again"}, {10122, "second"}, {10124, "otp"}};
    struct Case
    {
        const char* name;
        loginresult::StepFailure failure;
        int32_t triesBefore;
        const char* text;
        int32_t triesAfter;
    };
    // Builds a StepFailure from five values in order: card, otp, pending step, step value and
    // whether it answers a step.
    const auto f = [](bool card, bool otp, bool pending, uint8_t value, bool answer)
    {
        loginresult::StepFailure s;
        s.card = card;
        s.otp = otp;
        s.stepPending = pending;
        s.stepValue = value;
        s.inStepAnswer = answer;
        return s;
    };
    const Case cases[] = {
        {"card login, first failure", f(true, false, false, 0, false), 0, "card again", 1},
        {"card login, second failure", f(true, false, false, 0, false), 1, "card again", 2},
        {"card login, third failure shows nothing", f(true, false, false, 0, false), 2, "", 3},
        {"card login, locked", f(true, false, false, 1, false), 5, "locked", 6},
        {"card login, step active", f(true, false, true, 0, false), 0, "second", 1},
        {"card answer, step gone", f(true, false, false, 0, true), 0, "second", 1},
        {"card answer, locked", f(true, false, true, 1, true), 0, "locked", 1},
        {"card answer, again", f(true, false, true, 0, true), 1, "card again", 2},
        {"card answer, third", f(true, false, true, 0, true), 2, "", 3},
        {"one-time password", f(false, true, true, 7, true), 0, "otp (7)", 1},
        {"one-time password without a step", f(false, true, false, 7, false), 0, "failed", 0},
        {"no step feature", f(false, false, true, 0, false), 0, "failed", 0},
    };
    // Card failures without a step show the retry text twice and nothing on the third try, as
    // tries go 0, 1, 2, 3. A step value of 1 shows the lock text whatever the count. The one-time
    // password text carries the step value, for example "otp (7)". Every case adds one try except
    // those showing "failed", which leave the counter alone.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int32_t tries = c.triesBefore;
        EXPECT_EQ(loginresult::FailureText(4, c.failure, tries), c.text);
        EXPECT_EQ(tries, c.triesAfter);
    }
}

} // namespace
