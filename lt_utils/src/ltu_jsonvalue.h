#ifndef LTU_JSONVALUE_H
#define LTU_JSONVALUE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QTextStream;
template<class Key, class T>
class QMap;
QT_END_NAMESPACE

namespace VAZevir {

// A small JSON tree: a string, a 32-bit integer, a 32-bit float, an object (members by key,
// iterated in ascending key order) or an array. There are no boolean or null values.
//
// Each value owns one heap object of the kind its type names and releases it when destroyed;
// copies are deep and share no storage, so a copy never sees changes made to the original, even
// through references taken before the copy. Used by the JSON geometry exporter (build and
// serialize) and by the web image search (parse, then walk with the key and index accessors).
//
// The accessors expect a value of the right kind and an index in range. Anything else logs a
// warning and hands back an empty detached object instead: writes to it reach no tree, and it
// stays valid only until the next such faulty access on the same thread.
class JsonValue
{
public:
    enum Type : qint32 { String = 0, Int = 1, Float = 2, Object = 3, Array = 4 };

    // Int and Float made from the type alone hold zero.
    JsonValue(Type type = Object);
    JsonValue(const QString &string);
    // The bytes up to the first zero byte, one Latin-1 character per byte.
    JsonValue(const QByteArray &bytes);
    // UTF-8 text.
    JsonValue(const char *string);
    JsonValue(int value);
    // Stored as a 32-bit float.
    JsonValue(double value);
    JsonValue(const JsonValue &other);
    ~JsonValue();

    JsonValue operator=(const JsonValue &other);

    Type type() const { return m_type; }

    // Array element at the index.
    JsonValue &operator[](int index);
    const JsonValue &operator[](int index) const;
    // Object member of the key; an absent key is inserted holding an empty object, also by the
    // read-only forms. C-string keys are UTF-8.
    JsonValue &operator[](const QString &key);
    const JsonValue &operator[](const QString &key) const;
    JsonValue &operator[](const char *key);
    const JsonValue &operator[](const char *key) const;

    void append(const JsonValue &value);
    // Members of an object, elements of an array, 0 for the other kinds.
    int itemCount() const;
    // Keys of an object in ascending order.
    QStringList propertyList() const;
    // Returns the number of members removed (0 or 1).
    int removeProperty(const QString &key);
    bool hasProperty(const QString &key) const;

    QString string() const;
    operator QString() const;
    operator float() const;
    operator int() const;
    bool operator==(const QString &string) const;

    // Compact JSON text in UTF-8. With omitBraces set, an object is written without its own braces
    // (nested values are always complete).
    QByteArray serialize(bool omitBraces = false) const;
    void serialize(QTextStream &stream, bool omitBraces = false) const;

    // Reads the first object of the text. Never fails: it returns the members read up to the point
    // where the text ends or stops making sense, and an empty object for a text without one.
    // Escape sequences in strings and keys are kept as written (backslash and character). A
    // member or element whose value is a bare word (true, false, null) is left out.
    static JsonValue parse(const QByteArray &text);

    // Byte-level escaping of newlines and double quotes, and its inverse.
    static QByteArray addEscaping(const QByteArray &bytes);
    static QByteArray removeEscaping(const QByteArray &bytes);

private:
    using PropertyMap = QMap<QString, JsonValue>;
    using ItemList = QList<JsonValue>;

    void *copyContent() const;
    void deleteContent();

    QString *stringContent() const { return static_cast<QString *>(m_content); }
    int *intContent() const { return static_cast<int *>(m_content); }
    float *floatContent() const { return static_cast<float *>(m_content); }
    PropertyMap *mapContent() const { return static_cast<PropertyMap *>(m_content); }
    ItemList *listContent() const { return static_cast<ItemList *>(m_content); }

    JsonValue &item(int index, const char *caller) const;
    JsonValue &member(const QString &key, const char *caller) const;

    Type m_type;
    void *m_content;
};

} // namespace VAZevir

#endif // LTU_JSONVALUE_H
