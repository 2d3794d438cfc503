#pragma once

// Start-up registration of the modelling library's node types with the scene graph's registry and
// of its tools with the built-in tool tables.

namespace LTOVNodes {

// Supplies the create and drawer functions of every node type this library implements (the mesh
// editor so far) to LTOVNodes::BuiltinNodeTypes, and the create and status functions of the tool
// rows it implements ("Make Editable", "Edit Vertices", "Edit Edges", "Edit Faces" so far) to
// LTOVNodes::BuiltinTools. Called once by the application after
// LTTracer::registerTracerTypes() (and by the tests), before any scene graph is built; calling it
// again changes nothing.
void registerModellingTypes();

} // namespace LTOVNodes
