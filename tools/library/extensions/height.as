//! name: Height
//! uuid: {6a8e2f1c-3b7d-4c59-9e41-d2f05a7b8c63}
//! type: Interface
//! class: NLPExtension_Height
//! phrases: {lu} high :: {lu} tall
//! version: 01.000
//! description: Sets the height of an object that supports it ("a box 2 m high").
// Interface "Height" ("{lu} high", "{lu} tall"):
// The object's height (the size of its box along z) becomes the length of the phrase, in metres:
// the scale of the object's transform (the last node of its graph) along z grows by the ratio of
// that length to the height the object has now. Widths and depths stay as they are.
class NLPExtension_Height
{
    void processInterface( Instance &instance, NodeGraph &graph, Expression& exp )
    {
        ExpResult length = exp.resultAt( 0 );
        Vector3@ size = graph.boundingBoxSize();
        Node@ transform = graph.lastNode();
        if ( size is null || transform is null )
            return;
        if ( size.z() <= 0 || length.z <= 0 )
            return;
        float scale = transform.getFloatParam( "scale", 2 );
        transform.setFloatParam( "scale", scale * length.z / size.z(), 2 );
    }
}
