#pragma once

#include <QList>
#include <QStringList>

class OVNLPExpression;
class OVNLPInstance;

// Matches language-extension patterns against the tokens of one parse instance and records each
// match as an expression. A pattern is a word sequence in which literal words must equal unconsumed
// tokens exactly and slot words ("{noun}", "{lu}", "{int}", "{float}", "{text}", "{dir}",
// "{vector}" and their long forms) read nouns and values into results.
//
// Ownership: the parser owns the expressions it records and their results, and deletes both when
// it is destroyed; it does not own the instance. Interface thread only.
class OVNLPExpParser
{
public:
    explicit OVNLPExpParser(OVNLPInstance *instance);
    ~OVNLPExpParser();

    OVNLPExpParser(const OVNLPExpParser &) = delete;
    OVNLPExpParser &operator=(const OVNLPExpParser &) = delete;

    // Tries the patterns, longest text first (equal lengths in list order), at every available
    // start position from start up to, not including, end; the first pattern that matches at the
    // first such position wins (the match may run past end). On a match start and end hold its
    // first and last token, the expression (extension unset) is recorded and returned, and with
    // consume its tokens become unavailable. Without one: null, nothing recorded, start = end
    // (unchanged when it was not below end), end unchanged. A pattern without words never matches.
    OVNLPExpression *findExpression(int &start, int &end, QStringList patterns, bool consume);
    // The recorded expressions in the order found.
    QList<OVNLPExpression *> expressions() const { return m_expressions; }

private:
    OVNLPInstance *m_instance;
    QList<OVNLPExpression *> m_expressions;
};
