// The brush tools' settings button and its pop-up panel: which controls each binding shows, the
// panel's width as it opens, widens and closes, where it opens, the button's size and look, and
// the two previews (the falloff outline and the brush shape under the falloff). The galleries
// read the hand-drawn shapes of the brush test skin; the screenshot case reads the grey skin.

#include "options/brushsettings.h"

#include "brushtestsupport.h"
#include "resourcestestsupport.h"
#include "skintestsupport.h"

#include "ltui_styleconfig.h"
#include "ltui_styleparser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tool side of the panel: one model per role, with the brush engine's start values.
struct Models
{
    // The falloff is a percentage: the preview cursor reports this 50 as 0.5, and a later 20 as
    // 0.2.
    Model<int> falloff{50};
    Model<int> size{50};
    Model<int> offset{1};
    Model<int> opacity{100};
    Model<int> falloffShape{0};
    Model<int> brushShape{0};
    Model<int> angle{0};
    // Both stops are white and differ only in alpha, opaque at position 0 and transparent at 1, so
    // the profile fades out without changing colour. A later case cuts the list to one stop to see
    // that the preview is then left alone.
    Model<QList<ColorPoint>> stops{{ColorPoint(QPointF(0, 0), QColor(255, 255, 255, 255), 1),
        ColorPoint(QPointF(1, 1), QColor(255, 255, 255, 0), 1)}};

    // Binds just the roles listed, each to its own member. The member's address is handed over, so
    // a later setValue() on a model reaches the panel without a new bind(); the redraw cases build
    // on this.
    void bind(ToolButton &button, const QList<int> &roles)
    {
        for (int role : roles) {
            switch (role) {
            case FalloffRole: button.setModel(&falloff, FalloffRole); break;
            case SizeRole: button.setModel(&size, SizeRole); break;
            case OffsetRole: button.setModel(&offset, OffsetRole); break;
            case OpacityRole: button.setModel(&opacity, OpacityRole); break;
            case FalloffShapeRole: button.setModel(&falloffShape, FalloffShapeRole); break;
            case BrushShapeRole: button.setModel(&brushShape, BrushShapeRole); break;
            case FalloffProfileRole: button.setModel(&stops, FalloffProfileRole); break;
            case AngleRole: button.setModel(&angle, AngleRole); break;
            // A role without a model here is passed over silently, so a case that lists one sees
            // no control appear instead of an error.
            default: break;
            }
        }
    }
};

// Sends only a release, with no press before it; that event alone opens and closes the panel. The
// point (5, 5) lies inside the 60 x 35 button, and the global position is derived from it so that
// the two agree. sendEvent() returns once the event is handled, so callers can check the panel on
// the next line.
void click(QWidget *widget)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), widget->mapToGlobal(QPoint(5, 5)),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// The button shown in a top-level window of its own, as a host's tool bar holds it.
class Panel : public ::testing::Test
{
protected:
    Panel()
    {
        // Made without a parent; adding it to the layout makes it a child of window, which then
        // owns it.
        button = new ToolButton(nullptr);
        auto *layout = new QVBoxLayout(&window);
        // The margins keep the button's corner away from the window's corner in both directions,
        // so a panel placed by the window's position instead of the button's would fail the
        // position check.
        layout->setContentsMargins(30, 20, 0, 0);
        layout->addWidget(button);
        layout->addStretch();
        window.resize(300, 200);
        window.move(100, 80);
        button->show();
        window.show();
    }
    // The body of the destructor runs before any member is destroyed, so the panel is hidden while
    // the button, the skin and the models still exist. Tests may therefore end with the panel
    // open.
    ~Panel() override { button->panel()->hide(); }

    BrushSettings *panel() const { return button->panel(); }

    // Declared before window, so the skin is set up before the constructor makes the button and
    // goes only after window has deleted it.
    BrushSkin skin;
    QWidget window;
    ToolButton *button = nullptr;
    Models models;
};

// The copy shares its data with the button's icon, so cacheKey() on it names the icon now set. An
// icon set anew gets another key even if its pixels are the same, which makes equal keys proof
// that nothing was redrawn.
QIcon iconOf(QPushButton *button)
{
    return button->icon();
}

// Returns the icon's picture at the first size it offers, so no scaling blurs the comparison. The
// conversion to one fixed format matters because QImage's equality also compares formats; images
// compared with the result are converted alike.
QImage iconImage(QPushButton *button)
{
    const QIcon icon = button->icon();
    const QList<QSize> sizes = icon.availableSizes();
    // An icon without pixmaps lists no sizes, and first() must not be called on an empty list.
    if (sizes.isEmpty())
        return QImage();
    return icon.pixmap(sizes.first()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TEST_F(Panel, EachBindingShowsTheControlsOfItsRoleOnly)
{
    struct Case
    {
        const char *tool;
        QList<int> roles;
        bool angle;
        bool shapeButton;
    };
    // The eraser and the clone stamp bind 1, 3, 0, 4, 6; the brush adds 7 and 5. The offset (2)
    // has no control.
    const Case cases[] = {
        {"eraser", {SizeRole, OpacityRole, FalloffRole, FalloffShapeRole, FalloffProfileRole},
            false, false},
        {"brush", {SizeRole, OpacityRole, FalloffRole, FalloffShapeRole, FalloffProfileRole,
                      AngleRole, BrushShapeRole},
            true, true},
        {"offset only", {OffsetRole}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool);
        // A button of its own for each case, so that no binding made by an earlier case can show a
        // control in a later one.
        ToolButton fresh(nullptr);
        BrushSettings *settings = fresh.panel();
        // In these cases size, opacity and falloff are bound together or not at all, so the size
        // role stands for all three. A case that binds only one of them would need separate flags.
        const bool baseShown = c.roles.contains(SizeRole);
        Models bound;
        bound.bind(fresh, c.roles);
        // The panel is not open here, so isVisible() would be false for every control. isHidden()
        // tells whether the control itself was hidden, whatever its parent's state.
        EXPECT_EQ(!settings->sizeLabel()->isHidden(), baseShown);
        EXPECT_EQ(!settings->sizeWidget()->isHidden(), baseShown);
        EXPECT_EQ(!settings->opacityLabel()->isHidden(), baseShown);
        EXPECT_EQ(!settings->opacityWidget()->isHidden(), baseShown);
        EXPECT_EQ(!settings->falloffLabel()->isHidden(), baseShown);
        EXPECT_EQ(!settings->falloffWidget()->isHidden(), baseShown);
        EXPECT_EQ(!settings->form()->btnFalloff->isHidden(), baseShown);
        EXPECT_EQ(!settings->angleLabel()->isHidden(), c.angle);
        EXPECT_EQ(!settings->angleWidget()->isHidden(), c.angle);
        EXPECT_EQ(!settings->form()->btnShape->isHidden(), c.shapeButton);
        // The galleries wait for a preview button.
        EXPECT_TRUE(settings->falloffShapesView()->isHidden());
        EXPECT_TRUE(settings->gradientWidget()->isHidden());
        EXPECT_TRUE(settings->brushShapesView()->isHidden());
    }
}

TEST_F(Panel, TheFormCarriesItsNamesAndSizes)
{
    BrushSettings *settings = panel();
    EXPECT_EQ(settings->objectName(), QStringLiteral("BrushSettings"));
    EXPECT_TRUE(settings->windowFlags() & Qt::Popup);
    EXPECT_EQ(settings->size(), QSize(240, 288));
    EXPECT_EQ(settings->minimumWidth(), 240);
    // These are object names looked up at run time: a layout renamed in the form still compiles
    // and shows up here as a null pointer.
    for (const char *name : {"horizontalLayout_3", "Container", "MainLayout", "ButtonLayout",
             "SFLayout", "ShapeLayout", "FalloffLayout"})
        EXPECT_NE(settings->findChild<QLayout *>(QString::fromLatin1(name)), nullptr) << name;
    // Equal minimum and maximum fix each preview button at 100 x 100; the 90 x 90 icon leaves 10
    // pixels in each direction for the border.
    for (const char *name : {"btnFalloff", "btnShape"}) {
        auto *preview = settings->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(preview, nullptr) << name;
        EXPECT_EQ(preview->minimumSize(), QSize(100, 100));
        EXPECT_EQ(preview->maximumSize(), QSize(100, 100));
        EXPECT_EQ(preview->iconSize(), QSize(90, 90));
        EXPECT_TRUE(preview->text().isEmpty());
    }
    EXPECT_EQ(settings->sizeOption()->maximum(), 500);
    EXPECT_EQ(settings->sizeOption()->minimum(), 1);
    // The lower ends differ: opacity may go down to 0, while size and falloff stop at 1.
    EXPECT_EQ(settings->opacityOption()->minimum(), 0);
    EXPECT_EQ(settings->falloffOption()->minimum(), 1);
    EXPECT_EQ(settings->angleOption()->maximum(), 180);
    EXPECT_EQ(settings->sizeLabel()->text(), QStringLiteral("Size"));
    EXPECT_EQ(settings->angleLabel()->text(), QStringLiteral("Angle"));
    EXPECT_EQ(button->sizeHint(), QSize(60, 35));
}

// The first three clicks open, close and open the panel, with the width checked after each, so
// neither opening nor closing may widen it. Only then is a preview clicked.
TEST_F(Panel, OpensAtTheButtonsBottomLeftAndKeepsItsWidthUntilAPreviewIsClicked)
{
    models.bind(*button, {SizeRole, OpacityRole, FalloffRole, FalloffShapeRole,
                             FalloffProfileRole, AngleRole, BrushShapeRole});
    click(button);
    ASSERT_TRUE(panel()->isVisible());
    // Button rows run from 0 to height - 1, so the point (0, height) is the first row below it:
    // the panel touches the button without covering it.
    EXPECT_EQ(panel()->geometry().topLeft(), button->mapToGlobal(QPoint(0, button->height())));
    EXPECT_EQ(panel()->width(), 240);
    click(button);
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(panel()->width(), 240);
    click(button);
    EXPECT_EQ(panel()->width(), 240);

    // Shape, then falloff: widened once; the gallery of the last click shows.
    const int left = panel()->geometry().left();
    // The first preview click doubles the width from 240 to 480. The second finds the panel
    // widened already and only swaps the galleries; the left edge stays, so the panel grows to the
    // right.
    panel()->form()->btnShape->click();
    EXPECT_EQ(panel()->width(), 480);
    EXPECT_FALSE(panel()->brushShapesView()->isHidden());
    panel()->form()->btnFalloff->click();
    EXPECT_EQ(panel()->width(), 480);
    EXPECT_EQ(panel()->geometry().left(), left);
    EXPECT_FALSE(panel()->falloffShapesView()->isHidden());
    EXPECT_FALSE(panel()->gradientWidget()->isHidden());
    EXPECT_TRUE(panel()->brushShapesView()->isHidden());
    EXPECT_FALSE(panel()->isCollapsed());

    // Hiding narrows it again and puts the galleries away.
    panel()->hide();
    // The panel was hidden by a direct call and not by its button, so the reset has to follow from
    // the hiding itself, however that comes about.
    EXPECT_EQ(panel()->width(), 240);
    EXPECT_TRUE(panel()->isCollapsed());
    EXPECT_TRUE(panel()->falloffShapesView()->isHidden());
    click(button);
    EXPECT_EQ(panel()->width(), 240);
}

TEST_F(Panel, TheButtonIsDarkWithThreeEdgesWhileItsPanelIsOpen)
{
    // No icon, no text: the closed button paints nothing, the open one its fill and the left,
    // top and right edges, the bottom left open towards the panel.
    button->resize(60, 35);
    const QImage closed = button->grab().toImage();
    // (30, 17) is the middle of 60 x 35 in whole numbers. Any colour but the open fill passes,
    // since what lies behind the button is not fixed.
    EXPECT_NE(closed.pixel(30, 17), qRgb(46, 46, 46));
    click(button);
    // RGB32 gives each pixel full alpha, as qRgb() does, so the comparisons below are about colour
    // alone.
    const QImage open = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Measured on the grabbed image and not on the widget, because a grab on a high-density screen
    // has more pixels than the widget has units, and the edges are looked for in the last column
    // and row.
    const int w = open.width();
    const int h = open.height();
    EXPECT_EQ(open.pixel(w / 2, h / 2), qRgb(46, 46, 46));
    EXPECT_NE(open.pixel(0, h / 2), qRgb(46, 46, 46));
    EXPECT_NE(open.pixel(w / 2, 0), qRgb(46, 46, 46));
    EXPECT_NE(open.pixel(w - 1, h / 2), qRgb(46, 46, 46));
    EXPECT_EQ(open.pixel(w / 2, h - 1), qRgb(46, 46, 46));
}

TEST_F(Panel, TheFalloffIconIsThePreviewCursorAtScaleOne)
{
    models.bind(*button, {SizeRole, OpacityRole, FalloffRole, FalloffShapeRole,
                             FalloffProfileRole});
    button->updateDialog();
    // The expected picture comes from the panel's own cursor object, so this case proves that the
    // icon is that picture, not what the picture looks like.
    const QImage expected = panel()->previewCursor()->makeCursor(1.0).pixmap().toImage()
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(expected.isNull());
    // The preview cursor is 100 pixels across, whatever the brush size.
    EXPECT_EQ(panel()->previewCursor()->size(), 100);
    EXPECT_DOUBLE_EQ(panel()->previewCursor()->falloff(), 0.5);
    EXPECT_EQ(iconImage(panel()->form()->btnFalloff), expected);

    // A new falloff redraws it.
    models.falloff.setValue(20, nullptr);
    // Setting the model is enough; updateDialog() is not called again.
    EXPECT_DOUBLE_EQ(panel()->previewCursor()->falloff(), 0.2);
    const QImage redrawn = panel()->previewCursor()->makeCursor(1.0).pixmap().toImage()
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(iconImage(panel()->form()->btnFalloff), redrawn);
    // Without this check a falloff that changed nothing in the picture would pass the comparison
    // above.
    EXPECT_NE(redrawn, expected);
}

TEST_F(Panel, TheShapePreviewIsTheBrushShapeUnderTheFalloffTurnedByTheAngle)
{
    models.bind(*button, {SizeRole, OpacityRole, FalloffRole, FalloffShapeRole,
                             FalloffProfileRole, AngleRole, BrushShapeRole});
    button->updateDialog();
    const QImage upright = iconImage(panel()->form()->btnShape);
    // Stops here on another size, since the pixel positions below are meant for 90 x 90.
    ASSERT_EQ(upright.size(), QSize(90, 90));
    // The brush shape is opaque in its top half: drawn into 90 x 90 the mask stays above the
    // middle. The falloff disc is solid at its centre column just above the middle.
    EXPECT_GT(qAlpha(upright.pixel(45, 30)), 200);
    EXPECT_EQ(qAlpha(upright.pixel(45, 70)), 0);

    // Turned by 180 degrees the opaque half lies below the middle.
    models.angle.setValue(180, nullptr);
    const QImage turned = iconImage(panel()->form()->btnShape);
    // A half turn takes row y to about 89 - y: the clear row 70 comes to 19 and the solid row 30
    // to 59, which rows 20 and 60 test.
    EXPECT_EQ(qAlpha(turned.pixel(45, 20)), 0);
    EXPECT_GT(qAlpha(turned.pixel(45, 60)), 200);
}

TEST_F(Panel, TheShapePreviewKeepsItsIconWithOneStopOrWithoutFalloffShapes)
{
    struct Case
    {
        const char *name;
        bool oneStop;
        bool emptyGallery;
    };
    const Case cases[] = {{"one stop", true, false}, {"empty gallery", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ToolButton fresh(nullptr);
        Models bound;
        bound.bind(fresh, {FalloffRole, FalloffShapeRole, FalloffProfileRole, AngleRole,
                              BrushShapeRole});
        fresh.updateDialog();
        QPushButton *shape = fresh.panel()->form()->btnShape;
        const qint64 before = iconOf(shape).cacheKey();
        // Null icons all have the same key, so without a first icon the comparison at the end
        // would prove nothing.
        ASSERT_FALSE(iconOf(shape).isNull());
        if (c.oneStop)
            bound.stops.setValue({ColorPoint(QPointF(0, 0), QColor(255, 255, 255, 255), 1)},
                nullptr);
        if (c.emptyGallery)
            fresh.panel()->falloffShapes()->setImages({});
        // The stop or the gallery is taken away before the angle changes, because a new angle
        // redraws the preview by itself. The direct call to redrawShape() then tries once more,
        // and the key must still be the old one.
        bound.angle.setValue(90, nullptr);
        fresh.panel()->redrawShape();
        EXPECT_EQ(iconOf(shape).cacheKey(), before);
    }
}

TEST_F(Panel, TurningTheAngleInThePanelReachesTheModel)
{
    models.bind(*button, {AngleRole, FalloffRole, FalloffShapeRole, FalloffProfileRole,
                             BrushShapeRole});
    button->updateDialog();
    const qint64 before = iconOf(panel()->form()->btnShape).cacheKey();
    QSpinBox *spin = panel()->angleWidget()->findChild<QSpinBox *>();
    ASSERT_NE(spin, nullptr);
    // Setting the spin box sends the same valueChanged signal as a user's input, so this runs the
    // way from the control to the model and on to the preview.
    spin->setValue(45);
    EXPECT_EQ(models.angle.value(), 45);
    EXPECT_NE(iconOf(panel()->form()->btnShape).cacheKey(), before);
}

// The brush tool's panel opened with the falloff gallery, in the grey skin.
TEST(PanelPicture, TheOpenPanelWithItsFalloffGallery)
{
    ScopedResources resources(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/.."));
    LTStyleConfig greySkin;
    // styles.xml is loaded by a relative name, so the skin's folder has to be the current one
    // during the load. The old folder is put back before ASSERT_TRUE, which leaves the test on
    // failure and would otherwise strand later tests in the wrong folder.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR));
    LTStyleParser parser;
    const bool loaded = parser.load(QStringLiteral("styles.xml"), greySkin, false);
    QDir::setCurrent(previous);
    ASSERT_TRUE(loaded);
    ScopedSkinValues skin;
    for (const char *key : {"brushes_shapemask_folder", "brushes_shapes_folder", "brush_cursor",
             "LayerView.backgroundGradient"}) {
        const QString name = QString::fromLatin1(key);
        // A key the grey skin lacks is left out, not set to an invalid value.
        if (greySkin.containsValue(name))
            skin.set(name, greySkin.value<QVariant>(name));
    }
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new ToolButton(nullptr);
    layout->addWidget(button);
    layout->addStretch();
    button->setIcon(greySkin.value<QPixmap>(QStringLiteral("brush_icon")).toImage());
    Models models;
    models.bind(*button, {SizeRole, OpacityRole, FalloffRole, FalloffShapeRole,
                             FalloffProfileRole, AngleRole, BrushShapeRole});
    button->updateDialog();
    button->show();
    window.show();
    click(button);
    button->panel()->form()->btnFalloff->click();
    // Grabbing waits until the window system has shown the panel; the events still queued are then
    // handled.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button->panel()));
    QCoreApplication::processEvents();
    const QImage shown = button->panel()->grab().toImage();
    EXPECT_EQ(shown.width(), 480);
    // At least one falloff shape must have been found, or the picture would show an empty gallery.
    EXPECT_GT(button->panel()->falloffShapes()->rowCount(), 0);
    // An unset variable reads as empty: nothing is written then, and the checks run all the same.
    const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        shown.save(QString::fromLocal8Bit(folder) + QStringLiteral("/brush_panel.png"));
    }
    // Locals are destroyed in reverse order, so models would go before window and the button in
    // it; the button is therefore deleted by hand. Deleting a child takes it out of its parent, so
    // window does not delete it a second time.
    button->panel()->hide();
    // The button goes with the window, before the models it is bound to.
    delete button;
}
