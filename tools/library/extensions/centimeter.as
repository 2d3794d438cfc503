//! name: Centimeter
//! uuid: {068d8609-75ad-405d-8d5f-0a65fedc775c}
//! type: Length Unit
//! class: NLPExtension_Centimeter
//! phrases: cm :: centimeter :: centimeters
//! version: 01.000
//! description: Lengths in centimetres.
// Length unit "Centimeter": a hundred centimetres make one metre.
class NLPExtension_Centimeter
{
    // The value, given in centimetres, in metres.
    float convertToMeter( float value )
    {
        return value * 0.01f;
    }
}
