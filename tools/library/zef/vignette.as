// Vignette: darkens the picture towards its edges. "strength" is how dark the corners get (0
// leaves the picture alone, 1 makes them black); the centre always keeps its colour. The
// darkening grows with the square of the distance from the centre, measured in halves of the
// picture's width and height, so the fall-off follows the picture's shape.
class ZEFScript
{
    void onParameterContainer( ParameterContainer &container )
    {
        container.addGroupBox( "vignetteBox", "Vignette" );
        container.addFloatParameter( "strength", "Strength", 0.6f, 0.0f, 1.0f );
    }

    Rgb@ getSample( Instance &instance, int x, int y )
    {
        Rgb@ c = instance.getSourcePixel( x, y );
        float w = instance.getSourceWidth();
        float h = instance.getSourceHeight();
        float dx = ( x + 0.5f ) * 2.0f / w - 1.0f;
        float dy = ( y + 0.5f ) * 2.0f / h - 1.0f;
        // 0 at the centre, 1 in the corners.
        float d = ( dx * dx + dy * dy ) * 0.5f;
        float f = 1.0f - instance.getFloatParameterValue( "strength" ) * d;
        if ( f < 0.0f )
            f = 0.0f;
        c.red = int( c.red * f );
        c.green = int( c.green * f );
        c.blue = int( c.blue * f );
        return c;
    }
}
