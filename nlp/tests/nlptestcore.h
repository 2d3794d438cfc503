#pragma once

// A core for the parser's tests: the small scene of nlpscenesupport.h rendered by a tracer (whose
// parameter container holds the render, world and sky settings) and a template store the tests
// fill, with the templates most parse tests share. Interface thread only.

#include "nlpscenesupport.h"

#include "ltf_adjective.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "ovnlpdebug.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpmaterial.h"
#include "ovnlpnoun.h"

#include "mcpathtracer.h"

#include "ltu_params_numgroup.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QList>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <memory>

namespace NlpTest {

// The uuid of the material template "Default", whose adjectives are the colours.
inline QString defaultMaterialUuid()
{
    return QStringLiteral("{618c2bea-b162-4cef-8bf0-e011cd02b565}");
}

// A template store whose lists the tests fill; it owns the templates.
class TemplateStore : public LTTemplateContainer
{
public:
    // A template without file (no object can be made of it) named name, with the
    // comma-separated alternative names and uuid (empty: a fresh one), appended to its list.
    LTTemplate *addObjectTemplate(const QString &name, const QString &alternativeNames = QString(),
        const QString &uuid = QString())
    {
        LTTemplate *templ = make(name, alternativeNames, uuid);
        m_objectTemplates.append(templ);
        return templ;
    }
    LTTemplate *addMaterialTemplate(const QString &name,
        const QString &alternativeNames = QString(), const QString &uuid = QString())
    {
        LTTemplate *templ = make(name, alternativeNames, uuid);
        m_materialTemplates.append(templ);
        return templ;
    }

    // An adjective of templ (owned by it) with a name, comma-separated group names and
    // alternative names.
    static LTAdjective *addAdjective(LTTemplate *templ, const QString &name,
        const QString &groupName = QString(), const QString &alternativeNames = QString())
    {
        LTAdjective *adjective = templ->addAdjective();
        adjective->setName(name);
        adjective->setGroupName(groupName);
        adjective->setAlternativeNames(alternativeNames);
        return adjective;
    }

private:
    static LTTemplate *make(
        const QString &name, const QString &alternativeNames, const QString &uuid)
    {
        auto *templ = new LTTemplate(QString());
        templ->setName(name);
        templ->setAlternativeNames(alternativeNames);
        templ->setUuid(uuid.isEmpty() ? QUuid::createUuid().toString() : uuid);
        return templ;
    }
};

// The templates most parse tests share: object templates "chair" (alternative "seat"), "table"
// and "box", and the material template "Default" with the colour adjectives red, green and blue
// (group "colour, color").
struct StandardTemplates
{
    explicit StandardTemplates(TemplateStore &store)
        : chair(store.addObjectTemplate(QStringLiteral("chair"), QStringLiteral("seat")))
        , table(store.addObjectTemplate(QStringLiteral("table")))
        , box(store.addObjectTemplate(QStringLiteral("box")))
        , defaultMaterial(store.addMaterialTemplate(
              QStringLiteral("Default"), QString(), defaultMaterialUuid()))
    {
        for (const char *colour : {"red", "green", "blue"})
            TemplateStore::addAdjective(
                defaultMaterial, QLatin1String(colour), QStringLiteral("colour, color"));
    }

    LTTemplate *chair;
    LTTemplate *table;
    LTTemplate *box;
    LTTemplate *defaultMaterial;
};

// A NodeParameter attribute for adjective that sets the "scale" of the node named nodeName to
// (x, y, z): its value parameter is a copy of the "scale" parameter of sample (a transform
// node), owned by the adjective.
inline void addScaleAttribute(LTAdjective *adjective, LTNodes::Node *sample,
    const QString &nodeName, float x, float y, float z)
{
    VAZevir::Parameter *scale
        = sample->paramContainer()->getParamByName(QStringLiteral("scale"), VAZevir::ParamAny);
    ASSERT_NE(scale, nullptr);
    VAZevir::Parameter *value = scale->clone(nullptr, nullptr, false);
    ASSERT_NE(value, nullptr);
    VAZevir::NumGroupParameter<float> *group = *value;
    ASSERT_NE(group, nullptr);
    const float values[3] = {x, y, z};
    group->setValues(values, 3, true);
    LTAttribute attribute(LTAttribute::NodeParameter);
    const QString uuid = QUuid::createUuid().toString();
    attribute.setValue(QStringLiteral("uuid"), uuid);
    // An index of its own: of attributes sharing one, only the last in uuid order applies.
    attribute.setValue(QStringLiteral("index"), adjective->attributesMap().size() + 1);
    attribute.setValue(QStringLiteral("nodeName"), nodeName);
    attribute.setValue(
        QStringLiteral("parameterName"), QString(scale->text()).remove(QLatin1Char(':')));
    attribute.setValue(QStringLiteral("isDynamic"), false);
    adjective->setAttribute(attribute);
    adjective->setAttributeParameter(uuid, value);
}

// Template files in a temporary folder, so that parses can make objects of the templates: each
// file holds one object graph named after its template, a cube feeding a transform (the last
// node), and whatever the test adds to that graph before it is written.
class TemplateFiles
{
public:
    // The name of the transform in every file.
    static inline const QString TransformName = QStringLiteral("Transform");

    TemplateFiles() { EXPECT_TRUE(m_folder.isValid()); }
    // Files for every object template of the shared set.
    explicit TemplateFiles(const StandardTemplates &templates)
        : TemplateFiles()
    {
        for (LTTemplate *templ : {templates.chair, templates.table, templates.box})
            write(templ);
    }

    // Writes the file of templ and points templ at it. extend (may be empty) gets the object
    // graph and its cube before the transform is added, and answers the node that feeds the
    // transform (the cube itself when extend is empty).
    void write(LTTemplate *templ,
        const std::function<LTNodes::Node *(LTNodes::NodeGraph *, LTNodes::Node *)> &extend = {})
    {
        const QString path = m_folder.filePath(QUuid::createUuid().toString(QUuid::Id128));
        LTOVNodes::OVNodeGraph source {nullptr, nullptr};
        LTNodes::NodeGraph *graph = source.addSubGraph(-1);
        graph->setName(templ->name());
        LTNodes::Node *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
        ASSERT_NE(shape, nullptr);
        shape->paramContainer()->setListParam(QStringLiteral("primitiveType"), 2);
        LTNodes::Node *feed = extend ? extend(graph, shape) : shape;
        ASSERT_NE(feed, nullptr);
        LTNodes::Node *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        ASSERT_NE(transform, nullptr);
        transform->setName(TransformName);
        EXPECT_EQ(feed->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        std::unique_ptr<QDomDocument> document(
            source.store(QList<LTNodes::Node *> {graph}, true, false, false));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document->toByteArray(1));
        templ->setFileName(path);
    }

private:
    QTemporaryDir m_folder;
};

// The scene's root graph is the tracer's graph; the store is both the base and the current
// template container. Members go in reverse order: the store, the tracer, then the scene.
class TestCore : public NlpScene::RecordingCore
{
public:
    TestCore() { renderer.setGraph(&scene.root); }
    ~TestCore() override { renderer.setGraph(nullptr); }
    TestCore(const TestCore &) = delete;
    TestCore &operator=(const TestCore &) = delete;

    LTTracer::ITracer *tracer() override { return &renderer; }
    LTTemplateContainer *baseTemplateContainer() override { return &store; }
    LTTemplateContainer *templateContainer() override { return &store; }

    NlpScene::Scene scene;
    LTTracer::MCPathTracer renderer;
    TemplateStore store;
};

// The positions of the instance's tokens that are consumed, in increasing order.
inline QList<int> consumedPositions(OVNLPInstance *instance)
{
    QList<int> positions;
    for (int i = 0; i < instance->tokens().size(); ++i) {
        if (!instance->isTokenAvailable(i))
            positions.append(i);
    }
    return positions;
}

// The noun's material records as "template(adjectives)/pairing adjective", sorted, since the
// records are keyed by address.
inline QStringList describeMaterials(const OVNLPNoun *noun)
{
    QStringList described;
    const auto materials = noun->materials();
    for (auto it = materials.cbegin(); it != materials.cend(); ++it) {
        QStringList adjectives;
        for (const LTAdjective *adjective : it.key()->adjectives())
            adjectives.append(adjective->name());
        described.append(it.key()->materialTemplate()->name() + QLatin1Char('(')
            + adjectives.join(QLatin1Char(',')) + QStringLiteral(")/")
            + (it.value() ? it.value()->name() : QString()));
    }
    std::sort(described.begin(), described.end());
    return described;
}

// A new extension of the type with the patterns and name, handed to the engine (which owns it).
inline OVNLPExtension *addExtension(OVNLPExtensionEngine &engine,
    OVNLPExtension::ExtensionType type, const QStringList &patterns,
    const QString &name = QString())
{
    auto *extension = new OVNLPExtension;
    extension->setType(type);
    extension->setName(name);
    extension->setSupportedLanguage(patterns);
    engine.addExtension(extension);
    return extension;
}

// The application's settings (download marks, consent) in a temporary folder of the case's own,
// under an application name of its own, emptied at the start and the end; the names are put back
// afterwards.
class SettingsSandbox
{
public:
    explicit SettingsSandbox(const QString &applicationName)
        : m_organization(QCoreApplication::organizationName())
        , m_application(QCoreApplication::applicationName())
    {
        EXPECT_TRUE(m_folder.isValid());
        QCoreApplication::setOrganizationName(QStringLiteral("OvaldraTest"));
        QCoreApplication::setApplicationName(applicationName);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
        QSettings().clear();
    }
    ~SettingsSandbox()
    {
        QSettings().clear();
        QCoreApplication::setOrganizationName(m_organization);
        QCoreApplication::setApplicationName(m_application);
    }
    SettingsSandbox(const SettingsSandbox &) = delete;
    SettingsSandbox &operator=(const SettingsSandbox &) = delete;

private:
    QTemporaryDir m_folder;
    QString m_organization;
    QString m_application;
};

// The parse debug log written into a home folder of the test's own while the capture lives;
// text() closes the log and returns what was written. The padding and the environment are put
// back at the end.
class DebugCapture
{
public:
    DebugCapture()
        : m_savedHome(qgetenv("HOME"))
        , m_savedConfig(qgetenv("XDG_CONFIG_HOME"))
    {
        EXPECT_TRUE(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/config")));
        EXPECT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("Documents")));
        EXPECT_EQ(QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0),
            m_home.path() + QStringLiteral("/Documents"));
        OVNLPDebug::open();
    }
    ~DebugCapture()
    {
        OVNLPDebug::close();
        while (!OVNLPDebug::padding().isEmpty())
            OVNLPDebug::removePadding();
        qputenv("HOME", m_savedHome);
        if (m_savedConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }
    DebugCapture(const DebugCapture &) = delete;
    DebugCapture &operator=(const DebugCapture &) = delete;

    // Everything written so far (the log is closed by the first call, with its timed sections).
    QString text()
    {
        OVNLPDebug::close();
        QFile file(m_home.path() + QStringLiteral("/Documents/nlp_debug.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

private:
    QTemporaryDir m_home;
    QByteArray m_savedHome;
    QByteArray m_savedConfig;
};

} // namespace NlpTest
