/*
 * Lets scripts read, write, add and list the parameters of a container through a reference-counted
 * wrapper. An operation first obtains the container from liveContainer, directly or by way of
 * setGroupValues or containerToExtend, and gives up with a neutral result when that is null.
 * Script strings then become QString keys, colours pass through the gamma powers below, and the
 * container does the actual reading or writing. Indexed and group writes look up the number group
 * beforehand, because they need its size. Whether a wrapper is usable depends on the watched owner
 * and the detached flag, so it is tested anew in each call.
 */
#include "ngparametercontainer.h"

#include "nghandleargument.h"
#include "nglistparameter.h"
#include "ngrgb.h"
#include "vedorirocore.h"
#include "vedoriroregistration_p.h"

#include "ltu_color.h"
#include "ltu_params.h"

#include <QColor>
#include <QVector>
#include <QtDebug>

#include <algorithm>

#include <angelscript.h>

using namespace AngelScript;

namespace VEDoriro {

namespace {

// Scripts see colours gamma-encoded; parameters keep them in linear light.
const float encodePower = 0.45454544f;
// The two powers are inverses (1 / 2.2 is about 0.454545), so a colour stored by setColorParam
// comes back from getColorParam in the encoding the script used. Changing one means changing the
// other.
const float decodePower = 2.2f;

// Display flags of the parameters that scripts add: active, and active and crucial (shown in
// the object's own parameter panel).
const int activeFlag = 1;
// 5 is the active bit 1 plus the bit 4. Int, float, list, colour and string parameters are added
// with it; group boxes and check boxes get activeFlag alone.
const int activeCrucialFlags = 5;

// The bytes are taken as UTF-8, which is also what toStdString produces on the way back, so names
// and texts outside ASCII survive the round trip.
QString fromScript(const std::string &text)
{
    return QString::fromStdString(text);
}

// The parameter colour of three script components: each reduced to its low 8 bits, opaque.
VAZevir::Color decodeColor(NGRgb *rgb)
{
    // The mask wraps instead of clamping: 300 becomes 44 and -1 becomes 255. Without it, bits
    // above the low eight would have to be dealt with by qRgba.
    const QRgb packed = qRgba(rgb->red() & 0xff, rgb->green() & 0xff, rgb->blue() & 0xff, 255);
    return VAZevir::Color(packed, decodePower);
}

// The number group that the container's typed operations of that kind find by name.
template<class T>
VAZevir::NumGroupParameter<T> *findGroup(
    VAZevir::IParameterContainer *container, const QString &name);

// Looks among int groups and check boxes, since both are stored as NumGroupParameter<int>. Null
// means that no such parameter has the name, and callers must test for it before asking for the
// size.
template<>
VAZevir::NumGroupParameter<int> *findGroup<int>(
    VAZevir::IParameterContainer *container, const QString &name)
{
    VAZevir::Parameter *parameter
        = container->getParamByName(name, VAZevir::ParamIntGroup, VAZevir::ParamCheckBox);
    // The cast starts from the Parameter object, not from its address, so it goes through a
    // conversion that Parameter itself offers. It is not checked at run time; the types asked for
    // in the lookup are what justify the target type.
    return parameter ? static_cast<VAZevir::NumGroupParameter<int> *>(*parameter) : nullptr;
}

template<>
VAZevir::NumGroupParameter<float> *findGroup<float>(
    VAZevir::IParameterContainer *container, const QString &name)
{
    VAZevir::Parameter *parameter
        = container->getParamByName(name, VAZevir::ParamFloatGroup, VAZevir::ParamAny);
    return parameter ? static_cast<VAZevir::NumGroupParameter<float> *>(*parameter) : nullptr;
}

// This overload and the float one let setGroupValues pick the container's write by element type.
// No length is passed, so values must point to as many elements as the group has.
int setGroup(VAZevir::IParameterContainer *container, const QString &name, const int *values)
{
    return container->setIntGroupParam(name, values);
}

int setGroup(VAZevir::IParameterContainer *container, const QString &name, const float *values)
{
    return container->setFloatGroupParam(name, values);
}

// One value of a listing line: floats in the shortest general form of six significant digits.
QString listedValue(int value)
{
    return QString::number(value);
}

QString listedValue(float value)
{
    // Six digits hide the noise of widening a float: 0.1f lists as 0.1, not 0.100000001490116.
    // Large values switch to an exponent, so 1234567 lists as 1.23457e+06.
    return QString::number(static_cast<double>(value), 'g', 6);
}

// Appends the values to a head whose placeholders are already filled. The values are joined by
// concatenation and head does not go through arg again, so a percent sign in a name or title is
// left alone here.
template<class T>
QString listedGroup(const QString &head, const VAZevir::NumGroupParameter<T> *group)
{
    const int count = group->numValues();
    QString line = head;
    // The plural starts at three values: a pair lists as " Value: 1, 2" and a triple as " Values:
    // 1, 2, 3".
    line += count >= 3 ? QStringLiteral(" Values: ") : QStringLiteral(" Value: ");
    for (int i = 0; i < count; ++i)
        line += QStringLiteral("%1, ").arg(listedValue(group->value(i)));
    // Drops the comma and space after the last value. For a group without values it takes the
    // colon and space of the label instead.
    line.chop(2);
    return line + QLatin1Char('\n');
}

} // namespace

// m_hasOwner is kept apart from the watch because a null node in m_owner has two meanings: there
// never was an owner, or the owner has been destroyed. Only the second makes the wrapper gone.
NGParameterContainer::NGParameterContainer(
    VAZevir::IParameterContainer *container, LTNodes::Node *owner)
    : m_container(container)
    , m_owner(owner)
    , m_hasOwner(owner != nullptr)
{ }

// Made without an owner node, so such a wrapper becomes gone only through detach. From here on the
// caller must not delete the container.
NGParameterContainer *NGParameterContainer::owning(VAZevir::IParameterContainer *container)
{
    auto *wrapper = new NGParameterContainer(container);
    wrapper->m_ownsContainer = true;
    return wrapper;
}

NGParameterContainer::~NGParameterContainer()
{
    // After detach the flag is false and the pointer null, so a container that was already deleted
    // there is not deleted a second time.
    if (m_ownsContainer)
        delete m_container;
}

// Works for wrappers with and without an owner node, because m_detached alone makes gone() true. A
// repeated call finds nothing left to delete and changes nothing.
void NGParameterContainer::detach()
{
    if (m_ownsContainer)
        delete m_container;
    m_ownsContainer = false;
    m_container = nullptr;
    m_detached = true;
}

// Meant for callers that can handle null themselves: unlike liveContainer it raises no script
// exception.
VAZevir::IParameterContainer *NGParameterContainer::parameterContainer() const
{
    return gone() ? nullptr : m_container;
}

// Raising the exception does not leave the C++ function, so callers have to test the result and
// return by themselves. A wrapper constructed around a null container also yields null here, but
// without an exception, as it is not gone.
VAZevir::IParameterContainer *NGParameterContainer::liveContainer()
{
    if (gone()) {
        raiseScriptException("ParameterContainer no longer exists");
        return nullptr;
    }
    return m_container;
}

std::string NGParameterContainer::name()
{
    VAZevir::IParameterContainer *container = liveContainer();
    return container ? container->name().toStdString() : std::string();
}

bool NGParameterContainer::getCheckBoxParam(std::string name)
{
    VAZevir::IParameterContainer *container = liveContainer();
    // Any value other than 0 counts as checked, so an int parameter holding 2 reads as true. With
    // a null container the && stops before the call and gives false.
    return container && container->getIntParam(fromScript(name), 0) != 0;
}

// Writes exactly 1 or 0 to the first value. The container's result is dropped, so a script learns
// whether the write took effect by reading the value back.
void NGParameterContainer::setCheckBoxParam(std::string name, bool value)
{
    if (VAZevir::IParameterContainer *container = liveContainer())
        container->setIntParam(fromScript(name), value ? 1 : 0, 0);
}

std::string NGParameterContainer::getStringParam(std::string name)
{
    VAZevir::IParameterContainer *container = liveContainer();
    return container ? container->getStringParam(fromScript(name)).toStdString() : std::string();
}

void NGParameterContainer::setStringParam(std::string name, std::string value)
{
    if (VAZevir::IParameterContainer *container = liveContainer())
        container->setStringParam(fromScript(name), fromScript(value));
}

// Returns a new object with count 1, and that one reference passes to the caller, who has to
// release it.
NGRgb *NGParameterContainer::getColorParam(std::string name)
{
    VAZevir::IParameterContainer *container = liveContainer();
    // A script that the exception stops gets no colour: it would only have to be released.
    if (!container)
        return gone() && asGetActiveContext() ? nullptr : new NGRgb;
    unsigned char rgb[3];
    // to8bitRgb fills the three bytes from the linear colour while applying the encoding power, so
    // the script object holds components from 0 to 255.
    container->getColorParam(fromScript(name)).to8bitRgb(rgb, encodePower);
    return new NGRgb(rgb[0], rgb[1], rgb[2]);
}

void NGParameterContainer::setColorParam(std::string name, NGRgb *value)
{
    // The guard comes first so that the reference carried by the argument is released on the early
    // return as well.
    HandleArgument<NGRgb> rgb(value);
    // Asked for before the colour is tested, so a dead wrapper raises its exception even when the
    // script passed a null colour.
    VAZevir::IParameterContainer *container = liveContainer();
    if (!container || !rgb)
        return;
    container->setColorParam(fromScript(name), decodeColor(rgb.get()));
}

// Gives the item's id, the same number that setListParam takes, so a choice can be saved and
// restored with the pair.
int NGParameterContainer::getListParam(std::string name)
{
    VAZevir::IParameterContainer *container = liveContainer();
    const VAZevir::ListItem *item = container ? container->getListParam(fromScript(name)) : nullptr;
    return item ? item->id : -1;
}

std::string NGParameterContainer::getListParamString(std::string name)
{
    VAZevir::IParameterContainer *container = liveContainer();
    const VAZevir::ListItem *item = container ? container->getListParam(fromScript(name)) : nullptr;
    return item ? item->name.toStdString() : std::string();
}

int NGParameterContainer::setListParam(std::string name, int index)
{
    if (VAZevir::IParameterContainer *container = liveContainer())
        container->setListParam(fromScript(name), index);
    // The 0 does not depend on whether an item was selected; getListParam shows the resulting
    // choice.
    return 0;
}

int NGParameterContainer::getIntParam(std::string name, int index)
{
    VAZevir::IParameterContainer *container = liveContainer();
    return container ? container->getIntParam(fromScript(name), index) : 0;
}

// A result of 0 does not tell an unknown name or a bad index from a value that was already set.
// The float version below follows the same steps.
int NGParameterContainer::setIntParam(std::string name, int value, int index)
{
    VAZevir::IParameterContainer *container = liveContainer();
    if (!container)
        return 0;
    const QString key = fromScript(name);
    // An index outside the group names no value: nothing to set.
    const VAZevir::NumGroupParameter<int> *group = findGroup<int>(container, key);
    // The null test must come first, since numValues is asked of the group. In a group of two
    // values, indexes 0 and 1 pass, while -1 and 2 return 0 without reaching the container.
    if (!group || index < 0 || index >= group->numValues())
        return 0;
    return container->setIntParam(key, value, index);
}

float NGParameterContainer::getFloatParam(std::string name, int index)
{
    VAZevir::IParameterContainer *container = liveContainer();
    return container ? container->getFloatParam(fromScript(name), index) : 0.0f;
}

int NGParameterContainer::setFloatParam(std::string name, float value, int index)
{
    VAZevir::IParameterContainer *container = liveContainer();
    if (!container)
        return 0;
    const QString key = fromScript(name);
    const VAZevir::NumGroupParameter<float> *group = findGroup<float>(container, key);
    // The same index rule as in setIntParam, here against the size of the float group.
    if (!group || index < 0 || index >= group->numValues())
        return 0;
    return container->setFloatParam(key, value, index);
}

// Shared by the four group setters; T is deduced from the array they pass. Take a group holding
// 10, 20, 30 and a call with 1, 2: size is 3, the buffer starts as 10, 20, 30, two values are
// copied over it, and 1, 2, 30 is written with the result 2. A group of one value given three
// takes the first and returns 1.
template<class T>
int NGParameterContainer::setGroupValues(const std::string &name, const T *given, int count)
{
    VAZevir::IParameterContainer *container = liveContainer();
    if (!container)
        return 0;
    const QString key = fromScript(name);
    VAZevir::NumGroupParameter<T> *group = findGroup<T>(container, key);
    if (!group)
        return 0;
    // The container's group write reads as many values as the group has. A group larger than
    // the call keeps its further values: they are passed on as they stand, so they neither
    // change nor take part in the range test. Values beyond the group are not read.
    const int size = group->numValues();
    QVector<T> values(size);
    // The current values have to be read before the given ones are copied over them; in the other
    // order the script's values would be lost.
    group->getValues(values.data(), size);
    // The smaller of the two sizes keeps the copy inside both arrays: it neither reads past given
    // nor writes past the buffer.
    const int written = std::min(size, count);
    std::copy(given, given + written, values.begin());
    const int result = setGroup(container, key, values.constData());
    // A positive result is replaced by the number of values taken from the call. 0 and negative
    // results pass through unchanged.
    return result > 0 ? written : result;
}

// The count must equal the length of the array, because setGroupValues has only a pointer and
// trusts the number. This holds for the three setters below too.
int NGParameterContainer::setIntGroupParam2(std::string name, int x, int y)
{
    const int values[] = {x, y};
    return setGroupValues(name, values, 2);
}

int NGParameterContainer::setIntGroupParam3(std::string name, int x, int y, int z)
{
    const int values[] = {x, y, z};
    return setGroupValues(name, values, 3);
}

int NGParameterContainer::setFloatGroupParam2(std::string name, float x, float y)
{
    const float values[] = {x, y};
    return setGroupValues(name, values, 2);
}

int NGParameterContainer::setFloatGroupParam3(std::string name, float x, float y, float z)
{
    const float values[] = {x, y, z};
    return setGroupValues(name, values, 3);
}

// The two refusals look different from outside: a dead wrapper raises a script exception, while a
// container without lists only logs a warning and the script runs on. operation is the method name
// shown in that warning.
VAZevir::IParameterContainer *NGParameterContainer::containerToExtend(const char *operation)
{
    VAZevir::IParameterContainer *container = liveContainer();
    if (!container)
        return nullptr;
    // The add operations call last() on these lists, which Qt allows only on a list that is not
    // empty. This test is what makes those calls valid.
    if (container->paramLists().isEmpty()) {
        qWarning("ParameterContainer %s: the container \"%s\" has no parameter list to add to",
            operation, qPrintable(container->name()));
        return nullptr;
    }
    return container;
}

void NGParameterContainer::addGroupBox(std::string id, std::string title)
{
    VAZevir::IParameterContainer *container = containerToExtend("addGroupBox");
    if (!container)
        return;
    container->paramLists().last().parameters.append(new VAZevir::GroupBoxParameter(
        fromScript(id), fromScript(title), container, activeFlag, false));
}

// Adds an int group with a single value, so index 0, the default in scripts, is the one to use
// with getIntParam and setIntParam. The limits and the start value go to the constructor as given;
// nothing here orders or clamps them.
void NGParameterContainer::addIntParam(
    std::string id, std::string title, int value, int min, int max)
{
    VAZevir::IParameterContainer *container = containerToExtend("addIntParam");
    if (!container)
        return;
    container->paramLists().last().parameters.append(
        new VAZevir::NumGroupParameter<int>(fromScript(id), fromScript(title), container, nullptr,
            1, min, max, value, true, activeCrucialFlags));
}

// The float counterpart of addIntParam. The parameter is a float group, so setFloatParam is the
// write that finds it.
void NGParameterContainer::addFloatParam(
    std::string id, std::string title, float value, float min, float max)
{
    VAZevir::IParameterContainer *container = containerToExtend("addFloatParam");
    if (!container)
        return;
    container->paramLists().last().parameters.append(
        new VAZevir::NumGroupParameter<float>(fromScript(id), fromScript(title), container, nullptr,
            1, min, max, value, true, activeCrucialFlags));
}

// The texts are checked before the container, unlike in setColorParam, which is why the early
// return has to ask for the live container separately.
void NGParameterContainer::addListParam(std::string id, std::string title, NGListParameter *list)
{
    HandleArgument<NGListParameter> texts(list);
    if (!texts || texts->items().isEmpty()) {
        // Still a call on this wrapper: a dead one says so.
        liveContainer();
        return;
    }
    VAZevir::IParameterContainer *container = containerToExtend("addListParam");
    if (!container)
        return;
    QVector<VAZevir::ListItem> items;
    // The id is the size before the append, so the texts "a", "b", "c" get the ids 0, 1, 2, and id
    // and position agree for lists made here.
    for (const QString &text : texts->items())
        items.append(VAZevir::ListItem(items.size(), text));
    container->paramLists().last().parameters.append(
        new VAZevir::ListParameter(fromScript(id), fromScript(title), container, nullptr,
            items.constData(), items.size(), 0, activeCrucialFlags));
}

// A check box is added as an int group with one value in the range 0 to 1, which is why the int
// operations work on it too. defaultValue is an int and is handed on without being turned into 0
// or 1.
void NGParameterContainer::addCheckBoxParam(std::string id, std::string title, int defaultValue)
{
    VAZevir::IParameterContainer *container = containerToExtend("addCheckBoxParam");
    if (!container)
        return;
    container->paramLists().last().parameters.append(
        new VAZevir::NumGroupParameter<int>(fromScript(id), fromScript(title), container, nullptr,
            1, 0, 1, defaultValue, true, activeFlag));
}

void NGParameterContainer::addColorParam(std::string id, std::string title, NGRgb *rgb)
{
    HandleArgument<NGRgb> colour(rgb);
    if (!colour) {
        // Called for its exception alone; the result is not needed, because there is no colour to
        // add.
        liveContainer();
        return;
    }
    VAZevir::IParameterContainer *container = containerToExtend("addColorParam");
    if (!container)
        return;
    // The constructor is given no colour, so the value follows through setValue once the parameter
    // is in the list. The local pointer is kept for that call and does not own the object.
    auto *parameter = new VAZevir::ColorParameter(
        fromScript(id), fromScript(title), container, nullptr, activeCrucialFlags);
    container->paramLists().last().parameters.append(parameter);
    parameter->setValue(decodeColor(colour.get()));
}

void NGParameterContainer::addStringParam(
    std::string id, std::string title, std::string defaultText)
{
    VAZevir::IParameterContainer *container = containerToExtend("addStringParam");
    if (!container)
        return;
    // Follows the order of addColorParam: create, append, then set the default text, which the
    // constructor does not receive.
    auto *parameter = new VAZevir::StringParameter(
        fromScript(id), fromScript(title), container, nullptr, false, activeCrucialFlags);
    container->paramLists().last().parameters.append(parameter);
    parameter->setValue(fromScript(defaultText));
}

// Builds the listing in the order of the lists and of the parameters in them. An int parameter
// comes out as: Type: 'Int' Name: 'size' Text: 'Size' Value: 4. The type() tested in the switch is
// what justifies the unchecked cast in the branch.
std::string NGParameterContainer::contents()
{
    VAZevir::IParameterContainer *container = liveContainer();
    if (!container)
        return std::string();
    QString text;
    for (const VAZevir::ParameterList &list : container->paramLists()) {
        for (VAZevir::Parameter *parameter : list.parameters) {
            // The placeholders are filled one after the other, as arg substitution does.
            const QString name = parameter->name();
            // Because of that order, a placeholder inside a name is filled as well: the name "a%2"
            // with the title "T" lists as Name: 'aT' Text: 'T'.
            const QString title = parameter->text();
            switch (parameter->type()) {
            case VAZevir::ParamGroupBox:
                text += QStringLiteral("Type: 'GroupBox' Name: '%1' Text: '%2'\n")
                            .arg(name)
                            .arg(title);
                break;
            case VAZevir::ParamFloatGroup:
                text += listedGroup(
                    QStringLiteral("Type: 'Float' Name: '%1' Text: '%2'").arg(name).arg(title),
                    static_cast<const VAZevir::NumGroupParameter<float> *>(*parameter));
                break;
            case VAZevir::ParamIntGroup:
                text += listedGroup(
                    QStringLiteral("Type: 'Int' Name: '%1' Text: '%2'").arg(name).arg(title),
                    static_cast<const VAZevir::NumGroupParameter<int> *>(*parameter));
                break;
            case VAZevir::ParamListBox: {
                const auto *choice = static_cast<const VAZevir::ListParameter *>(*parameter);
                QString line = QStringLiteral("Type: 'List' Name: '%1' Text: '%2' Items: ")
                                   .arg(name)
                                   .arg(title);
                for (const VAZevir::ListItem *item : choice->items())
                    line += QLatin1Char('\'') + item->name + QStringLiteral("', ");
                // Removes the last comma and space but keeps the closing quote of the last item.
                // Without items it shortens the label to " Items".
                line.chop(2);
                const VAZevir::ListItem *selected = choice->value();
                // arg applies to the short literal alone, not to line, so percent signs in item
                // names stay as they are. Without a selection the value is -1, as in getListParam.
                text += line + QStringLiteral(" Value: %1\n").arg(selected ? selected->id : -1);
                break;
            }
            case VAZevir::ParamColor: {
                const VAZevir::Color colour
                    = static_cast<const VAZevir::ColorParameter *>(*parameter)->value();
                unsigned char rgb[3];
                // Uses the same encoding as getColorParam, so the listed components match what a
                // script reads.
                colour.to8bitRgb(rgb, encodePower);
                // The unsigned char components are promoted to int, so arg prints them as numbers
                // and not as characters. Alpha is scaled and rounded without gamma: 1.0 gives 255
                // and 0.5 gives 128.
                text += QStringLiteral(
                    "Type: 'Color' Name: '%1' Text: '%2' Value: Rgb( %3, %4, %5, %6)\n")
                            .arg(name)
                            .arg(title)
                            .arg(rgb[0])
                            .arg(rgb[1])
                            .arg(rgb[2])
                            .arg(int(255.0f * colour[3] + 0.5f) & 0xff);
                break;
            }
            case VAZevir::ParamCheckBox:
                text += QStringLiteral("Type: 'CheckBox' Name: '%1' Text: '%2' Value: %3\n")
                            .arg(name)
                            .arg(title)
                            .arg(static_cast<const VAZevir::NumGroupParameter<int> *>(*parameter)
                                     ->value(0));
                break;
            // File names are read through StringParameter too. The value stands without quotes and
            // unescaped, so a text with line feeds spreads over several lines of the listing.
            case VAZevir::ParamString:
            case VAZevir::ParamFileName:
                text
                    += QStringLiteral("Type: 'String' Name: '%1' Text: '%2' Value: %3\n")
                           .arg(name)
                           .arg(title)
                           .arg(static_cast<const VAZevir::StringParameter *>(*parameter)->value());
                break;
            default:
                // Button groups and images have no listing.
                break;
            }
        }
    }
    // One line feed goes, the one that ended the last entry. A line feed that closes a string
    // value itself stays in the result.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.toStdString();
}

// The type must be registered before its methods, and string, Rgb and ListParameter must already
// be known to the engine, because the declarations name them. Each declaration has to match the
// C++ signature, since the engine calls by what the text says.
void registerParameterContainerType(asIScriptEngine *engine)
{
    const char *type = "ParameterContainer";
    registerReferenceType<NGParameterContainer>(engine, type);
    engine->RegisterObjectMethod(
        type, "string name( void )", asMETHOD(NGParameterContainer, name), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "bool getCheckBoxParam( string name )",
        asMETHOD(NGParameterContainer, getCheckBoxParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void setCheckBoxParam( string name, bool value )",
        asMETHOD(NGParameterContainer, setCheckBoxParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "string getStringParam( string name )",
        asMETHOD(NGParameterContainer, getStringParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void setStringParam( string name, string value )",
        asMETHOD(NGParameterContainer, setStringParam), asCALL_THISCALL);
    // A handle returned to the engine must already carry the reference for the script; the count
    // of 1 of a new NGRgb is that reference.
    engine->RegisterObjectMethod(type, "Rgb@ getColorParam( string name )",
        asMETHOD(NGParameterContainer, getColorParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void setColorParam( string name, Rgb@ value )",
        asMETHOD(NGParameterContainer, setColorParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "int getListParam( string name )",
        asMETHOD(NGParameterContainer, getListParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "string getListParamString( string name )",
        asMETHOD(NGParameterContainer, getListParamString), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "int setListParam( string name, int index )",
        asMETHOD(NGParameterContainer, setListParam), asCALL_THISCALL);
    // The default index exists in the script declaration only; C++ callers have to pass it.
    engine->RegisterObjectMethod(type, "int getIntParam( string name, int index=0 )",
        asMETHOD(NGParameterContainer, getIntParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "int setIntParam( string name, int value, int index=0 )",
        asMETHOD(NGParameterContainer, setIntParam), asCALL_THISCALL);
    // asMETHOD takes the address of a member by name alone, so the variants for two and three
    // values need names of their own; overloads would be ambiguous.
    engine->RegisterObjectMethod(type, "int setIntGroupParam2( string name, int x, int y )",
        asMETHOD(NGParameterContainer, setIntGroupParam2), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "int setIntGroupParam3( string name, int x, int y, int z )",
        asMETHOD(NGParameterContainer, setIntGroupParam3), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "float getFloatParam( string name, int index=0 )",
        asMETHOD(NGParameterContainer, getFloatParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "int setFloatParam( string name, float value, int index=0 )",
        asMETHOD(NGParameterContainer, setFloatParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "int setFloatGroupParam2( string name, float x, float y )",
        asMETHOD(NGParameterContainer, setFloatGroupParam2), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
        "int setFloatGroupParam3( string name, float x, float y, float z )",
        asMETHOD(NGParameterContainer, setFloatGroupParam3), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void addGroupBox( string id, string title )",
        asMETHOD(NGParameterContainer, addGroupBox), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
        "void addIntParam( string id, string title, int value, int min, int max )",
        asMETHOD(NGParameterContainer, addIntParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
        "void addFloatParam( string id, string title, float value, float min, float max )",
        asMETHOD(NGParameterContainer, addFloatParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
        "void addListParam( string id, string title, ListParameter@ )",
        asMETHOD(NGParameterContainer, addListParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
        "void addCheckBoxParam( string id, string title, int defaultValue )",
        asMETHOD(NGParameterContainer, addCheckBoxParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void addColorParam( string id, string title, Rgb@ )",
        asMETHOD(NGParameterContainer, addColorParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(type,
        "void addStringParam( string id, string title, string defaultText )",
        asMETHOD(NGParameterContainer, addStringParam), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        type, "string contents( void )", asMETHOD(NGParameterContainer, contents), asCALL_THISCALL);
}

} // namespace VEDoriro
