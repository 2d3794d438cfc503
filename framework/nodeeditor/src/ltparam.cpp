/*
 * Shows a container's parameters as editable rows and keeps model and controls in step in both
 * directions. createUI builds the rows once and records which parameter and element each edit
 * control stands for; the edit handlers look up their sender in those maps and write through
 * commitValue, and a change reported by the container refreshes the whole panel. Writes, signals
 * and dialogs can run other code that deletes the panel, so a QPointer guards the steps after
 * them. Undo snapshots are heap buffers with one owner at a time, and inDestruction silences the
 * handlers during teardown.
 */
#include "ltparam.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltnodedescription.h"
#include "ltparamcontrols.h"
#include "ltparameditdialog.h"
#include "ltu_params.h"
#include "ltui_colorfield.h"
#include "ltui_styleconfig.h"
#include "ltui_synchronizedformlayout.h"
#include "ltui_toolbox.h"
#include "ltui_userprompts.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The element order of a number group's controls.
QList<QWidget *> sortedByIndex(QList<QPair<int, QWidget *>> controls)
{
    // The maps the controls come from are ordered by control pointer, not by element, so the pairs
    // arrive in arbitrary order: (2,c), (0,a), (1,b) becomes a, b, c.
    std::stable_sort(controls.begin(), controls.end(),
        [](const QPair<int, QWidget *> &a, const QPair<int, QWidget *> &b) {
            return a.first < b.first;
        });
    QList<QWidget *> widgets;
    for (const auto &control : qAsConst(controls))
        widgets.append(control.second);
    return widgets;
}

// Whether a help item has anything to show.
bool hasContent(const VAZevir::HelpItem &item)
{
    return !item.title().isEmpty() || !item.body().isEmpty() || !item.links().isEmpty();
}

} // namespace

LTParam::LTParam(VAZevir::IParameterContainer *container, int firstList, int endList,
    bool noSettingsBar, QWidget *parent)
    : LTParam(container, firstList, endList, noSettingsBar, ControlsAtFirstShow {}, parent)
{
    // The delegated constructor has finished by now, so the main layout that createUI fills
    // exists.
    createUI();
}

// Leaves the controls unmade; the first Show event or the first call of an accessor such as
// toolBox() or controlsOf() makes them through createUI. Changes reported before that find empty
// maps and a null tool box.
LTParam::LTParam(VAZevir::IParameterContainer *container, int firstList, int endList,
    bool noSettingsBar, ControlsAtFirstShow, QWidget *parent)
    : QWidget(parent)
    , container(container)
    , firstList(firstList)
    , endList(endList)
    , noSettingsBar(noSettingsBar)
{
    if (container) {
        // The callback carries a bare pointer to this panel, so the panel must take it out again
        // before it dies; the destructor does so through removeFromCallbacks.
        container->paramCallbacks().append(
            VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<LTParam>, this});
        const VAZevir::UndoBlockCallback undoCallback {&VAZevir::undoBlockBeginCallback<LTParam>,
            &VAZevir::undoBlockEndCallback<LTParam>, this};
        // The container has one slot for this callback, not a list, so a panel made later for the
        // same container takes the slot over.
        container->setUndoBlockCallback(&undoCallback);
    }
    // The main layout exists even for an empty panel, so callers can always insert into it.
    mainLayout = new QVBoxLayout(this);
    mainLayout->setDirection(QBoxLayout::TopToBottom);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    setMouseTracking(true);
    // Tooltip events also drive the description area (see event), and this attribute lets them
    // arrive while the window is inactive.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

LTParam::~LTParam()
{
    // Must come first: the edit and callback handlers test this flag, and the steps below can
    // still trigger them.
    inDestruction = true;
    // A panel marked as a reference does not touch the container here at all.
    if (container && !isReference) {
        removeFromCallbacks();
        const VAZevir::UndoBlockCallback installed = container->undoBlockCallback();
        // Another panel may have taken the slot since; clearing it then would cut off that panel's
        // undo blocks.
        if (installed.userData == this
            && installed.beginFunction == &VAZevir::undoBlockBeginCallback<LTParam>) {
            container->setUndoBlockCallback(nullptr);
        }
    }
    // Non-null only when an undo block was begun and not ended.
    delete undoSnapshot;
    undoSnapshot = nullptr;
    // The controls go while the panel is whole: a control that signals as it is destroyed (an
    // edit losing the focus) reaches a handler that returns at once.
    delete m_toolBox;
    m_toolBox = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Building

void LTParam::createUI()
{
    if (m_controlsMade)
        return;
    // Set before any early return or building, so a nested call returns at once and a panel that
    // gets no controls now will not get them later.
    m_controlsMade = true;
    if (!container)
        return;
    // An owner that is itself a node graph gets no controls. The tool box and the description then
    // stay null, which is why other methods test them.
    const auto *owner = static_cast<const LTNodes::Node *>(container->owner());
    if (owner && owner->toNodeGraph())
        return;

    m_toolBox = new LTToolBox(this);
    mainLayout->addWidget(m_toolBox);
    m_toolBox->setMinimumWidth(300);

    QList<KDSynchronizedFormLayout *> forms;
    QWidget *page = new QWidget;
    auto *form = new KDSynchronizedFormLayout(page);
    form->setContentsMargins(4, 6, 4, 6);
    forms.append(form);
    QString pendingHeader;
    bool headerPending = false;
    int pageCounter = 0;
    bool expandNextPage = true;

    // Puts the current page into the tool box under the given header. The raw header is stored
    // under the page's position, so updateGroupBoxHeaders can use the key as the tool box index;
    // this holds as long as pages are added only here.
    const auto closePage = [&](const QString &header) {
        m_toolBox->addItem(page, computeGroupBoxHeader(header));
        m_toolBox->setExpanded(page, expandNextPage);
        groupHeaders.insert(pageCounter, header);
        ++pageCounter;
    };

    LTParamControls::RowOptions options;
    options.labelToolTip = true;
    options.receiver = this;
    options.eventFilter = this;
    options.filterSliders = true;

    const QList<VAZevir::ParameterList> &lists = container->paramLists();
    for (int listIndex = firstShownList(); listIndex < endShownList(); ++listIndex) {
        for (VAZevir::Parameter *parameter : lists.at(listIndex).parameters) {
            if (!parameter)
                continue;
            if (parameter->type() == VAZevir::ParamGroupBox) {
                // A group box heads the rows after it, so its page is closed when the next group
                // box arrives. Rows before the first group box join that group's page: x, G1, a,
                // G2, b gives page G1 with x and a, and page G2 with b.
                if (headerPending) {
                    closePage(pendingHeader);
                    // Read after closePage, which still needed the value for the page before. The
                    // first page keeps the starting value and opens expanded.
                    expandNextPage
                        = !static_cast<VAZevir::GroupBoxParameter *>(*parameter)->foldedByDefault();
                    page = new QWidget;
                    form = new KDSynchronizedFormLayout(page);
                    forms.append(form);
                }
                pendingHeader = parameter->text();
                headerPending = true;
                continue;
            }

            options.parent = page;
            options.labelText = parameter->text();
            const LTParamControls::RowControls row
                = LTParamControls::buildRow(form, parameter, options);
            if (!row.built)
                continue;
            // The position in the list is the element index: a group of three numbers yields
            // references with index 0, 1 and 2 to the same parameter.
            for (int i = 0; i < row.numberEdits.size(); ++i)
                editRefs.insert(row.numberEdits.at(i), addRef(parameter, i));
            for (int i = 0; i < row.sliders.size(); ++i)
                sliderRefs.insert(row.sliders.at(i), addRef(parameter, i));
            // Controls that stand for a whole parameter. The ones this kind of row lacks are null
            // and are skipped.
            for (QWidget *control : std::initializer_list<QWidget *> {
                     row.checkBox, row.comboBox, row.colorField, row.textEdit}) {
                if (control)
                    editRefs.insert(control, addRef(parameter, 0));
            }
            // Kept out of editRefs, as the file button is, because controlsOf reads that map and
            // would otherwise return these as further controls of the parameter.
            if (row.colorEdit)
                colorEditRefs.insert(row.colorEdit, addRef(parameter, 0));
            if (row.fileButton)
                fileButtonRefs.insert(row.fileButton, addRef(parameter, 0));
            if (row.label)
                labels.insert(row.label, parameter);
            // One list index maps to many widgets; rethinkUI reads them back to show or hide the
            // list.
            for (QWidget *widget : row.listWidgets)
                listWidgets.insert(listIndex, widget);
        }
    }

    // Waits until all pages exist, because each form is given the complete list of forms.
    for (KDSynchronizedFormLayout *f : qAsConst(forms))
        f->setSynchronizedLayouts(forms);

    // The last group has no following header to close it, so it is closed here.
    if (headerPending) {
        closePage(pendingHeader);
    } else if (form->rowCount() > 0) {
        // No group box at all: the rows get one page headed by the name of the first list.
        closePage(name());
    } else {
        // Without a pending header this is the first and only page. It was never added to the tool
        // box and has no parent, so nothing else would delete it.
        delete page;
    }

    if (!noSettingsBar) {
        settingsBar = new QWidget(this);
        settingsBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *barLayout = new QHBoxLayout(settingsBar);
        QMargins margins = barLayout->contentsMargins();
        margins.setTop(2);
        margins.setBottom(2);
        barLayout->setContentsMargins(margins);
        settingsButton = new QToolButton(settingsBar);
        settingsButton->setToolTip(tr("Edit Parameter Settings"));
        settingsButton->setAccessibleName(tr("Edit Parameter Settings"));
        settingsButton->setIcon(
            LTStyleIcon(QStringLiteral("preferences")));
        settingsButton->setIconSize(QSize(20, 20));
        connect(settingsButton, &QToolButton::clicked, this, &LTParam::editSettings);
        barLayout->addWidget(settingsButton);
        barLayout->addWidget(new QLabel(tr("Parameters"), settingsBar));
        barLayout->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
        mainLayout->addWidget(settingsBar);
    }

    description = new LTNodeDescription(this);
    mainLayout->addWidget(description);
    description->displayHelpItem(&panelHelp());
    // setHideDescription may have been called before the area existed; it left its wish in this
    // flag.
    description->setHidden(m_descriptionHidden);

    // Lists that are inactive from the start are hidden here, since the rows above were built for
    // active and inactive lists alike.
    rethinkUI();
}

LTParamUIRef *LTParam::addRef(VAZevir::Parameter *parameter, int index)
{
    // The maps hold plain pointers to these references. Each one is allocated on its own, so the
    // pointers stay valid while the container of references grows.
    refs.push_back(std::make_unique<LTParamUIRef>(LTParamUIRef {parameter, index}));
    return refs.back().get();
}

int LTParam::firstShownList() const
{
    // A negative first list means from the beginning: -1 gives 0.
    return qMax(0, firstList);
}

int LTParam::endShownList() const
{
    if (!container)
        return 0;
    const int count = container->paramLists().size();
    // The end is exclusive, and a negative one means up to the last list. With 4 lists, -1 gives
    // 4, 9 gives 4 and 2 shows lists up to index 1.
    return endList < 0 ? count : qMin(endList, count);
}

// ---------------------------------------------------------------------------------------------
// Following the model

void LTParam::rethinkUI()
{
    if (!container || !m_toolBox)
        return;
    const QList<VAZevir::ParameterList> &lists = container->paramLists();
    for (int listIndex = firstShownList(); listIndex < endShownList(); ++listIndex) {
        const bool active = lists.at(listIndex).active;
        const QList<QWidget *> widgets = listWidgets.values(listIndex);
        for (QWidget *widget : widgets) {
            QWidget *parent = widget->parentWidget();
            // A widget that sits directly on a tool box page switches the whole page, so its
            // header disappears with the rows; any other widget is switched alone.
            if (parent && m_toolBox->indexOf(parent) >= 0)
                m_toolBox->setVisible(parent, active);
            else
                widget->setVisible(active);
        }
    }
}

// Copies the state of the model into every recorded control, then tells listeners. It reads the
// parameters and writes none of them itself.
void LTParam::applyParamStateToUI()
{
    if (!container)
        return;
    for (auto it = editRefs.cbegin(); it != editRefs.cend(); ++it)
        LTParamControls::refreshControl(it.key(), it.value()->parameter, it.value()->index);
    for (auto it = sliderRefs.cbegin(); it != sliderRefs.cend(); ++it)
        LTParamControls::refreshControl(it.key(), it.value()->parameter, it.value()->index);
    for (auto it = colorEditRefs.cbegin(); it != colorEditRefs.cend(); ++it)
        LTParamControls::refreshControl(it.key(), it.value()->parameter, it.value()->index);
    // The button shows no value, so it needs no refresh; bit 0 of the display flags decides
    // whether it can be used, as for the labels below.
    for (auto it = fileButtonRefs.cbegin(); it != fileButtonRefs.cend(); ++it)
        static_cast<QWidget *>(it.key())->setEnabled(it.value()->parameter->displayFlags() & 1);
    for (auto it = labels.cbegin(); it != labels.cend(); ++it)
        it.key()->setEnabled(it.value()->displayFlags() & 1);
    updateGroupBoxHeaders();
    emit parameterChanged(container);
}

void LTParam::updateGroupBoxHeaders()
{
    if (!m_toolBox)
        return;
    // Starts from the stored raw header, because the text shown in the tool box has already lost
    // its placeholders.
    for (auto it = groupHeaders.cbegin(); it != groupHeaders.cend(); ++it)
        m_toolBox->setItemText(it.key(), computeGroupBoxHeader(it.value()));
}

void LTParam::paramChanged(VAZevir::Parameter *parameter)
{
    Q_UNUSED(parameter)
    if (inDestruction)
        return;
    // Visibility comes first, then values. The whole panel is refreshed whichever parameter
    // changed.
    rethinkUI();
    applyParamStateToUI();
}

void LTParam::refreshControlsOf(const VAZevir::Parameter *parameter)
{
    // An element can have both a line edit and a slider, and a colour both a field and an edit, so
    // an edit in one must be carried over to the other.
    for (const QMap<QObject *, LTParamUIRef *> *map : {&editRefs, &sliderRefs, &colorEditRefs}) {
        for (auto it = map->cbegin(); it != map->cend(); ++it) {
            if (it.value()->parameter == parameter)
                LTParamControls::refreshControl(it.key(), it.value()->parameter, it.value()->index);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Snapshots, lock, headers

QBuffer *LTParam::storeParamState()
{
    return LTParamControls::storeParamState(container);
}

void LTParam::loadParamState(QBuffer *buffer)
{
    LTParamControls::loadParamState(container, buffer);
}

bool LTParam::isLocked()
{
    return LTParamControls::isLocked(container);
}

QString LTParam::computeGroupBoxHeader(QString header)
{
    QString result;
    while (header.contains(QLatin1Char('{'))) {
        const int open = header.indexOf(QLatin1Char('{'));
        result += header.left(open);
        header.remove(0, open + 1);

        QString variable;
        const int colon = header.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            variable = header.left(colon);
            header.remove(0, colon + 1);
        }
        QString index;
        const int close = header.indexOf(QLatin1Char('}'));
        if (close >= 0) {
            index = header.left(close);
            header.remove(0, close + 1);
        }
        result += getTextForVariable(variable, index.toInt());
    }
    return result + header;
}

QString LTParam::getTextForVariable(const QString &name, int index)
{
    if (!container || container->paramLists().isEmpty())
        return QString();
    // Looks through the container's first list for a float group of this name; a name that is not
    // found gives an empty text, so the placeholder just vanishes.
    for (VAZevir::Parameter *parameter : container->paramLists().first().parameters) {
        if (!parameter || parameter->type() != VAZevir::ParamFloatGroup
            || parameter->name() != name)
            continue;
        const auto *group = static_cast<VAZevir::NumGroupParameter<float> *>(*parameter);
        int count = 0;
        // Called for the element count, which bounds the index below; the returned values are not
        // used.
        group->values(&count);
        if (index < 0 || index >= count)
            return QString();
        // arg() writes a double with up to six significant digits, so the float 0.1 appears as 0.1
        // although widening it gives 0.100000001.
        return QStringLiteral("%1").arg(double(group->value(index)));
    }
    return QString();
}

QString LTParam::floatToString(float value)
{
    return LTParamControls::floatToString(value);
}

// ---------------------------------------------------------------------------------------------
// Undo blocks

void LTParam::undoBlockBegin(
    VAZevir::IParameterContainer *blockContainer, const QString &name, int id)
{
    Q_UNUSED(blockContainer)
    if (inDestruction)
        return;
    undoCommandName = name;
    undoCommandId = id;
    // A negative id marks a plain parameter change, recorded as a snapshot of the state before it.
    // Other ids need no snapshot, because their end only announces the command by name. A second
    // begin drops the snapshot of the first.
    if (id < 0) {
        delete undoSnapshot;
        undoSnapshot = storeParamState();
    }
}

void LTParam::undoBlockEnd(VAZevir::IParameterContainer *blockContainer, bool commit)
{
    Q_UNUSED(blockContainer)
    if (inDestruction)
        return;
    if (undoCommandId >= 0) {
        if (commit)
            emit addCommandUndo(this, undoCommandName);
        return;
    }
    // A block without a snapshot (an end without its begin) has nothing to record or restore.
    QBuffer *snapshot = undoSnapshot;
    // Detached before anything is emitted or loaded, so a block begun meanwhile cannot delete the
    // buffer still in use here.
    undoSnapshot = nullptr;
    if (!snapshot)
        return;
    if (commit) {
        // Passes the buffer on; emitParamUndo either gives it to a listener or deletes it.
        emitParamUndo(snapshot);
    } else {
        // A cancelled block puts the parameters back to their state at the begin. The buffer goes
        // nowhere else, so it is deleted here.
        loadParamState(snapshot);
        delete snapshot;
    }
}

// ---------------------------------------------------------------------------------------------
// Small operations

void LTParam::setHideDescription(bool hide)
{
    m_descriptionHidden = hide;
    if (description)
        description->setHidden(hide);
}

void LTParam::removeFromCallbacks()
{
    if (container)
        container->removeFromParamCallbacks(this);
}

QString LTParam::name() const
{
    // A negative first list shows lists from index 0 on but has no name of its own, so the result
    // is empty.
    if (!container || firstList < 0 || firstList >= container->paramLists().size())
        return QString();
    return container->paramLists().at(firstList).name;
}

const VAZevir::HelpItem &LTParam::panelHelp() const
{
    // The method returns a reference, so the empty item must outlive the call.
    static const VAZevir::HelpItem none;
    if (!container)
        return none;
    const QList<VAZevir::ParameterList> &lists = container->paramLists();
    // Help of the first list goes before that of the container, but only when it has a title, a
    // body or links.
    if (firstList >= 0 && firstList < lists.size() && hasContent(lists.at(firstList).help))
        return lists.at(firstList).help;
    return container->helpItem();
}

void LTParam::setInDestruction(bool flag)
{
    inDestruction = flag;
}

void LTParam::setIsReference(bool flag)
{
    isReference = flag;
}

LTToolBox *LTParam::toolBox()
{
    // The result can still be null afterwards: without a container, or when a node graph owns it,
    // no tool box is made.
    createUI();
    return m_toolBox;
}

LTNodeDescription *LTParam::descriptionArea()
{
    createUI();
    return description;
}

QList<QWidget *> LTParam::controlsOf(const VAZevir::Parameter *parameter)
{
    // Without this call a panel still waiting for its first show would report no controls.
    createUI();
    QList<QPair<int, QWidget *>> controls;
    for (auto it = editRefs.cbegin(); it != editRefs.cend(); ++it) {
        if (it.value()->parameter == parameter)
            controls.append(qMakePair(it.value()->index, static_cast<QWidget *>(it.key())));
    }
    return sortedByIndex(controls);
}

QList<QSlider *> LTParam::slidersOf(const VAZevir::Parameter *parameter)
{
    createUI();
    QList<QPair<int, QWidget *>> controls;
    for (auto it = sliderRefs.cbegin(); it != sliderRefs.cend(); ++it) {
        if (it.value()->parameter == parameter)
            controls.append(qMakePair(it.value()->index, static_cast<QWidget *>(it.key())));
    }
    QList<QSlider *> sliders;
    // The cast back holds because sliderRefs is filled from row.sliders alone.
    for (QWidget *widget : sortedByIndex(controls))
        sliders.append(static_cast<QSlider *>(widget));
    return sliders;
}

QLabel *LTParam::labelOf(const VAZevir::Parameter *parameter)
{
    createUI();
    for (auto it = labels.cbegin(); it != labels.cend(); ++it) {
        if (it.value() == parameter)
            return it.key();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Events

bool LTParam::event(QEvent *e)
{
    // Shown on screen, itself or with a page, dock or window around it (an explicit show inside a
    // hidden dock is not yet seen). The rows come into the visible panel's layout, which shows
    // them before the next paint.
    if (e->type() == QEvent::Show)
        createUI();
    if (e->type() != QEvent::ToolTip)
        return QWidget::event(e);

    if (description && container) {
        const auto *help = static_cast<QHelpEvent *>(e);
        // The event reaches the panel after the control under the pointer has let it pass, so the
        // control is found again by its screen position.
        QWidget *widget = QApplication::widgetAt(help->globalPos());
        const LTParamUIRef *ref = nullptr;
        if (widget) {
            ref = editRefs.value(widget);
            if (!ref)
                ref = sliderRefs.value(widget);
            // The pointer may be over an inner widget of a composite control; then the parent is
            // the one recorded.
            if (!ref && widget->parentWidget())
                ref = editRefs.value(widget->parentWidget());
        }
        const VAZevir::HelpItem *item = &panelHelp();
        // The parameter's help replaces the panel's only when it has a body; a title or links
        // alone are not enough.
        if (ref && !ref->parameter->helpItem().body().isEmpty())
            item = &ref->parameter->helpItem();
        if (hasContent(*item))
            description->displayHelpItem(item);
        else
            description->clear();
    }
    // Not handled: the event travels on to the panel's parents.
    e->ignore();
    return false;
}

bool LTParam::eventFilter(QObject *watched, QEvent *e)
{
    // The helper works on the event as a side effect; its result is not used, and the base class
    // decides whether the event goes on.
    LTParamControls::stepNumberLineEdit(watched, e);
    return QWidget::eventFilter(watched, e);
}

void LTParam::editSettings()
{
    if (!container)
        return;
    LTParamEditDialog dialog(this, container);
    OVUserPrompts::execDialog(&dialog);
}

// ---------------------------------------------------------------------------------------------
// Edit handlers

void LTParam::commitEdit(QObject *control, const LTParamUIRef *ref, int flags)
{
    // Takes the new value from the control itself, which is why the slots below can ignore the
    // value their signal carries.
    commitValue(
        control, ref, LTParamControls::editValue(control, ref->parameter, ref->index), flags);
}

void LTParam::commitValue(
    QObject *control, const LTParamUIRef *ref, const QVariant &value, int flags)
{
    LTParamControls::EditContext context;
    context.lockNode = LTParamControls::ownerNode(container);
    // Storing the state is worth the work only if someone listens for it; with a null container no
    // snapshot is asked for.
    context.snapshotOf = recordsUndo() ? container : nullptr;
    // Only number groups are blocked (writeValue), so this covers the number line edits.
    context.blockSignalsOf = qobject_cast<QLineEdit *>(control) ? container : nullptr;
    context.flags = flags;

    // The container's change callbacks (this panel's among them) may run during the write.
    const QPointer<LTParam> guard(this);
    LTParamControls::EditResult result
        = LTParamControls::commitEdit(control, ref->parameter, ref->index, value, context);
    // The guard is tested first: if a callback deleted the panel, no member may be touched. A
    // write that did not take place ends here too, without undo entry or signal.
    if (!guard || result.outcome != LTParamControls::EditOutcome::Written)
        return;
    finishEdit(ref, std::move(result.snapshot));
}

void LTParam::finishEdit(const LTParamUIRef *ref, std::unique_ptr<QBuffer> snapshot)
{
    refreshControlsOf(ref->parameter);
    // Headers can quote only float groups (see getTextForVariable), so other types cannot change
    // them.
    if (ref->parameter->type() == VAZevir::ParamFloatGroup)
        updateGroupBoxHeaders();
    const QPointer<LTParam> guard(this);
    // Ownership leaves the smart pointer here, and emitParamUndo answers for the buffer from now
    // on. A listener may delete the panel, hence the guard before the second signal.
    if (snapshot)
        emitParamUndo(snapshot.release());
    if (guard)
        emit parameterChanged(container);
}

bool LTParam::recordsUndo() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&LTParam::addParamUndo));
}

void LTParam::emitParamUndo(QBuffer *snapshot)
{
    // The listener takes over the buffer. With nobody connected it would leak, so it is deleted
    // instead.
    if (recordsUndo())
        emit addParamUndo(this, snapshot);
    else
        delete snapshot;
}

void LTParam::floatLineEdit_editingFinished()
{
    if (inDestruction)
        return;
    // editingFinished can also come when the edit loses the focus with nothing typed; the flag
    // keeps such a visit from counting as an edit. An unknown sender finds no reference and is
    // ignored.
    if (const LTParamUIRef *ref = editRefs.value(sender()))
        commitEdit(sender(), ref, LTParamControls::SkipUnchanged);
}

void LTParam::intLineEdit_editingFinished()
{
    if (inDestruction)
        return;
    if (const LTParamUIRef *ref = editRefs.value(sender()))
        commitEdit(sender(), ref, LTParamControls::NoEditFlags);
}

void LTParam::floatSlider_valueChanged(int position)
{
    Q_UNUSED(position)
    if (inDestruction)
        return;
    if (const LTParamUIRef *ref = sliderRefs.value(sender()))
        commitEdit(sender(), ref, LTParamControls::NoEditFlags);
}

void LTParam::slider_valueChanged(int position)
{
    Q_UNUSED(position)
    if (inDestruction)
        return;
    // The sender tells which element moved, so one slot can serve all sliders connected to it.
    if (const LTParamUIRef *ref = sliderRefs.value(sender()))
        commitEdit(sender(), ref, LTParamControls::NoEditFlags);
}

void LTParam::checkBox_valueChanged(bool checked)
{
    Q_UNUSED(checked)
    if (inDestruction)
        return;
    if (const LTParamUIRef *ref = editRefs.value(sender()))
        commitEdit(sender(), ref, LTParamControls::NoEditFlags);
}

void LTParam::comboBox_currentIndexChanged(int index)
{
    Q_UNUSED(index)
    if (inDestruction)
        return;
    if (const LTParamUIRef *ref = editRefs.value(sender()))
        commitEdit(sender(), ref, LTParamControls::NoEditFlags);
}

void LTParam::colorField_colorChanged(QColor color)
{
    Q_UNUSED(color)
    if (inDestruction)
        return;
    if (const LTParamUIRef *ref = editRefs.value(sender()))
        commitEdit(sender(), ref, LTParamControls::NoEditFlags);
}

void LTParam::colorEdit_editingFinished()
{
    if (inDestruction)
        return;
    // The colour's text edit has its own map, so editRefs would not find this sender.
    if (const LTParamUIRef *ref = colorEditRefs.value(sender()))
        commitEdit(sender(), ref, LTParamControls::NoEditFlags);
}

void LTParam::stringEdit_editingFinished()
{
    if (inDestruction)
        return;
    if (const LTParamUIRef *ref = editRefs.value(sender()))
        commitEdit(sender(), ref, LTParamControls::NoEditFlags);
}

void LTParam::fileName_clicked()
{
    if (inDestruction)
        return;
    const LTParamUIRef *ref = fileButtonRefs.value(sender());
    if (!ref)
        return;

    // The file dialog runs its own event loop, during which the panel can be deleted or start its
    // teardown; both are checked before going on. An empty path means the user cancelled, and the
    // parameter stays as it was.
    const QPointer<LTParam> guard(this);
    const QString path = LTParamControls::chooseFileName(this, tr("Open File"), tr("File (*.*)"));
    if (!guard || inDestruction || path.isEmpty())
        return;
    // The row's line edit is what a refused path puts back.
    commitValue(controlsOf(ref->parameter).value(0), ref, path, LTParamControls::NoEditFlags);
}
