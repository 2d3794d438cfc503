//! name: Floor
//! uuid: {fa138b09-3ee6-4998-bf87-9a6865eb598e}
//! type: Component
//! class: Component_Floor
//! version: 01.000
//! description: A flat box to build on: "wide" by "deep", "high" thick, one material.
// Floor: a flat box to build on, standing on its origin.
class Component_Floor
{
    void onAttributes( Builder &builder, ParameterContainer &pc )
    {
        pc.addStringParam( "wide", "Wide", "4 meter" );
        pc.addStringParam( "deep", "Deep", "4 meter" );
        pc.addStringParam( "high", "High", "0.2 meter" );
        builder.setMeshType( Static );
        builder.setPlacementMode( PlaceOnTop );
        builder.registerMaterial( "floor", "main", "all", "Default" );
    }

    void onInitGraph( Builder &builder, ParameterContainer &pc, NodeGraph &parent )
    {
        NodeGraph@ graph = parent.addSubGraph();
        if ( graph is null )
            return;
        builder.setGraph( graph );
        Node@ shape = graph.addNode( "geometry.shape" );
        Node@ dispatcher = graph.addNode( "matdispatcher" );
        Node@ size = graph.addNode( "geometry.afftrans" );
        Node@ local = graph.addNode( "geometry.afftrans" );
        Node@ master = graph.addNode( "geometry.afftrans" );
        shape.setListParam( "primitiveType", 2 );
        size.setName( "size" );
        shape.connect( "out", dispatcher, "geom" );
        dispatcher.connect( "out", size, "in" );
        size.connect( "out", local, "in" );
        local.connect( "out", master, "in" );
        builder.registerNode( MaterialDispatcher, dispatcher );
        builder.registerNode( LocalTransform, local );
        builder.registerNode( MasterTransform, master );
    }

    void onBuild( Builder &builder, ParameterContainer &pc, NodeGraph &build )
    {
        Node@ size = build.findNodeByName( "size" );
        if ( size is null )
            return;
        float high = builder.attributeValueInMeter( "high", pc );
        size.setFloatParam( "scale", builder.attributeValueInMeter( "wide", pc ), 0 );
        size.setFloatParam( "scale", builder.attributeValueInMeter( "deep", pc ), 1 );
        size.setFloatParam( "scale", high, 2 );
        size.setFloatParam( "position", high / 2, 2 );
    }
}
