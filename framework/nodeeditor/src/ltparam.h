#pragma once

// The parameter panel: the form of controls over the parameter lists of one container, grouped
// into folding pages, with an optional settings bar and a help area at the bottom.

#include <QColor>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QBoxLayout;
class QBuffer;
class QLabel;
class QSlider;
class QToolButton;
QT_END_NAMESPACE

class LTNodeDescription;
class LTToolBox;

namespace VAZevir {
class HelpItem;
class IParameterContainer;
class Parameter;
} // namespace VAZevir

// Which parameter, and which element of a number group (0 for every other kind), a control of
// the panel edits. Owned by the panel.
struct LTParamUIRef
{
    VAZevir::Parameter *parameter;
    int index;
};

// A panel over the parameter lists firstList up to, not including, endList (-1: up to the last)
// of one container: one form row per parameter (the controls of LTParamControls::buildRow), a
// folding page of an LTToolBox per group-box parameter, an optional settings bar that opens the
// parameter description dialog, and a help area that shows the help of the parameter under the
// mouse. Rows that come before the first group box land on its page; a panel whose lists hold no
// group box at all shows its rows on one page headed by the name of its first list. A panel over
// the container of a node graph stays empty.
//
// The panel's own help (panelHelp) is the help of its first list when that list has one, else
// the container's: several panels over parts of one container (the tracer's render, world and
// animation settings) each describe their own part.
//
// Edits: every edit of a control is written into its parameter at once. Just before the write
// the panel takes a snapshot of the whole container (LTParamControls::storeParamState), when a
// receiver is connected to addParamUndo; after it, it emits addParamUndo with the snapshot (the
// receiver owns it), then parameterChanged. An edit of a locked scene object
// (LTParamControls::isLocked), or a value the parameter refuses, puts the control back to the
// parameter's value with its signals blocked and emits nothing. A float typed equal to the
// current value changes and emits nothing; its line edit shows the value in the panel's format.
//
// Following the model: the panel appends a change callback to the container (every change
// refreshes the rows and the page headers) and installs itself as the container's one undo-block
// callback, so the panel built last over a container turns its undo blocks into single steps: a
// committed block with a negative number emits one addParamUndo with the snapshot taken when it
// began, a cancelled one loads that snapshot back; a committed block with a number of 0 or more
// emits addCommandUndo.
//
// Ownership: the panel owns its controls (Qt children) and its LTParamUIRef records; it never
// owns the container and keeps raw pointers to the parameters, so an owner whose container
// changes its structure (parameters added, removed or deleted) builds a new panel. The destructor
// removes the change callback and clears the container's undo-block callback when it is still
// the panel's own, unless the panel is a reference panel (setIsReference), whose container may
// already be gone. Interface thread only.
class LTParam : public QWidget
{
    Q_OBJECT

public:
    // Registers the callbacks and builds the rows (createUI). The panel has no parent unless one
    // is given; the caller places it. A null container gives an empty panel that follows nothing.
    LTParam(VAZevir::IParameterContainer *container, int firstList, int endList, bool noSettingsBar,
        QWidget *parent = nullptr);
    ~LTParam() override;

    LTParam(const LTParam &) = delete;
    LTParam &operator=(const LTParam &) = delete;

    // Builds the rows, once: by the public constructor, else (the node items' panels) when the
    // panel is first shown on screen or first asked for its controls.
    void createUI();
    // Shows or hides the rows of each list of the panel by the list's active flag: the page that
    // holds them (caption and page), or the widgets themselves when they are on no page.
    void rethinkUI();
    // Copies every parameter value into its controls (signals blocked), enables each control and
    // label by display flag 1 of its parameter, refreshes the page headers and emits
    // parameterChanged.
    void applyParamStateToUI();
    // Sets every page header anew from its raw header text (computeGroupBoxHeader).
    void updateGroupBoxHeaders();
    // The change callback: rethinkUI, then applyParamStateToUI; nothing while in destruction.
    void paramChanged(VAZevir::Parameter *parameter);

    // LTParamControls::storeParamState of the container: a new snapshot owned by the caller.
    QBuffer *storeParamState();
    // LTParamControls::loadParamState into the container; the buffer stays the caller's. The
    // container's change callbacks refresh the panel.
    void loadParamState(QBuffer *buffer);
    // LTParamControls::isLocked of the container.
    bool isLocked();

    // Resolves the variables of a header text: each "{name:index}" becomes
    // getTextForVariable(name, index) ("Size {width:0} m" reads "Size 2.5 m"). A missing ":" or
    // "}" gives an empty name or index (read as 0) and drops nothing at that step.
    QString computeGroupBoxHeader(QString header);
    // Element index of the first float group named name in the container's list 0, in general
    // number format; empty when there is no such group or the index lies outside it.
    QString getTextForVariable(const QString &name, int index);
    // The float format of the panel: fixed notation with 3 decimals.
    static QString floatToString(float value);

    // The undo-block callback (see the class comment).
    void undoBlockBegin(VAZevir::IParameterContainer *container, const QString &name, int id);
    void undoBlockEnd(VAZevir::IParameterContainer *container, bool commit);

    // Hides or shows the help area.
    void setHideDescription(bool hide);
    // Removes the panel's change callback from the container.
    void removeFromCallbacks();
    // The name of the parameter list firstList; empty when the container has no such list.
    QString name() const;
    // The help the help area shows when no parameter's help is asked for: the help of the list
    // firstList when it has a title, body or link, else the container's; an empty item for a
    // panel without container.
    const VAZevir::HelpItem &panelHelp() const;
    VAZevir::IParameterContainer *parameterContainer() const { return container; }
    // The panel's vertical layout (tool box, settings bar, help area; a node item's panel gets
    // them when its rows are made); a caller may insert its own widgets between the items. Never
    // null.
    QBoxLayout *layout() const { return mainLayout; }
    // While set, every edit handler and the change callback return at once. An owner tearing
    // down its interface sets it before late signals of the controls can arrive.
    void setInDestruction(bool inDestruction);
    // A reference panel leaves the container alone when it is destroyed.
    void setIsReference(bool isReference);

    // The folding tool box of the pages and the help area (null for an empty panel). These and
    // the accessors below build the rows first when they still wait (createUI).
    LTToolBox *toolBox();
    LTNodeDescription *descriptionArea();
    // The editing controls of the parameter (in element order for number groups), its sliders
    // (in element order) and its row label; empty or null when it has none in this panel.
    QList<QWidget *> controlsOf(const VAZevir::Parameter *parameter);
    QList<QSlider *> slidersOf(const VAZevir::Parameter *parameter);
    QLabel *labelOf(const VAZevir::Parameter *parameter);

    // Builds the rows at the panel's first show (createUI). Help on hover: a tool-tip event shows
    // the help of the parameter whose control lies under the mouse (the panel's own help when its
    // body is empty or no control is found) and travels on to the parents as not handled.
    bool event(QEvent *event) override;
    // Keyboard stepping of number line edits (LTParamControls::stepNumberLineEdit); the key event
    // is always passed on.
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    // Runs the parameter description dialog over the container through OVUserPrompts and
    // ignores its result.
    void editSettings();

signals:
    // One undoable edit happened; before holds the container's state from before it and passes
    // to the receiver.
    void addParamUndo(LTParam *panel, QBuffer *before);
    // The container's values changed: at the end of every refresh and after every accepted edit.
    void parameterChanged(VAZevir::IParameterContainer *container);
    // An undo block with a number of 0 or more was committed.
    void addCommandUndo(LTParam *panel, QString commandName);

protected:
    // For panels made in numbers whether or not anyone shows them (a node item per node of every
    // graph a view shows): the callbacks are registered and the main layout made, the rows wait
    // for createUI. The public constructor is this one, then createUI.
    struct ControlsAtFirstShow
    {
    };
    LTParam(VAZevir::IParameterContainer *container, int firstList, int endList, bool noSettingsBar,
        ControlsAtFirstShow, QWidget *parent = nullptr);

private slots:
    void floatLineEdit_editingFinished();
    void intLineEdit_editingFinished();
    void floatSlider_valueChanged(int position);
    void slider_valueChanged(int position);
    void checkBox_valueChanged(bool checked);
    void comboBox_currentIndexChanged(int index);
    void colorField_colorChanged(QColor color);
    void colorEdit_editingFinished();
    void stringEdit_editingFinished();
    void fileName_clicked();

private:
    // The common path of the edit handlers: LTParamControls::commitEdit over the panel's
    // container (lock of its owner node; a snapshot only when a receiver records it; the
    // container blocked around the write of a number line edit), then finishEdit when the value
    // went in. flags are LTParamControls::EditFlag values.
    void commitEdit(QObject *control, const LTParamUIRef *ref, int flags);
    // The same with a value that does not come from the control (the file button's path);
    // control is the one put back when the edit is refused, or null.
    void commitValue(QObject *control, const LTParamUIRef *ref, const QVariant &value, int flags);
    // The rest of an accepted edit: the other controls of the parameter follow, then the signals.
    void finishEdit(const LTParamUIRef *ref, std::unique_ptr<QBuffer> snapshot);
    // Whether a receiver is connected to addParamUndo, so that an edit's snapshot has a taker.
    bool recordsUndo() const;
    // Hands the snapshot of one undoable edit to the receivers of addParamUndo, which own it;
    // with no receiver connected it is deleted here, so a panel nobody records undo steps for
    // does not leak one snapshot per edit.
    void emitParamUndo(QBuffer *snapshot);
    // Writes the parameter's values into every control that shows it.
    void refreshControlsOf(const VAZevir::Parameter *parameter);
    LTParamUIRef *addRef(VAZevir::Parameter *parameter, int index);
    // The panel's range of list indexes, clamped to the container's lists.
    int firstShownList() const;
    int endShownList() const;

    VAZevir::IParameterContainer *container;
    int firstList;
    int endList;
    LTToolBox *m_toolBox = nullptr;
    QBoxLayout *mainLayout = nullptr;
    QMap<QObject *, LTParamUIRef *> editRefs;
    QMap<QObject *, LTParamUIRef *> fileButtonRefs;
    QMap<QObject *, LTParamUIRef *> sliderRefs;
    QMap<QLabel *, VAZevir::Parameter *> labels;
    QMap<QObject *, LTParamUIRef *> colorEditRefs;
    QMap<int, QString> groupHeaders;
    QMultiMap<int, QWidget *> listWidgets;
    LTNodeDescription *description = nullptr;
    bool inDestruction = false;
    bool isReference = false;
    QString undoCommandName;
    int undoCommandId = -1;
    QBuffer *undoSnapshot = nullptr;
    bool noSettingsBar;
    bool m_controlsMade = false;
    bool m_descriptionHidden = false;
    QWidget *settingsBar = nullptr;
    QToolButton *settingsButton = nullptr;
    // The records the maps point to.
    std::vector<std::unique_ptr<LTParamUIRef>> refs;
};
