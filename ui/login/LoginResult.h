#pragma once

#include <cstdint>
#include <string>

// The texts the login screen shows for the login server's result codes, apart from the screen so
// that every code can be checked on its own.
namespace loginresult
{

// The system message of a result code other than 4 (1 to 15), or 0 when the code has none.
int32_t MessageIdForCode(int32_t code);

// What the screen knows when a code-4 answer (the second step failed) arrives.
struct StepFailure
{
    bool card = false;         // the security-card step is on
    bool otp = false;          // the one-time-password step is on
    bool stepPending = false;  // the network object's SecurityStepPending
    uint8_t stepValue = 0;     // the network object's SecurityCode
    bool inStepAnswer = false; // the answer to a step (WaitSecondStepResult), not to the login
};

// The text for a code-4 answer, counting it in stepTries where the rules say so; empty when no
// box is shown.
std::string Code4Text(const StepFailure& failure, int32_t& stepTries);

// The text for any result code 1..15 (code 4 through Code4Text); empty when none is shown.
std::string FailureText(int32_t code, const StepFailure& failure, int32_t& stepTries);

} // namespace loginresult
