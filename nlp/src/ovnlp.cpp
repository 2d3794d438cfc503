#include "ovnlp.h"

#include "ovnlpdebug.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"

#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "itracer.h"
#include "lton_nodegraph.h"

#include <QDate>
#include <QTextStream>

OVNLP::OVNLP(LTCore *core)
    : m_core(core)
    , m_year(QDate::currentDate().year())
{ }

OVNLP::~OVNLP()
{
    flushTemplateStorage();
}

// SCAFFOLD: the driver follows.
OVNLPInstance *OVNLP::processText(QString text, OVNLPExtensionEngine *, bool, NLPFlags,
    OVNLPNoun *, int level, QString)
{
    return new OVNLPInstance(text, m_core, this, level);
}
void OVNLP::flushTemplateStorage() { }
void OVNLP::setThreadParameters(QString, OVNLPExtensionEngine *, bool, NLPFlags) { }
void OVNLP::run() { }
void OVNLP::applyTimeAndDate(OVNLPInstance *, bool) { }
void OVNLP::collectNouns(OVNLPInstance *) { }
void OVNLP::applyEndOfParseFlags(OVNLPInstance *) { }
void OVNLP::restInstancersOnGround(OVNLPInstance *) { }

void OVNLP::setMarkedNounNameForBBoxMaster(const QString &name, int mode)
{
    m_markedNounNameForBBoxMaster = name;
    m_markedNounNameForBBoxMasterMode = mode;
}

LTNGObject *OVNLP::addTemplateObject(OVNLPInstance *instance, OVNLPNoun *noun, QString objectName)
{
    Q_UNUSED(instance)
    if (!m_core || !noun || !noun->nounTemplate())
        return nullptr;
    *OVNLPDebug::debug() << OVNLPDebug::padding() << "Creating object for noun \""
                         << noun->nounTemplate()->name() << "\", id " << noun->id() << '\n';
    const QString uuid = noun->nounTemplate()->uuid();
    LTTemplateContainer *store = m_core->baseTemplateContainer();
    LTTemplate *storeTemplate = store ? store->getObjectTemplateFromUuid(uuid) : nullptr;
    if (!storeTemplate)
        return nullptr;
    if (!storeTemplate->objectInstance())
        m_core->dynamicObjectFetch(storeTemplate, nullptr);
    LTTracer::ITracer *tracer = m_core->tracer();
    LTOVNodes::OVNodeGraph *root = tracer ? tracer->graph() : nullptr;
    if (!root)
        return nullptr;

    // The object carries a copy; the store's template stays the store's.
    auto *copy = new LTTemplate(*storeTemplate);
    LTNodes::NodeGraph *graph = copy->loadNodeGraphFromFile(root, false, false, false);
    if (!graph) {
        delete copy;
        return nullptr;
    }
    LTNGObject *object = LTNGObject::objectOf(graph);
    if (!object)
        object = new LTNGObject(graph);
    else if (!object->templateInstance())
        delete object->getTemplate();
    object->setTemplate(copy);
    object->setBasedOnTemplateUuid(uuid);
    object->setName(objectName);
    object->setNeedsUpdate(true);
    noun->addNounObject(object);
    m_core->addObject(object);
    m_core->updateAfterChangingGraph(nullptr);
    return object;
}
