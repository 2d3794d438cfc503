#pragma once

// Pieces of guide editing: the cursor shown while editing guides, the filter that pulls the
// pointer onto the document edges, the new-guide dialog and the container of the settings panel.
// GUI thread only.

#include "cursorbuilder.h"
#include "eventchain.h"
#include "paintmouseevent.h"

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
