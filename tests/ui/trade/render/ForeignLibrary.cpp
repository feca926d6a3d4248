// A shared library that is not the web engine's guard: the guard tests put it beside a client in
// place of libwebguard.so (WebEngineGuardTest.cpp). It loads and does nothing.
extern "C" int ForeignLibraryAnswer()
{
    return 42;
}
