#include "lton_modellingtypes.h"

#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"
#include "lton_objimporter.h"
#include "lton_vertexmodifier.h"

#include "basegeometricdrawer.h"

#include "lton_nodetypes.h"

namespace LTOVNodes {

namespace {

// The modifier's drawer: the plain drawer of geometric nodes over its own mesh.
IDrawer *createVertexModifierDrawer(
    const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer)
{
    auto *drawer = new LTTracer::BaseGeometricDrawer(context, node, graphDrawer);
    drawer->init();
    return drawer;
}

} // namespace

void registerModellingTypes()
{
    BuiltinNodeTypes::registerNodeType(
        NodeMeshEditor::m_descriptor.uuid, &NodeMeshEditor::create, &MeshEditorDrawer::create);
    BuiltinNodeTypes::registerNodeType(
        ObjImporter::typeId(), &ObjImporter::create, &LTTracer::BaseGeometricDrawer::create);
    BuiltinNodeTypes::registerNodeType(
        VertexModifier::typeId(), &VertexModifier::create, &createVertexModifierDrawer);
}

} // namespace LTOVNodes
