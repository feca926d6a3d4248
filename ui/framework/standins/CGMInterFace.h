#pragma once

#include <cstdint>

// The GM petition dialog.
// Stand-in until the GM tools and replies are built: it draws nothing and stays open until the
// cancel key closes it (Process returns what tests set).
class CGMInterFace
{
public:
    // 0 when the dialog closed.
    int32_t Process() { return processResult; }
    void Render() {}

    int32_t processResult = 1;
};
