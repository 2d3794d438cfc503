#pragma once

// Adjectives: named, reusable modifications of a template's instance (a colour, a size, a
// material look), each a set of attributes. The library holds no widgets: a Node Parameter
// attribute keeps the parameter it sets as a plain parameter owned by its adjective; editors above
// this library build their own widgets on it.

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

namespace LTNodes {
class Node;
class NodeGraph;
}

namespace VAZevir {
class Parameter;
}

class LTAdjective;

// One action of an adjective: a typed bag of key/value pairs, copied by value. Everything the
// attribute knows, its identity ("uuid"), order ("index"), "type" and "name" included, is in the
// map. The run-time keys "atom" and "atom_parameter" hold untyped pointers that the attribute does
// not own: the adjective that stores the attribute owns the parameter under "atom_parameter".
class LTAttribute
{
public:
    // Held in an int: a number out of range (from a stored file or a script) reaches the code
    // that ignores it without the load itself being undefined.
    enum Type : int {
        NodeParameter = 0,
        DisconnectNodes = 1,
        DeleteNode = 2,
        TransformScript = 3,
        Variable = 4,
        ConnectNodes = 5,
        AddNode = 6,
        NodeGraphScript = 7,
    };

    // Empty map, then setType(type), then a fresh braced uuid under "uuid".
    explicit LTAttribute(Type type);
    LTAttribute(const LTAttribute &other) = default;
    LTAttribute &operator=(const LTAttribute &other) = default;

    // Keeps "uuid" and "index", drops every other key, stores "type" and the type's translated
    // default "name" (no "name" for a type outside 0..7).
    void setType(Type type);

    bool contains(const QString &key) const { return m_values.contains(key); }
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void setValue(const QString &key, const QVariant &value) { m_values.insert(key, value); }
    // Drops key; an absent key changes nothing.
    void removeValue(const QString &key) { m_values.remove(key); }
    QMap<QString, QVariant> attributes() const { return m_values; }

    QString uuid() const;
    int type() const;
    QString name() const;
    void setName(const QString &name);

    // The parameter under "atom_parameter", or null when the key is absent or holds anything but
    // an untyped pointer (texts read from files, for instance). Not owned by the attribute.
    VAZevir::Parameter *parameter() const;

private:
    QMap<QString, QVariant> m_values;
};

// A named set of attributes keyed by their uuid, owned by a template (or by whoever made it with
// the copy constructor or LTTemplate::cloneAdjective). Interface thread only.
//
// Ownership of parameters: the adjective owns every parameter held under "atom_parameter" by one
// of its attributes. setAttribute takes over the parameter of the attribute it stores; a parameter
// that no attribute holds any more (removeAttribute, setAttributeType, or setAttribute replacing an
// attribute whose parameter differs) is deleted at once, the rest in the destructor. To copy an
// attribute into another adjective, store cloneAttribute's result, which carries its own parameter.
class LTAdjective : public QObject
{
    Q_OBJECT

public:
    // How an adjective is applied to an instance: registered at start-up by the library that knows
    // how (text-to-scene); null until then, and callers skip the step.
    using Applier = void (*)(LTNodes::NodeGraph *graph, LTAdjective *adjective, LTNodes::Node *node);
    static void setApplier(Applier applier);
    static Applier applier();

    LTAdjective();
    // Same texts; every attribute cloned (new uuid, own parameter) in uuid order.
    LTAdjective(const LTAdjective &other);
    LTAdjective &operator=(const LTAdjective &) = delete;
    ~LTAdjective() override;

    // A copy of attribute with a fresh uuid, without the "atom" key (a value editor belongs to
    // the attribute it was built for) and, when it holds a parameter, a clone of that parameter
    // (no container, no data) that the caller must store in an adjective or delete.
    LTAttribute cloneAttribute(const LTAttribute &attribute) const;

    // Stores a copy under attribute.uuid(), replacing an attribute with that uuid; see the class
    // comment for the parameter's ownership.
    void setAttribute(const LTAttribute &attribute);
    // The value of key of the attribute with that uuid (of a new Node Parameter attribute when
    // there is none); invalid when the key is absent.
    QVariant attributeValue(const QString &uuid, const QString &key) const;
    // Change a copy of the attribute with that uuid (a new Node Parameter attribute, under its own
    // fresh uuid, when there is none) and store it back.
    void setAttributeType(const QString &uuid, LTAttribute::Type type);
    void setAttributeValue(const QString &uuid, const QString &key, const QVariant &value);
    // Removes the attribute and deletes its parameter.
    void removeAttribute(const QString &uuid);

    // The parameter of the attribute with that uuid, owned by the adjective; null when none.
    VAZevir::Parameter *attributeParameter(const QString &uuid) const;
    // Gives the attribute with that uuid the parameter, which the adjective owns from now on
    // (also when it returns false: then there is no such attribute and the parameter is deleted).
    // A parameter the attribute held before is deleted; null just removes it.
    bool setAttributeParameter(const QString &uuid, VAZevir::Parameter *parameter);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString groupName() const { return m_groupName; }
    void setGroupName(const QString &groupName) { m_groupName = groupName; }
    QString alternativeNames() const { return m_alternativeNames; }
    void setAlternativeNames(const QString &names) { m_alternativeNames = names; }

    const QMap<QString, LTAttribute> &attributesMap() const { return m_attributes; }

signals:
    // Emitted just before the adjective deletes a parameter it owns (a released one, or each one
    // in its destructor), so that a widget editing it can go first.
    void parameterAboutToBeDeleted(VAZevir::Parameter *parameter);

private:
    // Deletes parameter unless an attribute of this adjective still holds it.
    void releaseParameter(VAZevir::Parameter *parameter);

    QMap<QString, LTAttribute> m_attributes;
    QString m_name;
    QString m_groupName;
    QString m_alternativeNames;
};
