#pragma once

// Start-up registration of the modelling library's node types and tools with the scene graph's
// registry.

namespace LTOVNodes {

// Registers every node type and tool this library implements with BuiltinNodeTypes and
// BuiltinTools. Called once by the application after the tracer's registration (and by the
// modelling tests) before any scene graph is built; calling it again changes nothing.
void registerModellingTypes();

} // namespace LTOVNodes
