// Fuzz target of the text-to-scene parser over the texts users type (and templates and downloads
// carry): byte 0 chooses the parse flags bit by bit (plain text, time and date, random placement,
// reference to existing objects, with the extension engine), the rest is the text as UTF-8. The
// whole parse runs on a small scene whose store holds a chair (alternative "seat") whose
// adjectives carry dynamic and variable attributes, a table, a table lamp (alternative "lamp"), a
// box with a length interface, a name with punctuation, the "Default" material with colours and
// "wood" (alternative "wooden") with the adjective "dark"; the engine holds the bundled language
// extensions of resources/library (the metre and centimetre units, the ten relations between
// nouns, the row and the random distribution), read from their files as a storage folder holds
// them, and beside them a direction whose class runs, distributions without class, a noun
// modifier, a "facing" relationship that turns a noun, and the interface. Script blocks
// ("<?" ... "?>") of the text run with a limit of 500 ms. The object templates have files (a cube
// with a material feeding a transform), so that parses make objects, and a last parse of each
// input in incremental mode sees the objects of the earlier ones; the objects go after each input.
// The parser may make at most 50 objects of one noun: each object is a graph of its own, and a
// count above the bound must be refused with an error naming it, its noun making no object.
//
// The parse must return an instance, leave the debug padding where it was and release the
// top-level mark (a second parse is not refused); every noun has a template, and every noun but
// those for existing objects a token range inside the tokens, whose positions are no longer
// available, within its attribute range; every
// interface and distribution expression of a noun covers consumed tokens, or claims none (the
// parser's own additions, -1..-1); a noun holds no more objects than the bound, and a plural noun
// counted as none either asked for 0 or had its count refused with an error naming its template;
// every object a noun stands for lies in the root scene graph; "set" commands are recorded only
// under "::SET" keys of the root graph and each as name::type::count::values.

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "nlprecordingcore.h"
#include "ovnlp.h"
#include "ovnlpdebug.h"
#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlpscript.h"

#include "ltf_adjective.h"
#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "ltn_node.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "mcpathtracer.h"
#include "tracertypes.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// The most objects one noun may make in these parses.
constexpr int MaximumObjectCount = 50;

class Store : public LTTemplateContainer
{
public:
    LTTemplate *add(QList<LTTemplate *> &list, const char *name, const char *alternatives,
        const char *uuid = nullptr)
    {
        auto *templ = new LTTemplate(QString());
        templ->setName(QLatin1String(name));
        templ->setAlternativeNames(QLatin1String(alternatives));
        templ->setUuid(uuid ? QLatin1String(uuid) : QUuid::createUuid().toString());
        list.append(templ);
        return templ;
    }
    QList<LTTemplate *> &objects() { return m_objectTemplates; }
    QList<LTTemplate *> &materials() { return m_materialTemplates; }
};

// The scene, the store and the core the parses build into; the objects a parse adds are kept by
// the core's list.
class Fixture : public NlpScene::RecordingCore
{
public:
    Fixture()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        renderer.setGraph(&root);
        LTTemplate *chair = store.add(store.objects(), "chair", "seat");
        addChairAdjectives(chair);
        store.add(store.objects(), "table", "desk");
        store.add(store.objects(), "table lamp", "lamp");
        LTTemplate *box = store.add(store.objects(), "box", "crate, cube");
        store.add(store.objects(), "salt & pepper mill", "");
        store.add(store.objects(), "ground", "", "{c7aa6efa-4635-4673-b756-00fd90eeab40}");
        LTTemplate *material
            = store.add(store.materials(), "Default", "", "{618c2bea-b162-4cef-8bf0-e011cd02b565}");
        for (const char *colour : {"red", "green", "blue"}) {
            LTAdjective *adjective = material->addAdjective();
            adjective->setName(QLatin1String(colour));
            adjective->setGroupName(QStringLiteral("colour, color"));
        }
        LTTemplate *wood = store.add(store.materials(), "wood", "wooden");
        wood->addAdjective()->setName(QStringLiteral("dark"));
        for (LTTemplate *templ : store.objects())
            writeFile(templ);

        installBundledExtensions();
        engine = std::make_unique<OVNLPExtensionEngine>(folder.path());
        // Scripts of the texts stop soon: a finding must not wait for the 10 s of a parse.
        OVNLPScript::setTimeBudget(500);
        // The direction carries a class that compiles and runs ("%1" stands for the class name).
        const struct
        {
            OVNLPExtension::ExtensionType type;
            const char *pattern;
            const char *className;
            const char *code;
            const char *name = nullptr;
            const char *uuid = nullptr;
        } extensions[] = {
            {OVNLPExtension::Distribution, "in a (long) row", nullptr, nullptr},
            {OVNLPExtension::Distribution, "scattered", nullptr, nullptr},
            {OVNLPExtension::Interface, "{lu}", nullptr, nullptr},
            {OVNLPExtension::NounModifier, "upside down", nullptr, nullptr},
            {OVNLPExtension::Direction, "[left|right]", "Sideways",
                "class %1 { void direction( Vector &vector ) { vector.x = -1; } }"},
            // Turns the left noun towards the right one.
            {OVNLPExtension::NounNoun, "facing {noun}", "Facing",
                "class %1 { void defaultPosition_on( Instance &instance, Noun &noun,"
                " Noun &rightNoun, Expression& exp ) { noun.facing( rightNoun.id() ); } }",
                "facing"},
        };
        for (const auto &e : extensions) {
            auto *extension
                = e.uuid ? new OVNLPExtension(QLatin1String(e.uuid)) : new OVNLPExtension;
            extension->setType(e.type);
            extension->setSupportedLanguage({QLatin1String(e.pattern)});
            if (e.className) {
                extension->setName(QLatin1String(e.name ? e.name : e.className));
                extension->setClassName(QLatin1String(e.className));
                extension->setCode(QString::fromLatin1(e.code).replace(
                    QLatin1String("%1"), extension->className()));
            }
            engine->addExtension(extension);
            if (e.type == OVNLPExtension::Interface)
                box->addInterface(extension->uuid());
        }
    }
    ~Fixture() override
    {
        removeObjects();
        renderer.setGraph(nullptr);
    }

    // The template's file: a cube with a material feeding a transform, in an object graph named
    // after the template.
    void writeFile(LTTemplate *templ)
    {
        LTOVNodes::OVNodeGraph source {nullptr, nullptr};
        LTNodes::NodeGraph *graph = source.addSubGraph(-1);
        graph->setName(templ->name());
        LTNodes::Node *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
        LTNodes::Node *dispatcher = graph->addNode(QStringLiteral("matdispatcher"), -1);
        LTNodes::Node *material = graph->addNode(QStringLiteral("material.material"), -1);
        LTNodes::Node *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        if (!shape || !dispatcher || !material || !transform)
            return;
        shape->paramContainer()->setListParam(QStringLiteral("primitiveType"), 2);
        material->setName(QStringLiteral("main color"));
        shape->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom"));
        material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1"));
        dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in"));
        std::unique_ptr<QDomDocument> document(
            source.store(QList<LTNodes::Node *> {graph}, true, false, false));
        const QString path = folder.filePath(QUuid::createUuid().toString(QUuid::Id128));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(document->toByteArray(1));
        templ->setFileName(path);
    }

    // Copies the bundled extension files into the storage folder's extension folder, where the
    // engine reads them.
    void installBundledExtensions()
    {
        const QDir bundled(QStringLiteral(OVALDRA_LIBRARY_DIR "/nlpextensions_v2"));
        const QString target = folder.filePath(QStringLiteral("nlpextensions_v2"));
        FuzzSupport::require(QDir().mkpath(target), "the extension folder is made");
        const QStringList names = bundled.entryList(QDir::Files);
        FuzzSupport::require(!names.isEmpty(), "the bundled extensions are there");
        for (const QString &name : names)
            FuzzSupport::require(
                QFile::copy(bundled.filePath(name), target + QLatin1Char('/') + name),
                "a bundled extension is copied");
    }

    // Deletes the objects the parses made (each takes its graph out of the scene).
    void removeObjects()
    {
        const QList<LTNGObject *> made = objects;
        objects.clear();
        for (int i = made.size() - 1; i >= 0; --i)
            delete made.at(i);
    }

    // Adjectives whose attributes take values from the text: dynamic numbers and texts, and
    // variables of every kind the text fills.
    static void addChairAdjectives(LTTemplate *chair)
    {
        const struct
        {
            const char *name;
            const char *alternatives;
            int variableType;
        } variables[] = {
            {"with {int} legs", "", 1},
            {"width {float}", "", 2},
            {"{material}", "", 3},
            {"folding", "", 0},
            {"part of {noun}", "attached", 5},
            {"engraved {text}", "", 6},
        };
        for (const auto &v : variables) {
            LTAdjective *adjective = chair->addAdjective();
            adjective->setName(QLatin1String(v.name));
            adjective->setAlternativeNames(QLatin1String(v.alternatives));
            LTAttribute attribute(LTAttribute::Variable);
            attribute.setValue(QStringLiteral("variableType"), v.variableType);
            attribute.setValue(QStringLiteral("variableName"), QLatin1String(v.name));
            adjective->setAttribute(attribute);
        }
        LTAdjective *height = chair->addAdjective();
        height->setName(QStringLiteral("height {float}"));
        height->setAlternativeNames(QStringLiteral("towering"));
        const QString heightUuid = height->attributesMap().firstKey();
        height->setAttributeValue(heightUuid, QStringLiteral("isDynamic"), true);
        height->setAttributeValue(heightUuid, QStringLiteral("dynamicDefaultValue"), 2.5);
        LTAdjective *label = chair->addAdjective();
        label->setName(QStringLiteral("labelled {text}"));
        label->setGroupName(QStringLiteral("size"));
        const QString labelUuid = label->attributesMap().firstKey();
        label->setAttributeValue(labelUuid, QStringLiteral("isDynamic"), true);
        label->setAttributeValue(
            labelUuid, QStringLiteral("dynamicDefaultText"), QStringLiteral("none"));
    }

    LTTracer::ITracer *tracer() override { return &renderer; }
    LTTemplateContainer *baseTemplateContainer() override { return &store; }
    LTTemplateContainer *templateContainer() override { return &store; }

    QTemporaryDir folder;
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTTracer::MCPathTracer renderer;
    Store store;
    std::unique_ptr<OVNLPExtensionEngine> engine;
};

bool isSetRecord(const QString &record)
{
    const QStringList fields = record.split(QStringLiteral("::"));
    // name, type, count, up to four values, and the empty text after the last "::".
    if (fields.size() < 4 || !fields.last().isEmpty())
        return false;
    bool countRead = false;
    const int count = fields.at(2).toInt(&countRead);
    return (fields.at(1) == QLatin1String("FLOAT") || fields.at(1) == QLatin1String("INT"))
        && countRead && count >= 1 && count <= 4 && fields.size() - 4 <= count;
}

void checkParse(Fixture &fixture, OVNLP &parser, const QString &text, int flagBits)
{
    OVNLP::NLPFlags flags;
    if (flagBits & 1)
        flags |= OVNLP::PlainText;
    if (flagBits & 2)
        flags |= OVNLP::TimeAndDate;
    if (flagBits & 4)
        flags |= OVNLP::RandomOnPlacement;
    const bool referenceNounsFromGraph = flagBits & 8;
    OVNLPExtensionEngine *engine = (flagBits & 16) ? fixture.engine.get() : nullptr;

    std::unique_ptr<OVNLPInstance> instance(
        parser.processText(text, engine, referenceNounsFromGraph, flags, nullptr, 0, QString()));
    FuzzSupport::require(instance != nullptr, "a parse returns an instance");
    FuzzSupport::require(OVNLPDebug::padding().isEmpty(), "the debug padding is put back");
    FuzzSupport::require(!engine || !engine->isParsing(), "the engine's parse has ended");
    const int tokenCount = instance->tokens().size();
    for (OVNLPNoun *noun : instance->nouns()) {
        FuzzSupport::require(noun->nounTemplate() != nullptr, "every noun has a template");
        for (LTNGObject *object : noun->nounObjects()) {
            FuzzSupport::require(object && object->nodeGraph()
                    && object->nodeGraph()->topLevelGraph() == &fixture.root,
                "a noun's objects lie in the scene");
        }
        // A noun for an object already in the scene has no words of its own: its range stays
        // at 0.
        const bool existing = noun->flags.contains(QStringLiteral("Incremental Object"));
        FuzzSupport::require(existing
                || (noun->startPos() >= 0 && noun->startPos() <= noun->endPos()
                    && noun->endPos() < tokenCount),
            "a noun's range lies inside the tokens");
        for (int p = noun->startPos(); !existing && p <= noun->endPos(); ++p)
            FuzzSupport::require(!instance->isTokenAvailable(p), "a noun's tokens are used up");
        FuzzSupport::require(existing
                || (noun->attributeStartPos() <= noun->startPos()
                    && noun->attributeEndPos() >= noun->endPos()),
            "a noun's attribute range holds its words");
        FuzzSupport::require(noun->ownNounObjects().size() <= MaximumObjectCount || existing,
            "a noun makes no more objects than the bound");
        QList<OVNLPExpression *> expressions = noun->interfaces();
        expressions += noun->objectDistribution();
        for (const OVNLPExpression *expression : qAsConst(expressions)) {
            if (expression->startPos() == -1 && expression->endPos() == -1)
                continue;
            FuzzSupport::require(expression->startPos() >= 0
                    && expression->startPos() <= expression->endPos()
                    && expression->endPos() < tokenCount,
                "an expression lies inside the tokens");
            for (int p = expression->startPos(); p <= expression->endPos(); ++p)
                FuzzSupport::require(
                    !instance->isTokenAvailable(p), "an expression's tokens are used up");
        }
    }
    for (const QString &error : instance->errorText())
        FuzzSupport::require(!error.contains(QStringLiteral("Another text is being processed.")),
            "a parse after a parse is not refused");
    // A plural noun whose count is above the bound stands for nothing, and the parse says so.
    for (OVNLPNoun *noun : instance->nouns()) {
        if (!noun->isPlural() || noun->count() != 0
            || noun->flags.contains(QStringLiteral("Incremental Object")))
            continue;
        // Either the text asked for none ("0 chairs"), or the parse refused the count.
        bool zero = false;
        for (int p = noun->attributeStartPos(); p < noun->startPos() && !zero; ++p) {
            bool isNumber = false;
            zero = instance->tokenAt(p).toInt(&isNumber, 10) == 0 && isNumber;
        }
        const QString name
            = QStringLiteral("<i>%1</i>").arg(noun->nounTemplate()->name().toHtmlEscaped());
        bool refused = false;
        for (const QString &error : instance->errorText())
            refused
                = refused || (error.contains(QStringLiteral("The count ")) && error.contains(name));
        FuzzSupport::require(zero || refused, "a count above the bound is reported");
    }
    const QMap<QString, QVariant> aux = fixture.root.graphAuxData();
    for (auto it = aux.cbegin(); it != aux.cend(); ++it) {
        FuzzSupport::require(it.key().startsWith(QStringLiteral("::SET")), "only set records");
        FuzzSupport::require(isSetRecord(it.value().toString()), "a set record's form");
    }
    parser.flushTemplateStorage();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    FuzzSupport::ensureGuiApplication("fuzz_nlp_text");
    if (size == 0)
        return 0;
    static Fixture fixture;
    const int flagBits = data[0];
    const QString text = QString::fromUtf8(FuzzSupport::bytesOf(data + 1, size - 1));
    OVNLP parser(&fixture);
    parser.setMaximumObjectCount(MaximumObjectCount);
    checkParse(fixture, parser, text, flagBits);
    checkParse(fixture, parser, text, flagBits);
    // A third parse that refers to existing objects sees the objects of the first two.
    if (!(flagBits & 8))
        checkParse(fixture, parser, text, flagBits | 8);
    fixture.removeObjects();
    fixture.root.graphAuxData().clear();
    return 0;
}
