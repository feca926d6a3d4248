/*
 * Places the ladder's foot and head from the model's bounds under the world matrix.
 */
#include "engine/SEntSadari.h"

#include "engine/SModel.h"

void SEntSadari::SetClimbPoints()
{
    if (!model)
        return;
    const GfxMatrix m = WorldMatrix();
    foot = TransformCoord(Vec3(model->sphere.centre.x, model->box.min.y, model->box.min.z), m);
    head = TransformCoord(Vec3(model->sphere.centre.x, model->box.max.y, model->box.min.z), m);
}
