//! name: Next To Each Other
//! uuid: {1a32d5bd-c2fb-4d79-95d0-38bb0c66a9e6}
//! type: Distribution
//! class: NLPExtension_Next_To_Each_Other
//! phrases: next to each other :: in a row
//! version: 01.000
//! description: Stands the objects of a noun in a row.
// Distribution "Next To Each Other" ("next to each other", "in a row"): the objects of the noun
// stand side by side along x, 0.1 apart, in the order of the noun's objects. The row is centred
// in the noun's x range when it has one (a range starts rangeMinX from the minimum of the box of
// the noun it is relative to and is rangeMaxX wide), otherwise where the objects stand now.
class NLPExtension_Next_To_Each_Other
{
    void distribute( Instance &instance, Noun &noun, Expression& exp )
    {
        int count = noun.objectCount();
        if ( count == 0 )
            return;

        // The row's length and the x extent of the objects as they stand.
        float gap = 0.1f;
        float length = gap * ( count - 1 );
        float low = noun.objectBBox( 0 ).minX;
        float high = noun.objectBBox( 0 ).maxX;
        for ( int i = 0; i < count; ++i ) {
            BBox box = noun.objectBBox( i );
            length += box.sizeX;
            if ( box.minX < low )
                low = box.minX;
            if ( box.maxX > high )
                high = box.maxX;
        }
        float centre = ( low + high ) / 2;
        if ( noun.rangeXIsValid() ) {
            BBox partner = noun.posRelativeNounX().bbox();
            centre = partner.minX + noun.rangeMinX + noun.rangeMaxX / 2;
        }

        // Each object's transform moves by the distance from the object's box to its place in
        // the row.
        NodeGraphList@ graphs = noun.nodeGraphList();
        float x = centre - length / 2;
        for ( int i = 0; i < count; ++i ) {
            BBox box = noun.objectBBox( i );
            Node@ transform = graphs.at( i ).lastNode();
            if ( transform !is null )
                noun.setObjectPosX( i, transform.getFloatParam( "position", 0 ) + x - box.minX );
            x += box.sizeX + gap;
        }
    }
}
