#include "greyskin.h"

#include "ovstartup.h"

#include "ltui_paths.h"
#include "ltui_styleparser.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

bool useGreySkin()
{
    // The program's own loading: the skin is tried on a scratch store first and the current
    // folder is put back.
    LTStyleParser parser;
    return loadSkin(resourcesPath(), QString::fromLatin1(defaultSkinName), parser);
}

QImage renderLikePicture(const QSize &size, const QColor &ballColour)
{
    // A size of 200 by 100 gives a horizon at 65, a radius of 24 and a centre at (100, 52); the
    // ball ends at 76, just below the shadow's middle at 75.
    const qreal width = size.width();
    const qreal height = size.height();
    const qreal horizon = height * 0.65;
    const qreal radius = height * 0.24;
    const QPointF centre(width * 0.5, height * 0.52);

    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(70, 110, 170));
    sky.setColorAt(1, QColor(190, 210, 230));
    painter.fillRect(QRectF(0, 0, width, horizon), sky);
    painter.fillRect(QRectF(0, horizon, width, height - horizon), QColor(120, 110, 100));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 35, 30, 120));
    painter.drawEllipse(
        QPointF(centre.x() + radius * 0.2, height * 0.75), radius * 1.15, radius * 0.23);
    // The highlight sits up and to the left; the ball's far edge, about 1.58 radii away, lies past
    // the gradient's end and keeps the darkest colour.
    QRadialGradient ball(centre - QPointF(radius * 0.5, radius * 0.3), radius * 1.5);
    ball.setColorAt(0, ballColour.lighter(180));
    ball.setColorAt(1, ballColour.darker(200));
    painter.setBrush(ball);
    painter.drawEllipse(centre, radius, radius);
    return image;
}
