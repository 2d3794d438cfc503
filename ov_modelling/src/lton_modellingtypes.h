#pragma once

// Start-up registration of the modelling library's node types with the scene graph's registry.

namespace LTOVNodes {

// Supplies the create and drawer functions of every node type this library implements (the mesh
// editor, the OBJ importer, the height-map vertex modifier) to LTOVNodes::BuiltinNodeTypes.
// Called once by the application after LTTracer::registerTracerTypes() (and by the tests), before
// any scene graph is built; calling it again changes nothing.
void registerModellingTypes();

} // namespace LTOVNodes
