// The text-to-scene parser's objects from template files on a UI-less core: the template's node
// graph read from its file into the core's root scene graph, the scene object over it registered
// with the noun and the core; the parse instance's scene operations on that core.

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovnlp.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovtemplatecontainer.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "ngnodegraph.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char *const StoolUuid = "{3e4d2c1b-7a69-4f58-8e97-a6b5c4d3e2f1}";

// A UI-less core over a temporary storage root whose store holds one object template, "Stool":
// a sphere feeding a transform, written by another core into the template file.
class NLPTemplateObject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        ASSERT_TRUE(m_storage.isValid());
        writeTemplate(QLatin1String(StoolUuid), QStringLiteral("Stool"));

        core = std::make_unique<OVCore>(nullptr);
        store = std::make_unique<OVTemplateContainer>(nullptr, core.get());
        store->loadObjectTemplates();
        core->setExternalTemplaceContainer(store.get());
        parser = std::make_unique<OVNLP>(core.get());
        instance = std::make_unique<OVNLPInstance>(
            QStringLiteral("a stool"), core.get(), parser.get(), 0);
    }

    void TearDown() override
    {
        instance.reset();
        parser.reset();
        core->setExternalTemplaceContainer(nullptr);
        store.reset();
        core.reset();
    }

    QString templateFile(const QString &uuid) const
    {
        return m_storage.path() + QStringLiteral("/templates/objects_v2/") + uuid;
    }

    void writeTemplate(const QString &uuid, const QString &name)
    {
        OVCore author(nullptr);
        CoreTest::SceneObjectGraph stool = CoreTest::addSphereGraph(author, name);
        ASSERT_NE(stool.graph, nullptr);
        std::unique_ptr<QDomDocument> document(
            author.tracer()->graph()->store({stool.graph}, false, false, false));
        LTTemplate templ {QString()};
        templ.setUuid(uuid);
        templ.setName(name);
        templ.setType(QStringLiteral("Furniture"));
        QDomElement root = document->documentElement();
        templ.store(*document, root, 0);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(templateFile(uuid)).path()));
        QFile file(templateFile(uuid));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(document->toByteArray(4));
    }

    // A noun of the instance whose template is a template of that uuid (not the store's own).
    OVNLPNoun *addNoun(const QString &uuid)
    {
        auto *noun = new OVNLPNoun(instance.get());
        m_nounTemplates.emplace_back(new LTTemplate(QString()));
        m_nounTemplates.back()->setUuid(uuid);
        noun->setNounTemplate(m_nounTemplates.back().get());
        instance->addNoun(noun, true);
        return noun;
    }

    LTOVNodes::OVNodeGraph *root() const { return core->tracer()->graph(); }

    CoreTest::SettingsSandbox settings;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<OVTemplateContainer> store;
    std::unique_ptr<OVNLP> parser;
    std::unique_ptr<OVNLPInstance> instance;

private:
    CoreTest::StorageSandbox m_storage;
    std::vector<std::unique_ptr<LTTemplate>> m_nounTemplates;
};

TEST_F(NLPTemplateObject, MakesTheNounsObjectFromTheTemplateFile)
{
    ASSERT_NE(store->getObjectTemplateFromUuid(QLatin1String(StoolUuid)), nullptr);
    OVNLPNoun *noun = addNoun(QLatin1String(StoolUuid));
    const int rootNodes = root()->nodeList().size();

    LTNGObject *object
        = parser->addTemplateObject(instance.get(), noun, QStringLiteral("footstool"));
    ASSERT_NE(object, nullptr);
    // A new sub-graph of the root scene graph, named after the given name, holding the
    // template's two nodes.
    ASSERT_NE(object->nodeGraph(), nullptr);
    EXPECT_EQ(object->nodeGraph()->parentGraph(), root());
    EXPECT_EQ(root()->nodeList().size(), rootNodes + 1);
    EXPECT_EQ(object->name(), QStringLiteral("footstool"));
    EXPECT_EQ(object->nodeGraph()->nodeList().size(), 2);
    // The object carries a copy of the store's template and its uuid.
    EXPECT_EQ(object->basedOnTemplateUuid(), QLatin1String(StoolUuid));
    ASSERT_NE(object->getTemplate(), nullptr);
    EXPECT_EQ(object->getTemplate()->uuid(), QLatin1String(StoolUuid));
    EXPECT_NE(object->getTemplate(), store->getObjectTemplateFromUuid(QLatin1String(StoolUuid)));
    EXPECT_NE(object->getTemplate(), noun->nounTemplate());
    // Registered with the noun and the core, once.
    EXPECT_EQ(noun->nounObjects(), (QList<LTNGObject *> {object}));
    EXPECT_EQ(core->objectList().count(object), 1);
    EXPECT_EQ(core->findObjectOfNode(object->nodeGraph()), object);
    EXPECT_EQ(instance->findNounOfGraph(object->nodeGraph(), false), noun);

    // A second object of the same noun is a graph of its own.
    LTNGObject *second = parser->addTemplateObject(instance.get(), noun, QStringLiteral("stool"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->nodeGraph(), object->nodeGraph());
    EXPECT_EQ(noun->nounObjects(), (QList<LTNGObject *> {object, second}));
}

TEST_F(NLPTemplateObject, GivesNullWhenTheTemplateIsMissingOrItsFileDoesNotLoad)
{
    OVNLPNoun *unknown = addNoun(QStringLiteral("{00000000-0000-0000-0000-00000000abcd}"));
    OVNLPNoun *stool = addNoun(QLatin1String(StoolUuid));
    auto *noTemplate = new OVNLPNoun(instance.get());
    instance->addNoun(noTemplate, true);
    core->updateAfterChangingGraph(nullptr);
    const int rootNodes = root()->nodeList().size();
    const int objects = core->objectList().size();

    EXPECT_EQ(parser->addTemplateObject(instance.get(), unknown, QStringLiteral("x")), nullptr);
    EXPECT_EQ(parser->addTemplateObject(instance.get(), noTemplate, QStringLiteral("x")), nullptr);
    // The store still lists the template, but its file is gone.
    ASSERT_TRUE(QFile::remove(templateFile(QLatin1String(StoolUuid))));
    EXPECT_EQ(parser->addTemplateObject(instance.get(), stool, QStringLiteral("x")), nullptr);

    EXPECT_EQ(root()->nodeList().size(), rootNodes);
    EXPECT_EQ(core->objectList().size(), objects);
    EXPECT_TRUE(unknown->nounObjects().isEmpty());
    EXPECT_TRUE(stool->nounObjects().isEmpty());
}

TEST_F(NLPTemplateObject, TheInstanceReachesTheCoresRootGraph)
{
    OVNLPNoun *noun = addNoun(QLatin1String(StoolUuid));
    LTNGObject *object = parser->addTemplateObject(instance.get(), noun, QStringLiteral("stool"));
    ASSERT_NE(object, nullptr);
    instance->updateTracer();

    VEDoriro::NGNodeGraph *wrapper = instance->rootGraph();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->nodeGraph(), root());
    EXPECT_EQ(wrapper->refCount(), 1);
    wrapper->release();
    // The wrapper did not own the graph.
    EXPECT_EQ(object->nodeGraph()->parentGraph(), root());
}

} // namespace
