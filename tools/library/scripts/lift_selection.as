//! name: Lift Selection
//! uuid: {4e7a795f-ff1f-47c3-b08d-f9fb1fc53e41}
//! type: Tool
//! class: Tool_Lift_Selection
//! version: 01.000
//! description: Raises the selected objects by the given height.
// Lift Selection: raises the selected objects by "height"; undoing lowers them again.
class Tool_Lift_Selection
{
    array<NodeGraph@> objects;
    float height = 0;

    string onCategory()
    {
        return "Object";
    }

    string onSupportsContext( ScriptContext &ctx )
    {
        return "Object";
    }

    void onParameterContainer( ScriptContext &ctx, ParameterContainer &pc )
    {
        pc.addFloatParam( "height", "Height:", 1, -100, 100 );
    }

    void onApplyContext( ScriptContext &ctx, ParameterContainer &pc )
    {
        height = pc.getFloatParam( "height" );
        NodeGraphList@ selection = ctx.selected();
        for ( int i = 0; i < selection.count(); ++i )
            objects.insertLast( selection.at( i ) );
    }

    void onRedo()
    {
        lift( height );
    }

    void onUndo()
    {
        lift( -height );
    }

    // Moves every kept object by dz along z, through its last own transform.
    void lift( float dz )
    {
        for ( uint i = 0; i < objects.length(); ++i ) {
            NodeList@ transforms = objects[i].findNodes( "geometry.afftrans", false );
            if ( transforms.count() == 0 )
                continue;
            Node@ transform = transforms.at( transforms.count() - 1 );
            transform.setFloatGroupParam3( "position", transform.getFloatParam( "position", 0 ),
                transform.getFloatParam( "position", 1 ),
                transform.getFloatParam( "position", 2 ) + dz );
        }
    }
}
