#pragma once

// Start-up registration of the modelling library's node types and tools with the scene graph's
// registry.

namespace LTOVNodes {

// Supplies the create and drawer functions of every node type this library implements (the mesh
// editor, the OBJ importer, the height-map vertex modifier, the lofted object, the extrusion and
// lathe objects, the motion path, the text node, the terrain generator with its spot and slope
// nodes) to BuiltinNodeTypes, and the create and status functions of the tool rows it implements
// (the lofted, extrusion and lathe objects' creator and line tools, "Motion Path" and "Bind
// Object to Path", "Make Editable", "Edit Vertices", "Edit Edges", "Edit Faces", the element
// operations of the three work modes' tables so far and the OBJ, JSON geometry, binary scene and
// FBX exports) to BuiltinTools, and installs the UV atlas's access to mesh editor nodes. Called
// once by the application after LTTracer::registerTracerTypes() (and by the tests), before any
// scene graph is built; calling it again changes nothing.
void registerModellingTypes();

} // namespace LTOVNodes
