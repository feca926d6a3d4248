/*
 * Serialises an indoor scene tree into one byte string and builds the sample scenes. EncodeDungeon
 * writes the scene box, one 256-byte field per texture name, the light-map count and a presence
 * flag. A depth-first dump of the nodes follows. Each node writes its boxes, its groups of meshes,
 * an optional collision mesh and then eight child slots, each behind its own flag. WriteDungeons
 * builds scenes from FloorQuad and Leaf and adds each encoded scene, its texture and its light
 * maps as archive members.
 */
#include "tools/mkdata/DungeonWriter.h"

#include <cstring>

#include "tools/mkdata/ImageWriter.h"

namespace mkdata
{

namespace
{

template <typename T> void Put(std::string& out, T value)
{
    char bytes[sizeof(T)];
    // Copies the value's raw bytes, so byte order and float layout are those of the host.
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

void PutMesh(std::string& out, const DungeonMeshSource& mesh)
{
    Put(out, mesh.lightMap);
    Put(out, int32_t(mesh.vertices.size()));
    // A mesh without vertices is only its light map and a zero count, which is the 8-byte record.
    // No triangle count follows it.
    if (mesh.vertices.empty())
        return;
    for (const DungeonVertex& v : mesh.vertices)
    {
        for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz})
            Put(out, f);
        Put(out, v.diffuse);
        for (float f : {v.u, v.v, v.lu, v.lv})
            Put(out, f);
    }
    // The triangle count truncates, so the index list must hold a multiple of three entries for
    // the count to match the indices written after it.
    Put(out, int32_t(mesh.indices.size() / 3));
    for (uint16_t i : mesh.indices)
        Put(out, i);
}

void PutNode(std::string& out, const DungeonNodeSource& node)
{
    for (int i = 0; i < 3; ++i)
        Put(out, 0.0f);
    PutBox(out, node.subtree);
    PutBox(out, node.own);
    Put(out, int32_t(node.groups.size()));
    for (const DungeonGroupSource& g : node.groups)
    {
        Put(out, g.texture);
        Put(out, int32_t(g.meshes.size()));
        for (const DungeonMeshSource& m : g.meshes)
            PutMesh(out, m);
    }
    Put(out, uint32_t(node.hasCollision ? 1 : 0));
    if (node.hasCollision)
    {
        // Positions are flat xyz triples, so the vertex count is the float count divided by three.
        Put(out, int32_t(node.collision.positions.size() / 3));
        for (float f : node.collision.positions)
            Put(out, f);
        Put(out, int32_t(node.collision.indices.size() / 3));
        for (uint16_t i : node.collision.indices)
            Put(out, i);
    }
    // All eight slots are always written. Each slot has a 4-byte flag and, when set, a full
    // subtree.
    for (const auto& child : node.children)
    {
        Put(out, uint32_t(child ? 1 : 0));
        if (child)
            PutNode(out, *child);
    }
}

std::shared_ptr<DungeonNodeSource> Leaf(const ModelBox& box, std::vector<DungeonGroupSource> groups)
{
    auto node = std::make_shared<DungeonNodeSource>();
    // A leaf's own box equals its subtree box. It has no children and no collision mesh.
    node->subtree = node->own = box;
    node->groups = std::move(groups);
    return node;
}

CollisionSource QuadCollision(const DungeonMeshSource& quad)
{
    CollisionSource c;
    for (const DungeonVertex& v : quad.vertices)
        c.positions.insert(c.positions.end(), {v.x, v.y, v.z});
    // The indices are copied unchanged, because the positions keep the quad's vertex order.
    c.indices = quad.indices;
    return c;
}

} // namespace

std::string EncodeDungeon(const DungeonSource& scene)
{
    std::string out;
    PutBox(out, scene.box);
    Put(out, int32_t(scene.textures.size()));
    for (const std::string& name : scene.textures)
    {
        // A name is cut to 255 characters and padded with zeros to 256, so each field ends in at
        // least one zero. For example, "flagstone.dds" is 13 bytes plus 243 zeros.
        std::string field = name.substr(0, 255);
        field.resize(256, '\0');
        out += field;
    }
    Put(out, scene.lightMaps);
    // A null root writes only this zero flag.
    Put(out, uint32_t(scene.root ? 1 : 0));
    if (scene.root)
        PutNode(out, *scene.root);
    return out;
}

DungeonMeshSource FloorQuad(float x0, float x1, float z0, float z1, float y0, float y1, int32_t lightMap,
                            uint32_t diffuse)
{
    DungeonMeshSource mesh;
    mesh.lightMap = lightMap;
    // The corners run (x0,z0), (x0,z1), (x1,z1), (x1,z0). Height follows x, so a quad with y0
    // different from y1 slopes along x.
    const float xs[4] = {x0, x0, x1, x1}, zs[4] = {z0, z1, z1, z0}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i)
    {
        DungeonVertex v;
        v.x = xs[i];
        v.y = ys[i];
        v.z = zs[i];
        v.diffuse = diffuse;
        // The base texture repeats every 4 units, so the quad from 0 to 20 gets u from 0 to 5. The
        // light map coordinates are only 0 or 1.
        v.u = (xs[i] - x0) / 4;
        v.v = (zs[i] - z0) / 4;
        v.lu = xs[i] == x0 ? 0.0f : 1.0f;
        v.lv = zs[i] == z0 ? 0.0f : 1.0f;
        mesh.vertices.push_back(v);
    }
    // Facing up: (B - A) x (C - A) points to +y.
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

void WriteDungeons(DataFolder& folder)
{
    const std::string dir = "data/world/dungeon/";
    folder.AddMember("data/entity/texture/flagstone.dds",
                     EncodeDds(CheckerImage(32, 32, 8, 0xFFA0A0A0, 0xFF808080), DdsFormat::A8R8G8B8, true));

    // Lower room 0..20 x 0..20 at y 0, upper room 30..50 x 0..20 at y 6, a ramp between them.
    DungeonSource dungeon;
    dungeon.box = MakeBox(0, -1, 0, 50, 8, 20);
    dungeon.textures = {"flagstone.dds", ""};
    dungeon.lightMaps = 2;
    dungeon.root = std::make_shared<DungeonNodeSource>();
    dungeon.root->subtree = dungeon.box;
    // The root's own box is empty; all geometry sits in children 0 to 2. The five null slots each
    // write a zero flag.
    dungeon.root->own = MakeBox(0, 0, 0, 0, 0, 0);
    // Lower room: collision built from its meshes; two groups sharing the texture.
    dungeon.root->children[0] =
        Leaf(MakeBox(0, -1, 0, 20, 1, 20),
             {{0, {FloorQuad(0, 20, 0, 10, 0, 0, 0)}}, {0, {FloorQuad(0, 20, 10, 20, 0, 0, 0)}}});
    // The ramp, untextured, and a mesh record without vertices.
    DungeonMeshSource none;
    // The ramp rises from y 0 at x 20 to y 6 at x 30, meeting the upper room's height. Texture 1
    // is the empty name.
    dungeon.root->children[1] =
        Leaf(MakeBox(20, -1, 5, 30, 7, 15), {{1, {FloorQuad(20, 30, 5, 15, 0, 6, 1), none}}});
    // Upper room with a stored collision mesh.
    const DungeonMeshSource upper = FloorQuad(30, 50, 0, 20, 6, 6, 1, 0xFFFFE0C0);
    dungeon.root->children[2] = Leaf(MakeBox(30, 5, 0, 50, 7, 20), {{0, {upper}}});
    // Only the upper room stores a collision mesh; the other nodes write a zero collision flag.
    dungeon.root->children[2]->hasCollision = true;
    dungeon.root->children[2]->collision = QuadCollision(upper);
    folder.AddMember(dir + "Dungeon01.dgn", EncodeDungeon(dungeon));
    // The two files match lightMaps = 2 and the light-map indices 0 and 1 used by the meshes.
    folder.AddMember(dir + "Dungeon01./Dungeon01._L0.dds",
                     EncodeDds(SolidImage(16, 16, 0xFFFFFFFF), DdsFormat::A8R8G8B8, false));
    folder.AddMember(dir + "Dungeon01./Dungeon01._L1.dds",
                     EncodeDds(SolidImage(16, 16, 0xFF808080), DdsFormat::A8R8G8B8, false));

    // A hut floor placed as an object in the world.
    DungeonSource hut;
    hut.box = MakeBox(-4, -1, -4, 4, 1, 4);
    hut.textures = {"flagstone.dds"};
    // The hut's mesh uses light map -1 and the scene keeps lightMaps 0, so no light-map files are
    // added for it.
    hut.root = Leaf(hut.box, {{0, {FloorQuad(-4, 4, -4, 4, 0, 0, -1)}}});
    folder.AddMember(dir + "Hut.dgn", EncodeDungeon(hut));
}

} // namespace mkdata
