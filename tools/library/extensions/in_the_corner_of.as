//! name: In The Corner Of
//! uuid: {d76ec637-07c9-45c7-8441-96fb592aa83d}
//! type: Noun...Noun
//! class: NLPExtension_In_The_Corner_Of
//! phrases: in the corner of
//! version: 01.000
//! description: Places one noun in the back left corner of another's top.
// Relation "In The Corner Of" ("in the corner of"):
// The left noun stands on the right one's top in its back left corner (-x, +y: the corner of a
// room farthest on the left as the front, -y, faces the viewer).
// Boxes are world boxes; the left noun's objects move by the distance from where they stand to
// their place. Several objects are given no range: the noun's distribution arranges them about
// the corner's spot.
class NLPExtension_In_The_Corner_Of
{
    // The noun's bottom on the right noun's top, its -x side level with the right noun's -x
    // side and its +y side with the right noun's +y side.
    void defaultPosition_on( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp )
    {
        BBox l = noun.bbox();
        BBox r = rightNoun.bbox();
        noun.move( true, r.minX - l.minX, r.maxY - l.maxY, r.maxZ - l.minZ );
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
