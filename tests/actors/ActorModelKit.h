#pragma once

// Shared set-up of the actor model tests: the files of tests/actors/actor_model_fixtures.py
// (written once per program), and the renderer on the recording backend serving a working folder
// of loose files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/kit/TempDir.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/Writers.h"

namespace actortest
{

// The sample data's floating-number sheet among a renderer fixture's loose files.
inline void AddDigitSheet(std::map<std::string, std::vector<uint8_t>>& files)
{
    mkdata::DataFolder folder;
    mkdata::WriteInterfaceImages(folder);
    const std::string sheet = folder.Get("data/interface/count.TGA");
    files["data/interface/count.TGA"] = std::vector<uint8_t>(sheet.begin(), sheet.end());
}

class PythonFixtures
{
public:
    // The files of one fixture script of tests/actors, written once per program.
    static const PythonFixtures& Get(const char* script = "actor_model_fixtures.py")
    {
        static std::map<std::string, std::unique_ptr<PythonFixtures>> written;
        std::unique_ptr<PythonFixtures>& f = written[script];
        if (!f)
            f.reset(new PythonFixtures(script));
        return *f;
    }
    std::string File(const std::string& name) const { return m_dir.Read(name); }
    bool ok = false;

private:
    explicit PythonFixtures(const char* name)
    {
        const std::string script = (testkit::SourceDir() / "tests/actors" / name).string();
        ok = std::system(("/usr/bin/python3 '" + script + "' '" + m_dir.Path().string() + "'").c_str()) == 0;
    }
    testkit::TempDir m_dir;
};

inline std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

inline std::string Py(const std::string& name)
{
    return PythonFixtures::Get().File(name);
}

// Writes a little-endian int32 at offset.
inline std::string Patch32(std::string s, size_t offset, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        s[offset + i] = char(uint32_t(value) >> (8 * i));
    return s;
}

class ModelFixture : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PythonFixtures::Get().ok) << "the Python fixture writer did not run";
    }
    void Serve(const std::string& path, const std::string& bytes) { files[path] = Bytes(bytes); }
};

} // namespace actortest
