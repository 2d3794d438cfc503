#pragma once

// Start-up registration of the modelling node types with the scene graph's registry.

namespace LTOVNodes {

// Registers every node type this library implements with BuiltinNodeTypes. Called once by the
// application after LTTracer::registerTracerTypes() (and by the tests) before any scene graph is
// built; calling it again changes nothing.
void registerModellingTypes();

} // namespace LTOVNodes
