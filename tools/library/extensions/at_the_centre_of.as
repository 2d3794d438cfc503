//! name: At The Centre Of
//! uuid: {a8cef719-4999-4036-aa05-8d351e70c3ce}
//! type: Noun...Noun
//! class: NLPExtension_At_The_Centre_Of
//! phrases: at the centre of :: at the center of :: in the centre of :: in the center of
//! version: 01.000
//! description: Places one noun at the centre of another's top.
// Relation "At The Centre Of" ("at the centre of", "at the center of", "in the centre of",
// "in the center of"):
// The left noun stands in the middle of the right one's top.
// Boxes are world boxes; the left noun's objects move by the distance from where they stand to
// their place. With several objects each axis on which the noun is centred becomes a range over
// the right noun's extent (starting at its minimum, as wide as it is), which the noun's
// distribution spreads the objects over.
class NLPExtension_At_The_Centre_Of
{
    // The noun's bottom on the right noun's top, centred in x and y.
    void defaultPosition_on( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp )
    {
        BBox l = noun.bbox();
        BBox r = rightNoun.bbox();
        noun.move( true, centring( l.minX, l.maxX, r.minX, r.maxX ),
            centring( l.minY, l.maxY, r.minY, r.maxY ), r.maxZ - l.minZ );
        if ( noun.objectCount() > 1 ) {
            noun.setRangeX( 0, r.sizeX );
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
