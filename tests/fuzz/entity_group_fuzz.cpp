// Scenery sections of a world file from arbitrary bytes: a group section, then a props section
// over that group's models, read from a file as the world loader reads them. The scratch folder
// holds one loadable model so that names can also succeed.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "engine/SFile.h"
#include "tests/fuzz/FuzzKit.h"
#include "tools/mkdata/ModelWriter.h"
#include "world/EntityGroup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Loose files open by paths relative to the working folder: work inside the scratch folder.
    static const bool modelWritten = []
    {
        std::filesystem::current_path(fuzzkit::Scratch().Path());
        mkdata::ModelSource model;
        model.box.max[0] = model.box.max[1] = model.box.max[2] = 1;
        model.meshes.push_back(mkdata::BoxMesh(model.box, ""));
        const std::string bytes = mkdata::EncodeModel(model);
        std::filesystem::create_directories(fuzzkit::Scratch().Path() / "models");
        fuzzkit::WriteFile(fuzzkit::Scratch().File("models/a.SMOD"),
                           reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        return true;
    }();
    (void)modelWritten;
    fuzzkit::WriteFile(fuzzkit::Scratch().File("section.wld"), data, size);

    EntityQuadTree tree;
    tree.SetBounds(0, 0, 1024, 4);
    StaticGroup group;
    group.SetTree(&tree, 0);
    PropGroup props;
    props.SetTree(&group, &tree);
    SFile file;
    if (!file.Open("section.wld", 0))
        fuzzkit::Fail("the section file did not open");
    if (group.Load("models", file))
        props.Load("models", file);
    if (group.EntityCount() > 0 && group.ModelCount() == 0)
        fuzzkit::Fail("an entity was placed without a model");
    props.Clear();
    group.Clear();
    tree.Free();
    return 0;
}
