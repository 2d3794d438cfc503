#pragma once

// Component scripts of the builder's tests and benchmark: a class around a body, a box standing on
// its origin and a wall built as a mesh by its script. Plain texts, no test framework.

#include <QString>

namespace BuilderTest {

// A Component script class named name whose body is body.
inline QString classCode(const QString &name, const QString &body)
{
    return QStringLiteral("class %1\n{\n%2\n}\n").arg(name, body);
}

// A box component: a unit cube scaled by "wide", "deep" and "high", standing on its origin and
// moved by "shiftX", "shiftY" and "shiftZ", feeding a dispatcher and the local and master transforms.
inline QString boxBody(const QString &placement, const QString &meshType, const QString &wide,
    const QString &deep, const QString &high, const QString &extraAttributes)
{
    return QStringLiteral(R"(
void onAttributes( Builder &builder, ParameterContainer &pc )
{
    pc.addStringParam( "wide", "wide", "%3" );
    pc.addStringParam( "deep", "deep", "%4" );
    pc.addStringParam( "high", "high", "%5" );
    pc.addStringParam( "shiftX", "shiftX", "0" );
    pc.addStringParam( "shiftY", "shiftY", "0" );
    pc.addStringParam( "shiftZ", "shiftZ", "0" );
    %6
    builder.setPlacementMode( %1 );
    builder.setMeshType( %2 );
}
void onInitGraph( Builder &builder, ParameterContainer &pc, NodeGraph &parent )
{
    NodeGraph@ graph = parent.addSubGraph();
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
    float high = builder.attributeValueInMeter( "high", pc );
    size.setFloatParam( "scale", builder.attributeValueInMeter( "wide", pc ), 0 );
    size.setFloatParam( "scale", builder.attributeValueInMeter( "deep", pc ), 1 );
    size.setFloatParam( "scale", high, 2 );
    size.setFloatParam( "position", builder.attributeValueInMeter( "shiftX", pc ), 0 );
    size.setFloatParam( "position", builder.attributeValueInMeter( "shiftY", pc ), 1 );
    size.setFloatParam( "position", high / 2 + builder.attributeValueInMeter( "shiftZ", pc ), 2 );
}
)")
        .arg(placement, meshType, wide, deep, high, extraAttributes);
}

// A Dynamic wall x -5..5 ("wide" 10 meter), y 0..0.2, z 0..4 built as a mesh by its script: face 0 the bottom, faces
// 1 and 2 the front (y = 0, facing -y; split along the diagonal from (-5, 0, 0) to (5, 0, 4)) in
// the area "front", then right, back, left and top.
inline const QString WallBody = QStringLiteral(R"(
void onAttributes( Builder &builder, ParameterContainer &pc )
{
    pc.addStringParam( "wide", "wide", "10 meter" );
    pc.addStringParam( "deep", "deep", "0.2 meter" );
    pc.addStringParam( "high", "high", "4 meter" );
    builder.setMeshType( Dynamic );
}
void onInitGraph( Builder &builder, ParameterContainer &pc, NodeGraph &parent )
{
    NodeGraph@ graph = parent.addSubGraph();
    builder.setGraph( graph );
    Node@ editor = graph.addNode( "geometry.modifier.mesheditor" );
    Node@ dispatcher = graph.addNode( "matdispatcher" );
    Node@ local = graph.addNode( "geometry.afftrans" );
    Node@ master = graph.addNode( "geometry.afftrans" );
    editor.connect( "out", dispatcher, "geom" );
    dispatcher.connect( "out", local, "in" );
    local.connect( "out", master, "in" );
    builder.registerNode( ComponentNode::Mesh, editor );
    builder.registerNode( MaterialDispatcher, dispatcher );
    builder.registerNode( LocalTransform, local );
    builder.registerNode( MasterTransform, master );
}
void onBuild( Builder &builder, ParameterContainer &pc, NodeGraph &build )
{
    Mesh@ mesh = build.getMesh();
    float half = builder.attributeValueInMeter( "wide", pc ) / 2;
    array<VertexHandle@> v;
    for ( int i = 0; i < 8; ++i )
        v.insertLast( mesh.addVertex( Vector3( ( i & 1 ) != 0 ? half : -half,
            ( i & 2 ) != 0 ? 0.2 : 0, ( i & 4 ) != 0 ? 4 : 0 ) ) );
    mesh.addFace( v[0], v[2], v[3], v[1] );
    mesh.addFace( v[0], v[1], v[5] );
    mesh.addFace( v[0], v[5], v[4] );
    mesh.addFace( v[3], v[7], v[5], v[1] );
    mesh.addFace( v[3], v[2], v[6], v[7] );
    mesh.addFace( v[6], v[2], v[0], v[4] );
    mesh.addFace( v[6], v[4], v[5], v[7] );
    mesh.update();
    builder.registerArea( "front" );
    builder.addFaceIndexToArea( "front", 1 );
    builder.addFaceIndexToArea( "front", 2 );
}
)");

} // namespace BuilderTest
