//! name: Around
//! uuid: {be49fff2-10ae-4044-a10c-681bcf225615}
//! type: Noun...Noun
//! class: NLPExtension_Around
//! phrases: around
//! version: 01.000
//! description: Places the objects of one noun on a circle about another.
// Relation "Around" ("around"):
// The left noun's objects stand on a circle about the right one, their bottoms level with its
// bottom.
// Boxes are world boxes. The circle's centre is the middle of the right noun's box in x and y;
// its radius is the half diagonal of that box in x and y, plus the largest half diagonal of the
// objects' boxes, plus a gap of 0.1, so that no object reaches the right noun (many objects may
// still crowd each other on the circle). The first object stands in front (-y), the others
// follow anticlockwise seen from above at equal angles. The relation arranges the objects
// itself: it marks the noun "objectsArranged", so that no default distribution moves them again.
class NLPExtension_Around
{
    void defaultPosition_on( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp )
    {
        int count = noun.objectCount();
        if ( count == 0 )
            return;
        BBox r = rightNoun.bbox();
        float centreX = ( r.minX + r.maxX ) / 2;
        float centreY = ( r.minY + r.maxY ) / 2;
        float objectRadius = 0;
        for ( int i = 0; i < count; ++i ) {
            BBox box = noun.objectBBox( i );
            float radius = halfDiagonal( box.sizeX, box.sizeY );
            if ( radius > objectRadius )
                objectRadius = radius;
        }
        float radius = halfDiagonal( r.sizeX, r.sizeY ) + objectRadius + 0.1f;

        // Each object's transform moves by the distance from the middle of the object's box (and
        // its bottom) to its place on the circle.
        NodeGraphList@ graphs = noun.nodeGraphList();
        for ( int i = 0; i < count; ++i ) {
            Node@ transform = graphs.at( i ).lastNode();
            if ( transform is null )
                continue;
            BBox box = noun.objectBBox( i );
            float angle = -1.5707963f + 6.2831853f * i / count;
            float x = centreX + radius * cos( angle );
            float y = centreY + radius * sin( angle );
            noun.setObjectPosX( i,
                transform.getFloatParam( "position", 0 ) + x - ( box.minX + box.maxX ) / 2 );
            noun.setObjectPosY( i,
                transform.getFloatParam( "position", 1 ) + y - ( box.minY + box.maxY ) / 2 );
            noun.setObjectPosZ( i, transform.getFloatParam( "position", 2 ) + r.minZ - box.minZ );
        }
        noun.addFlag( "objectsArranged" );
    }

    // Half the diagonal of a rectangle of sides a and b.
    float halfDiagonal( float a, float b )
    {
        return sqrt( a * a + b * b ) / 2;
    }

    // A template that goes below another object: the noun's top at the right noun's bottom,
    // centred in x and y.
    void defaultPosition_below( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp )
    {
        BBox l = noun.bbox();
        BBox r = rightNoun.bbox();
        noun.move( true, centring( l.minX, l.maxX, r.minX, r.maxX ),
            centring( l.minY, l.maxY, r.minY, r.maxY ), r.minZ - l.maxZ );
        if ( noun.objectCount() > 1 ) {
            noun.setRangeX( 0, r.sizeX );
            noun.setRangeY( 0, r.sizeY );
        }
    }

    // A template that goes inside another object: the noun centred in the right noun.
    void defaultPosition_inside( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp )
    {
        BBox l = noun.bbox();
        BBox r = rightNoun.bbox();
        noun.move( true, centring( l.minX, l.maxX, r.minX, r.maxX ),
            centring( l.minY, l.maxY, r.minY, r.maxY ),
            centring( l.minZ, l.maxZ, r.minZ, r.maxZ ) );
        if ( noun.objectCount() > 1 ) {
            noun.setRangeX( 0, r.sizeX );
            noun.setRangeY( 0, r.sizeY );
            noun.setRangeZ( 0, r.sizeZ );
        }
    }

    // A template that goes on the surface of another object: the noun centred on the right
    // noun's front (-y) face, its back (+y side) against that face.
    void defaultPosition_surface( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp )
    {
        BBox l = noun.bbox();
        BBox r = rightNoun.bbox();
        noun.move( true, centring( l.minX, l.maxX, r.minX, r.maxX ), r.minY - l.maxY,
            centring( l.minZ, l.maxZ, r.minZ, r.maxZ ) );
        if ( noun.objectCount() > 1 ) {
            noun.setRangeX( 0, r.sizeX );
            noun.setRangeZ( 0, r.sizeZ );
        }
    }

    // The distance that centres the interval low..high on rightLow..rightHigh.
    float centring( float low, float high, float rightLow, float rightHigh )
    {
        return ( rightLow + rightHigh - low - high ) / 2;
    }
}
