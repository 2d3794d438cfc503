/*
 * Loads the framework skin first, then puts the pseudo dock's colours and gradient into the one
 * shared LTStyleConfig; if that skin fails to load, it returns false before adding a key.
 */
#include "panelstestskin.h"

#include "ltui_styleconfig.h"
#include "testskin.h"

#include <QLinearGradient>
#include <QVariant>

bool usePanelsTestSkin()
{
    if (!useTestSkin())
        return false;
    using namespace PanelsTestSkin;
    LTStyleConfig *store = LTStyleConfig::instance();
    store->add(QStringLiteral("OVPseudoDockWidget.backgroundColor"), StripBackground);
    store->add(QStringLiteral("OVPseudoDockWidget.bottomBorderColor"), StripBottomBorder);
    store->add(QStringLiteral("OVPseudoDockWidget.bottomBorderColor2"), StripBottomBorder2);
    store->add(QStringLiteral("OVPseudoDockWidget.fontColor"), StripFont);
    QLinearGradient gradient;
    gradient.setColorAt(0, StripGradientStart);
    gradient.setColorAt(1, StripGradientEnd);
    // QLinearGradient has no conversion to QVariant of its own, unlike QColor, so it is wrapped
    // explicitly.
    store->add(QStringLiteral("OVPseudoDockWidget.backgroundGradient"), QVariant::fromValue(gradient));
    return true;
}
