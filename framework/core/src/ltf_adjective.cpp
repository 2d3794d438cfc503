/*
 * Keeps attributes as key/value maps and files them by uuid in an adjective, which also decides
 * when the parameters they point to are deleted. The editing methods don't touch a stored
 * attribute in place: they copy it, change the copy and pass it to setAttribute. setAttribute and
 * removeAttribute note the old parameter, update the map and only then call releaseParameter,
 * which looks through the map for a remaining holder. That order matters, since an entry still in
 * the map would keep its parameter alive.
 */
#include "ltf_adjective.h"

#include "ltu_params_base.h"

#include <QSet>
#include <QUuid>

namespace {

const char *const uuidKey = "uuid";
const char *const indexKey = "index";
const char *const typeKey = "type";
const char *const nameKey = "name";
const char *const parameterKey = "atom_parameter";

// One pointer shared by all adjectives, so the last registration wins.
LTAdjective::Applier adjectiveApplier = nullptr;

QVariant parameterValue(VAZevir::Parameter *parameter)
{
    // The pointer must go in as void *, because LTAttribute::parameter() tests for exactly that
    // type and answers null for anything else.
    return QVariant::fromValue(static_cast<void *>(parameter));
}

} // namespace

// --- LTAttribute --------------------------------------------------------------------------------

LTAttribute::LTAttribute(Type type)
{
    // The map is still empty here, so setType stores an empty uuid and index 0; the next line
    // overwrites that uuid.
    setType(type);
    m_values.insert(uuidKey, QUuid::createUuid().toString());
}

void LTAttribute::setType(Type type)
{
    const QString uuidText = m_values.value(uuidKey).toString();
    bool isNumber = false;
    // A number held as text is converted, so "3" is stored again as the int 3; an absent index or
    // text such as "abc" becomes 0.
    int index = m_values.value(indexKey).toInt(&isNumber);
    if (!isNumber)
        index = 0;

    // Clearing also drops the parameter pointer without deleting the parameter. For a stored
    // attribute, setAttributeType leaves the deletion to setAttribute, which sees that the pointer
    // has gone.
    m_values.clear();
    m_values.insert(uuidKey, uuidText);
    m_values.insert(indexKey, index);
    m_values.insert(typeKey, int(type));

    QString name;
    switch (type) {
    case NodeParameter: name = QObject::tr("Node Parameter"); break;
    case DisconnectNodes: name = QObject::tr("Disconnect Nodes"); break;
    case DeleteNode: name = QObject::tr("Delete Node"); break;
    case TransformScript: name = QObject::tr("Transform Script"); break;
    case Variable: name = QObject::tr("Variable"); break;
    case ConnectNodes: name = QObject::tr("Connect Nodes"); break;
    case AddNode: name = QObject::tr("Add Node"); break;
    case NodeGraphScript: name = QObject::tr("NodeGraph Script"); break;
    default: return;
    }
    m_values.insert(nameKey, name);
}

QVariant LTAttribute::value(const QString &key, const QVariant &defaultValue) const
{
    return m_values.value(key, defaultValue);
}

QString LTAttribute::uuid() const
{
    return m_values.value(uuidKey).toString();
}

int LTAttribute::type() const
{
    return m_values.value(typeKey).toInt();
}

QString LTAttribute::name() const
{
    return m_values.value(nameKey).toString();
}

void LTAttribute::setName(const QString &name)
{
    m_values.insert(nameKey, name);
}

VAZevir::Parameter *LTAttribute::parameter() const
{
    const QVariant value = m_values.value(parameterKey);
    // Only a pointer stored by the program counts; a file can put any text under any key.
    if (value.userType() != QMetaType::VoidStar)
        return nullptr;
    return static_cast<VAZevir::Parameter *>(value.value<void *>());
}

// --- LTAdjective --------------------------------------------------------------------------------

void LTAdjective::setApplier(Applier applier)
{
    adjectiveApplier = applier;
}

LTAdjective::Applier LTAdjective::applier()
{
    return adjectiveApplier;
}

LTAdjective::LTAdjective()
    : m_name(tr("New Adjective - Click to Change Name"))
{ }

LTAdjective::LTAdjective(const LTAdjective &other)
    : QObject()
    , m_name(other.m_name)
    , m_groupName(other.m_groupName)
    , m_alternativeNames(other.m_alternativeNames)
{
    // A parameter that two attributes of other share is cloned once for each, so the copies no
    // longer share it.
    for (const LTAttribute &attribute : other.m_attributes)
        setAttribute(cloneAttribute(attribute));
}

LTAdjective::~LTAdjective()
{
    // Two attributes may hold the same parameter (a caller copied one under a new uuid); each
    // parameter goes once.
    QSet<VAZevir::Parameter *> parameters;
    for (const LTAttribute &attribute : qAsConst(m_attributes)) {
        if (VAZevir::Parameter *parameter = attribute.parameter())
            parameters.insert(parameter);
    }
    // Emptied before the signals go out, so that a slot reading attributesMap() finds no attribute
    // with a pointer about to dangle.
    m_attributes.clear();
    for (VAZevir::Parameter *parameter : qAsConst(parameters)) {
        emit parameterAboutToBeDeleted(parameter);
        delete parameter;
    }
}

LTAttribute LTAdjective::cloneAttribute(const LTAttribute &attribute) const
{
    LTAttribute copy(attribute);
    // Without a new uuid, storing the copy in the same adjective would replace the original.
    copy.setValue(uuidKey, QUuid::createUuid().toString());
    copy.removeValue(QStringLiteral("atom"));
    // The copied map still holds the source's pointer; left there, two adjectives could each
    // delete the same parameter.
    if (const VAZevir::Parameter *parameter = attribute.parameter())
        copy.setValue(parameterKey, parameterValue(parameter->clone(nullptr, nullptr, false)));
    return copy;
}

void LTAdjective::setAttribute(const LTAttribute &attribute)
{
    VAZevir::Parameter *previous = nullptr;
    // The old pointer has to be read before the insert below overwrites the entry.
    const auto found = m_attributes.constFind(attribute.uuid());
    if (found != m_attributes.constEnd())
        previous = found->parameter();
    m_attributes.insert(attribute.uuid(), attribute);
    // Changing just the name, for example, stores a copy with the same pointer, so the parameter
    // survives.
    if (previous != attribute.parameter())
        releaseParameter(previous);
}

QVariant LTAdjective::attributeValue(const QString &uuid, const QString &key) const
{
    const auto found = m_attributes.constFind(uuid);
    if (found == m_attributes.constEnd())
        return LTAttribute(LTAttribute::NodeParameter).value(key);
    return found->value(key);
}

void LTAdjective::setAttributeType(const QString &uuid, LTAttribute::Type type)
{
    LTAttribute attribute = m_attributes.value(uuid, LTAttribute(LTAttribute::NodeParameter));
    attribute.setType(type);
    setAttribute(attribute);
}

void LTAdjective::setAttributeValue(const QString &uuid, const QString &key, const QVariant &value)
{
    // setAttribute files the result under the attribute's own uuid, not under the argument. For an
    // unknown uuid the new entry is therefore found only through attributesMap().
    LTAttribute attribute = m_attributes.value(uuid, LTAttribute(LTAttribute::NodeParameter));
    attribute.setValue(key, value);
    setAttribute(attribute);
}

void LTAdjective::removeAttribute(const QString &uuid)
{
    const auto found = m_attributes.find(uuid);
    if (found == m_attributes.end())
        return;
    VAZevir::Parameter *parameter = found->parameter();
    // Erasing invalidates the iterator, so the pointer is taken first; the release comes last so
    // that its search no longer meets this attribute.
    m_attributes.erase(found);
    releaseParameter(parameter);
}

VAZevir::Parameter *LTAdjective::attributeParameter(const QString &uuid) const
{
    const auto found = m_attributes.constFind(uuid);
    return found == m_attributes.constEnd() ? nullptr : found->parameter();
}

bool LTAdjective::setAttributeParameter(const QString &uuid, VAZevir::Parameter *parameter)
{
    const auto found = m_attributes.constFind(uuid);
    if (found == m_attributes.constEnd()) {
        emit parameterAboutToBeDeleted(parameter);
        delete parameter;
        return false;
    }
    LTAttribute attribute = *found;
    // A null parameter leaves the key in the map with a null pointer, which parameter() reports as
    // null. Passing the parameter already held deletes nothing.
    attribute.setValue(parameterKey, parameterValue(parameter));
    setAttribute(attribute);
    return true;
}

void LTAdjective::releaseParameter(VAZevir::Parameter *parameter)
{
    if (!parameter)
        return;
    // Holders are found by search rather than by a count: with two attributes on one parameter,
    // removing the first returns here and removing the second deletes it.
    for (const LTAttribute &attribute : qAsConst(m_attributes)) {
        if (attribute.parameter() == parameter)
            return;
    }
    emit parameterAboutToBeDeleted(parameter);
    delete parameter;
}
