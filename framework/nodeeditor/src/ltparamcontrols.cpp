#include "ltparamcontrols.h"

#include "ltfloatvalidator.h"
#include "ltintvalidator.h"
#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "lton_visibilityflags.h"
#include "ltu_params.h"
#include "ltu_xmlcheck.h"
#include "ltui_colorfield.h"
#include "ltui_styleconfig.h"
#include "ltui_synchronizedformlayout.h"
#include "ltui_userprompts.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardPaths>
#include <QTextStream>

#include <cmath>
#include <limits>

namespace LTParamControls {

namespace {

// Gamma of the 8-bit colours the editors show and take.
const float displayGamma = 2.2f;
const float displayInverseGamma = 0.45454544f;

// Full range of a float slider.
const int floatSliderSteps = 1000;

// The settings key of the start folder of file dialogs: the path chosen last.
const char lastFileLocationKey[] = "LastSavedTextureLocation";

using FloatGroup = VAZevir::NumGroupParameter<float>;
using IntGroup = VAZevir::NumGroupParameter<int>;

FloatGroup *floatGroup(VAZevir::Parameter *parameter)
{
    return parameter && parameter->type() == VAZevir::ParamFloatGroup
        ? static_cast<FloatGroup *>(*parameter)
        : nullptr;
}

// Int groups and check boxes.
IntGroup *intGroup(VAZevir::Parameter *parameter)
{
    return parameter
            && (parameter->type() == VAZevir::ParamIntGroup
                || parameter->type() == VAZevir::ParamCheckBox)
        ? static_cast<IntGroup *>(*parameter)
        : nullptr;
}

VAZevir::ListParameter *listParameter(VAZevir::Parameter *parameter)
{
    return parameter && parameter->type() == VAZevir::ParamListBox
        ? static_cast<VAZevir::ListParameter *>(*parameter)
        : nullptr;
}

VAZevir::ColorParameter *colorParameter(VAZevir::Parameter *parameter)
{
    return parameter && parameter->type() == VAZevir::ParamColor
        ? static_cast<VAZevir::ColorParameter *>(*parameter)
        : nullptr;
}

// Strings and file names.
VAZevir::StringParameter *stringParameter(VAZevir::Parameter *parameter)
{
    return parameter
            && (parameter->type() == VAZevir::ParamString
                || parameter->type() == VAZevir::ParamFileName)
        ? static_cast<VAZevir::StringParameter *>(*parameter)
        : nullptr;
}

bool isActive(const VAZevir::Parameter *parameter)
{
    return (parameter->displayFlags() & 1) != 0;
}

int clampToInt(qint64 value)
{
    return static_cast<int>(
        qBound<qint64>(std::numeric_limits<int>::min(), value, std::numeric_limits<int>::max()));
}

// The combo-box entry of the list's selected item: the entry whose text equals its name exactly;
// -1 when nothing is selected or no entry has that name.
int comboIndexOfSelected(const QComboBox *combo, const VAZevir::ListParameter *list)
{
    const VAZevir::ListItem *selected = list->value();
    return selected ? combo->findText(selected->name, Qt::MatchExactly | Qt::MatchCaseSensitive)
                    : -1;
}

// The shared part of refreshControl and putControlBack.
void writeControl(QObject *control, VAZevir::Parameter *parameter, int index, bool opaque)
{
    if (!control || !parameter)
        return;
    const QSignalBlocker blocker(control);

    if (auto *slider = qobject_cast<QSlider *>(control)) {
        if (FloatGroup *group = floatGroup(parameter)) {
            float minimum = 0.0f;
            float maximum = 0.0f;
            group->getRange(&minimum, &maximum, nullptr);
            slider->setValue(floatSliderPosition(group->value(index), minimum, maximum));
        } else if (IntGroup *group = intGroup(parameter)) {
            slider->setValue(group->value(index));
        }
        return;
    }
    if (auto *checkBox = qobject_cast<QCheckBox *>(control)) {
        if (IntGroup *group = intGroup(parameter))
            checkBox->setChecked(group->value(0) != 0);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        if (VAZevir::ListParameter *list = listParameter(parameter))
            combo->setCurrentIndex(comboIndexOfSelected(combo, list));
        return;
    }
    if (auto *field = qobject_cast<LTColorField *>(control)) {
        if (VAZevir::ColorParameter *color = colorParameter(parameter))
            field->setColor(displayColor(color, opaque));
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        if (FloatGroup *group = floatGroup(parameter))
            edit->setText(floatToString(group->value(index)));
        else if (IntGroup *group = intGroup(parameter))
            edit->setText(QString::number(group->value(index)));
        else if (VAZevir::ColorParameter *color = colorParameter(parameter))
            edit->setText(displayColor(color, true).name());
        else if (VAZevir::StringParameter *text = stringParameter(parameter))
            edit->setText(text->value());
    }
}

// "%1   Min: %2  Max: %3  Default: %4" of a number group, numbers in general format.
template<typename T>
QString numberToolTip(
    const VAZevir::Parameter *parameter, const VAZevir::NumGroupParameter<T> *group)
{
    T minimum = T();
    T maximum = T();
    T def = T();
    group->getRange(&minimum, &maximum, &def);
    return QStringLiteral("%1   Min: %2  Max: %3  Default: %4")
        .arg(parameter->name(), QString::number(minimum), QString::number(maximum),
            QString::number(def));
}

QString labelToolTipOf(VAZevir::Parameter *parameter)
{
    if (const FloatGroup *group = floatGroup(parameter))
        return numberToolTip(parameter, group);
    if (parameter->type() == VAZevir::ParamIntGroup)
        return numberToolTip(parameter, intGroup(parameter));
    if (const VAZevir::ListParameter *list = listParameter(parameter)) {
        const QList<VAZevir::ListItem *> &items = list->items();
        if (items.isEmpty())
            return parameter->name();
        return QStringLiteral("%1   Range: %2 to %3")
            .arg(parameter->name(), QString::number(items.first()->id),
                QString::number(items.last()->id));
    }
    return parameter->name();
}

void connectIf(QObject *sender, const char *signal, QObject *receiver, const char *slot)
{
    if (receiver)
        QObject::connect(sender, signal, receiver, slot);
}

// The line edits (and sliders) of a float or int group.
template<typename T>
void buildNumberRow(RowControls &row, QHBoxLayout *layout, VAZevir::NumGroupParameter<T> *group,
    const RowOptions &options)
{
    constexpr bool isFloat = std::is_same<T, float>::value;
    T minimum = T();
    T maximum = T();
    group->getRange(&minimum, &maximum, nullptr);
    int count = 0;
    group->values(&count);
    static const char *const borderKeys[3]
        = {"LTParam.redCustomBorder", "LTParam.yellowCustomBorder", "LTParam.blueCustomBorder"};

    for (int i = 0; i < count; ++i) {
        auto *edit = new QLineEdit(options.parent);
        edit->setMaximumWidth(80);
        if constexpr (isFloat) {
            edit->setValidator(new LTFloatValidator(minimum, maximum, 3, edit));
            edit->setProperty("Double", 1);
        } else {
            edit->setValidator(new LTIntValidator(minimum, maximum, edit));
            edit->setProperty("Int", 1);
        }
        if (count == 3) {
            edit->setProperty("custom_border_color",
                LTStyleConfig::instance()->value<QColor>(QString::fromLatin1(borderKeys[i])));
        }
        if (!options.controlToolTip.isEmpty())
            edit->setToolTip(options.controlToolTip);
        if (options.eventFilter)
            edit->installEventFilter(options.eventFilter);
        connectIf(edit, SIGNAL(editingFinished()), options.receiver,
            isFloat ? SLOT(floatLineEdit_editingFinished()) : SLOT(intLineEdit_editingFinished()));
        layout->addWidget(edit);
        row.numberEdits.append(edit);
        row.listWidgets.append(edit);

        if (!group->showAsSlider())
            continue;
        auto *slider = new QSlider(Qt::Horizontal, options.parent);
        if constexpr (isFloat)
            slider->setRange(0, floatSliderSteps);
        else
            slider->setRange(minimum, maximum);
        slider->setMinimumWidth(100);
        slider->setTracking(false);
        if (!options.controlToolTip.isEmpty())
            slider->setToolTip(options.controlToolTip);
        if (options.eventFilter && options.filterSliders)
            slider->installEventFilter(options.eventFilter);
        connectIf(slider, SIGNAL(valueChanged(int)), options.receiver,
            isFloat ? SLOT(floatSlider_valueChanged(int)) : SLOT(slider_valueChanged(int)));
        layout->addWidget(slider);
        row.sliders.append(slider);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Snapshots

QBuffer *storeParamState(VAZevir::IParameterContainer *container)
{
    auto *buffer = new QBuffer;
    if (!container)
        return buffer;

    QDomDocument document(QStringLiteral("LathmereGraphNode"));
    QDomElement nodes = document.createElement(QStringLiteral("nodes"));
    document.appendChild(nodes);
    container->storeState(document, nodes, false, false);

    if (!buffer->open(QIODevice::WriteOnly)) {
        qWarning() << "Parameter snapshot: the buffer cannot be opened for writing";
        return buffer;
    }
    {
        QTextStream stream(buffer);
        stream.setCodec("UTF-8");
        document.save(stream, 4);
        stream.flush();
    }
    buffer->close();
    return buffer;
}

bool loadParamState(VAZevir::IParameterContainer *container, QBuffer *buffer)
{
    if (!container || !buffer)
        return false;
    QDomDocument document;
    QString reason;
    if (!VAZevir::readOutsideXml(document, buffer->data(), QStringLiteral("a parameter snapshot"),
            &reason)) {
        qWarning().noquote() << QStringLiteral("Parameter snapshot not loaded: %1").arg(reason);
        return false;
    }
    const QDomElement nodes
        = document.elementsByTagName(QStringLiteral("nodes")).item(0).toElement();
    const QDomElement section = nodes.firstChild().toElement();
    if (section.isNull()) {
        qWarning() << "Parameter snapshot not loaded: no container state under \"nodes\"";
        return false;
    }
    container->loadState(section);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Lock

bool isNodeLocked(const LTNodes::Node *node)
{
    if (!node)
        return false;
    const LTNodes::NodeGraph *graph = node->parentGraph();
    if (!graph)
        return false;
    const VAZevir::IParameterContainer *graphContainer = graph->paramContainer();
    const int flags
        = graphContainer ? graphContainer->getIntParam(QStringLiteral("visibilityFlags"), 0) : 0;
    return (static_cast<unsigned>(flags) & LTOVNodes::VisibilityUnlocked) == 0;
}

const LTNodes::Node *ownerNode(const VAZevir::IParameterContainer *container)
{
    return container ? static_cast<const LTNodes::Node *>(container->owner()) : nullptr;
}

bool isLocked(VAZevir::IParameterContainer *container)
{
    return isNodeLocked(ownerNode(container));
}

// ---------------------------------------------------------------------------------------------
// Numbers

QString floatToString(float value)
{
    return QString::number(value, 'f', 3);
}

int floatSliderPosition(float value, float minimum, float maximum)
{
    if (minimum == maximum)
        return 0;
    const double position = (double(value) - double(minimum)) * floatSliderSteps
        / (double(maximum) - double(minimum));
    if (!std::isfinite(position))
        return 0;
    // A value that a position gave, stored as a float, may lie a hair below that position;
    // without the slack the slider would creep back one step at every refresh.
    const double slack = 1e-3;
    return static_cast<int>(qBound(0.0, std::trunc(position + slack), double(floatSliderSteps)));
}

float floatSliderValue(int position, float minimum, float maximum)
{
    if (minimum == maximum)
        return minimum;
    return static_cast<float>(double(minimum)
        + double(position) * (double(maximum) - double(minimum)) / floatSliderSteps);
}

bool stepNumberLineEdit(QObject *watched, QEvent *event)
{
    if (!event || event->type() != QEvent::KeyPress)
        return false;
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return false;
    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    int direction = 0;
    if (keyEvent->key() == Qt::Key_Up)
        direction = 1;
    else if (keyEvent->key() == Qt::Key_Down)
        direction = -1;
    if (direction == 0)
        return false;
    const bool large = keyEvent->modifiers() & Qt::ShiftModifier;

    QString text;
    if (edit->property("Int").isValid()) {
        const qint64 step = large ? 10 : 1;
        text = QString::number(clampToInt(qint64(edit->text().toInt()) + direction * step));
    } else if (edit->property("Double").isValid()) {
        const float step = large ? 1.0f : 0.1f;
        text = floatToString(edit->text().toFloat() + direction * step);
    } else {
        return false;
    }

    if (const QValidator *validator = edit->validator()) {
        int position = 0;
        QString offered = text;
        if (validator->validate(offered, position) == QValidator::Invalid)
            return false;
    }
    edit->setText(text);
    edit->selectAll();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Row builder

RowControls buildRow(
    KDSynchronizedFormLayout *form, VAZevir::Parameter *parameter, const RowOptions &options)
{
    RowControls row;
    if (!form || !parameter)
        return row;

    const VAZevir::ParamType type = parameter->type();
    if (type == VAZevir::ParamGroupBox) {
        if (!options.groupBoxRow)
            return row;
        row.groupBox = new QGroupBox(options.labelText, options.parent);
        row.groupBox->setFlat(true);
        form->addRow(new QWidget(options.parent), row.groupBox);
        row.built = true;
        return row;
    }
    if (type == VAZevir::ParamImage && !options.imageRow)
        return row;

    const bool ownRow = type == VAZevir::ParamFloatGroup || type == VAZevir::ParamIntGroup
        || type == VAZevir::ParamCheckBox || type == VAZevir::ParamColor
        || type == VAZevir::ParamListBox || type == VAZevir::ParamString
        || type == VAZevir::ParamFileName;
    row.label = new QLabel(ownRow ? options.labelText : parameter->text(), options.parent);
    if (options.labelToolTip)
        row.label->setToolTip(labelToolTipOf(parameter));

    // Value controls that take the help tool tip, written from the model at the end.
    QList<QWidget *> valueControls;

    switch (type) {
    case VAZevir::ParamFloatGroup:
    case VAZevir::ParamIntGroup: {
        auto *layout = new QHBoxLayout;
        if (type == VAZevir::ParamFloatGroup)
            buildNumberRow(row, layout, floatGroup(parameter), options);
        else
            buildNumberRow(row, layout, intGroup(parameter), options);
        form->addRow(row.label, layout);
        break;
    }
    case VAZevir::ParamCheckBox:
        row.checkBox = new QCheckBox(options.parent);
        connectIf(row.checkBox, SIGNAL(clicked(bool)), options.receiver,
            SLOT(checkBox_valueChanged(bool)));
        valueControls.append(row.checkBox);
        row.listWidgets.append(row.checkBox);
        form->addRow(row.label, row.checkBox);
        break;
    case VAZevir::ParamColor: {
        auto *layout = new QHBoxLayout;
        row.colorEdit = new QLineEdit(options.parent);
        row.colorEdit->setMaximumWidth(80);
        row.colorEdit->setValidator(new QRegExpValidator(
            QRegExp(QStringLiteral("#([0-9]|[A-F]|[a-f]){6,6}"), Qt::CaseSensitive),
            row.colorEdit));
        if (options.eventFilter)
            row.colorEdit->installEventFilter(options.eventFilter);
        connectIf(row.colorEdit, SIGNAL(editingFinished()), options.receiver,
            SLOT(colorEdit_editingFinished()));
        row.colorField = new LTColorField(options.parent);
        connectIf(row.colorField, SIGNAL(colorChanged(QColor)), options.receiver,
            SLOT(colorField_colorChanged(QColor)));
        layout->addWidget(row.colorEdit);
        layout->addWidget(row.colorField);
        valueControls << row.colorEdit << row.colorField;
        row.listWidgets.append(row.colorField);
        form->addRow(row.label, layout);
        break;
    }
    case VAZevir::ParamListBox: {
        row.comboBox = new QComboBox(options.parent);
        for (const VAZevir::ListItem *item : listParameter(parameter)->items())
            row.comboBox->addItem(item->name);
        row.comboBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        connectIf(row.comboBox, SIGNAL(currentIndexChanged(int)), options.receiver,
            SLOT(comboBox_currentIndexChanged(int)));
        valueControls.append(row.comboBox);
        row.listWidgets.append(row.comboBox);
        form->addRow(row.label, row.comboBox);
        break;
    }
    case VAZevir::ParamString:
        row.textEdit = new QLineEdit(options.parent);
        connectIf(row.textEdit, SIGNAL(editingFinished()), options.receiver,
            SLOT(stringEdit_editingFinished()));
        valueControls.append(row.textEdit);
        row.listWidgets.append(row.textEdit);
        form->addRow(row.label, row.textEdit);
        break;
    case VAZevir::ParamFileName: {
        auto *layout = new QHBoxLayout;
        row.textEdit = new QLineEdit(options.parent);
        connectIf(row.textEdit, SIGNAL(editingFinished()), options.receiver,
            SLOT(stringEdit_editingFinished()));
        row.fileButton = new QPushButton(QObject::tr("Select..."), options.parent);
        connectIf(row.fileButton, SIGNAL(clicked()), options.receiver, SLOT(fileName_clicked()));
        layout->addWidget(row.textEdit);
        layout->addWidget(row.fileButton);
        valueControls << row.textEdit << row.fileButton;
        row.listWidgets << row.textEdit << row.fileButton;
        form->addRow(row.label, layout);
        break;
    }
    default:
        row.emptyEdit = new QLineEdit(options.parent);
        row.listWidgets.append(row.emptyEdit);
        form->addRow(row.label, row.emptyEdit);
        break;
    }
    row.listWidgets.append(row.label);
    row.built = true;

    if (!options.controlToolTip.isEmpty()) {
        for (QWidget *control : qAsConst(valueControls))
            control->setToolTip(options.controlToolTip);
    }

    // Initial values and enabled state, as a refresh leaves them.
    for (int i = 0; i < row.numberEdits.size(); ++i)
        refreshControl(row.numberEdits.at(i), parameter, i);
    for (int i = 0; i < row.sliders.size(); ++i)
        refreshControl(row.sliders.at(i), parameter, i);
    for (QObject *control : std::initializer_list<QObject *> {
             row.checkBox, row.comboBox, row.colorField, row.colorEdit, row.textEdit}) {
        refreshControl(control, parameter, 0);
    }
    if (row.fileButton)
        row.fileButton->setEnabled(isActive(parameter));
    row.label->setEnabled(isActive(parameter));
    return row;
}

// ---------------------------------------------------------------------------------------------
// Model and controls

void refreshControl(QObject *control, VAZevir::Parameter *parameter, int index)
{
    if (!control || !parameter)
        return;
    writeControl(control, parameter, index, false);
    if (control->isWidgetType())
        static_cast<QWidget *>(control)->setEnabled(isActive(parameter));
}

void putControlBack(QObject *control, VAZevir::Parameter *parameter, int index)
{
    writeControl(control, parameter, index, true);
}

QVariant editValue(QObject *control, VAZevir::Parameter *parameter, int index)
{
    if (!control || !parameter)
        return QVariant();

    if (auto *slider = qobject_cast<QSlider *>(control)) {
        if (FloatGroup *group = floatGroup(parameter)) {
            float minimum = 0.0f;
            float maximum = 0.0f;
            group->getRange(&minimum, &maximum, nullptr);
            return floatSliderValue(slider->value(), minimum, maximum);
        }
        if (intGroup(parameter))
            return slider->value();
        return QVariant();
    }
    if (auto *checkBox = qobject_cast<QCheckBox *>(control))
        return intGroup(parameter) ? QVariant(checkBox->isChecked() ? 1 : 0) : QVariant();
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        const VAZevir::ListParameter *list = listParameter(parameter);
        const int position = combo->currentIndex();
        if (!list || position < 0 || position >= list->items().size())
            return QVariant();
        return list->items().at(position)->id;
    }
    if (auto *field = qobject_cast<LTColorField *>(control))
        return colorParameter(parameter) ? QVariant(field->color()) : QVariant();
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        if (FloatGroup *group = floatGroup(parameter)) {
            const float current = group->value(index);
            if (const auto *validator = qobject_cast<const LTFloatValidator *>(edit->validator()))
                return validator->perform(current, edit->text());
            return edit->text().toFloat();
        }
        if (IntGroup *group = intGroup(parameter)) {
            const int current = group->value(index);
            if (const auto *validator = qobject_cast<const LTIntValidator *>(edit->validator()))
                return validator->perform(current, edit->text());
            return edit->text().toInt();
        }
        if (colorParameter(parameter)) {
            QColor color(edit->text());
            if (!color.isValid())
                return QVariant();
            color.setAlpha(255);
            return color;
        }
        if (stringParameter(parameter))
            return edit->text();
    }
    return QVariant();
}

QVariant currentValue(VAZevir::Parameter *parameter, int index)
{
    if (FloatGroup *group = floatGroup(parameter))
        return group->value(index);
    if (IntGroup *group = intGroup(parameter))
        return group->value(index);
    if (VAZevir::ListParameter *list = listParameter(parameter)) {
        const VAZevir::ListItem *selected = list->value();
        return selected ? QVariant(selected->id) : QVariant();
    }
    if (VAZevir::ColorParameter *color = colorParameter(parameter))
        return displayColor(color, false);
    if (VAZevir::StringParameter *text = stringParameter(parameter))
        return text->value();
    return QVariant();
}

int writeValue(VAZevir::Parameter *parameter, int index, const QVariant &value,
    VAZevir::IParameterContainer *blockSignalsOf)
{
    if (!parameter || !value.isValid())
        return -1;

    FloatGroup *floats = floatGroup(parameter);
    IntGroup *ints = intGroup(parameter);
    if (floats || ints) {
        bool ok = false;
        const float floatValue = value.toFloat(&ok);
        const int intValue = value.toInt();
        if (!ok)
            return -1;
        // Blocking does not nest: a container the caller blocked stays blocked, and its caller's
        // unblock reports the change.
        VAZevir::IParameterContainer *blocked
            = blockSignalsOf && !signalsBlocked(blockSignalsOf) ? blockSignalsOf : nullptr;
        if (blocked)
            blocked->blockSignals(true);
        const int result = floats ? floats->setValue(floatValue, index, false)
                                  : ints->setValue(intValue, index, false);
        if (blocked)
            blocked->blockSignals(false);
        return result;
    }
    if (VAZevir::ListParameter *list = listParameter(parameter)) {
        bool ok = false;
        const int id = value.toInt(&ok);
        return ok ? list->setValue(id, false) : -1;
    }
    if (VAZevir::ColorParameter *color = colorParameter(parameter)) {
        const QColor qcolor = value.value<QColor>();
        if (!qcolor.isValid())
            return -1;
        const unsigned char rgba[4] = {static_cast<unsigned char>(qcolor.red()),
            static_cast<unsigned char>(qcolor.green()), static_cast<unsigned char>(qcolor.blue()),
            static_cast<unsigned char>(qcolor.alpha())};
        return color->setValue(rgba, displayGamma, displayInverseGamma, false);
    }
    if (VAZevir::StringParameter *text = stringParameter(parameter))
        return text->setValue(value.toString(), false);
    return -1;
}

bool signalsBlocked(VAZevir::IParameterContainer *container)
{
    auto *plain = dynamic_cast<VAZevir::ParameterContainer *>(container);
    if (!plain)
        return false;
    for (const VAZevir::ParameterCallback &callback : plain->paramCallbacks()) {
        if (callback.function == &VAZevir::ParameterContainer::paramChangeStore
            && callback.userData == static_cast<void *>(plain)) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Edits

EditResult commitEdit(QObject *control, VAZevir::Parameter *parameter, int index,
    const QVariant &value, const EditContext &context)
{
    EditResult result;
    if (!parameter)
        return result;

    if (isNodeLocked(context.lockNode)) {
        if (!(context.flags & LeaveWhenLocked))
            putControlBack(control, parameter, index);
        result.outcome = EditOutcome::Locked;
        return result;
    }
    if (!value.isValid()) {
        putControlBack(control, parameter, index);
        return result;
    }
    if ((context.flags & SkipUnchanged)
        && value.toFloat() == currentValue(parameter, index).toFloat()) {
        // The text typed may differ from the value's own form ("3" for "3.000").
        putControlBack(control, parameter, index);
        result.outcome = EditOutcome::Unchanged;
        return result;
    }

    // Only now, when the write follows at once: the state from before it, and only for a caller
    // that records the edit.
    std::unique_ptr<QBuffer> snapshot(
        context.snapshotOf ? storeParamState(context.snapshotOf) : nullptr);
    if (writeValue(parameter, index, value, context.blockSignalsOf) < 0) {
        // A refused value changed nothing, so no change callback ran: the control is still there.
        putControlBack(control, parameter, index);
        return result;
    }
    result.outcome = EditOutcome::Written;
    result.snapshot = std::move(snapshot);
    return result;
}

QString chooseFileName(QWidget *parent, const QString &title, const QString &filter)
{
    const QString key = QString::fromLatin1(lastFileLocationKey);
    QString start;
    {
        const QSettings settings;
        start = settings.contains(key)
            ? settings.value(key).toString()
            : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    const QString path = OVUserPrompts::openFileName(parent, title, start, filter);
    if (!path.isEmpty())
        QSettings().setValue(key, path);
    return path;
}

QColor displayColor(const VAZevir::ColorParameter *parameter, bool opaque)
{
    if (!parameter)
        return QColor();
    const VAZevir::Color color = parameter->value();
    unsigned char rgb[3] = {0, 0, 0};
    color.to8bitRgb(rgb, displayInverseGamma);
    return QColor(rgb[0], rgb[1], rgb[2], opaque ? 255 : color.to8bitAlpha());
}

} // namespace LTParamControls
