/*
 * Turns one parameter into one form row and keeps the two in step. createUI fills the control maps
 * once, and everything later relies on them: a control's slot finds its element index, then edit
 * and commitValue hand the value to LTParamControls and emit the undo step before parameterEdited.
 * Changes come back the other way, from the node container's callback through paramChanged to the
 * visibility test and the refresh of the controls. Receivers may delete the atom in the middle of
 * an edit, so code after a commit touches members only when it returned true.
 */
#include "ltparamatom.h"

#include "ltparamcontrols.h"

#include "ltui_colorfield.h"
#include "ltui_synchronizedformlayout.h"

#include "ltn_node.h"
#include "ltu_params.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// The label of a row: the user's own description when there is one, else the interface text.
QString labelTextOf(const VAZevir::Parameter *parameter)
{
    return parameter->userDescription().isEmpty() ? parameter->text()
                                                  : parameter->userDescription();
}

} // namespace

LTParamAtom::LTParamAtom(VAZevir::Parameter *parameter, QWidget *parent)
    : QWidget(parent)
    , m_parameter(parameter)
{ }

// The subscriber base is default-constructed, so the copy starts without the other's subscription
// and gets its own through setNode. m_ownsParameter keeps its default of true, which is what makes
// the clone die with the copy.
LTParamAtom::LTParamAtom(const LTParamAtom &other)
    : QWidget(other.parentWidget())
    , LTNodes::NodeSubscriber()
    , m_parameter(other.m_parameter ? other.m_parameter->clone(nullptr, nullptr, false) : nullptr)
{
    // A kind without clone leaves the copy with the other's label and nothing to edit.
    if (!m_parameter) {
        // When the other atom has no parameter either, its stored label is passed on, so a copy of
        // a copy still shows the text.
        m_copiedLabelText = other.m_parameter ? other.m_parameter->text() : other.m_copiedLabelText;
    }
    // Binding comes before building because createUI ends with a refresh and visibility test that
    // need the node.
    setNode(other.m_node);
    createUI();
}

LTParamAtom::~LTParamAtom()
{
    // The flag goes up first so that a callback or control signal arriving during teardown returns
    // at once. The callback is taken out before the parameter is deleted, so the container never
    // calls an atom whose parameter is gone.
    m_inDestruction = true;
    unregister();
    if (m_ownsParameter)
        delete m_parameter;
}

void LTParamAtom::createUI()
{
    if (m_built)
        return;
    m_built = true;

    KDSynchronizedFormLayout *form = m_externalLayout;
    if (!form)
        form = new KDSynchronizedFormLayout(this);

    // A row without parameter leaves m_controls empty, so refreshes and edits find nothing to work
    // on. Visibility is tested directly here because paramChanged returns early for a null
    // parameter.
    if (!m_parameter) {
        auto *label = new QLabel(m_copiedLabelText, this);
        auto *emptyEdit = new QLineEdit(this);
        form->addRow(label, emptyEdit);
        m_label = label;
        m_rowWidgets = {label, emptyEdit};
        updateVisibilityStatus();
        return;
    }

    LTParamControls::RowOptions options;
    options.parent = this;
    options.labelText = labelTextOf(m_parameter);
    options.controlToolTip = m_parameter->helpItem().body();
    options.receiver = this;
    options.eventFilter = this;
    options.groupBoxRow = true;
    options.imageRow = true;
    const LTParamControls::RowControls row = LTParamControls::buildRow(form, m_parameter, options);

    // The position in numberEdits is the element index: three edits are stored as 0, 1 and 2, and
    // the slider at the same position in m_sliders belongs to the same element.
    for (int i = 0; i < row.numberEdits.size(); ++i)
        m_controls.insert(row.numberEdits.at(i), i);
    const QList<QObject *> singleControls
        = {row.checkBox, row.comboBox, row.colorField, row.textEdit};
    for (QObject *control : singleControls) {
        if (control)
            m_controls.insert(control, 0);
    }
    m_sliders = row.sliders;
    // The colour edit stays out of m_controls and is kept apart, so applyParamStateToUI has to
    // refresh it separately.
    m_colorEdit = row.colorEdit;
    // Kinds without a row of their own show a label that is not the atom's.
    if (!row.emptyEdit)
        m_label = row.label;

    // The whole row shows and hides with its list: besides the label and the mapped controls,
    // the sliders, the colour edit, the "Select..." button, a group box and an empty edit.
    QList<QWidget *> rowWidgets = {row.label, row.groupBox, row.checkBox, row.comboBox,
        row.colorEdit, row.colorField, row.textEdit, row.fileButton, row.emptyEdit};
    for (QLineEdit *edit : row.numberEdits)
        rowWidgets.append(edit);
    for (QSlider *slider : row.sliders)
        rowWidgets.append(slider);
    // Controls that the parameter's kind does not use are null in the row and are dropped here, so
    // updateVisibilityStatus can call every entry without a test.
    for (QWidget *widget : rowWidgets) {
        if (widget)
            m_rowWidgets.append(widget);
    }

    if (m_node)
        paramChanged(m_parameter);
}

void LTParamAtom::setNode(LTNodes::Node *node)
{
    // Unregistering first means that binding the same node twice still leaves one callback record,
    // and that a null node simply unbinds.
    unregister();
    m_node = node;
    if (!m_node)
        return;
    subscribe(m_node);
    if (VAZevir::IParameterContainer *container = m_node->paramContainer())
        container->paramCallbacks().append(
            {&VAZevir::paramChangeCallback<LTParamAtom>, static_cast<void *>(this)});
}

void LTParamAtom::unregister()
{
    // m_node is left as it is; the callers replace or clear it afterwards. With no node this does
    // nothing, so the destructor may run it again after setInDestruction or notify.
    if (!m_node)
        return;
    unsubscribe(m_node);
    // Taken out of the container's own list even while the container is blocked (when
    // paramCallbacks() answers its recording list).
    if (VAZevir::IParameterContainer *container = m_node->paramContainer())
        container->removeFromParamCallbacks(this);
}

void LTParamAtom::paramChanged(VAZevir::Parameter *parameter)
{
    // Parameters are compared by address, so a change to another parameter of the same container
    // costs this atom nothing.
    if (!parameter || parameter != m_parameter || m_inDestruction)
        return;
    updateVisibilityStatus();
    applyParamStateToUI();
}

void LTParamAtom::applyParamStateToUI()
{
    if (!m_parameter)
        return;
    for (auto it = m_controls.constBegin(); it != m_controls.constEnd(); ++it) {
        LTParamControls::refreshControl(it.key(), m_parameter, it.value());
        // Rows without sliders have an empty list, so the test 0 < 0 skips them; with three
        // sliders, the edit of element 1 also refreshes slider 1.
        if (it.value() < m_sliders.size())
            LTParamControls::refreshControl(m_sliders.at(it.value()), m_parameter, it.value());
    }
    if (m_colorEdit)
        LTParamControls::refreshControl(m_colorEdit, m_parameter, 0);
    if (m_parameter->type() == VAZevir::ParamListBox && m_node)
        emit updateStatusForDependencies(m_node, m_parameterListOffset);
}

void LTParamAtom::updateVisibilityStatus()
{
    if (m_inDestruction || !m_node)
        return;
    VAZevir::IParameterContainer *container = m_node->paramContainer();
    if (!container)
        return;
    const QList<VAZevir::ParameterList> &lists = container->paramLists();
    // An offset outside the lists leaves the widgets as they were: with two lists, 0 and 1 are
    // accepted while -1 and 2 return here.
    if (m_parameterListOffset < 0 || m_parameterListOffset >= lists.size())
        return;
    const bool active = lists.at(m_parameterListOffset).active;
    for (QWidget *widget : qAsConst(m_rowWidgets))
        widget->setVisible(active);
}

bool LTParamAtom::isLocked() const
{
    return m_node && LTParamControls::isNodeLocked(m_node);
}

QBuffer *LTParamAtom::storeParamState() const
{
    if (!m_node)
        return nullptr;
    return LTParamControls::storeParamState(m_node->paramContainer());
}

void LTParamAtom::setInDestruction(bool inDestruction)
{
    m_inDestruction = inDestruction;
    // unregister reads m_node to reach the container, so the pointer may be cleared only after it.
    unregister();
    m_node = nullptr;
}

void LTParamAtom::notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event)
{
    // A graph passes on the events of the nodes inside it: only the bound node's own end counts.
    if (event != LTNodes::NodeSubscriber::NodeDestroyed || !node || node != m_node)
        return;
    // The node is half destroyed and its container with the parameters may be gone already: the
    // callback record goes with the container, and the publisher drops this listener itself.
    m_node = nullptr;
    // An owned parameter is kept so that the destructor can still delete it; one belonging to the
    // node may already be freed, so its pointer is dropped.
    if (!m_ownsParameter)
        m_parameter = nullptr;
    m_inDestruction = true;
}

QString LTParamAtom::floatToString(float value)
{
    return LTParamControls::floatToString(value);
}

bool LTParamAtom::eventFilter(QObject *watched, QEvent *event)
{
    // The key press travels on to the line edit; its value is applied when editing finishes.
    LTParamControls::stepNumberLineEdit(watched, event);
    return QWidget::eventFilter(watched, event);
}

int LTParamAtom::indexOf(QObject *control) const
{
    // The cast gives null for anything but a slider, and the search then yields -1 and falls
    // through to the map. A control in neither place counts as element 0.
    const int slider = m_sliders.indexOf(qobject_cast<QSlider *>(control));
    if (slider >= 0)
        return slider;
    return m_controls.value(control, 0);
}

QLineEdit *LTParamAtom::textEdit() const
{
    // The map is ordered by control address, so the result is definite only for a row with a
    // single mapped line edit, as for a string or file name.
    for (auto it = m_controls.constBegin(); it != m_controls.constEnd(); ++it) {
        if (auto *edit = qobject_cast<QLineEdit *>(it.key()))
            return edit;
    }
    return nullptr;
}

bool LTParamAtom::edit(QObject *control, int index, int flags, bool blockContainer)
{
    if (m_inDestruction || !m_parameter || !control)
        return false;
    return commitValue(control, index, LTParamControls::editValue(control, m_parameter, index),
        flags, blockContainer);
}

bool LTParamAtom::commitValue(
    QObject *control, int index, const QVariant &value, int flags, bool blockContainer)
{
    VAZevir::IParameterContainer *nodeContainer = m_node ? m_node->paramContainer() : nullptr;
    LTParamControls::EditContext context;
    context.lockNode = m_node;
    // A null container here means no snapshot is taken, which spares an atom that nobody records
    // from storing the whole container on each edit.
    context.snapshotOf = recordsUndo() ? nodeContainer : nullptr;
    context.blockSignalsOf = blockContainer ? nodeContainer : nullptr;
    context.flags = flags;

    // The container's change callbacks (this atom's among them) may run during the write.
    const QPointer<LTParamAtom> guard(this);
    LTParamControls::EditResult result
        = LTParamControls::commitEdit(control, m_parameter, index, value, context);
    // The guard is tested before anything else, since a callback run by the write may have deleted
    // the atom. A refused, locked or skipped edit also ends here, without any signal.
    if (!guard || result.outcome != LTParamControls::EditOutcome::Written)
        return false;
    if (result.snapshot)
        emitParamUndo(result.snapshot.release());
    // A receiver of the undo step may have deleted the atom.
    if (!guard)
        return false;
    emit parameterEdited(this);
    // A receiver of parameterEdited may delete the atom too; false then tells the calling slot to
    // leave the members alone.
    return !guard.isNull();
}

bool LTParamAtom::recordsUndo() const
{
    return m_node && isSignalConnected(QMetaMethod::fromSignal(&LTParamAtom::addParamUndo));
}

void LTParamAtom::emitParamUndo(QBuffer *snapshot)
{
    // The connection is tested again because a callback during the write may have disconnected the
    // receiver after the snapshot was taken.
    if (isSignalConnected(QMetaMethod::fromSignal(&LTParamAtom::addParamUndo)))
        emit addParamUndo(this, snapshot);
    else
        delete snapshot;
}

void LTParamAtom::floatLineEdit_editingFinished()
{
    QObject *control = sender();
    const int index = indexOf(control);
    // edit has to stand left of the index test: when it returns false the atom may be gone, and
    // m_sliders must not be read. The slider is refreshed here because an unbound atom has no
    // callback to do it.
    if (edit(control, index, LTParamControls::SkipUnchanged, true) && index < m_sliders.size())
        LTParamControls::refreshControl(m_sliders.at(index), m_parameter, index);
}

void LTParamAtom::intLineEdit_editingFinished()
{
    QObject *control = sender();
    const int index = indexOf(control);
    if (edit(control, index, LTParamControls::NoEditFlags) && index < m_sliders.size())
        LTParamControls::refreshControl(m_sliders.at(index), m_parameter, index);
}

void LTParamAtom::floatSlider_valueChanged(int position)
{
    Q_UNUSED(position)
    QObject *control = sender();
    // The new position is read from the slider itself by editValue, so the argument is not needed.
    // A locked object leaves the slider where it was dragged.
    edit(control, indexOf(control), LTParamControls::LeaveWhenLocked);
}

void LTParamAtom::slider_valueChanged(int position)
{
    Q_UNUSED(position)
    QObject *control = sender();
    edit(control, indexOf(control), LTParamControls::LeaveWhenLocked);
}

void LTParamAtom::checkBox_valueChanged(bool checked)
{
    Q_UNUSED(checked)
    edit(sender(), 0, LTParamControls::NoEditFlags);
}

void LTParamAtom::comboBox_currentIndexChanged(int index)
{
    Q_UNUSED(index)
    edit(sender(), 0, LTParamControls::NoEditFlags);
}

void LTParamAtom::colorField_colorChanged(QColor color)
{
    // Bound atoms get the text through the container's callback; an unbound one copies it here, so
    // pure red appears as #ff0000.
    if (edit(sender(), 0, LTParamControls::NoEditFlags) && !m_node && m_colorEdit) {
        const QSignalBlocker blocker(m_colorEdit);
        m_colorEdit->setText(color.name());
    }
}

void LTParamAtom::colorEdit_editingFinished()
{
    if (!edit(sender(), 0, LTParamControls::NoEditFlags) || m_node)
        return;
    for (auto it = m_controls.constBegin(); it != m_controls.constEnd(); ++it) {
        if (auto *field = qobject_cast<LTColorField *>(it.key())) {
            // With its signals blocked the field cannot report the new colour back to
            // colorField_colorChanged, which would write the parameter a second time.
            const QSignalBlocker blocker(field);
            field->setColor(QColor(m_colorEdit->text()));
        }
    }
}

void LTParamAtom::stringEdit_editingFinished()
{
    edit(sender(), 0, LTParamControls::NoEditFlags);
}

void LTParamAtom::fileName_clicked()
{
    if (m_inDestruction || !m_parameter)
        return;
    const QPointer<LTParamAtom> guard(this);
    const QString path
        = LTParamControls::chooseFileName(this, tr("Open Texture"), tr("Image File (*.jpg)"));
    // Events can run while the file dialog is open, so the atom may have been deleted or its node
    // destroyed; the guard is checked before any member is read. An empty path, as after
    // cancelling, leaves the parameter unchanged.
    if (!guard || path.isEmpty() || m_inDestruction)
        return;
    QLineEdit *line = textEdit();
    // The chosen path shows in the row also where no change callback refreshes it.
    if (commitValue(line, 0, path, LTParamControls::NoEditFlags, false))
        LTParamControls::refreshControl(line, m_parameter, 0);
}
