#pragma once

// Start-up registration of the tracer's node types and tools with the scene graph's registry.

namespace LTTracer {

// Registers every node type and tool this library implements with LTOVNodes::BuiltinNodeTypes
// and LTOVNodes::BuiltinTools. Called once by the application (and by the tracer tests) before
// any scene graph is built; calling it again changes nothing.
void registerTracerTypes();

} // namespace LTTracer
