#pragma once

// NOT THERE YET: the value of a text layer (string, font, colour, position, alignment). Until the
// text tools exist it carries nothing; text sources and receivers pass it by value.

// A text layer's value. Copyable.
class Text
{ };
