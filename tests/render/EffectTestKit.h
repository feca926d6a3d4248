#pragma once

// Shared set-up of the effect tests: the effect files of the Python fixture writer, a renderer
// on a chosen backend serving them as loose files, a seeded generator and a fixed frame time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sys/CrtRand.h"
#include "render/CEffectData.h"
#include "render/CEffectModelList.h"
#include "render/CSeffTable.h"
#include "render/CTexture.h"
#include "shell/FrameTime.h"
#include "tests/kit/TempDir.h"
#include "tests/render/RenderTestKit.h"

namespace effecttest
{

// The fixture files, written once per test program by tests/render/effect_fixtures.py.
class Fixtures
{
public:
    static Fixtures& Get()
    {
        static Fixtures f;
        return f;
    }
    std::vector<uint8_t> File(const std::string& name) const
    {
        std::string s = m_dir.Read("fx/" + name);
        return std::vector<uint8_t>(s.begin(), s.end());
    }
    bool ok = false;

private:
    Fixtures()
    {
        const std::string script = (testkit::SourceDir() / "tests/render/effect_fixtures.py").string();
        ok = std::system(("/usr/bin/python3 '" + script + "' '" + m_dir.File("fx") + "'").c_str()) == 0;
    }
    testkit::TempDir m_dir;
};

class EffectFixture : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Fixtures::Get().ok) << "the Python fixture writer did not run";
        platform::Srand(1);
        FrameElapsed = 0.1f;
    }
    // The renderer, with this test's frame time published as the shell's.
    void CreateEffectRenderer(bool recording, int width = 320, int height = 240)
    {
        CreateRenderer(recording, width, height);
    }
    void TearDown() override
    {
        for (CEffectData& row : EffectTable)
        {
            row.Free();
            row.Path[0] = 0;
        }
        for (CSeffTable* t : {&WeaponSeffTable, &LoginCloudSeffTable, &EventSeffTable, &WeatherSeffTable})
            t->Free();
        TheEffectModelList.RemoveAll();
        TheTextureList.RemoveAll();
        RendererFixture::TearDown();
    }
    static std::vector<uint8_t> Fx(const std::string& name) { return Fixtures::Get().File(name); }
    // Serves a fixture file at a path of the data folder (before CreateRenderer).
    void Serve(const std::string& path, const std::string& fixture) { files[path] = Fx(fixture); }

    float& dt = FrameElapsed; // the frame time the effects read
};

} // namespace effecttest
