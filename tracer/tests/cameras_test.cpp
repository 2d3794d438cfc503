/*
 * Checks the pinhole and lens box cameras against numbers worked out by hand for one standard view
 * and a few awkward ones. A typical test calls setUp to turn image size, eye, look-at point, up
 * direction and view angle into a frame of per-pixel steps, then compares that frame or the rays
 * cast from it. The pinhole also serves as the reference for a lens box with zero blur. Lens box
 * settings go in through its parameter container; blur and focus distance reach the rays at the
 * following setUp, so the order of these calls matters.
 */
#include "lensbox.h"
#include "pinhole.h"
#include "sampletables.h"
#include "tracerecords.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

using namespace LTTracer;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

// 2 * tan(65 / 2 degrees) / 400 = 2 * 0.63707026 / 400: one pixel of a 600 x 400 image with a
// 65 degree view, one unit in front of the eye.
constexpr float PixelSize = 0.0031853514f;
// Absolute, not relative: near 5, the eye's distance, floats lie about 4.8e-7 apart, so this
// allows some twenty rounding steps. A pixel step is about 0.003, where the same tolerance would
// let a 0.3 percent error pass, so the step checks after setUp pass a tighter one.
constexpr float Tolerance = 1e-5f;

// Collects the warnings written while it is alive.
class WarningCapture
{
public:
    // Swaps the handler for the whole process and clears what an earlier instance left behind,
    // because the list is shared by all instances. Two captures alive at once would therefore
    // write into one list, and they would have to end in reverse order for the original handler to
    // come back.
    WarningCapture()
    {
        messages.clear();
        previous = qInstallMessageHandler(&WarningCapture::handle);
    }
    ~WarningCapture() { qInstallMessageHandler(previous); }

    // Static because Qt takes a plain function pointer without user data, so the handler has no
    // instance to write to. The contents outlive the capture until the next one clears them.
    static QStringList messages;

private:
    // Messages of other types are dropped, not passed on to the previous handler, so debug output
    // vanishes while a capture is alive.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            messages << message;
    }

    QtMessageHandler previous;
};

QStringList WarningCapture::messages;

// Uses non-fatal checks, so a wrong vector reports each bad component and the test goes on. A
// failure is reported at the lines in here, which is why the loops that call this add a
// SCOPED_TRACE to tell their cases apart.
void expectVector(const Vector &actual, float x, float y, float z, float tolerance = Tolerance)
{
    EXPECT_NEAR(actual.x(), x, tolerance);
    EXPECT_NEAR(actual.y(), y, tolerance);
    EXPECT_NEAR(actual.z(), z, tolerance);
}

void expectPoint(const Point &actual, float x, float y, float z, float tolerance = Tolerance)
{
    EXPECT_NEAR(actual.x(), x, tolerance);
    EXPECT_NEAR(actual.y(), y, tolerance);
    EXPECT_NEAR(actual.z(), z, tolerance);
}

// The standard view: 600 x 400, 65 degrees, eye (0, -5, 0) looking at the origin, up +z.
template<typename Camera>
void setUpStandard(Camera &camera, bool perspective, const int *crop = nullptr)
{
    EXPECT_EQ(camera.setUp(600, 400, Point(0.0f, -5.0f, 0.0f), Point(0.0f, 0.0f, 0.0f),
                  Vector(0.0f, 0.0f, 1.0f), 65.0f, perspective, crop),
        0);
}

} // namespace

TEST(CameraTest, NeverSetUpCamerasReportNoImage)
{
    PinholeCamera pinhole;
    LensBoxCamera lensBox(nullptr);
    const ICamera *cameras[] = {&pinhole, &lensBox};
    for (const ICamera *camera : cameras) {
        EXPECT_EQ(camera->pixWidth(), 0);
        EXPECT_EQ(camera->pixHeight(), 0);
        EXPECT_EQ(camera->cropRect(), nullptr);
    }
}

// Pins the frame that the constructors alone leave behind. The numbers are fixed and don't follow
// from a view: stepRight / 0.003^2 would give an inverse of 333.3, not 0.001. The relation between
// steps and inverses tested further down is one that setUp establishes.
TEST(CameraTest, PlaceholderFrames)
{
    PinholeCamera pinhole;
    expectPoint(pinhole.position(), 0.0f, -5.0f, 0.0f);
    expectVector(pinhole.viewDir(), 0.0f, 1.0f, 0.0f);
    expectVector(pinhole.stepRight(), 0.003f, 0.0f, 0.0f);
    expectVector(pinhole.stepDown(), 0.0f, 0.0f, -0.003f);
    expectVector(pinhole.invRight(), 0.001f, 0.0f, 0.0f);
    expectVector(pinhole.invDown(), 0.0f, 0.0f, 0.001f);

    LensBoxCamera lensBox(nullptr);
    expectPoint(lensBox.position(), 0.0f, -5.0f, 0.0f);
    expectVector(lensBox.stepRight(), 0.003f, 0.0f, 0.0f);
    // The default blur 0.2 along the placeholder's right and down directions.
    expectVector(lensBox.lensAxisX(), 0.2f, 0.0f, 0.0f);
    expectVector(lensBox.lensAxisY(), 0.0f, 0.0f, -0.2f);
}

TEST(CameraTest, SetUpStoresImageSizeAndCropPointer)
{
    // The cameras keep the address, not a copy of the four numbers, and the comparison below is
    // one of pointers. The array is declared before the cameras so that it outlives them.
    const int crop[4] = {10, 20, 300, 200};
    PinholeCamera pinhole;
    LensBoxCamera lensBox(nullptr);
    setUpStandard(pinhole, true, crop);
    setUpStandard(lensBox, true, crop);
    const ICamera *cameras[] = {&pinhole, &lensBox};
    for (const ICamera *camera : cameras) {
        EXPECT_EQ(camera->pixWidth(), 600);
        EXPECT_EQ(camera->pixHeight(), 400);
        EXPECT_EQ(camera->cropRect(), crop);
    }
}

TEST(PinholeCameraTest, StandardFrameAndScreenRays)
{
    PinholeCamera camera;
    setUpStandard(camera, true);
    EXPECT_TRUE(camera.perspective());
    expectVector(camera.viewDir(), 0.0f, 1.0f, 0.0f);
    expectVector(camera.stepRight(), PixelSize, 0.0f, 0.0f, 1e-9f);
    expectVector(camera.stepDown(), 0.0f, 0.0f, -PixelSize, 1e-9f);
    // invRight = stepRight / p^2 = (1 / p, 0, 0) = (313.9374, 0, 0).
    expectVector(camera.invRight(), 313.9374f, 0.0f, 0.0f, 0.01f);
    // stepDown times invDown is (-p) * (-1 / p) = 1, so the dot product of a direction with
    // invDown counts pixels, which is what an inverse needs. The tolerance is wider here because
    // the values are near 314.
    expectVector(camera.invDown(), 0.0f, 0.0f, -313.9374f, 0.01f);

    struct Case
    {
        // Pixels from the image centre, u to the right and v downwards, so a negative v gives a
        // positive z.
        float u, v;
        // Not a unit vector: the part along the view is kept at 1, so the sideways parts are
        // simply u * p and -v * p.
        Vector direction;
    };
    const Case cases[] = {
        // The centre looks along the view.
        {0.0f, 0.0f, Vector(0.0f, 1.0f, 0.0f)},
        // The middle of the upper edge: v = -200 gives z = 200 * p = 0.63707.
        {0.0f, -200.0f, Vector(0.0f, 1.0f, 0.63707f)},
        // Upper-left corner: x = -300 * p = -0.955605, z = 0.63707.
        {-300.0f, -200.0f, Vector(-0.955605f, 1.0f, 0.63707f)},
        // Lower-right corner, outside-the-image values are allowed: u = 450 gives 1.433408.
        {450.0f, 200.0f, Vector(1.433408f, 1.0f, -0.63707f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
        VAZevir::Ray ray;
        camera.castRay(ray, c.u, c.v);
        expectPoint(ray.origin, 0.0f, -5.0f, 0.0f);
        expectVector(ray.direction, c.direction.x(), c.direction.y(), c.direction.z());
    }
}

TEST(PinholeCameraTest, ParallelProjectionScalesPixelsToTheLookAtDistance)
{
    PinholeCamera camera;
    // Without perspective the screen point moves the origin and leaves the direction alone. Pixels
    // are scaled so that the picture matches the perspective one at the look-at point: half the
    // height is 200 * 5p = 3.18535, the same as 5 * tan(32.5 degrees).
    setUpStandard(camera, false);
    EXPECT_FALSE(camera.perspective());
    // 5 * p = 0.015926757.
    expectVector(camera.stepRight(), 5.0f * PixelSize, 0.0f, 0.0f, 1e-8f);

    VAZevir::Ray ray;
    camera.castRay(ray, 300.0f, 0.0f);
    // 300 * 5 * p = 4.778027.
    expectPoint(ray.origin, 4.778027f, -5.0f, 0.0f, 1e-4f);
    expectVector(ray.direction, 0.0f, 1.0f, 0.0f);
    camera.castRay(ray, -10.0f, 100.0f);
    expectPoint(ray.origin, -0.15926757f, -5.0f, -1.5926757f, 1e-5f);
    expectVector(ray.direction, 0.0f, 1.0f, 0.0f);
}

TEST(PinholeCameraTest, PixelSamplesReadTheSampleTable)
{
    PinholeCamera camera;
    setUpStandard(camera, true);

    struct Case
    {
        // Pixel indices count from the image centre as u and v do, so (-300, -200) is the
        // upper-left pixel of the 600 x 400 image. The sample is an index into the 2D table.
        int x, y, sample;
        bool shifted;
        float offset[2];
        // The sample's place in the pixel: table entry, shifted modulo 1.
        float sx, sy;
    };
    const Case cases[] = {
        // Entry 0 of the 2D table is (0.88639, 0.27529).
        {-300, -200, 0, false, {0.0f, 0.0f}, 0.88639f, 0.27529f},
        // Entry 1 is (0.38848, 0.31989).
        {12, 7, 1, false, {0.0f, 0.0f}, 0.38848f, 0.31989f},
        // Entry 0 shifted by (0.5, 0.25): (1.38639 - 1, 0.52529).
        {0, 0, 0, true, {0.5f, 0.25f}, 0.38639f, 0.52529f},
        // Entry 3, (0.00265, 0.96494), shifted by (0.1, 0.1): (0.10265, 1.06494 - 1).
        {-5, 3, 3, true, {0.1f, 0.1f}, 0.10265f, 0.06494f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            testing::Message() << "pixel " << c.x << ", " << c.y << " sample " << c.sample);
        SolidRay ray;
        // Filled by castRay with the sample's place in the pixel, between 0 and 1. The start value
        // -1 lies outside that range, so an output left unwritten fails the checks.
        float position[2] = {-1.0f, -1.0f};
        camera.castRay(ray, c.x, c.y, c.sample, position, c.shifted ? &c.offset : nullptr);
        EXPECT_NEAR(position[0], c.sx, Tolerance);
        EXPECT_NEAR(position[1], c.sy, Tolerance);
        ASSERT_TRUE(ray.hasNeighbours);

        // The pixel's index is its upper-left corner, and the place in the pixel is added to it.
        // For the first case a = -300 + 0.88639 = -299.11361 and b = -200 + 0.27529 = -199.72471,
        // giving the direction (-0.95278, 1, 0.63619).
        const float a = float(c.x) + c.sx;
        const float b = float(c.y) + c.sy;
        expectPoint(ray.origin, 0.0f, -5.0f, 0.0f);
        expectVector(ray.direction, a * PixelSize, 1.0f, -b * PixelSize);
        // Neighbours: half a pixel to the right, half a pixel down, from the same eye.
        expectPoint(ray.neighbours[0].origin, 0.0f, -5.0f, 0.0f);
        expectVector(ray.neighbours[0].direction, (a + 0.5f) * PixelSize, 1.0f, -b * PixelSize);
        expectPoint(ray.neighbours[1].origin, 0.0f, -5.0f, 0.0f);
        expectVector(ray.neighbours[1].direction, a * PixelSize, 1.0f, -(b + 0.5f) * PixelSize);
    }
}

TEST(PinholeCameraTest, ParallelPixelSampleNeighboursDifferInOrigin)
{
    PinholeCamera camera;
    setUpStandard(camera, false);
    SolidRay ray;
    float position[2];
    camera.castRay(ray, -300, -200, 0, position, nullptr);
    // Screen point (-299.11361, -199.72471) at the parallel pixel size 5p = 0.015926757.
    const float step = 5.0f * PixelSize;
    const float ox = -299.11361f * step;
    const float oz = 199.72471f * step;
    expectPoint(ray.origin, ox, -5.0f, oz, 1e-4f);
    expectVector(ray.direction, 0.0f, 1.0f, 0.0f);
    // Half a step is 0.00796, about eighty times the tolerance, so a neighbour that equals the
    // main ray or lies a full step away fails.
    expectPoint(ray.neighbours[0].origin, ox + 0.5f * step, -5.0f, oz, 1e-4f);
    expectVector(ray.neighbours[0].direction, 0.0f, 1.0f, 0.0f);
    expectPoint(ray.neighbours[1].origin, ox, -5.0f, oz - 0.5f * step, 1e-4f);
    expectVector(ray.neighbours[1].direction, 0.0f, 1.0f, 0.0f);
}

TEST(PinholeCameraTest, InverseReturnsTheScreenPointOfAPerspectiveRay)
{
    PinholeCamera camera;
    // An oblique view, so that every component of the frame takes part.
    camera.setUp(640, 480, Point(1.0f, -4.0f, 2.0f), Point(-0.5f, 1.0f, 0.25f),
        Vector(0.0f, 0.0f, 1.0f), 50.0f, true, nullptr);
    const float points[][2] = {{0.0f, 0.0f}, {123.4f, -56.7f}, {-320.0f, 240.0f}, {0.5f, 0.5f}};
    for (const auto &point : points) {
        SCOPED_TRACE(testing::Message() << "u " << point[0] << " v " << point[1]);
        VAZevir::Ray ray;
        camera.castRay(ray, point[0], point[1]);
        float u = 1e9f;
        float v = 1e9f;
        ASSERT_TRUE(camera.castRayInverse(ray, u, v));
        EXPECT_NEAR(u, point[0], 1e-3f);
        EXPECT_NEAR(v, point[1], 1e-3f);
    }
}

// Parallel rays share one direction, so it can't tell their screen points apart. The lens box
// refuses too, even though it is set up with perspective and the ray starts right at the eye, the
// centre of its lens.
TEST(PinholeCameraTest, ParallelAndLensBoxCamerasCannotInvert)
{
    PinholeCamera parallel;
    setUpStandard(parallel, false);
    LensBoxCamera lensBox(nullptr);
    setUpStandard(lensBox, true);
    const ICamera *cameras[] = {&parallel, &lensBox};
    for (const ICamera *camera : cameras) {
        VAZevir::Ray ray(Point(0.0f, -5.0f, 0.0f), Vector(0.1f, 1.0f, 0.0f));
        float u = 7.0f;
        float v = 8.0f;
        EXPECT_FALSE(camera->castRayInverse(ray, u, v));
        // On refusal the outputs must keep the caller's values, hence the exact comparison.
        EXPECT_EQ(u, 7.0f);
        EXPECT_EQ(v, 8.0f);
    }
}

TEST(CameraTest, DegenerateViewsStillGiveAFrame)
{
    struct Case
    {
        const char *name;
        Point eye, lookAt;
        Vector up;
        // The count is exact. Of these cases only the one with up along the view warns; a look-at
        // point on the eye falls back silently.
        int warnings;
        Vector viewDir, stepRight, stepDown;
    };
    const float p = PixelSize;
    const Case cases[] = {
        // Looking down -z with up -z: the up direction falls back to (1, 0, 0) (the tangent of
        // (0, 0, -1) is (-v.z, 0, v.x)), so stepDown = (-p, 0, 0) and stepRight =
        // stepDown x viewDir = (-p, 0, 0) x (0, 0, -1) = (0, -p, 0).
        {"up along view", Point(0.0f, 0.0f, 10.0f), Point(0.0f, 0.0f, 0.0f),
            Vector(0.0f, 0.0f, -1.0f), 1, Vector(0.0f, 0.0f, -1.0f), Vector(0.0f, -p, 0.0f),
            Vector(-p, 0.0f, 0.0f)},
        // Look-at point within 0.001 of the eye: the view falls back to +y.
        {"look-at on the eye", Point(1.0f, 2.0f, 3.0f), Point(1.0f, 2.0005f, 3.0f),
            Vector(0.0f, 0.0f, 1.0f), 0, Vector(0.0f, 1.0f, 0.0f), Vector(p, 0.0f, 0.0f),
            Vector(0.0f, 0.0f, -p)},
        // Up tilted towards the view is made perpendicular first: (0, 1, 1) loses its y part.
        {"tilted up", Point(0.0f, -5.0f, 0.0f), Point(0.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 1.0f),
            0, Vector(0.0f, 1.0f, 0.0f), Vector(p, 0.0f, 0.0f), Vector(0.0f, 0.0f, -p)},
        // Looking along +x with up +z: right is -y.
        {"along x", Point(-3.0f, 0.0f, 0.0f), Point(2.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), 0,
            Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, -p, 0.0f), Vector(0.0f, 0.0f, -p)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WarningCapture capture;
        PinholeCamera camera;
        EXPECT_EQ(camera.setUp(600, 400, c.eye, c.lookAt, c.up, 65.0f, true, nullptr), 0);
        // Has to stop the test on a wrong count, because first() below needs a non-empty list.
        // setUp returns 0 even when it falls back, so a caller can't learn of the fallback from
        // the result.
        ASSERT_EQ(WarningCapture::messages.size(), c.warnings);
        if (c.warnings) {
            EXPECT_EQ(WarningCapture::messages.first(),
                QStringLiteral("Camera error: view and up directions coincide"));
        }
        expectVector(camera.viewDir(), c.viewDir.x(), c.viewDir.y(), c.viewDir.z());
        expectVector(camera.stepRight(), c.stepRight.x(), c.stepRight.y(), c.stepRight.z(), 1e-8f);
        expectVector(camera.stepDown(), c.stepDown.x(), c.stepDown.y(), c.stepDown.z(), 1e-8f);
    }
}

TEST(PinholeCameraTest, ParallelViewWithLookAtOnTheEyeKeepsThePerspectivePixelSize)
{
    PinholeCamera camera;
    camera.setUp(600, 400, Point(0.0f, 0.0f, 0.0f), Point(0.0f, 0.0f, 0.0f),
        Vector(0.0f, 0.0f, 1.0f), 65.0f, false, nullptr);
    // A parallel view normally scales the pixel by the look-at distance, which is 0 here and would
    // shrink the whole image to a point. The unscaled size p is expected instead.
    expectVector(camera.stepRight(), PixelSize, 0.0f, 0.0f, 1e-9f);
}

TEST(LensBoxCameraTest, ParametersGoIntoTheGivenContainer)
{
    VAZevir::ParameterContainer container(QStringLiteral("node"), QString());
    LensBoxCamera camera(&container);
    EXPECT_EQ(camera.paramContainer(), &container);
    ASSERT_EQ(container.paramLists().size(), 1);
    const VAZevir::ParameterList &list = container.paramLists().first();
    EXPECT_EQ(list.name, QStringLiteral("Lens Box Camera Settings"));
    EXPECT_TRUE(list.active);
    ASSERT_EQ(list.parameters.size(), 4);

    struct Case
    {
        const char *name;
        VAZevir::ParamType type;
        int flags;
    };
    const Case cases[] = {
        {"lensSetsBox", VAZevir::ParamGroupBox, 1},
        {"relFocusDist", VAZevir::ParamFloatGroup, 5},
        {"blur", VAZevir::ParamFloatGroup, 5},
        {"lensShape", VAZevir::ParamListBox, 5},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].name);
        const VAZevir::Parameter *parameter = list.parameters[i];
        EXPECT_EQ(parameter->name(), QLatin1String(cases[i].name));
        EXPECT_EQ(parameter->type(), cases[i].type);
        EXPECT_EQ(parameter->displayFlags(), cases[i].flags);
        EXPECT_EQ(parameter->container(), &container);
    }

    float min = 0.0f;
    float max = 0.0f;
    float def = 0.0f;
    const auto *focus = dynamic_cast<const VAZevir::NumGroupParameter<float> *>(list.parameters[1]);
    // The focus value is a factor on the look-at distance, so the default 1 puts the focus plane
    // through the look-at point. The lower limit 0.001 keeps the offered range clear of a zero
    // factor.
    focus->getRange(&min, &max, &def);
    EXPECT_FLOAT_EQ(min, 0.001f);
    EXPECT_FLOAT_EQ(max, 10.0f);
    EXPECT_FLOAT_EQ(def, 1.0f);
    EXPECT_TRUE(focus->showAsSlider());
    const auto *blur = dynamic_cast<const VAZevir::NumGroupParameter<float> *>(list.parameters[2]);
    blur->getRange(&min, &max, &def);
    EXPECT_FLOAT_EQ(min, 0.0f);
    EXPECT_FLOAT_EQ(max, 1.0f);
    EXPECT_FLOAT_EQ(def, 0.2f);
    const auto *shape = dynamic_cast<const VAZevir::ListParameter *>(list.parameters[3]);
    ASSERT_EQ(shape->items().size(), 2);
    EXPECT_EQ(shape->items()[0]->id, 0);
    EXPECT_EQ(shape->items()[0]->name, QStringLiteral("Circular"));
    EXPECT_EQ(shape->items()[1]->id, 1);
    EXPECT_EQ(shape->items()[1]->name, QStringLiteral("Square"));
    EXPECT_EQ(camera.lensShape(), LensBoxCamera::Circular);

    // Bound to the camera.
    EXPECT_EQ(container.setFloatParam(QStringLiteral("blur"), 0.5f), 1);
    // Written through the container and read through the camera without a setUp: the setting
    // itself changes at once, and it is the lens axes made from it that wait.
    EXPECT_FLOAT_EQ(camera.blur(), 0.5f);
}

TEST(LensBoxCameraTest, WithoutAContainerTheCameraKeepsItsOwn)
{
    LensBoxCamera camera(nullptr);
    ASSERT_NE(camera.paramContainer(), nullptr);
    EXPECT_EQ(camera.paramContainer()->name(), QStringLiteral("LensBoxCameraParams"));
    EXPECT_EQ(camera.paramContainer()->paramLists().size(), 1);
    EXPECT_NE(camera.paramContainer()->getParamByName(QStringLiteral("relFocusDist")), nullptr);
}

TEST(LensBoxCameraTest, WithoutBlurItRendersLikeAPinhole)
{
    LensBoxCamera lensBox(nullptr);
    lensBox.paramContainer()->setFloatParam(QStringLiteral("blur"), 0.0f);
    lensBox.paramContainer()->setFloatParam(QStringLiteral("relFocusDist"), 2.0f);
    setUpStandard(lensBox, false); // the flag is ignored: always perspective
    PinholeCamera pinhole;
    setUpStandard(pinhole, true);
    // Look-at distance 5 times 2.
    EXPECT_FLOAT_EQ(lensBox.focusDist(), 10.0f);

    const int pixels[][3] = {{-300, -200, 0}, {0, 0, 1}, {17, -40, 5}, {299, 199, 42}};
    for (const auto &pixel : pixels) {
        SCOPED_TRACE(testing::Message() << "pixel " << pixel[0] << ", " << pixel[1]);
        SolidRay lensRay;
        SolidRay pinRay;
        float lensPosition[2];
        float pinPosition[2];
        lensBox.castRay(lensRay, pixel[0], pixel[1], pixel[2], lensPosition, nullptr);
        pinhole.castRay(pinRay, pixel[0], pixel[1], pixel[2], pinPosition, nullptr);
        EXPECT_EQ(lensPosition[0], pinPosition[0]);
        EXPECT_EQ(lensPosition[1], pinPosition[1]);
        ASSERT_TRUE(lensRay.hasNeighbours);
        // The pinhole directions have y = 1 along the view, so t = 10 / 1 for each of them.
        const VAZevir::Ray *lensRays[] = {&lensRay, &lensRay.neighbours[0], &lensRay.neighbours[1]};
        const VAZevir::Ray *pinRays[] = {&pinRay, &pinRay.neighbours[0], &pinRay.neighbours[1]};
        for (int i = 0; i < 3; ++i) {
            expectPoint(lensRays[i]->origin, 0.0f, -5.0f, 0.0f);
            // Lens box directions reach from the lens to the focus plane, so they are 10 times as
            // long as the pinhole's. Rounding errors grow by the same factor, hence the tolerance
            // of 1e-4.
            const Vector expected = pinRays[i]->direction * 10.0f;
            expectVector(lensRays[i]->direction, expected.x(), expected.y(), expected.z(), 1e-4f);
        }
    }
}

TEST(LensBoxCameraTest, RaysOfOneSampleMeetOnTheFocusPlane)
{
    for (int shape : {LensBoxCamera::Circular, LensBoxCamera::Square}) {
        LensBoxCamera lensBox(nullptr);
        lensBox.paramContainer()->setListParam(QStringLiteral("lensShape"), shape);
        lensBox.paramContainer()->setFloatParam(QStringLiteral("blur"), 0.8f);
        setUpStandard(lensBox, true);
        EXPECT_FLOAT_EQ(lensBox.focusDist(), 5.0f);
        const float offset[2] = {0.3f, 0.6f};
        for (int sample = 0; sample < 40; ++sample) {
            SCOPED_TRACE(testing::Message() << "shape " << shape << " sample " << sample);
            SolidRay ray;
            float position[2];
            lensBox.castRay(ray, 10, -20, sample, position, &offset);
            // Sharp point of the pixel sample: the pinhole direction (y = 1) stretched to the
            // focus distance 5 from the eye, i.e. y = 0.
            const float a = 10.0f + position[0];
            const float b = -20.0f + position[1];
            const Point sharp(5.0f * a * PixelSize, 0.0f, -5.0f * b * PixelSize);
            // Parameter 1 is the end of the direction vector. Whatever lens point a sample starts
            // from, it must end at the sharp point: with an origin moved by 0.1 in x, the
            // direction's x has to be 0.1 smaller to make up for it.
            const Point reached = ray(1.0f);
            expectPoint(reached, sharp.x(), sharp.y(), sharp.z(), 1e-4f);
            // The lens point lies in the plane of the lens, within the aperture.
            EXPECT_NEAR(ray.origin.y(), -5.0f, Tolerance);
            // Back to lens coordinates, where the aperture runs from -0.5 to 0.5: the lens axes
            // have the length of the blur, 0.8. The second axis points down, along -z, which
            // explains the minus sign in the next line.
            const float lx = ray.origin.x() / 0.8f;
            const float ly = -ray.origin.z() / 0.8f;
            EXPECT_LT(std::fabs(lx), 0.5f + Tolerance);
            EXPECT_LT(std::fabs(ly), 0.5f + Tolerance);
            if (shape == LensBoxCamera::Circular) {
                EXPECT_LE(lx * lx + ly * ly, 0.25f + Tolerance);
            }
            // The neighbours start at the same lens point.
            expectPoint(ray.neighbours[0].origin, ray.origin.x(), ray.origin.y(), ray.origin.z());
            expectPoint(ray.neighbours[1].origin, ray.origin.x(), ray.origin.y(), ray.origin.z());
        }
    }
}

TEST(LensBoxCameraTest, LensSamplesComeFromTheTableThreeEntriesOn)
{
    LensBoxCamera lensBox(nullptr);
    setUpStandard(lensBox, true);
    // Default blur 0.2: lensAxisX = (0.2, 0, 0), lensAxisY = (0, 0, -0.2).

    // Square: entry 0 + 3 = (0.00265, 0.96494) gives the lens point (-0.49735, 0.46494), so the
    // ray starts at (0.2 * -0.49735, -5, -0.2 * 0.46494).
    lensBox.paramContainer()->setListParam(QStringLiteral("lensShape"), LensBoxCamera::Square);
    SolidRay ray;
    float position[2];
    lensBox.castRay(ray, 0, 0, 0, position, nullptr);
    expectPoint(ray.origin, -0.09947f, -5.0f, -0.092988f);

    // Circular: that point lies outside the disc (0.2474 + 0.2162 > 0.25), so entry 103 is
    // tried next; it is used when inside the disc, otherwise entry 203, and so on.
    lensBox.paramContainer()->setListParam(QStringLiteral("lensShape"), LensBoxCamera::Circular);
    // No setUp in between: the new shape counts for the very next ray, unlike blur and focus
    // distance.
    lensBox.castRay(ray, 0, 0, 0, position, nullptr);
    float lx = 0.0f;
    float ly = 0.0f;
    // Repeats the camera's search on the same table, so the expected point comes from the table
    // itself. Entry 3 was rejected already, so the search begins one stride of 100 later.
    for (int entry = 103;; entry += 100) {
        lx = bc_sample_tab_2d[entry][0] - 0.5f;
        ly = bc_sample_tab_2d[entry][1] - 0.5f;
        if (lx * lx + ly * ly <= 0.25f)
            break;
    }
    expectPoint(ray.origin, 0.2f * lx, -5.0f, -0.2f * ly);
}

TEST(LensBoxCameraTest, BlurAndFocusApplyAtTheNextSetUp)
{
    LensBoxCamera lensBox(nullptr);
    setUpStandard(lensBox, true);
    lensBox.paramContainer()->setFloatParam(QStringLiteral("blur"), 0.6f);
    lensBox.paramContainer()->setFloatParam(QStringLiteral("relFocusDist"), 3.0f);
    // Still the axes of the default 0.2, although the parameter is already 0.6; rays cast at this
    // point would use the old lens.
    expectVector(lensBox.lensAxisX(), 0.2f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(lensBox.focusDist(), 5.0f);
    setUpStandard(lensBox, true);
    expectVector(lensBox.lensAxisX(), 0.6f, 0.0f, 0.0f);
    expectVector(lensBox.lensAxisY(), 0.0f, 0.0f, -0.6f);
    EXPECT_FLOAT_EQ(lensBox.focusDist(), 15.0f);
}

TEST(LensBoxCameraTest, ScreenRaysStartAtTheLensCentre)
{
    LensBoxCamera lensBox(nullptr);
    setUpStandard(lensBox, true);
    VAZevir::Ray ray;
    // The plain screen ray ignores the lens even with the default blur of 0.2, and its direction
    // isn't stretched to the focus distance: y stays 1, where a sampled ray would have 5.
    lensBox.castRay(ray, -300.0f, -200.0f);
    expectPoint(ray.origin, 0.0f, -5.0f, 0.0f);
    expectVector(ray.direction, -0.955605f, 1.0f, 0.63707f);
}

TEST(LensBoxCameraTest, LookAtOnTheEyeGivesATinyFocusDistance)
{
    LensBoxCamera lensBox(nullptr);
    lensBox.paramContainer()->setFloatParam(QStringLiteral("relFocusDist"), 2.0f);
    // The look-at point lies along +z, which is also the up direction. Its distance of 0.0005 is
    // below the limit of 0.001, so the view falls back to +y and the two no longer coincide.
    lensBox.setUp(600, 400, Point(0.0f, 0.0f, 0.0f), Point(0.0f, 0.0f, 0.0005f),
        Vector(0.0f, 0.0f, 1.0f), 65.0f, true, nullptr);
    expectVector(lensBox.viewDir(), 0.0f, 1.0f, 0.0f);
    // 0.0005 * 2, from the unclamped look-at distance.
    EXPECT_NEAR(lensBox.focusDist(), 0.001f, 1e-7f);
}
