/*
 * Takes the mesh pointer by value and moves it into the field.
 */
#include "engine/MeshFilter.h"

namespace Engine
{

void MeshFilter::SetSharedMesh(MeshPtr value) { sharedMesh = std::move(value); }

} // namespace Engine
