#include <string>

#include "app/GameMain.h"

// The program's command line as the entry function takes it: the words after the program name,
// joined by blanks.
int main(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return WinMain(line.c_str(), 10);
}
