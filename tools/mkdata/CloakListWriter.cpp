// The capes of the sample data, made from code: per race a few cape grids (cloth data files) that
// hang behind the shoulders, a small static shoulder mantle, flat-colour cape textures and their
// texture lists, the 128 cloth lists whose eight entries pick grid, texture, cloth type, emblem
// patch and shoulder pins, and the three emblem lists with tintable white emblem layers.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/ByteWriter.h"
#include "tools/mkdata/CloakWriter.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"

namespace mkdata
{

namespace
{

const char* const kCloakFolders[4] = {"data/cloak/Character/Human", "data/cloak/Character/Elf",
                                      "data/cloak/Character/Vile", "data/cloak/Character/DeathEater"};
// clang-format off
const char* const kCloakCodes[16] = {"humf", "humm", "huwf", "huwm", "elmr", "elmm", "elwr", "elwm",
                                "vimr", "vimm", "viwr", "viwm", "demf", "demr", "dewf", "dewr"};
// clang-format on
const char* const kTextureRaces[4] = {"de", "el", "hu", "vi"}; // the order of the texture lists

// Cape grids: rows x cols.
struct GridSize
{
    int32_t rows, cols;
};
constexpr GridSize kGrids[3] = {{8, 4}, {10, 5}, {12, 6}};

struct BonePoint
{
    int32_t bone;
    float x, y, z;
};

BonePoint BoneAt(const char* name)
{
    const int32_t bone = HumanoidBone(name);
    // The skeleton comes back by value: keep a copy of the bind matrix, not a reference into it.
    const std::array<float, 16> bind = HumanoidSkeleton()[size_t(bone)].bind;
    return {bone, bind[12], bind[13], bind[14]};
}

// The cape of a race's body (the sample bodies widen by 10% per race) and a variant: the top row
// lies across the shoulders behind the back (+z: the body faces -z), the rest hangs down and a
// little back.
ClothGridSource CapeGrid(int32_t race, int32_t variant, GridSize size)
{
    const float scale = 1.0f + 0.1f * float(race);
    const float back = 0.15f * scale + 0.05f;
    const float halfWidth = 0.16f * scale + 0.01f * float(variant % 4);
    const float top = 1.5f, length = 1.0f + 0.03f * float(variant);
    ClothGridSource g;
    g.rows = size.rows;
    g.cols = size.cols;
    for (int32_t r = 0; r <= size.rows; ++r)
        for (int32_t c = 0; c <= size.cols; ++c)
        {
            const float s = float(r) / float(size.rows), t = float(c) / float(size.cols);
            ClothVertexSource v;
            // Wider at the hem, a little away from the legs; the first column on the body's left
            // (+x), so the emblem reads unmirrored from behind.
            v.x = (1.0f - 2.0f * t) * halfWidth * (1.0f + 0.3f * s);
            v.y = top - length * s;
            v.z = back + 0.12f * s;
            v.u = t;
            v.v = s;
            g.vertices.push_back(v);
        }
    for (int32_t r = 0; r < size.rows; ++r)
        for (int32_t c = 0; c < size.cols; ++c)
        {
            const uint16_t a = uint16_t(r * (size.cols + 1) + c), b = uint16_t(a + 1),
                           d = uint16_t(a + size.cols + 1), e = uint16_t(d + 1);
            // The diagonal from top-left to bottom-right, as the emblem patch splits its cells, so
            // a patch of one cell each way lies exactly on the cape's triangles.
            g.indices.insert(g.indices.end(), {a, e, d, a, b, e});
        }
    return g;
}

// An entry of a cloth list: the top row pinned to the clavicle on its side (the spine in the
// middle), the emblem patch (one cell each way from its centre) in the upper middle of the cape.
ClothEntrySource CapeEntry(const ClothGridSource& grid, int32_t file, int32_t texture, int32_t type,
                           int32_t staticMesh)
{
    ClothEntrySource e;
    e.clothFile = file;
    e.textureIndex = texture;
    e.clothType = type;
    e.staticMesh = staticMesh;
    e.rows = grid.rows;
    e.cols = grid.cols;
    e.emblemCol = grid.cols / 2;
    e.emblemHalfCols = 1;
    e.emblemHalfRows = 1;
    e.emblemRow = 2;
    const BonePoint left = BoneAt("l_clavicle"), right = BoneAt("r_clavicle"), spine = BoneAt("spine1");
    for (int32_t c = 0; c <= grid.cols && c < 20; ++c)
    {
        const ClothVertexSource& v = grid.vertices[size_t(c)];
        const BonePoint& at = v.x > 0.01f ? left : v.x < -0.01f ? right : spine;
        e.pins.push_back({1, c, at.bone, v.x - at.x, v.y - at.y, v.z - at.z});
    }
    return e;
}

// A collar of four quads around the neck, following the upper spine.
std::string MantleMesh(int32_t race)
{
    const float scale = 1.0f + 0.1f * float(race);
    SkinMeshSource m;
    m.name = "mantle";
    for (int32_t bone = 0; bone < int32_t(HumanoidSkeleton().size()); ++bone)
        m.boneOffsets.push_back(HumanoidBoneOffset(bone));
    const uint8_t bone = uint8_t(HumanoidBone("spine1"));
    const float r = 0.19f * scale, y0 = 1.45f, y1 = 1.6f;
    for (int32_t i = 0; i <= 8; ++i)
    {
        const float a = 6.2831853f * float(i) / 8.0f;
        for (float y : {y0, y1})
        {
            SkinVertexSource v;
            v.x = r * std::cos(a) * (y == y1 ? 0.6f : 1.0f);
            v.z = r * std::sin(a) * (y == y1 ? 0.6f : 1.0f);
            v.y = y;
            v.firstBone = v.secondBone = bone;
            v.nx = std::cos(a);
            v.ny = 0;
            v.nz = std::sin(a);
            v.u = float(i) / 8.0f;
            v.v = y == y0 ? 1.0f : 0.0f;
            m.vertices.push_back(v);
        }
    }
    for (uint16_t i = 0; i < 8; ++i)
    {
        const uint16_t a = uint16_t(2 * i), b = uint16_t(a + 1), c = uint16_t(a + 2), d = uint16_t(a + 3);
        m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
    return Encode3dc(m);
}

std::string Dds(const Image& image)
{
    return EncodeDds(image, DdsFormat::A8R8G8B8, false);
}

// A white shape on a clear ground, tinted by the emblem colours: inside(x, y) on [-1, 1]^2.
template <typename Inside> Image Shape(Inside&& inside)
{
    Image image = SolidImage(32, 32, 0x00FFFFFFu);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            if (inside((float(x) + 0.5f) / 16.0f - 1.0f, (float(y) + 0.5f) / 16.0f - 1.0f))
                image.argb[y * 32 + x] = 0xFFFFFFFFu;
    return image;
}

void WriteCapeTextures(DataFolder& folder)
{
    // Four flat cape colours per race, in the order of the texture lists.
    static const uint32_t kColours[4] = {0xFF9A1E1Eu, 0xFF1E3F9Au, 0xFF2E7D32u, 0xFF5E3A8Cu};
    for (int32_t list = 0; list < 4; ++list)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < 4; ++i)
        {
            const std::string name =
                std::string("cape_") + kTextureRaces[list] + "_" + std::to_string(i) + ".dds";
            // Each race's capes a little lighter than the one before, so the lists differ.
            const uint32_t lift = 0x00080808u * uint32_t(list);
            // One spelling of the folder in the archive (names match without regard to case).
            folder.AddMember(std::string("data/cloak/clothTexture/") + kTextureRaces[list] + "/" + name,
                             Dds(SolidImage(8, 8, kColours[i] + lift)));
            names.push_back(name);
        }
        std::string upper = kTextureRaces[list];
        for (char& ch : upper)
            ch = char(ch - 'a' + 'A');
        folder.AddMember("data/cloak/clothTexture/CLOTH_TEXTHRE_" + upper + ".CTL",
                         EncodeNameList(names, 256));
    }
}

void WriteEmblems(DataFolder& folder)
{
    const std::string base = "data/cloak/emblem/";
    std::vector<std::string> backs, fronts, symbols;
    // Backgrounds: a full square, a circle, a shield.
    const Image backImages[3] = {
        Shape([](float, float) { return true; }),
        Shape([](float x, float y) { return x * x + y * y < 0.95f; }),
        Shape([](float x, float y) { return y < 0.3f ? true : std::fabs(x) < 1.3f - y; })};
    // Fronts: a border, a band, a diagonal.
    const Image frontImages[3] = {
        Shape([](float x, float y) { return std::fmax(std::fabs(x), std::fabs(y)) > 0.75f; }),
        Shape([](float, float y) { return std::fabs(y) < 0.25f; }),
        Shape([](float x, float y) { return std::fabs(x - y) < 0.3f; })};
    // Symbols: a diamond, a cross, a star of two squares.
    const Image symbolImages[3] = {
        Shape([](float x, float y) { return std::fabs(x) + std::fabs(y) < 0.55f; }),
        Shape(
            [](float x, float y)
            { return (std::fabs(x) < 0.15f || std::fabs(y) < 0.15f) && std::fabs(x) + std::fabs(y) < 0.7f; }),
        Shape(
            [](float x, float y)
            { return std::fmax(std::fabs(x), std::fabs(y)) < 0.4f || std::fabs(x) + std::fabs(y) < 0.55f; })};
    for (int32_t i = 0; i < 3; ++i)
    {
        backs.push_back("back" + std::to_string(i + 1) + ".dds");
        fronts.push_back("front" + std::to_string(i + 1) + ".dds");
        symbols.push_back("emblem" + std::to_string(i + 1) + ".dds");
        folder.AddMember(base + "backgroundtex/" + backs.back(), Dds(backImages[i]));
        folder.AddMember(base + "backgroundtex/" + fronts.back(), Dds(frontImages[i]));
        folder.AddMember(base + "emblemtex/" + symbols.back(), Dds(symbolImages[i]));
    }
    folder.AddMember(base + "emblemlist.dat", EncodeNameList(symbols, 260));
    folder.AddMember(base + "emblemback.dat", EncodeNameList(backs, 260));
    folder.AddMember(base + "emblemfront.dat", EncodeNameList(fronts, 260));
}

} // namespace

std::string EncodeClothData(const ClothGridSource& grid)
{
    std::string out;
    const std::string name = "cape";
    PutI32(out, int32_t(name.size()));
    out += name;
    PutI32(out, int32_t(grid.vertices.size()));
    for (const ClothVertexSource& v : grid.vertices)
    {
        for (float f : {v.x, v.y, v.z})
            PutF32(out, f);
        out.append(8, '\0');
        for (float f : {0.0f, 0.0f, 1.0f, v.u, v.v})
            PutF32(out, f);
    }
    PutI32(out, int32_t(grid.indices.size() / 3));
    for (uint16_t i : grid.indices)
        PutU16(out, i);
    return out;
}

namespace
{

void PutRecord(std::string& out, const std::string& name)
{
    PutI32(out, 0);
    std::string field = name.substr(0, 127);
    field.resize(128, '\0');
    out += field;
}

} // namespace

std::string EncodeClothList(const std::vector<std::string>& clothFiles,
                            const std::vector<ClothEntrySource>& entries,
                            const std::vector<std::string>& staticMeshes)
{
    std::string out;
    PutI32(out, int32_t(clothFiles.size()));
    for (const std::string& name : clothFiles)
        PutRecord(out, name);
    PutI32(out, int32_t(entries.size()));
    for (const ClothEntrySource& e : entries)
    {
        for (int32_t v : {e.clothFile, e.textureIndex, e.clothType, e.staticMesh, e.cols, e.rows, e.emblemCol,
                          e.emblemRow, e.emblemHalfCols, e.emblemHalfRows, 0})
            PutI32(out, v);
        for (size_t p = 0; p < 20; ++p)
        {
            const ClothPinSource pin = p < e.pins.size() ? e.pins[p] : ClothPinSource{};
            out += char(pin.enabled);
            out.append(3, '\0');
            PutI32(out, pin.particle);
            PutI32(out, pin.bone);
            for (float f : {pin.x, pin.y, pin.z})
                PutF32(out, f);
        }
    }
    PutI32(out, int32_t(staticMeshes.size()));
    for (const std::string& name : staticMeshes)
        PutRecord(out, name);
    return out;
}

std::string EncodeNameList(const std::vector<std::string>& names, size_t nameSize)
{
    std::string out;
    PutI32(out, int32_t(names.size()));
    for (const std::string& name : names)
    {
        std::string field = name.substr(0, nameSize - 1);
        field.resize(nameSize, '\0');
        out += field;
    }
    return out;
}

void WriteCloakLists(DataFolder& folder)
{
    WriteCapeTextures(folder);
    WriteEmblems(folder);
    for (int32_t code = 0; code < 16; ++code)
    {
        const int32_t race = code / 4;
        const std::string base = kCloakFolders[race];
        for (int32_t variant = 1; variant <= 8; ++variant)
        {
            std::vector<std::string> files;
            std::vector<ClothGridSource> grids;
            for (int32_t g = 0; g < 3; ++g)
            {
                grids.push_back(CapeGrid(race, variant - 1, kGrids[g]));
                files.push_back("cape" + std::to_string(variant) + "_" + std::to_string(g) + "_" +
                                kCloakCodes[code] + ".cld");
                folder.AddMember(base + "/3DC/" + files.back(), EncodeClothData(grids.back()));
            }
            // Model numbers 0..7: the three grids, four textures, both cloth types, the mantle on
            // every fourth. Type 1 only on the two coarser grids: its particle mass shrinks with
            // rows x cols, and on the finest grid the step's fixed time slice no longer holds the
            // springs (the cape swings up and breaks).
            std::vector<ClothEntrySource> entries;
            for (int32_t e = 0; e < 8; ++e)
                entries.push_back(CapeEntry(grids[size_t(e % 3)], e % 3, (e + variant) % 4,
                                            e % 3 == 2 ? 0 : (e / 2) % 2, e % 4 == 3 ? 0 : -1));
            folder.AddMember(base + "/" + std::to_string(variant) + "_" + kCloakCodes[code] + ".pc",
                             EncodeClothList(files, entries, {"mantle.3DC"}));
        }
        if (code % 4 == 0)
            folder.AddMember(base + "/3DC/Static/mantle.3DC", MantleMesh(race));
    }
}

} // namespace mkdata
