#pragma once

#include "ui/framework/MessageBox.h"

#include "tests/kit/StateQueries.h"

namespace testkit
{

// While it lives, the in-game error box (ErrorMessage) takes its first button after one presented
// frame (on) or waits for the input the test injects from the pump hook (off). Header only: the
// suite links ui_framework.
class ErrorMessageAnswers
{
public:
    explicit ErrorMessageAnswers(bool answerItself) { SetErrorMessageAutoAnswer(answerItself ? 1 : 0); }
    ~ErrorMessageAnswers() { SetErrorMessageAutoAnswer(-1); }
    ErrorMessageAnswers(const ErrorMessageAnswers&) = delete;
    ErrorMessageAnswers& operator=(const ErrorMessageAnswers&) = delete;
};

} // namespace testkit
