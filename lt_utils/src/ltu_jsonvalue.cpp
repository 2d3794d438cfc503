#include "ltu_jsonvalue.h"

#include <QList>
#include <QMap>
#include <QTextStream>
#include <QVector>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace VAZevir {

namespace {

// Open containers the parser accepts at once, the root object included. Copying, writing and
// destroying a tree recurse once per level, so this bound keeps hostile input off the stack.
const int maxParseDepth = 512;

// Stand-in returned by accessors called on the wrong kind of value or out of range. It is
// emptied on every use, so nothing written to it by one faulty caller shows up for the next.
JsonValue &detachedValue()
{
    thread_local JsonValue value;
    value = JsonValue();
    return value;
}

bool isBlank(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v'
        || byte == '\f';
}

bool needsEscaping(QChar character)
{
    return character == QLatin1Char('"') || character == QLatin1Char('\\')
        || character.unicode() < 0x20;
}

// Writes the text in double quotes, escaped so that the result is valid JSON whatever the text
// holds. Text without quotes, backslashes or control characters is written unchanged.
void writeQuoted(QTextStream &stream, const QString &text)
{
    stream << '"';
    if (std::none_of(text.cbegin(), text.cend(), needsEscaping)) {
        stream << text;
    } else {
        QString escaped;
        escaped.reserve(text.size() + 8);
        for (QChar character : text) {
            switch (character.unicode()) {
            case '"':
                escaped += QLatin1String("\\\"");
                break;
            case '\\':
                escaped += QLatin1String("\\\\");
                break;
            case '\b':
                escaped += QLatin1String("\\b");
                break;
            case '\f':
                escaped += QLatin1String("\\f");
                break;
            case '\n':
                escaped += QLatin1String("\\n");
                break;
            case '\r':
                escaped += QLatin1String("\\r");
                break;
            case '\t':
                escaped += QLatin1String("\\t");
                break;
            default:
                if (character.unicode() < 0x20) {
                    escaped += QLatin1String("\\u00");
                    escaped += QString::number(character.unicode(), 16).rightJustified(2, '0');
                } else {
                    escaped += character;
                }
            }
        }
        stream << escaped;
    }
    stream << '"';
}

QString floatText(float value)
{
    return QString::number(double(value), 'g', 6);
}

} // namespace

JsonValue::JsonValue(Type type)
    : m_type(type)
    , m_content(nullptr)
{
    switch (type) {
    case String:
        m_content = new QString;
        break;
    case Int:
        m_content = new int(0);
        break;
    case Float:
        m_content = new float(0.0f);
        break;
    case Object:
        m_content = new PropertyMap;
        break;
    case Array:
        m_content = new ItemList;
        break;
    default:
        qFatal("JsonValue: Unknown JsonValue type!");
    }
}

JsonValue::JsonValue(const QString &string)
    : m_type(String)
    , m_content(new QString(string))
{ }

JsonValue::JsonValue(const QByteArray &bytes)
    : m_type(String)
    , m_content(nullptr)
{
    const int zero = bytes.indexOf('\0');
    m_content = new QString(QString::fromLatin1(bytes.constData(), zero < 0 ? bytes.size() : zero));
}

JsonValue::JsonValue(const char *string)
    : m_type(String)
    , m_content(new QString(QString::fromUtf8(string)))
{ }

JsonValue::JsonValue(int value)
    : m_type(Int)
    , m_content(new int(value))
{ }

JsonValue::JsonValue(double value)
    : m_type(Float)
    , m_content(new float(float(value)))
{ }

JsonValue::JsonValue(const JsonValue &other)
    : m_type(other.m_type)
    , m_content(other.copyContent())
{ }

JsonValue::~JsonValue()
{
    deleteContent();
}

JsonValue JsonValue::operator=(const JsonValue &other)
{
    // The copy is taken before the old content goes, so assigning a value one of its own
    // members or elements (value = value["child"]) copies the member before freeing it.
    if (this != &other) {
        void *content = other.copyContent();
        const Type type = other.m_type;
        deleteContent();
        m_type = type;
        m_content = content;
    }
    return *this;
}

void *JsonValue::copyContent() const
{
    switch (m_type) {
    case String:
        return new QString(*stringContent());
    case Int:
        return new int(*intContent());
    case Float:
        return new float(*floatContent());
    // Maps and lists are copied element by element at once rather than shared copy-on-write:
    // a reference handed out by operator[] into a shared container would otherwise change the
    // copy too, and a value assigned a copy of its own parent would end up containing itself.
    case Object: {
        PropertyMap *members = new PropertyMap(*mapContent());
        members->detach();
        return members;
    }
    case Array: {
        ItemList *items = new ItemList(*listContent());
        items->detach();
        return items;
    }
    }
    qFatal("JsonValue: Unknown JsonValue type!");
    return nullptr;
}

void JsonValue::deleteContent()
{
    switch (m_type) {
    case String:
        delete stringContent();
        break;
    case Int:
        delete intContent();
        break;
    case Float:
        delete floatContent();
        break;
    case Object:
        delete mapContent();
        break;
    case Array:
        delete listContent();
        break;
    default:
        qWarning("JsonValue::deleteContent: Unknown JsonValue type");
        return;
    }
    m_content = nullptr;
}

JsonValue &JsonValue::item(int index, const char *caller) const
{
    if (m_type != Array) {
        qWarning() << caller << "value is not an array";
        return detachedValue();
    }
    ItemList &items = *listContent();
    if (index < 0 || index >= items.size()) {
        qWarning() << caller << "index" << index << "out of range, item count" << items.size();
        return detachedValue();
    }
    return items[index];
}

JsonValue &JsonValue::member(const QString &key, const char *caller) const
{
    if (m_type != Object) {
        qWarning() << caller << "value is not an object";
        return detachedValue();
    }
    return (*mapContent())[key];
}

JsonValue &JsonValue::operator[](int index)
{
    return item(index, "JsonValue::operator[]:");
}

const JsonValue &JsonValue::operator[](int index) const
{
    return item(index, "JsonValue::operator[]:");
}

JsonValue &JsonValue::operator[](const QString &key)
{
    return member(key, "JsonValue::operator[]:");
}

const JsonValue &JsonValue::operator[](const QString &key) const
{
    return member(key, "JsonValue::operator[]:");
}

JsonValue &JsonValue::operator[](const char *key)
{
    return member(QString::fromUtf8(key), "JsonValue::operator[]:");
}

const JsonValue &JsonValue::operator[](const char *key) const
{
    return member(QString::fromUtf8(key), "JsonValue::operator[]:");
}

void JsonValue::append(const JsonValue &value)
{
    if (m_type != Array) {
        qWarning("JsonValue::append: value is not an array");
        return;
    }
    listContent()->append(value);
}

int JsonValue::itemCount() const
{
    if (m_type == Object)
        return mapContent()->size();
    if (m_type == Array)
        return listContent()->size();
    return 0;
}

QStringList JsonValue::propertyList() const
{
    if (m_type != Object) {
        qWarning("JsonValue::propertyList: value is not an object");
        return QStringList();
    }
    return mapContent()->keys();
}

int JsonValue::removeProperty(const QString &key)
{
    if (m_type != Object) {
        qWarning("JsonValue::removeProperty: value is not an object");
        return 0;
    }
    return mapContent()->remove(key);
}

bool JsonValue::hasProperty(const QString &key) const
{
    if (m_type != Object) {
        qWarning("JsonValue::hasProperty: value is not an object");
        return false;
    }
    return mapContent()->contains(key);
}

QString JsonValue::string() const
{
    switch (m_type) {
    case String:
        return *stringContent();
    case Int:
        return QString::number(*intContent());
    case Float:
        return floatText(*floatContent());
    default:
        qWarning("JsonValue::operator QString: value can't be converted to string");
        return QString();
    }
}

JsonValue::operator QString() const
{
    return string();
}

JsonValue::operator float() const
{
    switch (m_type) {
    case String:
        return stringContent()->toFloat();
    case Int:
        return float(*intContent());
    case Float:
        return *floatContent();
    default:
        qWarning("JsonValue::operator ieeef: value can't be converted to float");
        return 0.0f;
    }
}

JsonValue::operator int() const
{
    switch (m_type) {
    case String:
        return stringContent()->toInt(nullptr, 10);
    case Int:
        return *intContent();
    case Float: {
        // Truncated toward zero; floats beyond the int range give the nearest end of it and
        // NaN gives 0, where a plain cast would be undefined.
        const float value = *floatContent();
        if (std::isnan(value))
            return 0;
        if (value >= 2147483648.0f)
            return std::numeric_limits<int>::max();
        if (value <= -2147483648.0f)
            return std::numeric_limits<int>::min();
        return int(value);
    }
    default:
        qWarning("JsonValue::operator int: value can't be converted to int");
        return 0;
    }
}

bool JsonValue::operator==(const QString &string) const
{
    return this->string() == string;
}

QByteArray JsonValue::serialize(bool omitBraces) const
{
    QByteArray bytes;
    {
        QTextStream stream(&bytes, QIODevice::ReadWrite);
        stream.setCodec("UTF-8");
        serialize(stream, omitBraces);
    }
    return bytes;
}

void JsonValue::serialize(QTextStream &stream, bool omitBraces) const
{
    switch (m_type) {
    case String:
        writeQuoted(stream, *stringContent());
        break;
    case Int:
        stream << QString::number(*intContent());
        break;
    case Float:
        stream << floatText(*floatContent());
        break;
    case Object: {
        if (!omitBraces)
            stream << '{';
        const PropertyMap &members = *mapContent();
        for (auto it = members.cbegin(); it != members.cend(); ++it) {
            if (it != members.cbegin())
                stream << ',';
            writeQuoted(stream, it.key());
            stream << ':';
            it.value().serialize(stream, false);
        }
        if (!omitBraces)
            stream << '}';
        break;
    }
    case Array: {
        stream << '[';
        const ItemList &items = *listContent();
        for (int i = 0; i < items.size(); ++i) {
            if (i > 0)
                stream << ',';
            items.at(i).serialize(stream, false);
        }
        stream << ']';
        break;
    }
    default:
        qWarning() << "Unknown JsonValue type!" << int(m_type);
    }
}

JsonValue JsonValue::parse(const QByteArray &text)
{
    enum class State { BeforeRoot, ObjectKey, Key, BeforeValue, String, Number, Word };

    JsonValue root;
    // The containers being filled, innermost last. The pointers stay valid: a container is only
    // added to while it is on top, and map nodes do not move when members are added.
    QVector<JsonValue *> open;
    open.append(&root);
    QByteArray key;
    QByteArray value;
    State state = State::BeforeRoot;

    // Adds a value to the innermost container: as member key of an object (replacing a member of
    // that key) or at the end of an array. Returns the stored value.
    auto store = [&](const JsonValue &stored) -> JsonValue & {
        JsonValue *top = open.last();
        if (top->m_type == Object) {
            JsonValue &slot = (*top->mapContent())[QString::fromUtf8(key)];
            slot = stored;
            return slot;
        }
        top->listContent()->append(stored);
        return top->listContent()->last();
    };
    auto stateAfterValue
        = [&]() { return open.last()->m_type == Object ? State::ObjectKey : State::BeforeValue; };
    // Returns false once the root object is complete.
    auto close = [&]() {
        open.removeLast();
        if (open.isEmpty())
            return false;
        state = stateAfterValue();
        return true;
    };
    auto storeNumber = [&]() {
        if (value.contains('.'))
            store(JsonValue(double(value.toFloat())));
        else
            store(JsonValue(value.toInt(nullptr, 10)));
        state = stateAfterValue();
    };

    const char *bytes = text.constData();
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const char byte = bytes[i];
        if (static_cast<unsigned char>(byte) < 32 && byte != '\n')
            qWarning() << "JsonValue::parse: unprintable character" << int(byte);

        switch (state) {
        case State::BeforeRoot:
            if (byte == '{')
                state = State::ObjectKey;
            break;
        case State::ObjectKey:
            key.clear();
            if (isBlank(byte) || byte == ',')
                break;
            if (byte == '"') {
                state = State::Key;
            } else if (byte == '}') {
                if (!close())
                    return root;
            } else {
                // Anything else where a key should start: the rest of the text is ignored.
                return root;
            }
            break;
        case State::Key:
            if (byte == '"') {
                state = State::BeforeValue;
            } else if (byte == '\\') {
                // The escaped byte is kept as written; a backslash at the very end ends the text.
                if (i + 1 >= size)
                    return root;
                key += byte;
                key += bytes[++i];
            } else {
                key += byte;
            }
            break;
        case State::BeforeValue:
            if (byte == '-' || (byte >= '0' && byte <= '9')) {
                value = QByteArray(1, byte);
                state = State::Number;
            } else if (byte == '"') {
                value.clear();
                state = State::String;
            } else if (byte == '{' || byte == '[') {
                if (open.size() >= maxParseDepth) {
                    qWarning() << "JsonValue::parse: nesting deeper than" << maxParseDepth
                               << "levels, text ignored from offset" << i;
                    return root;
                }
                open.append(&store(JsonValue(byte == '{' ? Object : Array)));
                state = byte == '{' ? State::ObjectKey : State::BeforeValue;
            } else if (byte == '}' || byte == ']') {
                if (!close())
                    return root;
            } else if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) {
                // A bare word (true, false, null): the tree has no such values.
                state = State::Word;
            }
            break;
        case State::Word:
            // The word is left out with its member or element; reading goes on after it, where
            // the next byte in quotes would otherwise have been taken for its value.
            if (byte == ',') {
                state = stateAfterValue();
            } else if (byte == '}' || byte == ']') {
                if (!close())
                    return root;
            }
            break;
        case State::String:
            if (byte == '"') {
                store(JsonValue(QString::fromUtf8(value)));
                state = stateAfterValue();
            } else if (byte == '\\') {
                if (i + 1 >= size)
                    return root;
                value += byte;
                value += bytes[++i];
            } else {
                value += byte;
            }
            break;
        case State::Number:
            if (byte == ',' || byte == ']' || byte == '}') {
                storeNumber();
                if (byte != ',' && !close())
                    return root;
            } else {
                value += byte;
            }
            break;
        }
    }
    return root;
}

QByteArray JsonValue::addEscaping(const QByteArray &bytes)
{
    QByteArray escaped;
    escaped.reserve(bytes.size());
    for (char byte : bytes) {
        if (byte == '\n')
            escaped += "\\\\n";
        else if (byte == '"')
            escaped += "\\\"";
        else
            escaped += byte;
    }
    return escaped;
}

QByteArray JsonValue::removeEscaping(const QByteArray &bytes)
{
    QByteArray plain;
    plain.reserve(bytes.size());
    const int size = bytes.size();
    for (int i = 0; i < size; ++i) {
        if (bytes[i] != '\\') {
            plain += bytes[i];
            continue;
        }
        if (i + 1 < size && bytes[i + 1] == '"') {
            plain += '"';
            i += 1;
        } else if (i + 2 < size && bytes[i + 1] == '\\' && bytes[i + 2] == 'n') {
            plain += '\n';
            i += 2;
        } else {
            // Any other pair is dropped, as is a backslash at the very end.
            i += 1;
        }
    }
    return plain;
}

} // namespace VAZevir
