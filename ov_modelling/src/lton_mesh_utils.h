#pragma once

// Free functions over the polygon meshes of the modelling nodes. The mesh hit test and world box of
// shapes that carry their own mesh live with the tracer's shapes (meshshapehit.h), which use them
// below this library.

#include "FacetryMesh.h"
#include "FacetryShared.h"

namespace LTOVNodes {

// Writes mesh as minimal OBJ text to path: one "v x y z" line per vertex in vertex order (numbers
// in the C locale's form with six decimals, whatever the user's locale), then one "f" line per face
// listing its corners as one-based vertex numbers. Normals, texture coordinates, materials and
// groups are not written. A diagnostic export: nothing happens without a mesh or a path, and the
// file is replaced whole or not at all (a failed write keeps what was there). Reads the mesh only;
// any thread, as long as no one edits the mesh meanwhile.
void saveMeshToObj(Facetry::SharedPointer<Facetry::Mesh> mesh, const char *path);

} // namespace LTOVNodes
