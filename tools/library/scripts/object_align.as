//! name: Object Align
//! uuid: {e3deb55a-cba1-4880-94c1-51489ea3b7c0}
//! type: Tool
//! class: Tool_Object_Align
//! version: 01.000
//! description: Aligns the selected objects with the first of them along X, Y or Z.
// Object Align: moves every selected object along "axis" so that its position there is that of
// the first selected object; undoing puts each back where it was.
class Tool_Object_Align
{
    array<Node@> transforms;
    array<float> before;
    int axis = 0;
    float target = 0;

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
        ListParameter@ axes = ListParameter();
        axes.append( "X" );
        axes.append( "Y" );
        axes.append( "Z" );
        pc.addListParam( "axis", "Axis:", axes );
    }

    void onApplyContext( ScriptContext &ctx, ParameterContainer &pc )
    {
        axis = pc.getListParam( "axis" );
        if ( axis < 0 || axis > 2 )
            axis = 0;
        NodeGraphList@ selection = ctx.selected();
        for ( int i = 0; i < selection.count(); ++i ) {
            NodeList@ found = selection.at( i ).findNodes( "geometry.afftrans", false );
            if ( found.count() == 0 )
                continue;
            Node@ transform = found.at( found.count() - 1 );
            transforms.insertLast( transform );
            before.insertLast( transform.getFloatParam( "position", axis ) );
        }
        if ( before.length() > 0 )
            target = before[0];
    }

    void onRedo()
    {
        for ( uint i = 0; i < transforms.length(); ++i )
            place( transforms[i], target );
    }

    void onUndo()
    {
        for ( uint i = 0; i < transforms.length(); ++i )
            place( transforms[i], before[i] );
    }

    // Sets the transform's position along the tool's axis to value.
    void place( Node@ transform, float value )
    {
        float x = transform.getFloatParam( "position", 0 );
        float y = transform.getFloatParam( "position", 1 );
        float z = transform.getFloatParam( "position", 2 );
        if ( axis == 0 )
            x = value;
        else if ( axis == 1 )
            y = value;
        else
            z = value;
        transform.setFloatGroupParam3( "position", x, y, z );
    }
}
