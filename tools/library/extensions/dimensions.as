//! name: Dimensions
//! uuid: {4f4762ea-2917-40aa-972b-b339864b3d46}
//! type: Interface
//! class: NLPExtension_Dimensions
//! phrases: {lu} wide :: {lu} deep
//! version: 01.000
//! description: Sets the width or the depth of an object that supports it ("a box 2 m wide").
// Interface "Dimensions" ("{lu} wide", "{lu} deep"):
// The object's width (the size of its box along x) or depth (along y) becomes the length of the
// phrase, in metres: the scale of the object's transform (the last node of its graph) along that
// axis grows by the ratio of that length to the size the object has now. The other sizes stay as
// they are; its height is the Height interface's.
class NLPExtension_Dimensions
{
    void processInterface( Instance &instance, NodeGraph &graph, Expression& exp )
    {
        ExpResult length = exp.resultAt( 0 );
        Vector3@ size = graph.boundingBoxSize();
        Node@ transform = graph.lastNode();
        if ( size is null || transform is null || length.z <= 0 )
            return;
        int axis = exp.expressionContains( "wide" ) ? 0 : 1;
        float current = axis == 0 ? size.x() : size.y();
        if ( current <= 0 )
            return;
        float scale = transform.getFloatParam( "scale", axis );
        transform.setFloatParam( "scale", scale * length.z / current, axis );
    }
}
