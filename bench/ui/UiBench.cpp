// BM_StaticTextSetText: a marked-up text of 2,000 and of 20,000 bytes laid out by CStaticText at
// wrap width 300 in the renderer's real default font (popups lay out their text every frame).
// Layout must stay linear: the larger should take at most 11 times the smaller. BM_FontAdvances
// is the yardstick: one pass of FreeType advances over the same characters; SetText should take
// at most 8 times that.
//
// BM_MessagePrint: chat lines of 255 bytes with colour codes and words of the sample word filter,
// printed by MessageMgr::Print (filter, colour prefix, the chat window's wrap) with the real
// font. It should take at most 8 times BM_FontAdvances/chat_lines, one pass of advances over the
// same bytes.
//
// BM_IconFrame: one frame of 240 item icons from 20 atlases (grade frames, counts on the stackable
// ones) and 60 cooldown sweeps, drawn by CInfoBox at 1280 x 1024 on OpenGL (run under
// SDL_VIDEODRIVER=offscreen), against BM_IconFramePlainGL: the same quads, glyphs and sweep
// triangles through plain OpenGL, one draw call per texture. Compare the two frame rates.
//
// The reference draws with OpenGL directly by design, so this file includes SDL and OpenGL.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "bench/PlainGL.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSmoke.h"
#include "corelibs/tqcommon/tqEnc.h"
#include "gamedata/CPlayerData.h"
#include "platform/font/FontFace.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/StateQueries.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/SDataWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CStaticText.h"
#include "ui/social/MessageMgr.h"

#include "engine/SAIndex.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/region/ServiceRegion.h"
#include "shell/WordFilter.h"

namespace
{

// The text benchmarks run on the recording device, the icon frame on OpenGL.
bool StartRenderer(bool recording = true, int width = 1024, int height = 768)
{
    static int started = 0; // 1 recording, 2 OpenGL
    const int wanted = recording ? 1 : 2;
    if (started == wanted)
        return true;
    if (started != 0)
        TheRenderer.Destroy();
    TheRenderer.settings.recordingDevice = recording;
    ScreenWidth = width;
    ScreenHeight = height;
    started = TheRenderer.Create() && TheRenderer.defaultFont ? wanted : 0;
    return started == wanted;
}

std::string MarkedUpText(size_t bytes)
{
    static const char* const pieces[] = {
        "{c2}Sharpened blade{/c} of the northern smiths, ",
        "{c4}bound to its owner{/c} and ",
        "worth {c50}1,200{/c} gold at any merchant. ",
        "{fn1}Requires level 30.\\n",
        "A long description goes on here with plain words that wrap across the box. ",
    };
    std::string text;
    for (size_t i = 0; text.size() < bytes; ++i)
        text += pieces[i % std::size(pieces)];
    text.resize(bytes);
    return text;
}

void BM_StaticTextSetText(benchmark::State& state)
{
    if (!StartRenderer())
    {
        state.SkipWithError("no renderer with a default font");
        return;
    }
    const std::string text = MarkedUpText(size_t(state.range(0)));
    CStaticText box;
    box.Create(0, 0, 0, 0, 300, -1, 255, 255, 255);
    for (auto _ : state)
    {
        box.Clear();
        box.SetText(text.c_str());
        benchmark::DoNotOptimize(box.lineCount);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["lines"] = double(box.lineCount);
}

void BM_FontAdvances(benchmark::State& state)
{
    if (!StartRenderer())
    {
        state.SkipWithError("no renderer with a default font");
        return;
    }
    const std::string text = MarkedUpText(size_t(state.range(0)));
    FontFace& face = TheRenderer.defaultFont->Face();
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (unsigned char c : text)
            sum += face.Advance(c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// --- chat lines ---

// Sixteen lines of 255 bytes: a chat colour code, the speaker, words the sample filter replaces
// ("darn", "heck") and a second colour code in the middle of some.
std::vector<std::string> ChatLines()
{
    static const char* const pieces[] = {
        "<<255c10[Rowan] ",
        "well darn, the gate is shut again and the guards ",
        "will not open it before dawn, ",
        "<<120c05so heck, we camp here ",
        "by the old well near the eastern road ",
        "and wait for the others. ",
    };
    std::vector<std::string> lines;
    for (size_t n = 0; n < 16; ++n)
    {
        std::string line;
        for (size_t i = n; line.size() < 255; ++i)
            line += pieces[i % std::size(pieces)];
        line.resize(255);
        lines.push_back(line);
    }
    return lines;
}

struct ChatLinesTag
{
};

void BM_FontAdvances(benchmark::State& state, ChatLinesTag)
{
    if (!StartRenderer())
    {
        state.SkipWithError("no renderer with a default font");
        return;
    }
    const std::vector<std::string> lines = ChatLines();
    FontFace& face = TheRenderer.defaultFont->Face();
    size_t bytes = 0;
    for (const std::string& line : lines)
        bytes += line.size();
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (const std::string& line : lines)
            for (unsigned char c : line)
                sum += face.Advance(c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// The sample system messages and word filter in a working folder of their own, the filter loaded
// as the game loads it, a message manager made from the folder.
class ChatSetUp
{
public:
    ChatSetUp()
    {
        platform::msgbox::SetHeadlessOverride(1);
        mkdata::DataFolder data;
        mkdata::WriteSystemMessages(data);
        mkdata::WriteWordFilter(data);
        m_before = std::filesystem::current_path();
        if (!data.Write(m_dir.Path(), mkdata::IndexLayout::Wide64, nullptr))
            return;
        std::filesystem::current_path(m_dir.Path());
        if (!SALoadIndex() || !StartRenderer())
            return;
        CreateWordFilter();
        m_ownFilter = true;
        if (!TheWordFilter->Load("data/filter.txt"))
            return;
        m_manager = std::make_unique<MessageMgr>();
        int32_t result = 0;
        TheWordFilter->Check("well darn", nullptr, &result, false, true);
        m_ready = result == WordFilter::kReplaced && UseFilter && ServiceRegion != 1;
    }
    ~ChatSetUp()
    {
        m_manager.reset();
        if (m_ownFilter)
            DestroyWordFilter();
        SAFreeIndex();
        std::filesystem::current_path(m_before);
        platform::msgbox::SetHeadlessOverride(-1);
    }
    ChatSetUp(const ChatSetUp&) = delete;
    ChatSetUp& operator=(const ChatSetUp&) = delete;

    bool Ready() const { return m_ready; }
    MessageMgr& Manager() { return *m_manager; }

private:
    const testkit::ScopedNullSeams m_seams; // the player data the chat reads, as the program has it
    testkit::TempDir m_dir;
    std::filesystem::path m_before;
    std::unique_ptr<MessageMgr> m_manager;
    bool m_ownFilter = false;
    bool m_ready = false;
};

void BM_MessagePrint(benchmark::State& state)
{
    ChatSetUp setUp;
    if (!setUp.Ready())
    {
        state.SkipWithError("no renderer, sample data or word filter");
        return;
    }
    MessageMgr& manager = setUp.Manager();
    const std::vector<std::string> lines = ChatLines();
    size_t bytes = 0;
    for (const std::string& line : lines)
        bytes += line.size();
    // One line first, on the empty pane: how many pane lines a Print makes, and whether the
    // filter masked its words.
    manager.Print(10, lines[0].c_str());
    const int32_t perPrint = manager.LineCount(1);
    bool masked = false;
    int32_t seen = 0;
    for (const auto& record : manager.Pane(1))
        if (seen++ < perPrint && std::string(record->text).find("****") != std::string::npos)
            masked = true;
    if (!masked)
    {
        state.SkipWithError("the word filter did not mask the line");
        return;
    }
    for (auto _ : state)
        for (const std::string& line : lines)
            manager.Print(10, line.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["lines"] = double(perPrint);
}

void SmokeOnce(benchmark::internal::Benchmark* b)
{
    if (BenchSmoke())
        b->Iterations(1);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(2000)->Arg(20000);
    if (BenchSmoke())
        b->Iterations(1);
}

// --- the icon frame ---

constexpr int kIconScreenWidth = 1280, kIconScreenHeight = 1024;
constexpr int kIconsPerAtlas = 12, kSweeps = 60;
constexpr size_t kIconItemBytes = 81;

// The atlases of the frame: eight four-per-row types in their low and high atlases, the gems and
// the type-38 stackables (counts), and type 27 in both atlases (counts).
struct IconKind
{
    uint8_t type;
    bool high;
    bool counted;
};
constexpr IconKind kIconKinds[] = {
    {1, false, false}, {1, true, false},  {2, false, false}, {2, true, false},  {3, false, false},
    {3, true, false},  {4, false, false}, {4, true, false},  {5, false, false}, {5, true, false},
    {6, false, false}, {6, true, false},  {7, false, false}, {7, true, false},  {8, false, false},
    {8, true, false},  {30, false, true}, {38, false, true}, {27, false, true}, {27, true, true},
};
constexpr int kIconKindCount = int(std::size(kIconKinds));

struct IconSpot
{
    int x, y;
    int kind;
    uint8_t typeId, count;
    int cell, grade;
};

std::vector<IconSpot> IconSpots()
{
    std::vector<IconSpot> spots;
    for (int k = 0; k < kIconKindCount; ++k)
        for (int i = 0; i < kIconsPerAtlas; ++i)
        {
            const int n = int(spots.size());
            spots.push_back({40 + (n % 30) * 40, 40 + (n / 30) * 48, k,
                             uint8_t((kIconKinds[k].high ? 13 : 1) + i), uint8_t(1 + n * 7 % 99), i, n % 16});
        }
    return spots;
}

// The sample data's atlases and an item table of the frame's items as loose files in a working
// folder of their own, the tables loaded, feature 47 (grade frames) on, the renderer on OpenGL.
class IconFrameSetUp
{
public:
    IconFrameSetUp() : m_features({47}), m_table(&m_features)
    {
        mkdata::DataFolder data;
        mkdata::WriteInterfaceImages(data);
        mkdata::ItemTable items(40);
        for (const IconKind& kind : kIconKinds)
            for (int i = 0; i < kIconsPerAtlas; ++i)
            {
                const int typeId = (kind.high ? 13 : 1) + i;
                mkdata::ItemRow row;
                row.name = "Icon item";
                // Type (also at 14 and 15), type id, icon number, grade.
                row.fixed.Set8(0, kind.type)
                    .Set8(14, kind.type)
                    .Set8(15, kind.type)
                    .Set8(1, uint32_t(typeId));
                row.fixed.Set8(3, uint32_t((kind.high ? 101 : 1) + i)).Set8(30, uint32_t(typeId % 16));
                items[size_t(kind.type - 1)].push_back(row);
            }
        data.AddMember("data/Item/item.SData", mkdata::EncodeSData(mkdata::ItemBody(items)));
        for (const auto& member : data.Members())
        {
            const std::filesystem::path path = m_dir.Path() / member.path;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << member.bytes;
        }
        std::ofstream(m_dir.Path() / "data.saf");
        m_before = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        tqEncUtil::ResetBuiltinKeys();
        m_playerBefore = ThePlayerData;
        ThePlayerData = &m_player;
        m_ready = StartRenderer(false, kIconScreenWidth, kIconScreenHeight) &&
                  m_player.GameTables.LoadItemTable("data/Item", "item.SData") && CInfoBox::LoadIcons() == 1;
    }
    ~IconFrameSetUp()
    {
        CInfoBox::ReleaseIcons();
        ThePlayerData = m_playerBefore;
        std::filesystem::current_path(m_before);
    }
    IconFrameSetUp(const IconFrameSetUp&) = delete;
    IconFrameSetUp& operator=(const IconFrameSetUp&) = delete;

    bool Ready() const { return m_ready; }

private:
    testkit::TempDir m_dir;
    testkit::FakeGlobalDefine m_features;
    testkit::ScopedFeatureTable m_table;
    CPlayerData m_player;
    CPlayerData* m_playerBefore = nullptr;
    std::filesystem::path m_before;
    bool m_ready = false;
};

void BM_IconFrame(benchmark::State& state)
{
    IconFrameSetUp setUp;
    if (!setUp.Ready())
    {
        state.SkipWithError("no OpenGL renderer, item table or icon atlases");
        return;
    }
    const std::vector<IconSpot> spots = IconSpots();
    auto frame = [&spots]
    {
        TheRenderer.BeginFrame();
        TheRenderer.Begin2D();
        for (const IconSpot& s : spots)
            CInfoBox::DrawItemIcon(0xFFFFFFFF, s.x, s.y, kIconKinds[s.kind].type, s.typeId, s.count, 0, 1);
        for (int i = 0; i < kSweeps; ++i)
            DrawCooldownSweep32(0xFFFFFFFF, spots[size_t(i * 4)].x, spots[size_t(i * 4)].y, 1000,
                                uint32_t(17 + i * 16));
        TheRenderer.EndFrame();
        TheRenderer.Device()->Finish();
    };
    frame(); // warm the program and glyph caches
    for (auto _ : state)
        frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

const char* const kIconVs = R"(#version 450 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
out vec4 vColour; out vec2 vUv;
uniform vec2 uSize;
void main() {
    vec2 ndc = vec2(aPos.x / uSize.x * 2.0 - 1.0, 1.0 - aPos.y / uSize.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0); vColour = aColour; vUv = aUv;
})";
// Mode 0 texture x colour, 1 glyph coverage, 2 the vertex colour alone.
const char* const kIconFs = R"(#version 450 core
in vec4 vColour; in vec2 vUv; out vec4 oColour;
layout(binding = 0) uniform sampler2D uTex;
uniform int uMode;
void main() {
    vec4 t = texture(uTex, vUv);
    oColour = uMode == 2 ? vColour : uMode == 1 ? vec4(vColour.rgb, vColour.a * t.r) : t * vColour;
})";

struct IconVertex
{
    float x, y;
    uint32_t colour;
    float u, v;
};

// The covered part of a cooldown sweep over a 32-pixel cell: the border walked from the top centre
// towards the left in eight runs of 16 steps; a triangle from the centre per run.
void SweepTriangles(std::vector<IconVertex>& out, float x, float y, uint32_t total, uint32_t remaining)
{
    constexpr float kHalf = 16.0f;
    const float steps = float(double(remaining) / double(total) * 8.0 * kHalf);
    const float cx = x + kHalf, cy = y + kHalf;
    const float corners[9][2] = {{cx, y},          {x, y},       {x, cy},     {x, y + 32}, {cx, y + 32},
                                 {x + 32, y + 32}, {x + 32, cy}, {x + 32, y}, {cx, y}};
    for (int run = 0; run < 8; ++run)
    {
        const float done = steps - kHalf * float(run);
        const float part = done >= kHalf ? 1.0f : (done + 1.0f) / kHalf;
        const float* a = corners[run];
        const float* b = corners[run + 1];
        const float ex = a[0] + (b[0] - a[0]) * part, ey = a[1] + (b[1] - a[1]) * part;
        out.push_back({cx - 0.5f, cy - 0.5f, 0xA0FF0000u, 0, 0});
        out.push_back({ex - 0.5f, ey - 0.5f, 0xA0FF0000u, 0, 0});
        out.push_back({a[0] - 0.5f, a[1] - 0.5f, 0xA0FF0000u, 0, 0});
        if (done <= kHalf)
            break;
    }
}

void BM_IconFramePlainGL(benchmark::State& state)
{
    // The window the device asks for.
    bench::PlainGLWindow window(kIconScreenWidth, kIconScreenHeight);
    if (!window.Ready())
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const GLuint program = bench::LinkProgram(kIconVs, kIconFs);
    if (!program)
    {
        state.SkipWithError("reference shaders did not link");
        return;
    }
    glUniform2f(glGetUniformLocation(program, "uSize"), float(kIconScreenWidth), float(kIconScreenHeight));
    const GLint modeLoc = glGetUniformLocation(program, "uMode");
    // The atlases' sizes: 128 x 512 for the items, 512 x 128 for the grade frames.
    std::vector<GLuint> textures(size_t(kIconKindCount) + 1);
    glCreateTextures(GL_TEXTURE_2D, GLsizei(textures.size()), textures.data());
    for (size_t t = 0; t < textures.size(); ++t)
    {
        const int w = t == size_t(kIconKindCount) ? 512 : 128, h = t == size_t(kIconKindCount) ? 128 : 512;
        const std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0xFF000000u | uint32_t(t * 0x0A0B0C));
        glTextureStorage2D(textures[t], 1, GL_RGBA8, w, h);
        glTextureSubImage2D(textures[t], 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        glTextureParameteri(textures[t], GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTextureParameteri(textures[t], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    std::unique_ptr<FontFace> face = FontFace::Open("arial", 13, 400);
    const bench::GlyphAtlas glyphs(*face);
    const float side = float(bench::GlyphAtlas::kSide);

    GLuint vbo = 0;
    const GLuint vao = bench::ColouredVertexArray(2, sizeof(IconVertex), vbo);
    glViewport(0, 0, kIconScreenWidth, kIconScreenHeight);

    const std::vector<IconSpot> spots = IconSpots();
    std::vector<IconVertex> verts;
    // Groups: the frames, each atlas, the glyphs, the sweeps.
    std::vector<int> firsts(size_t(kIconKindCount) + 4, 0);
    auto quad =
        [&verts](float x, float y, float w, float h, uint32_t c, float u0, float v0, float u1, float v1)
    {
        const IconVertex a{x, y, c, u0, v0}, b{x + w, y, c, u1, v0}, d{x + w, y + h, c, u1, v1},
            e{x, y + h, c, u0, v1};
        verts.insert(verts.end(), {a, b, d, a, d, e});
    };
    auto frame = [&]
    {
        verts.clear();
        firsts[0] = 0;
        for (const IconSpot& s : spots)
        {
            const float u = float(s.grade % 8) / 8.0f, v = float(s.grade / 8) / 2.0f;
            quad(float(s.x - 1), float(s.y - 1), 34, 34, 0xB2FFFFFFu, u, v, u + 0.125f, v + 0.5f);
        }
        for (int k = 0; k < kIconKindCount; ++k)
        {
            firsts[size_t(k) + 1] = int(verts.size());
            const float perRow = kIconKinds[k].type == 38 ? 16.0f : kIconKinds[k].type >= 27 ? 8.0f : 4.0f;
            for (const IconSpot& s : spots)
                if (s.kind == k)
                {
                    const float col = float(s.cell % int(perRow)), row = float(s.cell / int(perRow));
                    quad(float(s.x), float(s.y), 32, 32, 0xFFFFFFFFu, col / perRow, row / 16.0f,
                         (col + 1) / perRow, (row + 1) / 16.0f);
                }
        }
        firsts[size_t(kIconKindCount) + 1] = int(verts.size());
        for (const IconSpot& s : spots)
        {
            if (!kIconKinds[s.kind].counted)
                continue;
            char text[8];
            std::snprintf(text, sizeof(text), "%3d", s.count);
            int x = s.x + 12;
            const int base = s.y + 16 + face->Ascent();
            for (const char* ch = text; *ch; ++ch)
            {
                const FontGlyph& g = face->Glyph(uint32_t(uint8_t(*ch)));
                const bench::GlyphAtlas::Slot at = glyphs.At(*ch);
                if (g.width > 0)
                    quad(float(x + g.left), float(base - g.top), float(g.width), float(g.height), 0xFFFFFFFFu,
                         float(at.x) / side, float(at.y) / side, float(at.x + g.width) / side,
                         float(at.y + g.height) / side);
                x += g.advance;
            }
        }
        firsts[size_t(kIconKindCount) + 2] = int(verts.size());
        for (int i = 0; i < kSweeps; ++i)
            SweepTriangles(verts, float(spots[size_t(i * 4)].x), float(spots[size_t(i * 4)].y), 1000,
                           uint32_t(17 + i * 16));
        firsts[size_t(kIconKindCount) + 3] = int(verts.size());
        glNamedBufferData(vbo, GLsizeiptr(verts.size() * sizeof(IconVertex)), verts.data(), GL_STREAM_DRAW);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        auto draw = [&](size_t group, GLuint texture, int mode)
        {
            glUniform1i(modeLoc, mode);
            glBindTextureUnit(0, texture);
            glDrawArrays(GL_TRIANGLES, firsts[group], firsts[group + 1] - firsts[group]);
        };
        draw(0, textures[size_t(kIconKindCount)], 0);
        for (int k = 0; k < kIconKindCount; ++k)
            draw(size_t(k) + 1, textures[size_t(k)], 0);
        draw(size_t(kIconKindCount) + 1, glyphs.Texture(), 1);
        draw(size_t(kIconKindCount) + 2, 0, 2);
        window.Swap();
        glFinish();
    };
    frame();
    for (auto _ : state)
        frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    glDeleteTextures(GLsizei(textures.size()), textures.data());
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

} // namespace

BENCHMARK(BM_StaticTextSetText)->Apply(Sizes);
BENCHMARK(BM_FontAdvances)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_FontAdvances, chat_lines, ChatLinesTag{})->Apply(SmokeOnce);
BENCHMARK(BM_MessagePrint)->Apply(SmokeOnce);
BENCHMARK(BM_IconFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(MeasureThreeSeconds);
BENCHMARK(BM_IconFramePlainGL)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(MeasureThreeSeconds);

BENCHMARK_MAIN();
