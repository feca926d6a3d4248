// The configuration store's text syntax: the input is parsed from memory and, written to a file,
// through LoadFile (which also unpacks a tqZip container); then the store is written back, read
// again and looked up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "corelibs/tqcommon/tqCommand.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    {
        tqCommand store;
        char* owned = static_cast<char*>(std::malloc(size + 1));
        std::memcpy(owned, data, size);
        owned[size] = 0;
        store.Load(owned, static_cast<int>(size), true);
        for (const auto& [section, keys] : store.Sections())
            for (const auto& [key, value] : keys)
            {
                store.GetInt(section, key, 0);
                store.GetFloat(section, key, 0);
                store.GetBool(section, key, false);
            }
        const std::string saved = fuzzkit::Scratch().File("saved.cfg");
        if (store.Save(saved))
        {
            tqCommand again;
            if (!again.LoadFile(saved))
                fuzzkit::Fail("a saved store does not load");
        }
        store.MakeCommandLine("a b");
    }
    {
        const std::string path = fuzzkit::Scratch().File("input.cfg");
        fuzzkit::WriteFile(path, data, size);
        tqCommand store;
        store.LoadFile(path);
        store.GetString("", "", "");
    }
    {
        tqCommand store;
        store.ParseCommandLine(std::string(reinterpret_cast<const char*>(data), size));
        store.MakeCommandLine("");
    }
    return 0;
}
