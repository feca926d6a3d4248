/*
 * Serialises model descriptions into byte strings and writes the sample entities. EncodeModel,
 * EncodeAnimatedModel and EncodeMeshAnimation append fields in a fixed order through the
 * ByteWriter put functions. Each list is preceded by its count, and triangle counts are index
 * counts divided by three. BoxMesh and BoxCollision both build on one corner table and one face
 * table, so a box's render mesh and collision mesh share winding. WriteEntities builds textures,
 * four static models, an animated flag and a spin animation, and adds each to the folder.
 */
#include "tools/mkdata/ModelWriter.h"

#include <cmath>
#include <cstring>

#include "tools/mkdata/ByteWriter.h"
#include "tools/mkdata/ImageWriter.h"

namespace mkdata
{

namespace
{

// Appends n floats from f, in order.
void PutFloats(std::string& s, const float* f, int n)
{
    for (int i = 0; i < n; ++i)
        PutF32(s, f[i]);
}

// Length (with the terminating zero) and bytes; length 0 for no name.
void PutTextureName(std::string& s, const std::string& name)
{
    // An empty name writes only the zero length. "wall.dds" writes 9, then the eight characters,
    // then a zero byte.
    if (name.empty())
    {
        PutI32(s, 0);
        return;
    }
    PutI32(s, int32_t(name.size() + 1));
    s += name;
    s.push_back('\0');
}

void PutVertex(std::string& s, const ModelVertex& v)
{
    // Vertex layout: position, normal, diffuse as a 32-bit integer, then u and v.
    const float f[6] = {v.x, v.y, v.z, v.nx, v.ny, v.nz};
    PutFloats(s, f, 6);
    PutI32(s, int32_t(v.diffuse));
    PutF32(s, v.u);
    PutF32(s, v.v);
}

void PutIndices(std::string& s, const std::vector<uint16_t>& indices)
{
    for (uint16_t i : indices)
        PutU16(s, i);
}

void PutCollision(std::string& s, bool present, const CollisionSource& c)
{
    // The presence flag comes first; when it is 0, no counts or data follow.
    PutI32(s, present ? 1 : 0);
    if (!present)
        return;
    // Positions are flat x, y, z triples, so the vertex count is size / 3. A box collision has 24
    // floats, so 8 vertices, and 36 indices, so 12 triangles.
    PutI32(s, int32_t(c.positions.size() / 3));
    PutFloats(s, c.positions.data(), int(c.positions.size()));
    PutI32(s, int32_t(c.indices.size() / 3));
    PutIndices(s, c.indices);
}

// The box corners in the engine's corner order and its twelve outward triangles as quads.
void Corners(const ModelBox& b, float out[8][3])
{
    // Corners 0 to 3 lie at min z, and 4 to 7 at max z. kFaces indexes this exact order, so
    // changing one means changing the other.
    const float c[8][3] = {{b.min[0], b.min[1], b.min[2]}, {b.min[0], b.max[1], b.min[2]},
                           {b.max[0], b.max[1], b.min[2]}, {b.max[0], b.min[1], b.min[2]},
                           {b.max[0], b.max[1], b.max[2]}, {b.min[0], b.max[1], b.max[2]},
                           {b.min[0], b.min[1], b.max[2]}, {b.max[0], b.min[1], b.max[2]}};
    std::memcpy(out, c, sizeof(c));
}

// Each face (a, b, c, d) makes the triangles (a, b, c) and (a, c, d), whose normals point out.
const uint16_t kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {5, 1, 0, 6},
                               {3, 2, 4, 7}, {1, 5, 4, 2}, {0, 3, 7, 6}};

} // namespace

// Takes the coordinates as given. The face windings assume the first triple is the smaller corner.
ModelBox MakeBox(float x0, float y0, float z0, float x1, float y1, float z1)
{
    ModelBox b;
    b.min[0] = x0;
    b.min[1] = y0;
    b.min[2] = z0;
    b.max[0] = x1;
    b.max[1] = y1;
    b.max[2] = z1;
    return b;
}

// Six floats: min x, y, z, then max x, y, z.
void PutBox(std::string& s, const ModelBox& b)
{
    PutFloats(s, b.min, 3);
    PutFloats(s, b.max, 3);
}

std::string EncodeModel(const ModelSource& m)
{
    std::string s;
    // Layout: a 4-float sphere, the box, the mesh count, and per mesh its texture name, vertex
    // count, vertices, triangle count and indices. Then the collision box and the collision block.
    PutFloats(s, m.sphere, 4);
    PutBox(s, m.box);
    PutI32(s, int32_t(m.meshes.size()));
    for (const ModelMeshSource& mesh : m.meshes)
    {
        PutTextureName(s, mesh.texture);
        PutI32(s, int32_t(mesh.vertices.size()));
        for (const ModelVertex& v : mesh.vertices)
            PutVertex(s, v);
        PutI32(s, int32_t(mesh.indices.size() / 3));
        PutIndices(s, mesh.indices);
    }
    PutBox(s, m.collisionBox);
    PutCollision(s, m.hasCollision, m.collision);
    return s;
}

std::string EncodeAnimatedModel(const AnimatedModelSource& m)
{
    std::string s;
    PutFloats(s, m.sphere, 4);
    PutBox(s, m.box);
    PutI32(s, int32_t(m.meshes.size()));
    // frameCount is written from the field, not from frames.size(). Only the first frame's vertex
    // count is written, so every frame must hold that many vertices.
    PutI32(s, m.frameCount);
    PutI32(s, m.frameTime);
    for (const AnimatedMeshSource& mesh : m.meshes)
    {
        PutTextureName(s, mesh.texture);
        PutI32(s, int32_t(mesh.indices.size() / 3));
        PutIndices(s, mesh.indices);
        // No frames gives a vertex count of 0 and no vertex data.
        PutI32(s, mesh.frames.empty() ? 0 : int32_t(mesh.frames[0].size()));
        for (const auto& frame : mesh.frames)
            for (const ModelVertex& v : frame)
                PutVertex(s, v);
    }
    PutBox(s, m.box2);
    PutCollision(s, m.hasCollision, m.collision);
    return s;
}

std::string EncodeMeshAnimation(const MeshAnimationSource& d)
{
    std::string s;
    // Fields follow a fixed order. slideOn and slidePause are written as 16-bit values; the other
    // integers as 32-bit.
    PutI32(s, d.updateInterval);
    PutI32(s, d.swingOn);
    PutFloats(s, d.swingAxis, 3);
    PutF32(s, d.swingLimit);
    PutF32(s, d.swingStep);
    PutF32(s, d.unused);
    PutI32(s, d.swingPause);
    PutI32(s, d.orbitOn);
    PutFloats(s, d.orbitAxis, 3);
    PutF32(s, d.orbitStep);
    PutF32(s, d.orbitRadius);
    PutI32(s, d.spinOn);
    PutFloats(s, d.spinAxis, 3);
    PutF32(s, d.spinStep);
    PutU16(s, d.slideOn);
    PutU16(s, d.slidePause);
    PutFloats(s, d.slideDirection, 3);
    PutF32(s, d.slideStartSpeed);
    PutF32(s, d.slideSpeedFactor);
    PutF32(s, d.slideDistance);
    return s;
}

ModelMeshSource BoxMesh(const ModelBox& box, const std::string& texture, uint32_t diffuse)
{
    float c[8][3];
    Corners(box, c);
    ModelMeshSource mesh;
    mesh.texture = texture;
    // Texture coordinates go by a corner's place in the face: a gets (0, 1), b (0, 0), c (1, 0), d
    // (1, 1).
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (const auto& face : kFaces)
    {
        const float* p0 = c[face[0]];
        const float* p1 = c[face[1]];
        const float* p2 = c[face[2]];
        float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        // The face normal is the cross product of the edges from the first corner to the second
        // and third.
        float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                      e1[0] * e2[1] - e1[1] * e2[0]};
        float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Each face gets its own four vertices, so it keeps its flat normal. Six faces give 24
        // vertices and 36 indices, offset by `base`.
        const uint16_t base = uint16_t(mesh.vertices.size());
        for (int k = 0; k < 4; ++k)
        {
            const float* p = c[face[k]];
            mesh.vertices.push_back(
                {p[0], p[1], p[2], n[0] / len, n[1] / len, n[2] / len, diffuse, uv[k][0], uv[k][1]});
        }
        // Splits the face into triangles (a, b, c) and (a, c, d).
        for (uint16_t k : {0, 1, 2, 0, 2, 3})
            mesh.indices.push_back(uint16_t(base + k));
    }
    return mesh;
}

CollisionSource BoxCollision(const ModelBox& box)
{
    float c[8][3];
    Corners(box, c);
    CollisionSource out;
    // The collision mesh shares the 8 corners and indexes them directly, unlike the render mesh's
    // 24 vertices.
    for (const auto& p : c)
        out.positions.insert(out.positions.end(), p, p + 3);
    for (const auto& face : kFaces)
        for (int k : {0, 1, 2, 0, 2, 3})
            out.indices.push_back(face[k]);
    return out;
}

namespace
{

void AddTextures(DataFolder& folder)
{
    const std::string dir = "data/entity/texture/";
    folder.AddMember(dir + "wall.dds",
                     EncodeDds(CheckerImage(64, 64, 8, 0xFFB0A080, 0xFF907050), DdsFormat::A8R8G8B8, true));
    folder.AddMember(dir + "roof.dds",
                     EncodeDds(CheckerImage(64, 64, 16, 0xFF903020, 0xFF702010), DdsFormat::DXT1, true));
    folder.AddMember(dir + "bark.dds",
                     EncodeDds(CheckerImage(32, 32, 4, 0xFF604020, 0xFF503018), DdsFormat::DXT1, true));
    // The second leaves colour has alpha 0x80, so the checker is half-transparent in alternate
    // squares.
    folder.AddMember(dir + "leaves.dds",
                     EncodeDds(CheckerImage(32, 32, 4, 0xFF207020, 0x80309030), DdsFormat::A8R8G8B8, true));
    folder.AddMember(dir + "wood.dds",
                     EncodeDds(CheckerImage(32, 32, 8, 0xFF808080, 0xFF606060), DdsFormat::L8, true));
    folder.AddMember(dir + "flag.dds", EncodeDds(SolidImage(32, 32, 0xFFC02020), DdsFormat::A8R8G8B8, true));
}

// A flag of 4 x 2 quads waving along z over the frames.
AnimatedModelSource Flag()
{
    AnimatedModelSource flag;
    flag.frameCount = 8;
    flag.frameTime = 100;
    flag.box = MakeBox(0, 2, -0.5f, 4, 4, 0.5f);
    // box2 fills the slot where EncodeModel writes the collision box.
    flag.box2 = MakeBox(0, 0, -0.1f, 0.2f, 4, 0.1f);
    flag.sphere[0] = 2;
    flag.sphere[1] = 3;
    // The centre (2, 3) is the middle of the 4 x 2 cloth spanning x 0 to 4, y 2 to 4. Its
    // half-diagonal is about 2.24, within the 2.3 radius.
    flag.sphere[3] = 2.3f;
    AnimatedMeshSource mesh;
    mesh.texture = "flag.dds";
    const int cols = 4, rows = 2;
    for (int r = 0; r < rows; ++r)
        for (int q = 0; q < cols; ++q)
        {
            // The vertex grid is 5 x 3, with index r * 5 + q; b is the vertex one row above a.
            // Quad (0, 0) gives triangles (0, 5, 6) and (0, 6, 1); 8 quads give 48 indices.
            uint16_t a = uint16_t(r * (cols + 1) + q), b = uint16_t(a + cols + 1);
            // (bottom-left, top-left, top-right), (bottom-left, top-right, bottom-right): facing -z.
            for (uint16_t i : {a, b, uint16_t(b + 1), a, uint16_t(b + 1), uint16_t(a + 1)})
                mesh.indices.push_back(i);
        }
    for (int f = 0; f < flag.frameCount; ++f)
    {
        std::vector<ModelVertex> frame;
        for (int r = 0; r <= rows; ++r)
            for (int q = 0; q <= cols; ++q)
            {
                // The phase steps π/4 per frame, so 8 frames cover one period and the loop repeats
                // without a jump. Scaling by q / 4 keeps column 0 at z 0 while column 4 swings up
                // to ±0.4.
                float wave = 0.4f * std::sin(float(q) * 1.2f + float(f) * 0.785398f) * float(q) / float(cols);
                // The normal stays (0, 0, -1) in every frame. u runs 0 to 1 across; v is 1 at the
                // bottom row and 0 at the top.
                frame.push_back({float(q), 2.0f + float(r), wave, 0, 0, -1, 0xFFFFFFFF, float(q) / cols,
                                 1.0f - float(r) / rows});
            }
        mesh.frames.push_back(frame);
    }
    flag.meshes.push_back(mesh);
    return flag;
}

} // namespace

void WriteEntities(DataFolder& folder)
{
    AddTextures(folder);

    ModelSource house;
    // The walls are an 8 x 6 x 8 box. The roof slab spans y 6 to 7 and overhangs 0.5 on each side;
    // the bounding box covers the roof.
    house.box = MakeBox(-0.5f, 0, -0.5f, 8.5f, 7, 8.5f);
    house.meshes.push_back(BoxMesh(MakeBox(0, 0, 0, 8, 6, 8), "wall.dds"));
    house.meshes.push_back(BoxMesh(MakeBox(-0.5f, 6, -0.5f, 8.5f, 7, 8.5f), "roof.dds"));
    house.collisionBox = MakeBox(0, 0, 0, 8, 7, 8);
    house.hasCollision = true;
    // The collision mesh is the 12 triangles of the 8 x 7 x 8 collision box.
    house.collision = BoxCollision(house.collisionBox);
    folder.AddMember("data/entity/building/House.SMOD", EncodeModel(house));

    ModelSource tree;
    tree.box = MakeBox(-1.5f, 0, -1.5f, 1.5f, 6, 1.5f);
    tree.meshes.push_back(BoxMesh(MakeBox(-0.3f, 0, -0.3f, 0.3f, 3, 0.3f), "bark.dds"));
    tree.meshes.push_back(BoxMesh(MakeBox(-1.5f, 3, -1.5f, 1.5f, 6, 1.5f), "leaves.dds"));
    // The collision box is the trunk's width at the full height of 6; no collision mesh is set.
    tree.collisionBox = MakeBox(-0.3f, 0, -0.3f, 0.3f, 6, 0.3f);
    folder.AddMember("data/entity/tree/Tree.SMOD", EncodeModel(tree));

    ModelSource door;
    door.box = MakeBox(0, 0, 0, 2, 3, 0.2f);
    door.meshes.push_back(BoxMesh(door.box, "wood.dds"));
    door.collisionBox = door.box;
    folder.AddMember("data/entity/object/Door.SMOD", EncodeModel(door));

    ModelSource ladder;
    ladder.box = MakeBox(0, 0, 0, 1, 4, 0.1f);
    ladder.meshes.push_back(BoxMesh(MakeBox(0, 0, 0, 0.1f, 4, 0.1f), "wood.dds"));
    ladder.meshes.push_back(BoxMesh(MakeBox(0.9f, 0, 0, 1, 4, 0.1f), "wood.dds"));
    // Rungs sit between the rails at y 0.5, 1.5, 2.5 and 3.5, each 0.1 thick.
    for (int i = 0; i < 4; ++i)
        ladder.meshes.push_back(BoxMesh(MakeBox(0.1f, 0.5f + i, 0, 0.9f, 0.6f + i, 0.1f), "wood.dds"));
    ladder.collisionBox = ladder.box;
    folder.AddMember("data/entity/object/Ladder.SMOD", EncodeModel(ladder));

    folder.AddMember("data/entity/vani/Flag.SANI", EncodeAnimatedModel(Flag()));

    MeshAnimationSource windmill;
    // Swing, orbit and slide are switched off, so only the spin is set up.
    windmill.swingOn = 0;
    windmill.orbitOn = 0;
    windmill.slideOn = 0;
    windmill.spinOn = 1;
    windmill.spinStep = -0.0349066f; // 2 degrees a step
    folder.AddMember("data/entity/mani/Windmill.SMAN", EncodeMeshAnimation(windmill));
}

} // namespace mkdata
