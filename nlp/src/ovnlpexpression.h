#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <string>

class OVNLPExtension;
class OVNLPNoun;

// Three floats, all 0 when made: the direction vector that a Direction extension fills for an
// expression result. Scripts see it as "Vector"; the result that holds it owns it, so the script
// engine's reference counting does nothing.
class OVNLPVector
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    void extension_AddRef() { }
    void extension_Release() { }
};

// One result of a matched pattern: the values its value slots read (a number three times, a
// length of one to three values in metres, z -1 for two), the direction vector of a direction
// slot, the quoted text of a text slot, and the nouns it belongs to. A result made or copied in
// C++ owns the vector it allocated; a copy gets its own vector. Does not own the nouns. Interface
// thread only.
//
// Scripts see it as the value type "ExpResult", whose "Vector @vector" they may read and set
// (null included). A result never frees a vector it did not allocate itself: what it owns is
// decided by the vector it allocated, kept apart from the vector it points at now.
// - A copy a script obtains of a parse's result (OVNLPExpression::extension_resultAt) is a view:
//   its numbers, text and nouns are its own, while its vector is the parse's, shared without
//   being owned (the parse keeps its results as long as its scripts run). Script copies of a
//   view are views.
// - A result a script makes (constructed or copied from a result that is no view) gets a vector
//   kept by the script engine it runs in (released with that engine, so for the parse's host
//   when the parse ends), never by the result: a handle a script took of it stays valid after
//   the result is gone.
// A null vector copies and assigns as a zero vector.
class OVNLPExpResult
{
public:
    OVNLPExpResult();
    OVNLPExpResult(const OVNLPExpResult &other);
    OVNLPExpResult &operator=(const OVNLPExpResult &other);
    ~OVNLPExpResult();

    int nounCount() const { return nouns.size(); }
    // The noun at index, or null outside the list.
    OVNLPNoun *nounAt(int index) const { return nouns.value(index, nullptr); }

    // The script behaviours: construction, copy construction into memory and assignment, as
    // described above.
    static void constructScriptResult(void *memory);
    static void constructScriptCopy(const OVNLPExpResult &other, void *memory);
    OVNLPExpResult &assignScriptCopy(const OVNLPExpResult &other);
    // A view of this result (see above).
    OVNLPExpResult scriptView() const;
    // A result as a script makes one, with a kept vector (see above).
    static OVNLPExpResult scriptResult();
    // "Noun@ nounAt( int )": nounAt; outside the list null, after raising the script exception
    // "No noun at index <index>" on the running script.
    OVNLPNoun *extension_nounAt(int index) const;

    // Not null unless a script set it so.
    OVNLPVector *vector;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // False only for an explicit vector; a direction makes it true.
    bool relative = true;
    QString text;
    // Never holds a null entry.
    QList<OVNLPNoun *> nouns;

private:
    struct ViewTag
    { };
    struct KeptTag
    { };
    // A view of other: its values, other's vector.
    OVNLPExpResult(const OVNLPExpResult &other, ViewTag);
    // A script's result: a kept vector with other's vector values (zero without other).
    OVNLPExpResult(const OVNLPExpResult *other, KeptTag);

    void copyValues(const OVNLPExpResult &other);

    // The vector this result allocated and owns; null for a view and a script's result.
    OVNLPVector *m_ownVector = nullptr;
    // The kept vector a script's result allocated; null otherwise.
    OVNLPVector *m_keptVector = nullptr;
    // True for a view: its vector belongs to another result.
    bool m_view = false;
};

// One matched pattern: the pattern text as the caller gave it (callers may add more), the first
// and last token of the match (both inclusive), its results in the order added, the language
// extension it belongs to (set by the caller) and the noun an Interface expression belongs to.
// Does not own its results, nouns or extension: the expression parser that recorded it deletes
// the results and the expression. Scripts see it as "Expression"; its reference counting does
// nothing. Interface thread only.
class OVNLPExpression
{
public:
    OVNLPExpression() = default;
    OVNLPExpression(const OVNLPExpression &) = delete;
    OVNLPExpression &operator=(const OVNLPExpression &) = delete;

    // The first pattern, or an empty text.
    QString expression() const { return m_patterns.value(0); }
    // Replaces every pattern by this one.
    void setExpression(const QString &pattern) { m_patterns = QStringList {pattern}; }
    void addExpression(const QString &pattern) { m_patterns.append(pattern); }
    QStringList patterns() const { return m_patterns; }

    // Appends noun (when not null) to the result's nouns and the result to the results.
    void addResult(OVNLPNoun *noun, OVNLPExpResult *result);
    QList<OVNLPExpResult *> results() const { return m_results; }
    int resultCount() const { return m_results.size(); }
    // The result at index, or null outside the list.
    OVNLPExpResult *resultPtrAt(int index) const { return m_results.value(index, nullptr); }
    // A copy of the result at index (a zero result outside the list), for scripts.
    OVNLPExpResult resultAt(int index) const;
    // The x value of the result at index; 0 when there is no such result.
    float valueAt(int index) const;
    // The text of the result at index; empty when there is no such result.
    QString textAt(int index) const;

    // The first and last token of the match; both -1 for an expression that no match made (the
    // parser's own additions: the default distribution of several objects, the ground placement's
    // relation and distribution), which claims no word of the text.
    int startPos() const { return m_startPos; }
    int endPos() const { return m_endPos; }
    void setStartEndPos(int start, int end)
    {
        m_startPos = start;
        m_endPos = end;
    }
    OVNLPExtension *extension() const { return m_extension; }
    void setExtension(OVNLPExtension *extension) { m_extension = extension; }
    // -1 until the parser sets it.
    int interfaceNounId() const { return m_interfaceNounId; }
    void setInterfaceNounId(int id) { m_interfaceNounId = id; }

    // For a relationship expression: the noun to the right of the phrase as written, and the noun
    // it stands for (the one it refers to when it is a reference). Set by the extension engine;
    // null until then.
    OVNLPNoun *rightNoun = nullptr;
    OVNLPNoun *resolvedRightNoun = nullptr;

    // "ExpResult resultAt( int )": a view of the result at index (see OVNLPExpResult); outside
    // the list a zero result, after raising the script exception "No result at index <index>" on
    // the running script.
    OVNLPExpResult extension_resultAt(int index) const;
    // "string textAt( int )": textAt as UTF-8.
    std::string extension_textAt(int index) const;
    // For scripts: the first pattern, and whether any pattern contains word, ignoring case.
    std::string extension_expression() const;
    bool expressionContains(const std::string &word) const;
    void extension_AddRef() { }
    void extension_Release() { }

private:
    QList<OVNLPExpResult *> m_results;
    QStringList m_patterns;
    int m_startPos = -1;
    int m_endPos = -1;
    OVNLPExtension *m_extension = nullptr;
    int m_interfaceNounId = -1;
};
