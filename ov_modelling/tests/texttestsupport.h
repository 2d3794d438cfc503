#pragma once

// What the text object's tests share: the family they select by name, and the outline of a text
// in it as the text node lays it out.

#include <QFont>
#include <QFontDatabase>
#include <QPainterPath>
#include <QString>

namespace TextTest {

// The tests' family, from fonts-dejavu-core; the node's default is the machine's first family.
inline QString dejaVuSans()
{
    return QStringLiteral("DejaVu Sans");
}

inline bool hasFamily(const QString &family)
{
    return QFontDatabase().families().contains(family);
}

// The outline of text at the origin, as the node lays it out (pixel size in font units).
inline QPainterPath textPath(const QString &text, int pixelSize = 24,
    const QString &family = dejaVuSans())
{
    QFont font;
    font.setFamily(family);
    font.setPixelSize(pixelSize);
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text);
    return path;
}

} // namespace TextTest
