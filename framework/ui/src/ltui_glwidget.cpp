#include "ltui_glwidget.h"

#include <QMouseEvent>

#include <algorithm>

// Brings an angle in sixteenths of a degree into 0..5760. A full turn stays 5760 rather than
// folding to 0, so the three rotations report exactly what a caller set within that range.
static void qNormalizeAngle(int &angle)
{
    while (angle < 0)
        angle += 360 * 16;
    while (angle > 360 * 16)
        angle -= 360 * 16;
}

LTGLScene::~LTGLScene() = default;

LTGLWidget::LTGLWidget(LTGLScene *scene, QWidget *parent)
    : QGLWidget(QGLFormat(QGL::SampleBuffers), parent)
    , scene(scene)
    , xRotation(0)
    , yRotation(0)
    , zRotation(0)
    , lastMousePos(0, 0)
{
}

LTGLWidget::~LTGLWidget()
{
    delete scene;
}

QSize LTGLWidget::sizeHint() const
{
    return QSize(400, 400);
}

QSize LTGLWidget::minimumSizeHint() const
{
    return QSize(50, 50);
}

void LTGLWidget::setXRotation(int angle)
{
    qNormalizeAngle(angle);
    if (angle == xRotation)
        return;
    xRotation = angle;
    emit xRotationChanged(angle);
    updateGL();
}

void LTGLWidget::setYRotation(int angle)
{
    qNormalizeAngle(angle);
    if (angle == yRotation)
        return;
    yRotation = angle;
    emit yRotationChanged(angle);
    updateGL();
}

void LTGLWidget::setZRotation(int angle)
{
    qNormalizeAngle(angle);
    if (angle == zRotation)
        return;
    zRotation = angle;
    emit zRotationChanged(angle);
    updateGL();
}

void LTGLWidget::mousePressEvent(QMouseEvent *event)
{
    lastMousePos = event->pos();
}

void LTGLWidget::mouseMoveEvent(QMouseEvent *event)
{
    const int dx = event->x() - lastMousePos.x();
    const int dy = event->y() - lastMousePos.y();
    // With both buttons held the left-button rule applies.
    if (event->buttons() & Qt::LeftButton) {
        setXRotation(xRotation + 8 * dy);
        setYRotation(yRotation + 8 * dx);
    } else if (event->buttons() & Qt::RightButton) {
        setXRotation(xRotation + 8 * dy);
        setZRotation(zRotation + 8 * dx);
    }
    lastMousePos = event->pos();
}

void LTGLWidget::initializeGL()
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_MULTISAMPLE);
    // A positional light, placed under the model-view matrix current now.
    static const GLfloat lightPosition[4] = {0.5f, 5.0f, 7.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
}

void LTGLWidget::resizeGL(int width, int height)
{
    // The scene keeps its proportions: it is drawn into the largest centred square.
    const int side = std::min(width, height);
    glViewport((width - side) / 2, (height - side) / 2, side, side);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.5, +0.5, -0.5, +0.5, 4.0, 15.0);
    glMatrixMode(GL_MODELVIEW);
}

void LTGLWidget::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a scene the cleared picture is all there is to show.
    if (!scene)
        return;
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -10.0f);
    glRotatef(xRotation / 16.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(yRotation / 16.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(zRotation / 16.0f, 0.0f, 0.0f, 1.0f);
    scene->draw();
}
