/*
 * Gives each test a new core with the starter library installed under the fixture's own storage
 * folder, plus lookups into that core that work only between SetUp and TearDown.
 */
#include "starterscripts.h"

#include "ovcore.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovstartercontent.h"
#include "ovtemplatecontainer.h"

#include "itracer.h"
#include "ltf_ngobject.h"
#include "lton_nodegraph.h"

#include <QDir>

void StarterScriptsTest::SetUp()
{
    CoreTest::registerNodeTypes();
    ASSERT_TRUE(storage.isValid());
    core = std::make_unique<OVCore>(&host);
    core->setExternalSceneView(&view);
    for (OVStarterContent::Kind kind :
        {OVStarterContent::ObjectTemplates, OVStarterContent::MaterialTemplates,
            OVStarterContent::Extensions, OVStarterContent::Scripts}) {
        const QString folder
            = storage.path() + QLatin1Char('/') + OVStarterContent::subFolder(kind);
        ASSERT_TRUE(QDir().mkpath(folder));
        OVStarterContent::install(core.get(), kind, OVStarterContent::libraryRoot(), folder);
    }
    // The results of the installs are not checked above, so a missing library first shows here, as
    // an empty template list.
    ASSERT_FALSE(core->templateContainer()->objectTemplates().isEmpty())
        << "no starter library at " << OVStarterContent::libraryRoot().toStdString();
}

void StarterScriptsTest::TearDown()
{
    // Also runs when SetUp stopped early or was skipped; resetting a null core does nothing.
    core.reset();
}

// Returns the first script with exactly this name. An unknown name fails the test without stopping
// it, so callers still check for null.
OVScript *StarterScriptsTest::script(const QString &name) const
{
    OVScriptEngine *engine = core->scriptEngine();
    for (int i = 0; i < engine->scriptCount(); ++i) {
        if (engine->scriptAt(i)->name() == name)
            return engine->scriptAt(i);
    }
    ADD_FAILURE() << "no script " << name.toStdString();
    return nullptr;
}

LTOVNodes::OVNodeGraph *StarterScriptsTest::root() const
{
    return core->tracer()->graph();
}

// After a script has changed the graph, call updateAfterChangingGraph before counting these.
QList<LTNGObject *> StarterScriptsTest::userObjects() const
{
    QList<LTNGObject *> objects;
    for (LTNGObject *object : core->objectList()) {
        if (object->canBeDeleted())
            objects.append(object);
    }
    return objects;
}
