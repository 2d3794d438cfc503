#pragma once

// Bounded readers of the pen, the brush and the font that vector items keep in their records. Qt's
// own stream readers trust the counts they find (a pen's dash pattern, a gradient's stops, a font's
// families) and reserve room for them before reading, so a damaged record could ask for gigabytes.
// These readers look at the bytes ahead first (the stream's device must allow peeking, as a buffer
// does) and read the value through Qt only when every count fits the bytes left and the brush is a
// plain colour or a gradient whose stops all lie at positions from 0 to 1 (Qt's gradient would
// drop a stop outside them, and would reorder its stops around one whose position is no number
// each time it is read). A texture brush is refused unless the caller allows textures (the
// transform items, whose brush is anyone's); then its picture must be a whole PNG file within the
// bytes looked at that the guarded picture reader accepts, so an announced 100000 x 100000 texture
// is refused before anything is allocated for it; the picture that reader decodes is the texture's
// (the file is decoded once). Anything else reads nothing, marks the stream corrupt and answers
// false; so does a stream already in fault. Streams of version Qt 5.5 or later reading doubles at
// double precision (the default) only. GUI thread only.

#include <QBrush>
#include <QDataStream>
#include <QFont>
#include <QPen>

namespace itemstreams {

enum Textures { Refused, Allowed };

bool readPen(QDataStream &stream, QPen &pen, Textures textures = Refused);
bool readBrush(QDataStream &stream, QBrush &brush, Textures textures = Refused);
// A font: Qt's reader reserves room for the font's list of families (streams of version Qt 5.13
// or later) at the count it finds, so the list's count and strings must fit the bytes left.
bool readFont(QDataStream &stream, QFont &font);

} // namespace itemstreams
