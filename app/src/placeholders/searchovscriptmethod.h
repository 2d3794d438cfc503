#pragma once

// NOT THERE YET: the search of the online scripts by keyword. This stand-in only names the
// request and keeps its "keyword" field; it is never answered, so it has no hits.

#include "abstractsearchmethod.h"

// Request "search_ov_scripts". Interface thread only.
class SearchOVScriptMethod : public AbstractSearchMethod
{
    Q_OBJECT

public:
    explicit SearchOVScriptMethod(QObject *parent = nullptr)
        : AbstractSearchMethod(QStringLiteral("search_ov_scripts"), parent)
    { }
};
