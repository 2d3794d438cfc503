#pragma once

#include "ovnlpnodegraphcopy.h"

#include <QString>
#include <QThread>

class LTCore;
class LTNGObject;
class OVNLPInstance;
class OVNLPNoun;

// The text-to-scene parser of one application core: it keeps the scene's time of day and year
// that every new parse instance copies, the bounding-box master mark that template scripts set,
// and makes the scene objects of nouns from their templates. It places template graphs into the
// scene through the node-graph copy it derives from.
//
// Ownership: the core is not owned; the objects addTemplateObject makes belong to the core's
// object list (and are listed by their noun). Interface thread only; no locks.
class OVNLP : public QThread, public OVNLPNodeGraphCopy
{
    Q_OBJECT

public:
    // A parser for core (may be null: then no object can be made). Time 1400 (hours times 100)
    // and the current year.
    explicit OVNLP(LTCore *core);
    ~OVNLP() override;

    LTCore *core() const { return m_core; }

    // Time of day in hours times 100 (1930 is 19.3 hours) and year (negative before the common
    // era) of the scene.
    int time() const { return m_time; }
    void setTime(int time) { m_time = time; }
    int year() const { return m_year; }
    void setYear(int year) { m_year = year; }

    // The name of the text noun a template script marked as bounding-box master, and the mode
    // given with it; empty and 0 when unset.
    void setMarkedNounNameForBBoxMaster(const QString &name, int mode);
    QString markedNounNameForBBoxMaster() const { return m_markedNounNameForBBoxMaster; }
    int markedNounNameForBBoxMasterMode() const { return m_markedNounNameForBBoxMasterMode; }

    // Makes one scene object for noun from its template: the store's template of the same uuid
    // (looked up again in the core's template store) is copied, the copy's node graph file is
    // loaded into a new sub-graph of the core's root scene graph, and the object over that graph
    // carries the copy, the template's uuid and objectName as its name. The object is appended to
    // the noun's objects and handed to the core, which then updates after the graph change.
    // Null, with nothing changed, when there is no core, root graph, noun template or store
    // template of that uuid, or when the file does not load.
    LTNGObject *addTemplateObject(OVNLPInstance *instance, OVNLPNoun *noun, QString objectName);

private:
    LTCore *m_core;
    int m_time = 1400;
    int m_year;
    QString m_markedNounNameForBBoxMaster;
    int m_markedNounNameForBBoxMasterMode = 0;
};
