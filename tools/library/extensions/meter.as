//! name: Meter
//! uuid: {e0b4ca09-7937-4943-9c99-3fcdfaed666d}
//! type: Length Unit
//! class: NLPExtension_Meter
//! phrases: m :: meter :: meters :: metre :: metres
//! version: 01.000
//! description: Lengths in metres.
// Length unit "Meter": lengths are kept in metres, so the value stays as it is.
class NLPExtension_Meter
{
    // The value, given in metres, in metres.
    float convertToMeter( float value )
    {
        return value;
    }
}
