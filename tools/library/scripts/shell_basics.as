//! name: Shell Basics
//! uuid: {903ff3e9-4405-4f61-b3f7-45c14edc7e5a}
//! type: Include
//! version: 01.000
//! description: Helpers for the shell: listObjects() and moveSelected( x, y, z ), and the macro
//!              Raise Selection.
// Shell Basics: helpers for the interactive shell; other scripts can use them by importing this
// script by its name.

// The transform that places an object: the last transform node among the object's own nodes.
Node@ objectTransform( NodeGraph@ object )
{
    NodeList@ transforms = object.findNodes( "geometry.afftrans", false );
    if ( transforms.count() == 0 )
        return null;
    return transforms.at( transforms.count() - 1 );
}

// Prints the name of every object at the top of the scene, one a line.
void listObjects()
{
    NodeList@ nodes = g_ctx.rootGraph().nodeList();
    for ( int i = 0; i < nodes.count(); ++i ) {
        NodeGraph@ object = nodes.at( i ).toNodeGraph();
        if ( object !is null )
            g_ctx.print( object.name() + "\n" );
    }
}

// Moves every selected object by x, y and z.
void moveSelected( float x, float y, float z )
{
    NodeGraphList@ selection = g_ctx.selected();
    for ( int i = 0; i < selection.count(); ++i ) {
        Node@ transform = objectTransform( selection.at( i ) );
        if ( transform is null )
            continue;
        transform.setFloatGroupParam3( "position", transform.getFloatParam( "position", 0 ) + x,
            transform.getFloatParam( "position", 1 ) + y,
            transform.getFloatParam( "position", 2 ) + z );
    }
}

void registerFunctions()
{
    g_ctx.registerFunctionDesc( "listObjects()",
        "Prints the name of every object of the scene, one a line." );
    g_ctx.registerFunctionDesc( "moveSelected( float x, float y, float z )",
        "Moves every selected object by x, y and z." );
    g_ctx.registerMacro( "Raise Selection", "moveSelected( 0, 0, 1 );" );
}
