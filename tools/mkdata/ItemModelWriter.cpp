/*
 * Encodes item meshes (.3DO) and item model lists (.ITM) as byte strings and fills data/Item of a
 * DataFolder with them. WriteItemModels first runs WriteItemLists, which for each kItemLooks row
 * builds an eight-entry list naming two meshes and two textures, then stores the list, the two
 * meshes and two checker textures. It then runs WriteDropModels for the box drop models, the gold
 * heap, a reflection texture and a standalone arrow. Meshes are assembled from StaticBox pieces
 * joined by AppendMesh, and Drawn and Arrow add key frames to them.
 */
#include "tools/mkdata/ItemModelWriter.h"

#include <cstdio>
#include <initializer_list>

#include "tools/mkdata/ByteWriter.h"
#include "tools/mkdata/ImageWriter.h"

namespace mkdata
{

namespace
{

// A name with its terminating zero in the count.
void PutItemName(std::string& s, const std::string& name)
{
    // The count includes the terminating zero: "item05_a.3DO" is written as 13, its twelve
    // characters, then a zero byte.
    PutI32(s, int32_t(name.size() + 1));
    s += name;
    s.push_back('\0');
}

std::string ItemDds(uint32_t argb)
{
    // The second checker colour ORs 0x20 into each colour channel, so 0xFFC0C0D0 pairs with
    // 0xFFE0E0F0, while a channel that already has that bit set stays unchanged.
    return EncodeDds(CheckerImage(8, 8, 4, argb, argb | 0x00202020), DdsFormat::A8R8G8B8, false);
}

// Appends b to a, its indices moved past a's vertices.
void AppendMesh(StaticMeshSource& a, const StaticMeshSource& b)
{
    // Indices are 16-bit, so the combined vertex count must stay below 65536; appending a second
    // box to one box shifts its indices by 24.
    const uint16_t base = uint16_t(a.vertices.size());
    a.vertices.insert(a.vertices.end(), b.vertices.begin(), b.vertices.end());
    for (uint16_t i : b.indices)
        a.indices.push_back(uint16_t(base + i));
}

// A weapon along the hand bone's y axis: a grip and a head of the given length and width.
StaticMeshSource Weapon(float length, float width)
{
    // The grip runs from y -0.15 to 0.05, and the head starts at 0.05 and reaches the given
    // length, 0.03 thick in z.
    StaticMeshSource m = StaticBox(-0.02f, -0.15f, -0.02f, 0.02f, 0.05f, 0.02f);
    AppendMesh(m, StaticBox(-width / 2, 0.05f, -0.015f, width / 2, length, 0.015f));
    m.name = "weapon";
    return m;
}

// Key frames that move every vertex whose z lies below zFrom back by pull x the frame's share.
StaticMeshSource Drawn(StaticMeshSource m, float zFrom, float pull, std::initializer_list<int32_t> keys,
                       int32_t end)
{
    m.endFrame = end;
    for (int32_t frame : keys)
    {
        KeyFrameSource k;
        k.frame = frame;
        // share is the frame's fraction of the run; an end of 0 gives share 0 rather than a
        // division by zero. For the bow, frame 15 of 30 gives 0.5, so with pull 0.2 the string
        // moves back 0.1.
        const float share = end > 0 ? float(frame) / float(end) : 0.0f;
        for (const StaticVertexSource& v : m.vertices)
            k.vertices.push_back({v.x, v.y, v.z < zFrom ? v.z - pull * share : v.z, v.nx, v.ny, v.nz});
        m.frames.push_back(std::move(k));
    }
    return m;
}

// The bow: a stave along y and a string behind it that the key frames draw back over 30 frames.
StaticMeshSource Bow()
{
    StaticMeshSource m = StaticBox(-0.02f, -0.5f, -0.02f, 0.02f, 0.5f, 0.02f);
    // The string's z range -0.09..-0.08 lies below the -0.05 threshold that Drawn is given, so
    // only the string moves, while the stave (z -0.02..0.02) stays put.
    AppendMesh(m, StaticBox(-0.005f, -0.45f, -0.09f, 0.005f, 0.45f, -0.08f));
    m.name = "bow";
    return Drawn(m, -0.05f, 0.2f, {0, 15, 30}, 30);
}

// The plain arrow along z, nocked at its back end; the key frames draw it back with the string.
StaticMeshSource Arrow()
{
    StaticMeshSource m = StaticBox(-0.01f, -0.01f, -0.4f, 0.01f, 0.01f, 0.4f);
    m.name = "arrow";
    m.endFrame = 30;
    for (int32_t frame : {0, 15, 30})
    {
        KeyFrameSource k;
        k.frame = frame;
        for (const StaticVertexSource& v : m.vertices)
            k.vertices.push_back({v.x, v.y, v.z - 0.2f * float(frame) / 30.0f, v.nx, v.ny, v.nz});
        m.frames.push_back(std::move(k));
    }
    return m;
}

// Length, width and the two texture colours of each item type's models.
struct ItemLook
{
    // type selects the file names (type 5 gives "05.ITM" and "item05_*"); length and width size
    // the weapon, and colourA and colourB are the two textures' base colours.
    int32_t type;
    float length, width;
    uint32_t colourA, colourB;
};

// clang-format off
const ItemLook kItemLooks[] = {
    {1, 0.9f, 0.08f, 0xFFC0C0D0, 0xFFE0C040}, {2, 1.2f, 0.12f, 0xFFB0B0C0, 0xFFD0A030},
    {3, 0.7f, 0.25f, 0xFF909090, 0xFFC08040}, {4, 1.0f, 0.10f, 0xFFA0A0B0, 0xFF80C0E0},
    {5, 0.6f, 0.06f, 0xFFD0D0E0, 0xFFE060A0}, {6, 1.4f, 0.05f, 0xFF806040, 0xFF60A060},
    {7, 1.1f, 0.07f, 0xFF705030, 0xFF4080C0}, {8, 0.5f, 0.20f, 0xFF8090A0, 0xFFA06040},
    {9, 0.4f, 0.15f, 0xFFC0C0C0, 0xFF60C0C0}, {10, 0.8f, 0.09f, 0xFFB0A090, 0xFF9070D0},
    {11, 0.8f, 0.02f, 0xFF906030, 0xFFC0C0C0}, {12, 1.3f, 0.06f, 0xFF604020, 0xFF40C080},
    {13, 1.0f, 0.04f, 0xFF805020, 0xFFA07030}, {14, 0.7f, 0.30f, 0xFF705040, 0xFF907060},
    {15, 0.5f, 0.05f, 0xFFE0E0F0, 0xFFF0D060}, {19, 0.5f, 0.45f, 0xFF8080A0, 0xFFA08040},
    {34, 0.4f, 0.40f, 0xFF6080A0, 0xFF80A060},
};
// The glow of entries 0..7: none, the four lists, none, one past the lists, none.
const int32_t kEntryGlow[8] = {-1, 0, 1, 2, 3, -1, 4, -1};
// clang-format on

bool HasBlade(int32_t type)
{
    // Types 1..5, 9 and 10 get trails on their odd entries in ItemList.
    return (type >= 1 && type <= 5) || type == 9 || type == 10;
}

ItemListSource ItemList(const ItemLook& look, const std::string& stem)
{
    ItemListSource list;
    list.meshes = {stem + "_a.3DO", stem + "_b.3DO"};
    list.textures = {stem + "_a.DDS", stem + "_b.DDS"};
    for (int32_t i = 0; i < 8; ++i)
    {
        ItemEntrySource e;
        // Across entries 0..3 the mesh and texture indices run (0,0), (1,0), (0,1), (1,1), and
        // entries 4..7 repeat that pattern.
        e.meshIndex = i % 2;
        e.textureIndex = (i / 2) % 2;
        e.glowKind = kEntryGlow[i];
        // Only entry 7 is marked not solid.
        e.solid = i == 7 ? 0 : 1;
        if (HasBlade(look.type) && i % 2 == 1)
        {
            e.hasTrail = true;
            e.trailKind = i;
            // The colour fades with the entry index, for example entry 3 gives (120, 200, 165).
            e.trailColour = {uint8_t(40 * i), 200, uint8_t(255 - 30 * i)};
            e.trailBase = 0.2f;
            e.trailTip = look.length;
        }
        list.entries.push_back(e);
    }
    return list;
}

StaticMeshSource ItemMesh(const ItemLook& look, bool longer)
{
    // The bow and arrow types ignore `longer`, so both of their mesh files hold the same shape.
    if (look.type == 13)
        return Bow();
    if (look.type == 11)
        return Arrow();
    const float scale = longer ? 1.25f : 1.0f;
    return Weapon(look.length * scale, look.width);
}

void WriteItemLists(DataFolder& folder)
{
    for (const ItemLook& look : kItemLooks)
    {
        // Sixteen bytes hold "item%02d" and "%02d.ITM" for every type in the table; type 5 gives
        // "item05" and "05.ITM".
        char stem[16], file[16];
        std::snprintf(stem, sizeof(stem), "item%02d", look.type);
        std::snprintf(file, sizeof(file), "%02d.ITM", look.type);
        const ItemListSource list = ItemList(look, stem);
        folder.AddMember(std::string("data/Item/") + file, EncodeItm(list));
        // Mesh _a is the plain weapon and _b is the 1.25x longer one, paired with textures _a
        // (colourA) and _b (colourB).
        folder.AddMember("data/Item/3DO/" + list.meshes[0], Encode3do(ItemMesh(look, false)));
        folder.AddMember("data/Item/3DO/" + list.meshes[1], Encode3do(ItemMesh(look, true)));
        folder.AddMember("data/Item/DDS/" + list.textures[0], ItemDds(look.colourA));
        folder.AddMember("data/Item/DDS/" + list.textures[1], ItemDds(look.colourB));
    }
}

// The shared drop models: small boxes lying on the ground, and a flat heap of gold.
void WriteDropModels(DataFolder& folder)
{
    struct Drop
    {
        const char* stem;
        float size, height;
        uint32_t colour;
    };
    const Drop kDrops[] = {{"drop_item001", 0.30f, 0.20f, 0xFFB08050},
                           {"drop_item002", 0.20f, 0.10f, 0xFF50A0D0},
                           {"drop_item003", 0.25f, 0.25f, 0xFF70C070},
                           {"drop_item004", 0.35f, 0.30f, 0xFFD050D0},
                           {"gold", 0.30f, 0.06f, 0xFFE0C030}};
    for (const Drop& d : kDrops)
    {
        // Each drop box is centred on x and z and rests on y 0, so it sits on the ground at any
        // size.
        const float h = d.size / 2;
        folder.AddMember(std::string("data/Item/3DO/") + d.stem + ".3DO",
                         Encode3do(StaticBox(-h, 0.0f, -h, h, d.height, h)));
        folder.AddMember(std::string("data/Item/DDS/") + d.stem + ".DDS", ItemDds(d.colour));
    }
    folder.AddMember("data/Item/DDS/reflection.dds",
                     EncodeDds(CheckerImage(16, 16, 4, 0xFF303040, 0xFFA0A0B0), DdsFormat::A8R8G8B8, false));
    folder.AddMember("data/Item/3DO/arrow.3DO", Encode3do(Arrow()));
    folder.AddMember("data/Item/DDS/arrow.DDS", ItemDds(0xFF906030));
}

} // namespace

// The name is written with its plain length and no terminator, unlike the names in an .ITM list.
std::string Encode3do(const StaticMeshSource& mesh)
{
    std::string s;
    PutI32(s, int32_t(mesh.name.size()));
    s += mesh.name;
    PutI32(s, int32_t(mesh.vertices.size()));
    // Each vertex takes eight floats: position, normal, u and v.
    for (const StaticVertexSource& v : mesh.vertices)
        for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v})
            PutF32(s, f);
    PutI32(s, int32_t(mesh.indices.size() / 3));
    // Trailing indices that do not complete a triangle are dropped so the written count matches:
    // 13 indices write 4 triangles and 12 indices.
    for (size_t i = 0; i < mesh.indices.size() / 3 * 3; ++i)
        PutU16(s, mesh.indices[i]);
    PutI32(s, mesh.endFrame);
    PutI32(s, int32_t(mesh.frames.size()));
    for (const KeyFrameSource& k : mesh.frames)
    {
        PutI32(s, k.frame);
        // Frames carry no vertex count of their own, so each must hold exactly one entry per mesh
        // vertex for a reader to walk them.
        for (const auto& v : k.vertices)
            for (float f : v)
                PutF32(s, f);
    }
    return s;
}

std::string EncodeItm(const ItemListSource& list)
{
    // The three magic bytes "ITM" are written without a terminating zero.
    std::string s = "ITM";
    PutI32(s, int32_t(list.meshes.size()));
    for (const std::string& name : list.meshes)
        PutItemName(s, name);
    PutI32(s, int32_t(list.textures.size()));
    for (const std::string& name : list.textures)
        PutItemName(s, name);
    PutI32(s, int32_t(list.entries.size()));
    for (const ItemEntrySource& e : list.entries)
    {
        PutI32(s, e.meshIndex);
        PutI32(s, e.textureIndex);
        PutI32(s, e.glowKind);
        PutI32(s, e.trailKind);
        PutI32(s, e.hasTrail ? 1 : 0);
        if (e.hasTrail)
        {
            // The trail block is a zero int, the three colour bytes and a zero byte, then the base
            // and tip floats; it is written only when hasTrail is set.
            PutI32(s, 0);
            s.append(e.trailColour.begin(), e.trailColour.end());
            s.push_back('\0');
            PutF32(s, e.trailBase);
            PutF32(s, e.trailTip);
        }
        PutI32(s, e.solid);
    }
    return s;
}

StaticMeshSource StaticBox(float x0, float y0, float z0, float x1, float y1, float z1)
{
    StaticMeshSource m;
    m.name = "box";
    // Each face: its normal and its four corners, clockwise seen from outside (front faces).
    struct Face
    {
        float n[3];
        float c[4][3];
    };
    // clang-format off
    const Face faces[6] = {
        {{0, 0, -1}, {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}},
        {{0, 0, 1}, {{x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}}},
        {{-1, 0, 0}, {{x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}}},
        {{1, 0, 0}, {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}},
        {{0, 1, 0}, {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}},
        {{0, -1, 0}, {{x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}}},
    };
    // clang-format on
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    // The uv table maps the four corners of every face onto the full texture in the same order.
    for (const Face& f : faces)
    {
        const uint16_t base = uint16_t(m.vertices.size());
        for (int i = 0; i < 4; ++i)
            m.vertices.push_back(
                {f.c[i][0], f.c[i][1], f.c[i][2], f.n[0], f.n[1], f.n[2], uv[i][0], uv[i][1]});
        // Each face is split into triangles 0-1-2 and 0-2-3, which keep the corners' clockwise
        // order.
        for (uint16_t i : {0, 1, 2, 0, 2, 3})
            m.indices.push_back(uint16_t(base + i));
    }
    return m;
}

void WriteItemModels(DataFolder& folder)
{
    WriteItemLists(folder);
    WriteDropModels(folder);
}

} // namespace mkdata
