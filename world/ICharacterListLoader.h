#pragma once

// The file work of the character model-set loader, so that tests can watch and fail it. The
// default (CharacterListLoader()) works on CharacterModels(). Index spaces: action and helmet
// lists by set code 0..15, body lists 0..95, cloth lists 0..127.

#include <cstdint>

class ICharacterListLoader
{
public:
    virtual ~ICharacterListLoader() = default;
    virtual void FreeShadowMeshes() = 0;
    virtual bool LoadShadowMeshes(int32_t factionSet) = 0;
    virtual bool LoadAction(int32_t code, const char* folder, const char* file) = 0;
    virtual void ClearAction(int32_t code) = 0; // waits for its loader thread first
    virtual bool LoadHelmet(int32_t code, const char* folder, const char* file) = 0;
    virtual void ClearHelmet(int32_t code) = 0;
    virtual bool LoadBody(int32_t index, const char* folder, const char* file) = 0;
    virtual void ClearBody(int32_t index) = 0;
    virtual bool LoadCloth(int32_t index, const char* folder, const char* file) = 0;
    virtual void ReleaseCloth(int32_t index) = 0;
};

// The loader over the process's model tables.
ICharacterListLoader& CharacterListLoader();
