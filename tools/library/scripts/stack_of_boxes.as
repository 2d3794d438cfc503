//! name: Stack of Boxes
//! uuid: {f7f3c22d-bf9f-401b-a046-4155f5c8cfca}
//! type: Generic
//! class: Generic_Stack_of_Boxes
//! version: 01.000
//! description: Adds a stack of boxes at the origin: count boxes, spacing apart.
// Stack of Boxes: adds "count" boxes of the template library, one above the other with
// "spacing" between them, the lowest standing at the origin.
class Generic_Stack_of_Boxes
{
    void onParameterContainer( ScriptContext &ctx, ParameterContainer &pc )
    {
        pc.addIntParam( "count", "Count:", 3, 1, 100 );
        pc.addFloatParam( "spacing", "Spacing:", 0.1, 0, 10 );
    }

    void onExecute( ScriptContext &ctx, ParameterContainer &pc )
    {
        int count = pc.getIntParam( "count" );
        float spacing = pc.getFloatParam( "spacing" );
        float z = 0;
        for ( int i = 0; i < count; ++i ) {
            NodeGraph@ box = ctx.rootGraph().loadObjectTemplate( "box" );
            if ( box is null ) {
                ctx.print( "The template library has no box.\n" );
                return;
            }
            NodeList@ transforms = box.findNodes( "geometry.afftrans", false );
            if ( transforms.count() == 0 )
                return;
            Node@ transform = transforms.at( transforms.count() - 1 );
            transform.setFloatGroupParam3( "position", 0, 0, z );
            z += box.boundingBoxSize().z() + spacing;
        }
    }
}
