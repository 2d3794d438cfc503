#pragma once

// A small OpenGL preview: a scene object drawn under three rotations that the user changes by
// dragging and that other objects set and follow through signals and slots.

#include <QGLWidget>
#include <QPoint>
#include <QSize>

class QMouseEvent;

// What an LTGLWidget draws. draw() runs while the widget's GL context is current, with the
// projection and the model-view matrix (translation and rotations) already set up. Owned by the
// widget it is handed to.
class LTGLScene
{
public:
    virtual ~LTGLScene();
    virtual void draw() = 0;
};

// An OpenGL widget that draws its scene under rotations about X, Y and Z, each kept in sixteenths
// of a degree in 0..5760 (5760, a full turn, is kept as it is). Dragging with the left button turns
// about X (vertical motion) and Y (horizontal motion), with the right button about X and Z; one
// pixel is 8 sixteenths. Owns its scene, which may be null: the widget then clears and draws
// nothing. Interface thread only; owned by its Qt parent.
class LTGLWidget : public QGLWidget
{
    Q_OBJECT

public:
    // Asks for a multisampled format; takes ownership of `scene`.
    explicit LTGLWidget(LTGLScene *scene, QWidget *parent = nullptr);
    ~LTGLWidget() override;

    QSize sizeHint() const override;         // 400 x 400
    QSize minimumSizeHint() const override;  // 50 x 50

signals:
    void xRotationChanged(int angle);
    void yRotationChanged(int angle);
    void zRotationChanged(int angle);

public slots:
    // Normalise the angle into 0..5760; a new value is stored, announced and painted at once, the
    // stored value again changes nothing and emits nothing.
    void setXRotation(int angle);
    void setYRotation(int angle);
    void setZRotation(int angle);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    LTGLScene *scene;
    int xRotation;
    int yRotation;
    int zRotation;
    QPoint lastMousePos;
};
