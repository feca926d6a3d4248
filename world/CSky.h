#pragma once

// Sky dome, clouds, snow, rain and lens flare. Holds nothing until the sky is set up.
class CSky
{
public:
    void ReleaseResources() {}
};
