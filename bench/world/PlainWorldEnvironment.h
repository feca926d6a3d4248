#pragma once

// The plain OpenGL side of the world frame's surroundings, drawn as the world draws them: the sky
// dome with its texture and the two cloud layers blended over it (no depth), the terrain block
// with its layers' detail textures, alpha maps and light map combined in one draw by a program of
// its own (the first layer opaque, each further layer laid over where its weight reaches 8 / 255,
// then fog), and the sea quad at height 0 with its animated frames blended by their alpha. The
// geometry and pictures come from the same sample files the client reads; nothing of the render
// device is used.

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "actors/models/C3DOMesh.h"
#include "engine/SFile.h"
#include "platform/gfx/GfxMath.h"
#include "platform/image/Image.h"
#include "world/CSky.h"

namespace bench
{

class PlainWorldEnvironment
{
public:
    struct Fog
    {
        float start = 0, end = 0; // end <= start: no fog
        uint32_t colour = 0;      // 0xAARRGGBB
    };

    PlainWorldEnvironment() = default;
    ~PlainWorldEnvironment() { Release(); }
    PlainWorldEnvironment(const PlainWorldEnvironment&) = delete;
    PlainWorldEnvironment& operator=(const PlainWorldEnvironment&) = delete;

    // Reads the sky, data/world/<stem>.wld with its block maps and detail textures, and the water
    // it names, into buffers and textures of the current context. False when anything is missing.
    bool Load(const std::string& stem)
    {
        m_envProgram = CompileEnvironmentProgram();
        m_terrainProgram = CompileTerrainProgram();
        return m_envProgram && m_terrainProgram && LoadSky() && LoadField(stem);
    }

    // The clouds move and the sea's frame turns as the world's update and render move them.
    void Advance(const GfxVector3& eye, float frameSeconds)
    {
        const float at[3] = {eye.x, eye.y, eye.z};
        m_clouds.UpdateClouds(at);
        for (int layer = 0; layer < CSky::CloudLayers; ++layer)
            glNamedBufferSubData(m_cloudBuffer[layer], 0, sizeof m_clouds.CloudVertices[layer],
                                 m_clouds.CloudVertices[layer]);
        m_seaElapsed += int32_t(frameSeconds * 2000.0f);
        if (m_seaElapsed >= m_seaPeriod)
        {
            m_seaFrame = (m_seaFrame + 1) % int32_t(std::max<size_t>(m_seaFrames.size(), 1));
            m_seaElapsed = 0;
        }
    }

    // The dome, then the clouds over it, without depth; `skyViewProj` has the sky's far plane.
    void DrawSky(const GfxMatrix& skyViewProj)
    {
        glDisable(GL_DEPTH_TEST);
        glUseProgram(m_envProgram);
        SetEnvironmentUniforms(skyViewProj, 0xFFFFFFFFu, GfxVector3(0, 0, 0), Fog{});
        glBindTextureUnit(0, m_skyTexture);
        glBindVertexArray(m_domeVao);
        glDrawElements(GL_TRIANGLES, m_domeIndexCount, GL_UNSIGNED_SHORT, nullptr);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUniform4f(glGetUniformLocation(m_envProgram, "uColour"), 1, 1, 1, float(CSky::CloudAlpha) / 255.0f);
        for (int layer = 0; layer < CSky::CloudLayers; ++layer)
        {
            glBindTextureUnit(0, m_cloudTexture[layer]);
            glBindVertexArray(m_cloudVao[layer]);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }

    // The block in one draw; `clip` the plane the mirrored pass keeps (0, 0, 0, 1 keeps all).
    void DrawTerrain(const GfxMatrix& viewProj, const GfxVector3& eye, const float (&clip)[4], const Fog& fog)
    {
        glUseProgram(m_terrainProgram);
        glUniformMatrix4fv(glGetUniformLocation(m_terrainProgram, "uViewProj"), 1, GL_TRUE, &viewProj[0][0]);
        glUniform4fv(glGetUniformLocation(m_terrainProgram, "uClip"), 1, clip);
        SetFog(m_terrainProgram, eye, fog);
        glUniform3fv(glGetUniformLocation(m_terrainProgram, "uRepeat"), 1, m_layerRepeat);
        glUniform1i(glGetUniformLocation(m_terrainProgram, "uLayers"), m_layerCount);
        for (int i = 0; i < kLayers; ++i)
        {
            glBindTextureUnit(GLuint(i), m_alphaMaps[i]);
            glBindTextureUnit(GLuint(kLayers + i), m_details[i]);
        }
        glBindTextureUnit(2 * kLayers, m_lightMap);
        glBindVertexArray(m_terrainVao);
        glDrawElements(GL_TRIANGLES, m_terrainIndexCount, GL_UNSIGNED_INT, nullptr);
    }

    // The sea quad blended by its frame's alpha. The world draws it with the texture stages the
    // terrain leaves set: the frame's colour and alpha alone (the quad's colour does not enter),
    // and no fog.
    void DrawSea(const GfxMatrix& viewProj, const GfxVector3& eye)
    {
        if (m_seaFrames.empty())
            return;
        glUseProgram(m_envProgram);
        SetEnvironmentUniforms(viewProj, 0xFFFFFFFFu, eye, Fog{});
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindTextureUnit(0, m_seaFrames[size_t(m_seaFrame)]);
        glBindVertexArray(m_seaVao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_BLEND);
    }

private:
    static constexpr int kLayers = 3;
    // Grid step of the terrain mesh in world units (8 height samples), over the 1024-unit block.
    static constexpr int kGridStep = 16;
    static constexpr float kBlockSize = 1024.0f;
    static constexpr GLint kNearestLevel = GL_LINEAR_MIPMAP_NEAREST;

    static GLuint Link(const char* vs, const char* fs)
    {
        auto compile = [](GLenum type, const char* src)
        {
            GLuint s = glCreateShader(type);
            glShaderSource(s, 1, &src, nullptr);
            glCompileShader(s);
            return s;
        };
        GLuint p = glCreateProgram();
        const GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
        glAttachShader(p, v);
        glAttachShader(p, f);
        glLinkProgram(p);
        glDeleteShader(v);
        glDeleteShader(f);
        GLint linked = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &linked);
        if (!linked)
        {
            glDeleteProgram(p);
            return 0;
        }
        return p;
    }

    // Position and one texture pair; texture times a colour, then linear fog by distance.
    static GLuint CompileEnvironmentProgram()
    {
        return Link(R"(#version 450 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec2 vUv; out float vDistance;
void main() {
    gl_Position = vec4(aPos, 1.0) * uViewProj;
    gl_ClipDistance[0] = 1.0;
    vUv = aUv;
    vDistance = distance(aPos, uEye);
})",
                    R"(#version 450 core
in vec2 vUv; in float vDistance; out vec4 oColour;
layout(binding = 0) uniform sampler2D uTexture;
uniform vec4 uColour;
uniform vec2 uFog;
uniform vec3 uFogColour;
void main() {
    vec4 c = texture(uTexture, vUv) * uColour;
    float f = uFog.y > uFog.x ? clamp((uFog.y - vDistance) / (uFog.y - uFog.x), 0.0, 1.0) : 1.0;
    oColour = vec4(mix(uFogColour, c.rgb, f), c.a);
})");
    }

    // Units 0..2 the layers' alpha maps, 3..5 their details, 6 the light map.
    static GLuint CompileTerrainProgram()
    {
        return Link(R"(#version 450 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform vec4 uClip;
uniform vec3 uEye;
out vec2 vMap; out vec2 vWorld; out float vDistance;
void main() {
    gl_Position = vec4(aPos, 1.0) * uViewProj;
    gl_ClipDistance[0] = dot(vec4(aPos, 1.0), uClip);
    vMap = aPos.xz / 1024.0;
    vWorld = aPos.xz;
    vDistance = distance(aPos, uEye);
})",
                    R"(#version 450 core
in vec2 vMap; in vec2 vWorld; in float vDistance; out vec4 oColour;
layout(binding = 0) uniform sampler2D uAlpha[3];
layout(binding = 3) uniform sampler2D uDetail[3];
layout(binding = 6) uniform sampler2D uLight;
uniform vec3 uRepeat;
uniform int uLayers;
uniform vec2 uFog;
uniform vec3 uFogColour;
vec3 light; float fog;
vec4 Layer(sampler2D alpha, sampler2D detail, float repeat) {
    vec4 a = texture(alpha, vMap);
    vec3 c = clamp(texture(detail, vWorld * repeat).rgb + a.rgb - 0.5, 0.0, 1.0) * light;
    return vec4(mix(uFogColour, c, fog), a.a);
}
void main() {
    light = texture(uLight, vMap).rgb;
    fog = uFog.y > uFog.x ? clamp((uFog.y - vDistance) / (uFog.y - uFog.x), 0.0, 1.0) : 1.0;
    vec3 c = Layer(uAlpha[0], uDetail[0], uRepeat[0]).rgb;
    if (uLayers > 1) {
        vec4 l = Layer(uAlpha[1], uDetail[1], uRepeat[1]);
        c = l.a >= 8.0 / 255.0 ? mix(c, l.rgb, l.a) : c;
    }
    if (uLayers > 2) {
        vec4 l = Layer(uAlpha[2], uDetail[2], uRepeat[2]);
        c = l.a >= 8.0 / 255.0 ? mix(c, l.rgb, l.a) : c;
    }
    oColour = vec4(c, 1.0);
})");
    }

    void SetFog(GLuint program, const GfxVector3& eye, const Fog& fog)
    {
        glUniform3f(glGetUniformLocation(program, "uEye"), eye.x, eye.y, eye.z);
        glUniform2f(glGetUniformLocation(program, "uFog"), fog.start, fog.end);
        glUniform3f(glGetUniformLocation(program, "uFogColour"), float((fog.colour >> 16) & 0xFF) / 255.0f,
                    float((fog.colour >> 8) & 0xFF) / 255.0f, float(fog.colour & 0xFF) / 255.0f);
    }

    void SetEnvironmentUniforms(const GfxMatrix& viewProj, uint32_t argb, const GfxVector3& eye,
                                const Fog& fog)
    {
        glUniformMatrix4fv(glGetUniformLocation(m_envProgram, "uViewProj"), 1, GL_TRUE, &viewProj[0][0]);
        glUniform4f(glGetUniformLocation(m_envProgram, "uColour"), float((argb >> 16) & 0xFF) / 255.0f,
                    float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
                    float(argb >> 24) / 255.0f);
        SetFog(m_envProgram, eye, fog);
    }

    static bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
    {
        SFile file;
        if (!file.Open(path.c_str(), 0))
            return false;
        bytes.resize(file.Size());
        return file.Read(bytes.data(), bytes.size());
    }

    // A mipmapped, repeating texture of a picture in the sample files; 0 when it does not decode.
    // `minFilter` as the world's sampler states give it: the terrain's stages pick the nearest
    // level, the sky and the sea blend two.
    GLuint LoadTexture(const std::string& path, GLint minFilter = GL_LINEAR_MIPMAP_LINEAR)
    {
        std::vector<uint8_t> bytes;
        Image image;
        if (!ReadFile(path, bytes) || !DecodeImage(bytes.data(), bytes.size(), image))
            return 0;
        ImageToBgra(image);
        const GLsizei w = GLsizei(image.Width()), h = GLsizei(image.Height());
        GLsizei levels = 1;
        while ((std::max(w, h) >> levels) > 0)
            ++levels;
        GLuint t = 0;
        glCreateTextures(GL_TEXTURE_2D, 1, &t);
        glTextureStorage2D(t, levels, GL_RGBA8, w, h);
        glTextureSubImage2D(t, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, image.levels[0].bytes.data());
        glGenerateTextureMipmap(t);
        glTextureParameteri(t, GL_TEXTURE_MIN_FILTER, minFilter);
        glTextureParameteri(t, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        m_textures.push_back(t);
        return t;
    }

    static std::string DdsOf(std::string name)
    {
        if (name.size() >= 3)
            name.replace(name.size() - 3, 3, "dds");
        return name;
    }

    // A vertex array over one static buffer: position at 0, one texture pair at `uvAt`.
    GLuint VertexArray(const void* data, size_t bytes, GLsizei stride, GLuint uvAt, GLuint indexBuffer = 0)
    {
        GLuint vao = 0, vbo = 0;
        glCreateVertexArrays(1, &vao);
        glCreateBuffers(1, &vbo);
        glNamedBufferData(vbo, GLsizeiptr(bytes), data, GL_DYNAMIC_DRAW);
        glVertexArrayVertexBuffer(vao, 0, vbo, 0, stride);
        glEnableVertexArrayAttrib(vao, 0);
        glVertexArrayAttribFormat(vao, 0, 3, GL_FLOAT, GL_FALSE, 0);
        glVertexArrayAttribBinding(vao, 0, 0);
        if (uvAt)
        {
            glEnableVertexArrayAttrib(vao, 1);
            glVertexArrayAttribFormat(vao, 1, 2, GL_FLOAT, GL_FALSE, uvAt);
            glVertexArrayAttribBinding(vao, 1, 0);
        }
        if (indexBuffer)
            glVertexArrayElementBuffer(vao, indexBuffer);
        m_buffers.push_back(vbo);
        m_arrays.push_back(vao);
        return vao;
    }

    GLuint IndexBuffer(const void* data, size_t bytes)
    {
        GLuint ibo = 0;
        glCreateBuffers(1, &ibo);
        glNamedBufferData(ibo, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
        m_buffers.push_back(ibo);
        return ibo;
    }

    // The dome mesh and the textures the world's sky loads, and the cloud quads as CSky lays them.
    bool LoadSky()
    {
        C3DOMesh dome;
        if (!dome.Load("data/sky/sky.3do") || dome.vertices.empty())
            return false;
        const GLuint domeIndices = IndexBuffer(dome.indices.data(), dome.indices.size() * 2);
        m_domeVao = VertexArray(dome.vertices.data(), dome.vertices.size() * sizeof(STATIC_VERTEX),
                                sizeof(STATIC_VERTEX), offsetof(STATIC_VERTEX, u), domeIndices);
        m_domeIndexCount = GLsizei(dome.indices.size());
        dome.Free();
        m_skyTexture = LoadTexture(std::string(CSky::Folder) + "/sky.bmp");
        m_cloudTexture[0] = LoadTexture(std::string(CSky::Folder) + "/clouds01.tga");
        m_cloudTexture[1] = LoadTexture(std::string(CSky::Folder) + "/clouds02.tga");
        for (int layer = 0; layer < CSky::CloudLayers; ++layer)
        {
            m_cloudVao[layer] =
                VertexArray(m_clouds.CloudVertices[layer], sizeof m_clouds.CloudVertices[layer],
                            sizeof(CLOUD_VERTEX), offsetof(CLOUD_VERTEX, u));
            m_cloudBuffer[layer] = m_buffers.back();
        }
        return m_skyTexture && m_cloudTexture[0] && m_cloudTexture[1];
    }

    // The world file: heights into the grid mesh, the layer table into detail textures and
    // repeats, the water name into the sea.
    bool LoadField(const std::string& stem)
    {
        std::vector<uint8_t> bytes;
        if (!ReadFile("data/world/" + stem + ".wld", bytes) || bytes.size() < 8 ||
            std::memcmp(bytes.data(), "FLD", 4) != 0)
            return false;
        int32_t size = 0;
        std::memcpy(&size, bytes.data() + 4, 4);
        if (size != int32_t(kBlockSize))
            return false; // one block
        const size_t n = size_t(size / 2 + 1);
        size_t at = 8 + n * n * 3;
        uint32_t count = 0;
        if (bytes.size() < at + 4)
            return false;
        std::memcpy(&count, bytes.data() + at, 4);
        at += 4;
        if (count == 0 || bytes.size() < at + count * 516 + 256)
            return false;
        m_layerCount = int32_t(std::min<uint32_t>(count, kLayers));
        const std::string base = "data/world/Field/" + stem + "/" + stem + "_00";
        for (int32_t i = 0; i < m_layerCount; ++i)
        {
            const char* record = reinterpret_cast<const char*>(bytes.data() + at + size_t(i) * 516);
            float tile = 0;
            std::memcpy(&tile, record + 256, 4);
            m_layerRepeat[i] = tile > 0 ? 1.0f / tile : 0.0f;
            m_details[i] = LoadTexture(
                "data/Terrain/detail/" + DdsOf(std::string(record, strnlen(record, 256))), kNearestLevel);
            m_alphaMaps[i] = LoadTexture(base + "_A" + std::to_string(i) + ".dds", kNearestLevel);
            if (!m_details[i] || !m_alphaMaps[i])
                return false;
        }
        m_lightMap = LoadTexture(base + "_L.dds", kNearestLevel);
        for (GLuint t : {m_lightMap, m_alphaMaps[0], m_alphaMaps[1], m_alphaMaps[2]})
            if (t)
            {
                glTextureParameteri(t, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTextureParameteri(t, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            }
        BuildTerrainMesh(bytes.data() + 8, n);
        const char* water = reinterpret_cast<const char*>(bytes.data() + at + count * 516);
        return m_lightMap && LoadSea(std::string(water, strnlen(water, 256)));
    }

    void BuildTerrainMesh(const uint8_t* heights, size_t n)
    {
        const int side = int(kBlockSize) / kGridStep + 1;
        std::vector<float> vertices;
        for (int row = 0; row < side; ++row)
            for (int col = 0; col < side; ++col)
            {
                const size_t x = std::min(n - 1, size_t(col * kGridStep / 2)),
                             z = std::min(n - 1, size_t(row * kGridStep / 2));
                uint16_t raw = 0;
                std::memcpy(&raw, heights + 2 * (z * n + x), 2);
                vertices.insert(vertices.end(), {float(col * kGridStep), float(raw) * 0.02f - 200.0f,
                                                 float(row * kGridStep)});
            }
        std::vector<uint32_t> indices;
        for (int row = 0; row + 1 < side; ++row)
            for (int col = 0; col + 1 < side; ++col)
            {
                const uint32_t a = uint32_t(row * side + col), b = a + 1, c = a + uint32_t(side), d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        const GLuint ibo = IndexBuffer(indices.data(), indices.size() * 4);
        m_terrainVao = VertexArray(vertices.data(), vertices.size() * 4, 12, 0, ibo);
        m_terrainIndexCount = GLsizei(indices.size());
    }

    // The water file (tile size, colour, period, frame names) and the quad the world's sea spans
    // once the map's size is set: -2048 to three map sizes, a repeat per tile.
    bool LoadSea(const std::string& name)
    {
        std::vector<uint8_t> bytes;
        if (!ReadFile("data/entity/water/" + name, bytes) || bytes.size() < 16)
            return false;
        float tile = 0;
        int32_t count = 0;
        std::memcpy(&tile, bytes.data(), 4);
        std::memcpy(&m_seaColour, bytes.data() + 4, 4);
        std::memcpy(&m_seaPeriod, bytes.data() + 8, 4);
        std::memcpy(&count, bytes.data() + 12, 4);
        if (tile <= 0 || count <= 0 || bytes.size() < 16 + size_t(count) * 256)
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            const char* frame = reinterpret_cast<const char*>(bytes.data() + 16 + size_t(i) * 256);
            const GLuint t =
                LoadTexture("data/entity/water/" + DdsOf(std::string(frame, strnlen(frame, 256))));
            if (!t)
                return false;
            m_seaFrames.push_back(t);
        }
        const float lo = -2048.0f, hi = 3.0f * kBlockSize, repeat = (hi - lo) / tile;
        const CLOUD_VERTEX sea[4] = {{lo, 0, lo, m_seaColour, 0, 0},
                                     {hi, 0, lo, m_seaColour, repeat, 0},
                                     {lo, 0, hi, m_seaColour, 0, repeat},
                                     {hi, 0, hi, m_seaColour, repeat, repeat}};
        m_seaVao = VertexArray(sea, sizeof sea, sizeof(CLOUD_VERTEX), offsetof(CLOUD_VERTEX, u));
        return true;
    }

    void Release()
    {
        glDeleteTextures(GLsizei(m_textures.size()), m_textures.data());
        glDeleteBuffers(GLsizei(m_buffers.size()), m_buffers.data());
        glDeleteVertexArrays(GLsizei(m_arrays.size()), m_arrays.data());
        glDeleteProgram(m_envProgram);
        glDeleteProgram(m_terrainProgram);
    }

    CSky m_clouds; // only its cloud quads and their motion
    GLuint m_envProgram = 0, m_terrainProgram = 0;
    std::vector<GLuint> m_textures, m_buffers, m_arrays;
    GLuint m_skyTexture = 0, m_cloudTexture[CSky::CloudLayers] = {}, m_cloudBuffer[CSky::CloudLayers] = {};
    GLuint m_domeVao = 0, m_cloudVao[CSky::CloudLayers] = {};
    GLsizei m_domeIndexCount = 0;
    int32_t m_layerCount = 0;
    float m_layerRepeat[kLayers] = {};
    GLuint m_alphaMaps[kLayers] = {}, m_details[kLayers] = {}, m_lightMap = 0;
    GLuint m_terrainVao = 0, m_seaVao = 0;
    GLsizei m_terrainIndexCount = 0;
    std::vector<GLuint> m_seaFrames;
    uint32_t m_seaColour = 0;
    int32_t m_seaPeriod = 100, m_seaElapsed = 0, m_seaFrame = 0;
};

} // namespace bench
