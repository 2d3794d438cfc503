#pragma once

// The shared core of the parameter editors: the parameter panel (LTParam) and the single-parameter
// widget (LTParamAtom) build their controls, refresh them, turn user input into parameter values
// and put refused edits back through the functions here, so that both behave alike and differ only
// in what they pass in. The parameter-state snapshot that carries the state of a container from
// before an edit to whoever records undo steps is written and read here too, for the editors, the
// node-graph view and the application's parameter-edit command alike.
//
// Everything here runs on the interface thread. Nothing here owns a parameter, a container or a
// control: the controls a row builder makes belong to the parent widget it is given (through Qt
// parenthood), and each editor keeps its own record of which control edits which parameter.

#include <QBuffer>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

QT_BEGIN_NAMESPACE
class QCheckBox;
class QColor;
class QComboBox;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QSlider;
class QWidget;
QT_END_NAMESPACE

class KDSynchronizedFormLayout;
class LTColorField;

namespace VAZevir {
class ColorParameter;
class IParameterContainer;
class Parameter;
} // namespace VAZevir

namespace LTNodes {
class Node;
} // namespace LTNodes

namespace LTParamControls {

// ---------------------------------------------------------------------------------------------
// Snapshots

// A new buffer, owned by the caller, holding the container's state as XML text: the document
// type declaration of "LathmereGraphNode", the root element "nodes" and inside it the element the
// container's storeState writes (written with an indent of 4, UTF-8, no XML declaration). The
// buffer is closed. A null container, or a buffer that cannot be opened, gives an empty buffer.
QBuffer *storeParamState(VAZevir::IParameterContainer *container);

// Loads a snapshot written by storeParamState into the container: the first child element of the
// first "nodes" element goes to the container's loadState, whose change callbacks then fire. The
// buffer stays the caller's and may be open or closed. Text that is not XML, or holds no element
// under "nodes", is reported on the Qt message log and leaves the container as it was. Returns
// whether the state was handed to the container.
bool loadParamState(VAZevir::IParameterContainer *container, QBuffer *buffer);

// ---------------------------------------------------------------------------------------------
// Lock

// Whether the scene object that owns the node may not be edited: the node has a parent graph and
// bit 0x1000 (LTOVNodes::VisibilityUnlocked) of element 0 of that graph's integer parameter
// "visibilityFlags" is clear (a graph without that parameter reads 0, so it counts as locked). A
// null node, or a node without parent graph, is never locked.
bool isNodeLocked(const LTNodes::Node *node);

// The container's owner read as an LTNodes::Node; null for a null container or one without owner.
const LTNodes::Node *ownerNode(const VAZevir::IParameterContainer *container);

// isNodeLocked of the container's owner (ownerNode); a null container or one without owner is
// never locked.
bool isLocked(VAZevir::IParameterContainer *container);

// ---------------------------------------------------------------------------------------------
// Numbers

// The float format of the editors: fixed notation with 3 decimals ("1.500").
QString floatToString(float value);

// Slider of a float group: range 0 to 1000. The position of value is
// trunc((value - minimum) * 1000 / (maximum - minimum)), kept within 0..1000; a group whose
// minimum equals its maximum, or a value that is not a number, stands at 0. A value within a
// thousandth of a step below a position counts as that position, so that the value a position
// gives (floatSliderValue, stored as a float) shows at the same position again.
int floatSliderPosition(float value, float minimum, float maximum);
// The value of a float slider position: minimum + position * (maximum - minimum) / 1000; the
// minimum when minimum equals maximum.
float floatSliderValue(int position, float minimum, float maximum);

// Keyboard stepping of number line edits, for the editors' event filters. On a key press of Up or
// Down in a QLineEdit that has the Qt property "Int" (the property exists, whatever its value),
// adds or subtracts 1 (10 with Shift) to the text read as an integer (computed in 64 bits and
// kept within int); with the property "Double", 0.1 (1.0 with Shift) to the text read as a float,
// formatted with floatToString. The new text is offered to the line edit's validator at position
// 0; unless the validator calls it Invalid, it replaces the text and is selected whole. Returns
// whether the text was stepped. The caller still passes the event on (its filter returns false):
// the value reaches the parameter only when editing finishes.
bool stepNumberLineEdit(QObject *watched, QEvent *event);

// ---------------------------------------------------------------------------------------------
// Row builder

// What differs between the editors when one parameter's row is built.
struct RowOptions
{
    // Qt parent of every control made (a page of the panel, or the atom).
    QWidget *parent = nullptr;
    // Text of the row label. Kinds without a row of their own always show the parameter's text().
    QString labelText;
    // Panel style: the label carries a tool tip, "%1   Min: %2  Max: %3  Default: %4" (name,
    // minimum, maximum and default of element 0, general number format) for number groups,
    // "%1   Range: %2 to %3" (name, ids of the first and last item) for lists, the name for the
    // rest (a list without items: the name).
    bool labelToolTip = false;
    // Tool tip of every value control and slider, when not empty (the atom passes the body of the
    // parameter's help).
    QString controlToolTip;
    // When not null, the controls' signals are connected to the receiver's slots of these names,
    // which it must declare: floatLineEdit_editingFinished(), intLineEdit_editingFinished(),
    // floatSlider_valueChanged(int), slider_valueChanged(int), checkBox_valueChanged(bool) (from
    // clicked(bool), so a change made by the program does not count), comboBox_currentIndexChanged
    // (int), colorField_colorChanged(QColor), colorEdit_editingFinished(),
    // stringEdit_editingFinished() (string and file-name line edits), fileName_clicked().
    QObject *receiver = nullptr;
    // When not null, installed as event filter on every number line edit and every colour line
    // edit (and on every slider with filterSliders).
    QObject *eventFilter = nullptr;
    bool filterSliders = false;
    // A group box (kind 1) gives a row of an empty QWidget and a flat QGroupBox titled labelText;
    // without this flag it gives no row (the panel starts a page instead).
    bool groupBoxRow = false;
    // An image (kind 11) gives a label and an empty line edit like a button group; without this
    // flag it gives no row.
    bool imageRow = false;
};

// The controls of one row. Pointers not used by the parameter's kind are null, lists empty.
struct RowControls
{
    // Whether a row was added to the form.
    bool built = false;
    // The row label (for every row but a group box).
    QLabel *label = nullptr;
    // Float and int groups: one line edit per element, in order ("Double" or "Int" property,
    // LTFloatValidator with 3 decimals or LTIntValidator over the group's range, maximum width 80;
    // three elements get the red, yellow and blue "custom_border_color" of the skin).
    QList<QLineEdit *> numberEdits;
    // Groups shown as sliders: the slider of each element, in order (horizontal, tracking off,
    // minimum width 100; 0 to 1000 for floats, the group's minimum to maximum for ints); else
    // empty.
    QList<QSlider *> sliders;
    QCheckBox *checkBox = nullptr;
    // Items' names in order; size policy Fixed horizontally, Preferred vertically.
    QComboBox *comboBox = nullptr;
    LTColorField *colorField = nullptr;
    // The hexadecimal colour line edit (maximum width 80, "#" and six hexadecimal digits only).
    QLineEdit *colorEdit = nullptr;
    // The line edit of a string or file-name row.
    QLineEdit *textEdit = nullptr;
    // The "Select..." button of a file-name row.
    QPushButton *fileButton = nullptr;
    // The empty line edit, connected to nothing, of kinds without a row of their own.
    QLineEdit *emptyEdit = nullptr;
    QGroupBox *groupBox = nullptr;
    // The widgets that show and hide with the parameter's list: the line edits of number groups,
    // the check box, the combo box, the colour field (not the colour line edit), the line edit and
    // button of a file name, the line edit of a string or of a kind without a row, and the label.
    QList<QWidget *> listWidgets;
};

// Builds the row of one parameter into form (addRow of a label and a field, or of a label and a
// horizontal layout): the control table of the parameter panel, varied by options. The controls
// start with the parameter's values (written with their signals blocked) and enabled by display
// flag 1 of the parameter, as refreshControl leaves them.
RowControls buildRow(
    KDSynchronizedFormLayout *form, VAZevir::Parameter *parameter, const RowOptions &options);

// ---------------------------------------------------------------------------------------------
// Model and controls. control is one of the controls buildRow makes; index the element of a
// number group it shows (0 for every other kind). Each function does nothing for a null control
// or parameter, or a control that does not show the parameter's kind.

// Writes the parameter's value into the control with the control's signals blocked and enables
// it by display flag 1: a number line edit gets floatToString or "%1" of the element, a slider
// the element's position, a check box is checked when element 0 is not 0, a combo box shows the
// entry whose text equals the selected item's name exactly (none when no entry does), a colour
// field the gamma-encoded colour with its alpha, a colour line edit its hexadecimal name, a
// string or file-name line edit the value.
void refreshControl(QObject *control, VAZevir::Parameter *parameter, int index);

// Puts the control back to the parameter's value after an edit that was refused (locked object,
// value outside the range), with the control's signals blocked: as refreshControl, but a colour
// field gets the colour opaque and the enabled state is left alone.
void putControlBack(QObject *control, VAZevir::Parameter *parameter, int index);

// The value the control's current state asks for, in the form writeValue takes: a float line edit
// gives LTFloatValidator::perform(element, text) (float), an int line edit
// LTIntValidator::perform(element, text) (int), a float slider floatSliderValue of its position,
// an int slider its position, a check box 1 or 0, a combo box the id of the item at its current
// index, a colour field its colour, a colour line edit the colour its text names with alpha 255,
// a string or file-name line edit its text. An invalid QVariant when there is none (no current
// entry, a colour text that names no colour, a control of another kind).
QVariant editValue(QObject *control, VAZevir::Parameter *parameter, int index);

// The parameter's current value in the same form (a float group's element as float, an int
// group's or check box's as int, a list's selected id (invalid when none), a colour's
// gamma-encoded QColor with alpha, a text as QString).
QVariant currentValue(VAZevir::Parameter *parameter, int index);

// Writes value into element index of the parameter through its setValue, reporting the change
// (not silent): number groups and check boxes setValue(value, index), lists setValue(id), colours
// the 8-bit red, green, blue and alpha with gamma 2.2 and 0.45454544, texts and file names
// setValue(text). When blockSignalsOf is not null its signals are blocked around the write of a
// number group (blockSignals(true), then false), so its change callbacks arrive once, after the
// write has reached every container that lists the parameter. A VAZevir::ParameterContainer that
// is blocked already (a block of the caller's own) is left as it is, so that the change reaches
// its callbacks when the caller unblocks it; other container classes cannot tell and are
// unblocked after the write. Returns setValue's result: 1 set, 0 nothing to change (or set, for
// the kinds that do not tell), -1 refused; -1 also for an invalid value or a kind without a value.
int writeValue(VAZevir::Parameter *parameter, int index, const QVariant &value,
    VAZevir::IParameterContainer *blockSignalsOf = nullptr);

// Whether the container's change callbacks are blocked now (blockSignals(true) without its end).
// Only a VAZevir::ParameterContainer tells (while blocked, its paramCallbacks() is the recording
// list that holds its own recording listener); any other container counts as not blocked.
bool signalsBlocked(VAZevir::IParameterContainer *container);

// ---------------------------------------------------------------------------------------------
// Edits: the one sequence behind every edit handler of both editors

// How an edit handler differs from the plain sequence.
enum EditFlag {
    NoEditFlags = 0,
    // A value equal to the parameter's current one is no edit: nothing is written or recorded and
    // the control shows the value again in the editors' format (float line edits; an int line edit
    // writes and records even an unchanged value).
    SkipUnchanged = 0x1,
    // A locked object leaves the control where it is instead of putting it back (the sliders of
    // the single-parameter widget).
    LeaveWhenLocked = 0x2,
};

// Where an edit acts besides its parameter.
struct EditContext
{
    // The node whose scene object's lock refuses the edit (isNodeLocked); null: never locked.
    const LTNodes::Node *lockNode = nullptr;
    // The container whose state the snapshot of the edit holds. Null when nothing records the
    // edit: then no snapshot is taken.
    VAZevir::IParameterContainer *snapshotOf = nullptr;
    // The container blocked around the write of a number group (see writeValue); null: none.
    VAZevir::IParameterContainer *blockSignalsOf = nullptr;
    // EditFlag values.
    int flags = NoEditFlags;
};

enum class EditOutcome {
    Locked, // the object is locked: nothing written
    Unchanged, // SkipUnchanged and the value equals the current one: nothing written
    Refused, // no value, or the parameter refused it: nothing written
    Written, // the value is in the parameter
};

struct EditResult
{
    EditOutcome outcome = EditOutcome::Refused;
    // For Written with a container in snapshotOf: that container's state from just before the
    // write (storeParamState), owned by the caller. Null in every other case.
    std::unique_ptr<QBuffer> snapshot;
};

// Writes value (the value the control asks for, editValue, or one from elsewhere such as the path
// of a file dialog) into element index of the parameter, in this order:
// 1. a locked lockNode refuses the edit: the control is put back (putControlBack) unless flags
//    hold LeaveWhenLocked; Locked;
// 2. an invalid value: the control is put back; Refused;
// 3. with SkipUnchanged, a value that equals the current one (compared as float): the control is
//    put back; Unchanged;
// 4. the snapshot of snapshotOf, when set, taken last before the write so that it holds the state
//    from before it; then writeValue(parameter, index, value, blockSignalsOf);
// 5. a value the parameter refuses: the control is put back and the snapshot dropped; Refused;
//    else Written with the snapshot.
// The write runs the containers' change callbacks, which may delete the caller (guard it) and the
// control; this function touches neither after a write that went through. control may be null
// (nothing to put back); a null parameter is Refused. Nothing is emitted here: the caller does
// what follows an edit.
EditResult commitEdit(QObject *control, VAZevir::Parameter *parameter, int index,
    const QVariant &value, const EditContext &context);

// The file dialog of a file-name row, through OVUserPrompts::openFileName with parent, title and
// filter: it starts at the path chosen last in any editor (the application's settings key
// "LastSavedTextureLocation"), or in the user's documents folder when there is none yet. A chosen
// path is stored under that key and returned; a cancelled dialog returns an empty text and leaves
// the key alone.
QString chooseFileName(QWidget *parent, const QString &title, const QString &filter);

// The colour as the editors show it: red, green and blue gamma-encoded to 8 bits with the power
// 0.45454544 (1 / 2.2), alpha the parameter's as 0..255, or 255 when opaque is set.
QColor displayColor(const VAZevir::ColorParameter *parameter, bool opaque);

} // namespace LTParamControls
