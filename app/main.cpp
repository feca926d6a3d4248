#include <string>

#include "app/GameMain.h"
#include "platform/process/ProgramStart.h"
#include "platform/region/ServiceRegion.h"
#include "platform/web/WebHelperGuard.h"

// The program's command line as the entry function takes it: the words after the program name,
// joined by blanks.
int main(int argc, char** argv)
{
    // First of all, while this is the program's only thread: the guard of the web shop's engine is
    // named in the environment (a change of it races with every thread that reads it). Only the
    // region with the web shop starts the engine.
    if (ServiceRegion == 4)
        platform::ArmWebHelperGuard(platform::ProgramFolder());
    std::string line;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return WinMain(line.c_str(), 10);
}
