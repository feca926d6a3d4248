#pragma once

class CTextInput
{
public:
    void LoadImm32() {}
};
