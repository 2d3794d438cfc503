#pragma once

// Guide editing helpers: the cursor shown while editing guides, the filter that pulls the
// pointer onto the document edges, the new-guide dialog and the container of the settings panel.
// GUI thread only.

#include "base/cursorbuilder.h"
#include "base/eventchain.h"
#include "base/paintmouseevent.h"

#include <QDialog>
#include <QRect>

class QComboBox;
class QDialogButtonBox;
class QHBoxLayout;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

// The cursor of guide editing.
class GuidesCursor : public CursorBuilder
{
    Q_OBJECT

public:
    enum Mode {
        Plain = 0,
        OverGuide = 1,
        MovingGuide = 2,
    };

    explicit GuidesCursor(QObject *parent = nullptr);

    Mode mode() const { return m_mode; }
    // Stores the mode and emits updated().
    void setMode(Mode mode);

    // The skin's "move_pivot" while moving, "over_pivot" over a guide, otherwise the default
    // cursor; hot spot at the centre; the scale is not used.
    QCursor makeCursor(double scale) override;

private:
    Mode m_mode = Plain;
};

// Pulls the pointer onto the document edges. The distance is in screen pixels and divided by the
// zoom that the event's real and image positions show. The left and top edges pull any point
// beyond them; the right and bottom edges act within the distance on either side.
class SnapBoundariesFilter : public AbstractMouseEventFilter
{
    Q_OBJECT

public:
    explicit SnapBoundariesFilter(QObject *parent = nullptr);

    int offsetSnapping() const { return m_offsetSnapping; }
    QRect rectDocument() const { return m_rectDocument; }
    void setOffsetSnapping(int offset) { m_offsetSnapping = offset; }
    void setRectDocument(const QRect &rect) { m_rectDocument = rect; }

    // Rewrites both the image and the real position. An event at the document's corner (both
    // coordinates 0) shows no zoom and passes unchanged.
    PaintMouseEvent filteredEvent(const PaintMouseEvent &event) override;

private:
    int m_offsetSnapping = 0;
    QRect m_rectDocument;
};

// The form of the new-guide dialog.
class Ui_GuideDialog
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QRadioButton *hRadioButton = nullptr;
    QRadioButton *vRadioButton = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QSpinBox *spinBox = nullptr;
    QComboBox *comboBox = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

// Asks for the orientation and position of a new guide. The position may be given in any unit
// of the units box ("Pixels" first chosen); it is converted to document pixels at the document's
// resolution, and the spin box runs from 0 to the document height (horizontal guide) or width
// (vertical guide) in the chosen unit.
class GuideDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GuideDialog(QWidget *parent = nullptr);
    ~GuideDialog() override;

    Qt::Orientation guideOrientation() const;
    // The spin box value, in the chosen unit.
    int position() const;
    // The position converted to document pixels.
    double positionInPixels() const;
    QString units() const;
    // The document size in pixels; sets the spin box maximum.
    void setMaxSpinBoxValues(int width, int height);
    // The document resolution used to convert units (96 until set).
    void setDpi(int dpi);

    Ui_GuideDialog *form() const { return ui; }

signals:
    void addingGuideFromDialog();

private slots:
    void configureSpinBoxMax(bool);

private:
    Ui_GuideDialog *ui;
    int maxWidth = 0;
    int maxHeight = 0;
    int m_dpi = 96;
};

// The form of the settings dialog: an empty inner layout above the buttons.
class Ui_DialogContainer
{
public:
    QVBoxLayout *verticalLayout_2 = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

// The dialog that shows the positioning settings panel.
class DialogContainer : public QDialog
{
    Q_OBJECT

public:
    explicit DialogContainer(QWidget *parent = nullptr);
    ~DialogContainer() override;

    // The inner layout.
    QVBoxLayout *layout() const;
    void setInnerWidget(QWidget *w);

private:
    Ui_DialogContainer *ui;
};

// ---------------------------------------------------------------------------------------------

#include "canvas/guides.h"
#include "options/positioningoption.h"
#include "base/tool.h"
#include "base/toolroles.h"
#include "canvas/vectorpainttargetprivate.h"

#include <QList>
#include <QPair>
#include <QPointer>

class HorizontalRulerBar;
class QLabel;
class ToolHandler;
class VerticalRulerBar;

// The tool behind rulers, guides and grid: owns the guides, the grid and their overlay scene,
// the document-edge filter, the rulers and corner widget of every view and the positioning
// settings. While active ("Edit Guides") the pointer grabs and moves guides; a guide released
// outside the document is removed. Whatever tool is active, a drag out of a ruler makes a guide.
class GuidesTool : public Tool, public AbstractEventListener, public CanvasModificationListener
{
    Q_OBJECT

public:
    static const QString UUID;
    static const QString NAME;
    static const int DEFAULT_OFFSET_SNAPPING;
    static const bool STATE_SHOW_RULERS;

    explicit GuidesTool(QObject *parent = nullptr);
    ~GuidesTool() override;

    QString toolName() const override;
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override { return nullptr; }
    QString uuid() const override { return UUID; }
    QString category() const;
    void setup(ToolHandler *handler) override;
    ActionList toolActions() override { return actions; }
    void onActivate() override;
    void onDeactivate() override;

    void mouseMoveEvent(PaintMouseEvent &event) override;
    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    void onCanvasModified(MutableCanvas *canvas) override;

    int offsetSnapping() const { return m_offsetSnapping; }
    void setOffsetSnapping(int offset) { m_offsetSnapping = offset; }

    // A ruler pair for one more view, with its own positioning settings.
    QPair<HorizontalRulerBar *, VerticalRulerBar *> createRulers();
    // The corner widget where the rulers of one more view meet.
    QLabel *createPos0Changer();
    void updateRulersVisibility() { showRulers(true); }

    PositioningOption *positioningOption() const { return option; }
    Guides *guidesFilter() { return &guides; }
    Grid *gridFilter() { return &grid; }
    SnapBoundariesFilter *boundariesFilter() { return &snapBoundaries; }
    VectorPaintTargetPrivate *overlayScene() { return &sceneTarget; }
    GuidesCursor *guidesCursor() { return &cursor; }
    DialogContainer *settings() const { return settingsDialog; }
    QList<HorizontalRulerBar *> horizontalRulerBars() const { return horizontalRulers; }
    QList<VerticalRulerBar *> verticalRulerBars() const { return verticalRulers; }
    QList<QLabel *> cornerWidgets() const { return pos0Changers; }
    bool isDragging() const { return dragging; }
    int editMode() const { return mode; }
    int resolution() const { return dpi; }

public slots:
    void resize(QSize size);
    void showRulers(bool b);
    void showMenu(QPoint pos);
    void showDialogNewGuide();
    void setDPI(int dpi);
    void showSettings();
    void updateGrid();
    void setToolState(bool b);
    void processAddingGuide(QPoint pos, Qt::Orientation orient);
    void endCreatingGuide(QPoint pos);
    void onHorizontalRulerDestroy(QObject *bar);
    void onVerticalRulerDestroy(QObject *bar);
    void onPos0ChangerDestroy(QObject *label);

signals:
    void setVisibleRulers(bool b);

private:
    void connectSignals(PositioningOption *opt);
    bool guideUnder(const QPointF &pos) const;
    void setRulersCursor(const QCursor &c);

    PositioningOption *option;
    bool active = false;
    int m_offsetSnapping;
    int mode = 2;
    SnapBoundariesFilter snapBoundaries;
    Guides guides;
    Grid grid;
    VectorPaintTargetPrivate sceneTarget;
    QList<HorizontalRulerBar *> horizontalRulers;
    QList<VerticalRulerBar *> verticalRulers;
    QList<QLabel *> pos0Changers;
    ActionList actions;
    int dpi = 0;
    QAction *editAction = nullptr;
    DialogContainer *settingsDialog = nullptr;
    GuidesCursor cursor;
    bool dragging = false;
    ToolHandler *handler = nullptr;
    QWidget *optionWidget = nullptr;
};
