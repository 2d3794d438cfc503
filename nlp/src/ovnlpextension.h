#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QTreeWidgetItem;

// One language extension of the text-to-scene engine: a named script class whose code the parse
// runs for the phrases its patterns match, with a type that says in which phase it runs. The
// record as the parse, its scripts, the script browser and the extension file read it.
//
// Ownership: the extension engine owns the extensions in its list; an extension owns the tree
// item that shows it in the script browser (deleted with it). Interface thread only.
class OVNLPExtension
{
public:
    // What the extension is for; the value is also what its file stores.
    enum ExtensionType : int {
        NounNoun = 0,
        LengthUnit = 1,
        Distribution = 2,
        NounModifier = 3,
        Direction = 4,
        Interface = 5,
        Tools = 6
    };

    // An empty extension with a new braced uuid, version "00.000", type 0, not changed.
    OVNLPExtension();
    // An empty extension with that uuid (used before reading a file): empty version, type 0,
    // not changed.
    explicit OVNLPExtension(const QString &uuid);
    // Deletes the tree item.
    ~OVNLPExtension();

    OVNLPExtension(const OVNLPExtension &) = delete;
    OVNLPExtension &operator=(const OVNLPExtension &) = delete;

    QString name() const { return m_name; }
    QString className() const { return m_className; }
    QString version() const { return m_version; }
    QString description() const { return m_description; }
    QString code() const { return m_code; }
    QString uuid() const { return m_uuid; }
    ExtensionType type() const { return m_type; }

    // Each setter stores its value and marks the extension changed.
    void setName(const QString &name);
    // Stores the normalised name: "NLPExtension_" prefixed unless the name contains "NLP"
    // (case-sensitive), then simplified, then every blank turned into "_" (so a leading blank
    // gives two underscores after the prefix).
    void setClassName(const QString &className);
    void setVersion(const QString &version);
    void setDescription(const QString &description);
    void setCode(const QString &code);
    void setType(ExtensionType type);
    void setSupportedLanguage(const QStringList &patterns);

    // The bound of one extension's written-out patterns: so many patterns, or so many bytes of
    // their text (UTF-16). Patterns come with downloaded extensions, and a few brackets can ask
    // for more than memory holds.
    static constexpr int MaximumExpandedPatterns = 4096;
    static constexpr qint64 MaximumExpandedBytes = 1024 * 1024;

    // The patterns as written (expand false) or written out (expand true): every optional part
    // "( ... )" left out and put in, then every set of alternatives "[a|b]" written out once per
    // alternative. A group whose closing mark is missing or stands before its opening mark ends
    // that stage for the pattern. The written-out form is made once per change of the patterns;
    // it is empty when it would pass the bound above (see isLanguageWithinBound).
    QStringList supportedLanguage(bool expand) const;
    // Whether the written-out patterns stay within the bound. The expansion stops as soon as it
    // passes it, and warns once (naming the extension) that the extension is not used; the
    // engine then does not take it into its list, and its patterns match nothing.
    bool isLanguageWithinBound() const;
    // Pattern edits; each marks the extension changed. remove takes the first equal pattern (none
    // equal: nothing but the mark); replace substitutes text inside every pattern.
    void addLanguageText(const QString &pattern);
    void removeLanguageText(const QString &pattern);
    void replaceLanguageText(const QString &before, const QString &after);

    // The display name of a type ("Noun...Noun", "Length Unit", "Distribution", "Noun Modifier",
    // "Direction", "Interface", "Tools"); empty for any other value.
    static QString extensionTypeName(ExtensionType type);

    // Editor bookkeeping; these do not mark the extension changed.
    bool isChanged() const { return m_isChanged; }
    void setIsChanged(bool changed) { m_isChanged = changed; }
    QTreeWidgetItem *treeWidgetItem() const { return m_treeWidgetItem; }
    // The extension takes the item over (an earlier one is not deleted: the browser moves items).
    void setTreeWidgetItem(QTreeWidgetItem *item) { m_treeWidgetItem = item; }
    int lineNumber() const { return m_lineNumber; }
    void setLineNumber(int line) { m_lineNumber = line; }

private:
    QString m_name;
    QString m_className;
    QTreeWidgetItem *m_treeWidgetItem = nullptr;
    ExtensionType m_type = NounNoun;
    QStringList m_supportedLanguage;
    // The written-out patterns, made on demand after every change of the patterns.
    enum class Expansion { Pending, WithinBound, OverBound };
    mutable Expansion m_expansion = Expansion::Pending;
    mutable QStringList m_expandedLanguage;
    QString m_uuid;
    QString m_code;
    QString m_version;
    QString m_description;
    int m_lineNumber = 0;
    bool m_isChanged = false;
};
