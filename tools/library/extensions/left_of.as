//! name: Left Of
//! uuid: {6c459f11-9694-4580-9d2c-14b7dd05e1bd}
//! type: Noun...Noun
//! class: NLPExtension_Left_Of
//! phrases: left of :: to the left of
//! version: 01.000
//! description: Places one noun to the left of another.
// Relation "Left Of" ("left of", "to the left of"):
// The left noun stands to the left (-x) of the right one.
// Boxes are world boxes; the left noun's objects move by the distance from where they stand to
// their place. With several objects each axis on which the noun is centred becomes a range over
// the right noun's extent (starting at its minimum, as wide as it is), which the noun's
// distribution spreads the objects over.
class NLPExtension_Left_Of
{
    // The noun's +x side 0.5 before the right noun's -x side, centred in y, the bottoms level.
    void defaultPosition_on( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp )
    {
        BBox l = noun.bbox();
        BBox r = rightNoun.bbox();
        noun.move( true, r.minX - 0.5f - l.maxX,
            centring( l.minY, l.maxY, r.minY, r.maxY ), r.minZ - l.minZ );
        if ( noun.objectCount() > 1 ) {
            noun.setRangeY( 0, r.sizeY );
        }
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
