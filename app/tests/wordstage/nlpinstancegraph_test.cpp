#include "ovnlpinstancegraph.h"

#include "ovnlpexpparser.h"
#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpinstance.h"
#include "ovnlpmaterial.h"
#include "ovnlpnoun.h"

#include "ltf_adjective.h"
#include "ltf_template.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A parse instance built by hand (no parser, no core): the text is tokenized by the instance, the
// test consumes tokens, adds nouns, adjectives, materials and expressions itself, and shows it in
// a view of 400 x 300 with an info field. Templates, extensions and adjectives belong to the
// fixture or to the instance (adjectives handed over for deletion).
class NLPInstanceGraphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_graph = std::make_unique<OVNLPInstanceGraph>();
        m_graph->resize(400, 300);
        m_infoEdit = std::make_unique<QLineEdit>();
        m_graph->setInfoEdit(m_infoEdit.get());
    }

    void TearDown() override
    {
        // The view keeps only its labels: the instance goes first.
        m_instance.reset();
        m_graph.reset();
    }

    OVNLPInstance &parse(const QString &text)
    {
        m_instance = std::make_unique<OVNLPInstance>(text, nullptr, nullptr, 0);
        m_instance->setText(text);
        return *m_instance;
    }

    int tokenPosition(const QString &token) const { return m_instance->tokens().indexOf(token); }

    // A numbered noun over first..last whose description runs from attributeStart to last; its
    // tokens are consumed.
    OVNLPNoun *addNoun(int attributeStart, int first, int last)
    {
        auto *noun = new OVNLPNoun(m_instance.get());
        noun->setStartPos(first);
        noun->setEndPos(last);
        noun->setAttributeStartPos(attributeStart);
        m_instance->addNoun(noun, true);
        m_instance->setTokenUnavailable(attributeStart, last);
        return noun;
    }

    LTTemplate *makeTemplate(const QString &name, const QString &uuid)
    {
        m_templates.push_back(std::make_unique<LTTemplate>(QString()));
        m_templates.back()->setName(name);
        m_templates.back()->setUuid(uuid);
        return m_templates.back().get();
    }

    LTAdjective *makeAdjective(const QString &name)
    {
        auto *adjective = new LTAdjective;
        adjective->setName(name);
        m_instance->addAdjectiveToDelete(adjective);
        return adjective;
    }

    OVNLPExtension *makeExtension(const QString &name)
    {
        m_extensions.push_back(std::make_unique<OVNLPExtension>());
        m_extensions.back()->setName(name);
        return m_extensions.back().get();
    }

    // An expression over first..last for a noun's own list; the instance deletes it.
    OVNLPExpression *makeExpression(int first, int last, OVNLPExtension *extension)
    {
        auto *expression = new OVNLPExpression;
        expression->setStartEndPos(first, last);
        expression->setExtension(extension);
        m_instance->adoptExpression(expression);
        return expression;
    }

    // The labels ordered by row, then from left to right.
    std::vector<QGraphicsPixmapItem *> labels() const
    {
        std::vector<QGraphicsPixmapItem *> result;
        for (QGraphicsItem *item : m_graph->scene()->items()) {
            if (auto *pixmapItem = qgraphicsitem_cast<QGraphicsPixmapItem *>(item))
                result.push_back(pixmapItem);
        }
        std::sort(result.begin(), result.end(), [](QGraphicsItem *a, QGraphicsItem *b) {
            return a->pos().y() != b->pos().y() ? a->pos().y() < b->pos().y()
                                                : a->pos().x() < b->pos().x();
        });
        return result;
    }

    QSize labelSize(const QString &text) const
    {
        const QRect bounds = QFontMetrics(m_graph->font()).boundingRect(text);
        return QSize(bounds.width() + 40, bounds.height() + 26);
    }

    // The label a text of a type makes, drawn on an item outside the scene.
    QImage labelImage(const QString &text, OVNLPInstanceGraph::ItemType type) const
    {
        QGraphicsPixmapItem reference;
        m_graph->drawTextItem(&reference, text, type);
        return reference.pixmap().toImage();
    }

    static QString description(const QGraphicsItem *item)
    {
        return item->data(OVNLPInstanceGraph::DescriptionKey).toString();
    }

    void moveMouseTo(const QPoint &viewportPosition)
    {
        QMouseEvent move(
            QEvent::MouseMove, viewportPosition, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_graph->viewport(), &move);
    }

    std::vector<std::unique_ptr<LTTemplate>> m_templates;
    std::vector<std::unique_ptr<OVNLPExtension>> m_extensions;
    std::unique_ptr<OVNLPInstance> m_instance;
    std::unique_ptr<OVNLPInstanceGraph> m_graph;
    std::unique_ptr<QLineEdit> m_infoEdit;
};

TEST_F(NLPInstanceGraphTest, LabelsFollowEachOtherAndAContextBreakStartsARow)
{
    parse(QStringLiteral("a big chair. a table and a lamp"));
    const int chair = tokenPosition(QStringLiteral("chair"));
    const int table = tokenPosition(QStringLiteral("table"));
    const int lamp = tokenPosition(QStringLiteral("lamp"));
    ASSERT_EQ(chair, 2) << m_instance->tokens().join(QLatin1Char('|')).toStdString();
    ASSERT_GT(table, chair);
    ASSERT_TRUE(m_instance->contextBreakPositionAt(table - 1));
    ASSERT_FALSE(m_instance->contextBreakPositionAt(lamp - 1));

    OVNLPNoun *chairNoun = addNoun(0, chair, chair);
    chairNoun->addAdjective(makeAdjective(QStringLiteral("Big")));
    addNoun(table - 1, table, table);
    addNoun(lamp - 1, lamp, lamp);
    m_graph->setNLPInstance(m_instance.get());

    const auto items = labels();
    ASSERT_EQ(items.size(), 4u);
    const QSize chairSize = labelSize(QStringLiteral("a chair"));
    const QSize bigSize = labelSize(QStringLiteral("big"));
    const QSize tableSize = labelSize(QStringLiteral("a table"));
    // Row one: the noun at (12, 12), its adjective 12 pixels past its right edge.
    EXPECT_EQ(items[0]->pos(), QPointF(12, 12));
    EXPECT_EQ(items[0]->pixmap().size(), chairSize);
    EXPECT_EQ(items[1]->pos(), QPointF(12 + chairSize.width() + 12, 12));
    EXPECT_EQ(items[1]->pixmap().size(), bigSize);
    // Row two: the table's description begins a sentence, so it starts 12 below the chair's
    // bottom; the lamp's does not, so it follows the table.
    const int rowTwo = 12 + chairSize.height() + 12;
    EXPECT_EQ(items[2]->pos(), QPointF(12, rowTwo));
    EXPECT_EQ(items[3]->pos(), QPointF(12 + tableSize.width() + 12, rowTwo));
    EXPECT_EQ(items[3]->pixmap().toImage(),
        labelImage(QStringLiteral("a lamp"), OVNLPInstanceGraph::NounItem));
}

// A text that repeats its nouns draws each label once: labels of the same text and type share one
// picture (a long text kept a picture per label as long as its parse was shown), others do not,
// and a new drawing or another font draws afresh.
TEST_F(NLPInstanceGraphTest, RepeatedLabelsShareOnePicture)
{
    parse(QStringLiteral("a lamp and a lamp and a box"));
    const int first = tokenPosition(QStringLiteral("lamp"));
    const int box = tokenPosition(QStringLiteral("box"));
    addNoun(first - 1, first, first);
    addNoun(first + 2, first + 3, first + 3);
    addNoun(box - 1, box, box);
    m_graph->setNLPInstance(m_instance.get());

    const auto items = labels();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->pixmap().cacheKey(), items[1]->pixmap().cacheKey());
    EXPECT_NE(items[0]->pixmap().cacheKey(), items[2]->pixmap().cacheKey());
    const QImage lamp = labelImage(QStringLiteral("a lamp"), OVNLPInstanceGraph::NounItem);
    EXPECT_EQ(items[1]->pixmap().toImage(), lamp);
    // The same text of another type is a label of its own colour.
    EXPECT_NE(labelImage(QStringLiteral("a lamp"), OVNLPInstanceGraph::ExtensionItem), lamp);

    const qint64 before = items[0]->pixmap().cacheKey();
    m_graph->setNLPInstance(m_instance.get());
    EXPECT_NE(labels()[0]->pixmap().cacheKey(), before);
    QFont larger = m_graph->font();
    larger.setPixelSize(larger.pixelSize() * 2);
    m_graph->setFont(larger);
    EXPECT_EQ(labelImage(QStringLiteral("a lamp"), OVNLPInstanceGraph::NounItem).size(),
        labelSize(QStringLiteral("a lamp")));
}

TEST_F(NLPInstanceGraphTest, NounLabelTexts)
{
    parse(QStringLiteral("three chairs and the big lamp"));
    m_instance->tokens()[3] = QStringLiteral("The");
    m_instance->tokens()[5] = QStringLiteral("Lamp");

    // A plural noun: the number of its objects (never dereferenced), not the word in the text.
    OVNLPNoun *chairs = addNoun(0, 1, 1);
    chairs->setIsPlural(true);
    static char objects[3];
    for (char &object : objects)
        chairs->addNounObject(reinterpret_cast<LTNGObject *>(&object));
    // A capitalised article in lower case, the noun's own tokens as written; the adjective's
    // token is still available, so only its blank is left.
    OVNLPNoun *lamp = addNoun(3, 4, 5);
    m_instance->setTokenAvailable(4);
    lamp->setAttributeEndPos(5);
    m_graph->setNLPInstance(m_instance.get());
    const auto items = labels();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->pixmap().toImage(),
        labelImage(QStringLiteral("3 chairs"), OVNLPInstanceGraph::NounItem));
    EXPECT_EQ(items[1]->pixmap().toImage(),
        labelImage(QStringLiteral("the  Lamp"), OVNLPInstanceGraph::NounItem));
    chairs->clearNounObjects();
}

TEST_F(NLPInstanceGraphTest, DescriptionsOfNounsAdjectivesAndExpressions)
{
    parse(QStringLiteral("a tall chair on the camera and a stool with a lamp"));
    LTTemplate *chairTemplate = makeTemplate(
        QStringLiteral("Chair"), QStringLiteral("{0b1c2d3e-0000-4000-8000-000000000001}"));

    OVNLPNoun *chair = addNoun(0, 2, 2);
    chair->setNounTemplate(chairTemplate);
    // "{lu}" in the name: a length in meters.
    LTAdjective *tall = makeAdjective(QStringLiteral("tall {lu}"));
    LTAttribute dynamic(LTAttribute::NodeParameter);
    dynamic.setValue(QStringLiteral("isDynamic"), true);
    dynamic.setValue(QStringLiteral("dynamicValue"), 2.5);
    tall->setAttribute(dynamic);
    chair->addAdjective(tall);
    // A material variable describes nothing.
    LTAdjective *wooden = makeAdjective(QStringLiteral("Wooden"));
    LTAttribute material(LTAttribute::Variable);
    material.setValue(QStringLiteral("variableType"), 3);
    material.setValue(QStringLiteral("variableValue"), 7);
    wooden->setAttribute(material);
    chair->addAdjective(wooden);
    // A language-defined float.
    LTAdjective *wide = makeAdjective(QStringLiteral("wide"));
    LTAttribute variable(LTAttribute::Variable);
    variable.setValue(QStringLiteral("variableType"), 2);
    variable.setValue(QStringLiteral("variableValue"), 0.125);
    wide->setAttribute(variable);
    chair->addAdjective(wide);

    // A reference to the chair, without template of its own.
    const int stool = tokenPosition(QStringLiteral("stool"));
    OVNLPNoun *reference = addNoun(stool - 1, stool, stool);
    reference->setIsReferenceTo(true);
    reference->setReferenceTo(chair);
    // No template: an empty uuid.
    const int lamp = tokenPosition(QStringLiteral("lamp"));
    OVNLPNoun *lampNoun = addNoun(lamp - 1, lamp, lamp);
    // Its expression has an extension, the other one none (an empty description).
    OVNLPExtension *with = makeExtension(QStringLiteral("with"));
    lampNoun->addExpression(makeExpression(lamp - 2, lamp - 1, with));
    lampNoun->addExpression(makeExpression(lamp - 1, lamp, nullptr));
    lampNoun->addExpression(makeExpression(-1, -1, with));

    // A parse-wide expression whose first noun is the camera: the camera noun is not drawn.
    OVNLPNoun *camera = addNoun(4, 5, 5);
    camera->setIsCamera(true);
    int start = 0;
    int end = m_instance->tokens().size();
    OVNLPExpression *on
        = m_instance->parser().findExpression(start, end, {QStringLiteral("on")}, true);
    ASSERT_NE(on, nullptr);
    on->setExtension(makeExtension(QStringLiteral("on")));
    on->addResult(camera, new OVNLPExpResult);

    m_graph->setNLPInstance(m_instance.get());
    const auto items = labels();
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(description(items[0]),
        QStringLiteral("Noun #%1. Uuid: {0b1c2d3e-0000-4000-8000-000000000001}").arg(chair->id()));
    EXPECT_EQ(description(items[1]), QStringLiteral("Value: 2.5 meter"));
    EXPECT_EQ(items[1]->pixmap().toImage(),
        labelImage(QStringLiteral("tall {lu}"), OVNLPInstanceGraph::AdjectiveItem));
    EXPECT_FALSE(items[2]->data(OVNLPInstanceGraph::DescriptionKey).isValid());
    EXPECT_EQ(items[2]->pixmap().toImage(),
        labelImage(QStringLiteral("wooden"), OVNLPInstanceGraph::AdjectiveItem));
    EXPECT_EQ(description(items[3]), QStringLiteral("Value: 0.125"));
    EXPECT_EQ(description(items[4]), QStringLiteral("Reference to Noun #%1. ").arg(chair->id()));
    EXPECT_EQ(description(items[5]), QStringLiteral("Noun #%1. Uuid: ").arg(lampNoun->id()));
    EXPECT_EQ(description(items[6]), QStringLiteral("Extension: with. "));
    EXPECT_EQ(items[6]->pixmap().toImage(),
        labelImage(QStringLiteral("with a"), OVNLPInstanceGraph::ExtensionItem));
    EXPECT_TRUE(items[7]->data(OVNLPInstanceGraph::DescriptionKey).isValid());
    EXPECT_EQ(description(items[7]), QString());
    // The parse-wide row, 12 below the last noun label.
    EXPECT_EQ(items[8]->pos(), QPointF(12, int(items[5]->sceneBoundingRect().bottom()) + 12));
    EXPECT_EQ(
        description(items[8]), QStringLiteral("Extension: on. Expression: on. Noun Ref #camera."));
    EXPECT_EQ(items[8]->pixmap().toImage(),
        labelImage(QStringLiteral("on"), OVNLPInstanceGraph::ExtensionItem));
}

TEST_F(NLPInstanceGraphTest, ParseWideExpressionsHaveRowsOfTheirOwn)
{
    parse(QStringLiteral("Put it on the table near the lamp"));
    OVNLPNoun *table = new OVNLPNoun(m_instance.get());
    OVNLPNoun *reference = new OVNLPNoun(m_instance.get());
    OVNLPExtension *on = makeExtension(QStringLiteral("on"));
    struct Pattern
    {
        QString words;
        OVNLPExtension *extension;
        OVNLPNoun *firstNoun;
    };
    // Without extension no row; an empty slot adds no reference.
    const Pattern patterns[] = {
        {QStringLiteral("on the"), on, reference},
        {QStringLiteral("near"), nullptr, nullptr},
        {QStringLiteral("lamp"), on, nullptr},
    };
    for (const Pattern &pattern : patterns) {
        int start = 0;
        int end = m_instance->tokens().size();
        OVNLPExpression *expression
            = m_instance->parser().findExpression(start, end, {pattern.words}, false);
        ASSERT_NE(expression, nullptr) << pattern.words.toStdString();
        expression->setExtension(pattern.extension);
        expression->addResult(pattern.firstNoun, new OVNLPExpResult);
    }
    // The expression's label shows its tokens in lower case.
    m_instance->tokens()[2] = QStringLiteral("On");
    table->setStartPos(4);
    table->setEndPos(4);
    table->setAttributeStartPos(3);
    m_instance->addNoun(table, true);
    m_instance->setTokenUnavailable(3, 4);
    // A reference drawn nowhere (start -1) that the first expression's first slot holds.
    reference->setStartPos(-1);
    reference->setReferenceTo(table);
    m_instance->addNoun(reference, true);
    m_instance->parser().expressions().at(2)->resultPtrAt(0)->nouns.append(nullptr);
    m_graph->setNLPInstance(m_instance.get());
    const auto items = labels();
    // The reference (start -1) is not drawn; the table is, in the first row.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->pos(), QPointF(12, 12));
    const int rowTwo = 12 + labelSize(QStringLiteral("the table")).height() + 12;
    EXPECT_EQ(items[1]->pos(), QPointF(12, rowTwo));
    EXPECT_EQ(description(items[1]),
        QStringLiteral("Extension: on. Expression: on the. Noun Ref #%1.").arg(table->id()));
    // Tokens in lower case.
    EXPECT_EQ(items[1]->pixmap().toImage(),
        labelImage(QStringLiteral("on the"), OVNLPInstanceGraph::ExtensionItem));
    EXPECT_EQ(
        items[2]->pos(), QPointF(12, rowTwo + labelSize(QStringLiteral("on the")).height() + 12));
    EXPECT_EQ(description(items[2]), QStringLiteral("Extension: on. Expression: lamp."));
}

TEST_F(NLPInstanceGraphTest, WithoutNounsTheFirstExpressionRowLiesAtTheTop)
{
    parse(QStringLiteral("on"));
    int start = 0;
    int end = 1;
    OVNLPExpression *expression
        = m_instance->parser().findExpression(start, end, {QStringLiteral("on")}, true);
    ASSERT_NE(expression, nullptr);
    expression->setExtension(makeExtension(QStringLiteral("on")));
    m_graph->setNLPInstance(m_instance.get());
    const auto items = labels();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->pos(), QPointF(12, 0));
    EXPECT_EQ(description(items[0]), QStringLiteral("Extension: on. Expression: on."));
}

TEST_F(NLPInstanceGraphTest, MaterialLabels)
{
    struct Case
    {
        QString templateName; // empty: the material has no template
        QStringList adjectives; // the material's own adjectives
        QString chosenBy; // the adjective that chose it; empty for none
        QString label;
    };
    const Case cases[] = {
        {QStringLiteral("Oak"), {QStringLiteral("Dark"), QStringLiteral("Polished")}, QString(),
            QStringLiteral("dark polished oak")},
        // A default material is named after the adjective that chose it.
        {QStringLiteral("Default"), {}, QStringLiteral("Red"), QStringLiteral("red")},
        {QStringLiteral("Default"), {}, QString(), QStringLiteral("default")},
        {QStringLiteral("default"), {}, QStringLiteral("Red"), QStringLiteral("default")},
        // No template: an empty name and uuid.
        {QString(), {QStringLiteral("Shiny")}, QString(), QStringLiteral("shiny ")},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.label.toStdString());
        parse(QStringLiteral("a chair"));
        OVNLPNoun *chair = addNoun(0, 1, 1);
        LTTemplate *materialTemplate = testCase.templateName.isEmpty()
            ? nullptr
            : makeTemplate(
                testCase.templateName, QStringLiteral("{material-%1}").arg(m_templates.size()));
        auto *material = new OVNLPMaterial(materialTemplate);
        for (const QString &name : testCase.adjectives)
            material->addAdjective(makeAdjective(name));
        chair->addMaterial(
            material, testCase.chosenBy.isEmpty() ? nullptr : makeAdjective(testCase.chosenBy));
        m_graph->setNLPInstance(m_instance.get());
        const auto items = labels();
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[1]->pixmap().toImage(),
            labelImage(testCase.label, OVNLPInstanceGraph::MaterialItem));
        EXPECT_EQ(description(items[1]),
            QStringLiteral("Uuid: %1")
                .arg(materialTemplate ? materialTemplate->uuid() : QString()));
    }
}

TEST_F(NLPInstanceGraphTest, LabelPixmapHasFrameAndCapsOfItsType)
{
    struct Case
    {
        QString text;
        OVNLPInstanceGraph::ItemType type;
        QColor cap;
    };
    const Case cases[] = {
        {QStringLiteral("a chair"), OVNLPInstanceGraph::NounItem, QColor(0x61, 0x40, 0x2e)},
        {QStringLiteral("red"), OVNLPInstanceGraph::AdjectiveItem, QColor(0x7f, 0x65, 0x00)},
        {QStringLiteral("oak"), OVNLPInstanceGraph::MaterialItem, QColor(0x2b, 0x6d, 0x22)},
        // An empty text: 40 x 26, frame and caps all the same.
        {QString(), OVNLPInstanceGraph::ExtensionItem, QColor(0x48, 0x22, 0x6e)},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.text.toStdString());
        QGraphicsPixmapItem item;
        m_graph->drawTextItem(&item, testCase.text, testCase.type);
        const QImage image = item.pixmap().toImage();
        const QRect bounds = QFontMetrics(m_graph->font()).boundingRect(testCase.text);
        const int w = bounds.width() + 40;
        const int h = bounds.height() + 26;
        ASSERT_EQ(image.size(), QSize(w, h));
        if (testCase.text.isEmpty()) {
            EXPECT_EQ(image.size(), QSize(40, 26));
        }
        const int middle = h / 2;
        // The caps: the first and last ten columns, top to bottom.
        for (int x : {0, 9, w - 10, w - 1}) {
            for (int y : {0, middle, h - 1})
                EXPECT_EQ(image.pixelColor(x, y), testCase.cap) << x << "," << y;
        }
        // The bar between them: light lines at the top and bottom, the dark middle.
        EXPECT_EQ(image.pixelColor(10, 0), QColor(68, 68, 68));
        EXPECT_EQ(image.pixelColor(w - 11, 0), QColor(68, 68, 68));
        EXPECT_EQ(image.pixelColor(10, h - 1), QColor(68, 68, 68));
        EXPECT_EQ(image.pixelColor(w - 11, h - 1), QColor(68, 68, 68));
        EXPECT_EQ(image.pixelColor(10, middle), QColor(34, 34, 34));
        EXPECT_EQ(image.pixelColor(w - 11, middle), QColor(34, 34, 34));
        // The top gradient's frame row in its pen colour.
        EXPECT_EQ(image.pixelColor(12, 1), QColor(53, 53, 53));
    }
}

TEST_F(NLPInstanceGraphTest, SceneRectangleCoversViewportOrGraph)
{
    m_graph->show();
    parse(QString());
    m_graph->setNLPInstance(m_instance.get());
    EXPECT_TRUE(labels().empty());
    const QSize viewport = m_graph->viewport()->size();
    EXPECT_EQ(m_graph->scene()->sceneRect(), QRectF(QPointF(0, 0), QSizeF(viewport)));
    EXPECT_EQ(m_graph->sceneRect(), QRectF(QPointF(0, 0), QSizeF(viewport)));

    // A long row wider than the viewport: the width reaches 12 past its right edge.
    QString text;
    for (int index = 0; index < 30; ++index)
        text += QStringLiteral("a chair ");
    parse(text);
    for (int index = 0; index < 30; ++index)
        addNoun(2 * index, 2 * index + 1, 2 * index + 1);
    m_graph->setNLPInstance(m_instance.get());
    const auto items = labels();
    ASSERT_EQ(items.size(), 30u);
    const int right = int(items.back()->sceneBoundingRect().right());
    ASSERT_GT(right, viewport.width());
    ASSERT_LT(int(items.back()->sceneBoundingRect().bottom()), viewport.height());
    EXPECT_EQ(m_graph->scene()->sceneRect(), QRectF(0, 0, right + 12, viewport.height()));
    EXPECT_EQ(m_graph->sceneRect(), QRectF(0, 0, right + 12, viewport.height()));
}

TEST_F(NLPInstanceGraphTest, HoverShowsDescriptionsAndAGapClearsThem)
{
    m_graph->show();
    parse(QStringLiteral("a red chair"));
    OVNLPNoun *chair = addNoun(0, 2, 2);
    chair->addAdjective(makeAdjective(QStringLiteral("Red")));
    m_graph->setNLPInstance(m_instance.get());
    const auto items = labels();
    ASSERT_EQ(items.size(), 2u);

    const QPoint onNoun = m_graph->mapFromScene(items[0]->sceneBoundingRect().center());
    moveMouseTo(onNoun);
    EXPECT_EQ(m_infoEdit->text(), QStringLiteral("Noun #%1. Uuid: ").arg(chair->id()));
    // The gap between the two labels.
    const QPoint gap = m_graph->mapFromScene(QPointF(
        items[0]->sceneBoundingRect().right() + 6, items[0]->sceneBoundingRect().center().y()));
    moveMouseTo(gap);
    EXPECT_EQ(m_infoEdit->text(), QString());
    moveMouseTo(onNoun);
    // A label without description clears the field too.
    moveMouseTo(m_graph->mapFromScene(items[1]->sceneBoundingRect().center()));
    EXPECT_EQ(m_infoEdit->text(), QString());

    // The labels outlive the instance.
    const int chairId = chair->id();
    m_instance.reset();
    moveMouseTo(onNoun);
    EXPECT_EQ(m_infoEdit->text(), QStringLiteral("Noun #%1. Uuid: ").arg(chairId));
}

TEST_F(NLPInstanceGraphTest, ViewSetUp)
{
    EXPECT_EQ(m_graph->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(m_graph->font().pixelSize(), 11);
    EXPECT_EQ(m_graph->font().weight(), 75);
    EXPECT_TRUE(m_graph->hasMouseTracking());
    EXPECT_NE(m_graph->scene(), nullptr);
    EXPECT_TRUE(m_graph->scene()->items().isEmpty());
}

} // namespace
