#include "ovnlpinstancegraph.h"

#include "ltui_colorfield.h"

#include "ovnlpexpparser.h"
#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpinstance.h"
#include "ovnlpmaterial.h"
#include "ovnlpnoun.h"

#include "ltf_adjective.h"
#include "ltf_template.h"

#include <QFont>
#include <QFontMetrics>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// Distance between labels in a row, between rows, and of the first label from the scene's top and
// left edges.
constexpr int LabelGap = 12;

// The x just past an item placed in a row: its right edge cut to an integer, plus the gap.
int advancePast(const QGraphicsItem *item)
{
    return int(item->sceneBoundingRect().right()) + LabelGap;
}

// The y of the row below an item: its bottom edge cut to an integer, plus the gap.
int rowBelow(const QGraphicsItem *item)
{
    return int(item->sceneBoundingRect().bottom()) + LabelGap;
}

// The tokens from start to end (inclusive) with one blank between them; each in lower case when
// asked.
QString tokenRange(const OVNLPInstance *instance, int start, int end, bool lowerCase)
{
    QString text;
    for (int position = start; position <= end; ++position) {
        const QString token = instance->tokenAt(position);
        text += lowerCase ? token.toLower() : token;
        if (position < end)
            text += QLatin1Char(' ');
    }
    return text;
}

// The name and the uuid of a template; empty without one.
QString templateName(const LTTemplate *templ)
{
    return templ ? templ->name() : QString();
}

QString templateUuid(const LTTemplate *templ)
{
    return templ ? templ->uuid() : QString();
}

// What a label of a noun says on hover: its id, and either the noun it refers to or the uuid of
// its template (empty without one).
QString nounDescription(const OVNLPNoun *noun)
{
    if (noun->isReferenceTo() && noun->referenceTo())
        return QStringLiteral("Reference to Noun #%1. ").arg(noun->referenceTo()->id());
    return QStringLiteral("Noun #%1. ").arg(noun->id())
        + QStringLiteral("Uuid: %1").arg(templateUuid(noun->nounTemplate()));
}

// The value an adjective sets, as far as it is a plain number: the last dynamic node parameter
// or language-defined (or fixed Boolean) variable among its attributes decides.
QString adjectiveDescription(const LTAdjective *adjective)
{
    QString description;
    const QMap<QString, LTAttribute> attributes = adjective->attributesMap();
    for (const LTAttribute &attribute : attributes) {
        if (attribute.type() == LTAttribute::NodeParameter
            && attribute.value(QStringLiteral("isDynamic")).toBool()) {
            description
                = QStringLiteral("Value: %1")
                      .arg(QString::number(
                          attribute.value(QStringLiteral("dynamicValue")).toDouble(), 'g', 6));
            if (adjective->name().contains(QLatin1String("{lu}")))
                description += QStringLiteral(" meter");
        } else if (attribute.type() == LTAttribute::Variable) {
            const int variableType
                = adjective->attributeValue(attribute.uuid(), QStringLiteral("variableType"))
                      .toInt();
            if (variableType == 1 || variableType == 2 || variableType == 0) {
                description
                    = QStringLiteral("Value: %1")
                          .arg(QString::number(
                              attribute.value(QStringLiteral("variableValue")).toDouble(), 'g', 6));
            }
        }
    }
    return description;
}

} // namespace

OVNLPInstanceGraph::OVNLPInstanceGraph(QWidget *parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene())
{
    setScene(m_scene);
    QFont labelFont(QStringLiteral("Tahoma"));
    labelFont.setPixelSize(11);
    labelFont.setWeight(75);
    setFont(labelFont);
    setMouseTracking(true);
    show();
}

OVNLPInstanceGraph::~OVNLPInstanceGraph()
{
    // The scene has no parent: the view is the only one to keep it.
    setScene(nullptr);
    delete m_scene;
}

void OVNLPInstanceGraph::setInfoEdit(QLineEdit *edit)
{
    m_infoEdit = edit;
}

QColor OVNLPInstanceGraph::itemColor(ItemType type)
{
    switch (type) {
    case NounItem:
        return QColor(QStringLiteral("#61402e"));
    case AdjectiveItem:
        return QColor(QStringLiteral("#7f6500"));
    case MaterialItem:
        return QColor(QStringLiteral("#2b6d22"));
    case ExtensionItem:
        return QColor(QStringLiteral("#48226e"));
    }
    return QColor();
}

void OVNLPInstanceGraph::setupLegend(
    LTColorField *noun, LTColorField *adjective, LTColorField *material, LTColorField *extension)
{
    const struct
    {
        LTColorField *field;
        ItemType type;
    } legend[] = {{noun, NounItem}, {adjective, AdjectiveItem}, {material, MaterialItem},
        {extension, ExtensionItem}};
    for (const auto &entry : legend) {
        entry.field->setEnabled(false);
        entry.field->setColor(itemColor(entry.type));
    }
}

bool OVNLPInstanceGraph::expressionsContainsNoun(OVNLPNoun *noun)
{
    if (!m_instance)
        return false;
    const QList<OVNLPExpression *> expressions = m_instance->parser().expressions();
    for (const OVNLPExpression *expression : expressions) {
        if (!expression)
            continue;
        const QList<OVNLPExpResult *> results = expression->results();
        for (const OVNLPExpResult *result : results) {
            if (!result)
                continue;
            for (int index = 0; index < result->nounCount(); ++index) {
                if (result->nounAt(index) == noun)
                    return true;
            }
        }
    }
    return false;
}

void OVNLPInstanceGraph::setNLPInstance(OVNLPInstance *instance)
{
    m_instance = instance;
    m_scene->clear();
    m_labels.clear();
    int x = LabelGap;
    int y = LabelGap;
    int nextRow = 0;
    if (!m_instance) {
        computeLayout();
        return;
    }

    const QList<OVNLPNoun *> nouns = m_instance->nouns();
    for (OVNLPNoun *noun : nouns) {
        if (!noun || noun->isNounCopy() || expressionsContainsNoun(noun) || noun->startPos() == -1)
            continue;

        // A noun whose description begins a sentence starts a row of its own (never the first).
        if (nextRow != 0 && noun->attributeStartPos() != 0
            && m_instance->contextBreakPositionAt(noun->attributeStartPos())) {
            y = nextRow;
            x = LabelGap;
        }

        QGraphicsPixmapItem *nounItem = m_scene->addPixmap(QPixmap());
        nounItem->setData(DescriptionKey, nounDescription(noun));
        drawNounPixmap(nounItem, noun);
        nounItem->setPos(x, y);
        x = advancePast(nounItem);
        nextRow = rowBelow(nounItem);

        const QList<LTAdjective *> adjectives = noun->adjectives();
        for (const LTAdjective *adjective : adjectives) {
            if (!adjective)
                continue;
            QGraphicsPixmapItem *item = m_scene->addPixmap(QPixmap());
            drawTextItem(item, adjective->name().toLower(), AdjectiveItem);
            const QString description = adjectiveDescription(adjective);
            if (!description.isEmpty())
                item->setData(DescriptionKey, description);
            item->setPos(x, y);
            x = advancePast(item);
        }

        const QMultiMap<OVNLPMaterial *, LTAdjective *> materials = noun->materials();
        for (auto entry = materials.cbegin(); entry != materials.cend(); ++entry) {
            const OVNLPMaterial *material = entry.key();
            if (!material)
                continue;
            QString text;
            const QList<LTAdjective *> materialAdjectives = material->adjectives();
            for (const LTAdjective *adjective : materialAdjectives) {
                if (adjective)
                    text += adjective->name() + QLatin1Char(' ');
            }
            text += templateName(material->materialTemplate());
            // A default material chosen by an adjective (a colour, say) is named after it.
            if (text == QLatin1String("Default") && entry.value())
                text = entry.value()->name();
            QGraphicsPixmapItem *item = m_scene->addPixmap(QPixmap());
            item->setData(DescriptionKey,
                QStringLiteral("Uuid: %1").arg(templateUuid(material->materialTemplate())));
            drawTextItem(item, text.toLower(), MaterialItem);
            item->setPos(x, y);
            x = advancePast(item);
        }

        const QList<OVNLPExpression *> expressions = noun->expressions();
        for (const OVNLPExpression *expression : expressions) {
            if (!expression || expression->startPos() == -1)
                continue;
            const QString text
                = tokenRange(m_instance, expression->startPos(), expression->endPos(), false);
            const OVNLPExtension *extension = expression->extension();
            QGraphicsPixmapItem *item = m_scene->addPixmap(QPixmap());
            item->setData(DescriptionKey,
                extension ? QStringLiteral("Extension: %1. ").arg(extension->name()) : QString());
            drawTextItem(item, text, ExtensionItem);
            item->setPos(x, y);
            x = advancePast(item);
        }
    }

    // One row per parse-wide extension expression, below the nouns.
    y = nextRow;
    const QList<OVNLPExpression *> expressions = m_instance->parser().expressions();
    for (const OVNLPExpression *expression : expressions) {
        x = LabelGap;
        if (!expression || !expression->extension() || expression->expression().isEmpty())
            continue;
        QString description = QStringLiteral("Extension: %1. Expression: %2.")
                                  .arg(expression->extension()->name(), expression->expression());
        const OVNLPExpResult *firstResult
            = expression->resultCount() > 0 ? expression->resultPtrAt(0) : nullptr;
        if (firstResult && firstResult->nounCount() > 0) {
            // A slot may hold no noun: then nothing is added.
            const OVNLPNoun *firstNoun = firstResult->nounAt(0);
            if (firstNoun && firstNoun->referenceTo())
                description += QStringLiteral(" Noun Ref #%1.").arg(firstNoun->referenceTo()->id());
            else if (firstNoun && firstNoun->isCamera())
                description += QStringLiteral(" Noun Ref #camera.");
        }
        const QString text
            = tokenRange(m_instance, expression->startPos(), expression->endPos(), true);
        QGraphicsPixmapItem *item = m_scene->addPixmap(QPixmap());
        item->setData(DescriptionKey, description);
        drawTextItem(item, text, ExtensionItem);
        item->setPos(x, y);
        y = rowBelow(item);
    }

    computeLayout();
    // The labels carry what they show; the instance is its owner's and may go at any time.
    m_instance = nullptr;
}

void OVNLPInstanceGraph::drawNounPixmap(QGraphicsPixmapItem *item, OVNLPNoun *noun)
{
    if (!m_instance || !item || !noun)
        return;
    QString text;
    if (noun->isPlural()) {
        // The number of objects made, not the one written in the text.
        text = QString::number(noun->nounObjects().size()) + QLatin1Char(' ');
    } else {
        const QString article = m_instance->tokenAt(noun->attributeStartPos()).toLower();
        if (article == QLatin1String("a") || article == QLatin1String("an")
            || article == QLatin1String("the"))
            text = article + QLatin1Char(' ');
    }
    for (int position = noun->startPos(); position <= noun->endPos(); ++position) {
        // Only the tokens the parse consumed belong to the noun.
        if (!m_instance->isTokenAvailable(position))
            text += m_instance->tokenAt(position);
        if (position < noun->attributeEndPos())
            text += QLatin1Char(' ');
    }
    drawTextItem(item, text, NounItem);
}

void OVNLPInstanceGraph::drawTextItem(
    QGraphicsPixmapItem *item, QString text, OVNLPInstanceGraph::ItemType type)
{
    if (m_labelFont != font()) {
        m_labels.clear();
        m_labelFont = font();
    }
    const QPair<int, QString> key(int(type), text);
    const auto drawn = m_labels.constFind(key);
    if (drawn != m_labels.constEnd()) {
        item->setPixmap(drawn.value());
        return;
    }

    const QFontMetrics metrics(font());
    const QRect textRect = metrics.boundingRect(text);
    const int textHeight = textRect.height();
    const int width = textRect.width() + 40;
    const int height = textHeight + 26;

    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    {
        // Integer rectangles with a one-pixel pen and no antialiasing: a drawn rectangle covers
        // one more pixel each way than its size.
        QPainter painter(&pixmap);
        const QColor light(68, 68, 68);
        const QColor middle(53, 53, 53);
        const QColor dark(34, 34, 34);

        painter.setPen(QPen(light, 1));
        painter.drawLine(10, 0, width - 11, 0);

        QLinearGradient topGradient(0, 0, 0, 10);
        topGradient.setColorAt(0, middle);
        topGradient.setColorAt(1, dark);
        painter.setPen(QPen(middle, 1));
        painter.setBrush(topGradient);
        painter.drawRect(0, 1, width - 1, 10);

        painter.setPen(QPen(dark, 1));
        painter.setBrush(dark);
        painter.drawRect(0, 10, width, textHeight + 6);

        painter.setPen(QPen(Qt::white, 1));
        painter.setFont(font());
        painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter, text);

        QLinearGradient bottomGradient(0, height - 11, 0, height - 2);
        bottomGradient.setColorAt(0, dark);
        bottomGradient.setColorAt(1, middle);
        painter.setPen(QPen(dark, 1));
        painter.setBrush(bottomGradient);
        painter.drawRect(0, height - 11, width - 1, 10);

        painter.setPen(QPen(light, 1));
        painter.drawLine(10, height - 1, width - 11, height - 1);

        // The caps: the right one reaches past the edge so that only its last ten columns show.
        const QColor capColor = itemColor(type);
        painter.setPen(QPen(capColor, 1));
        painter.setBrush(capColor);
        painter.drawRect(0, 0, 9, height - 1);
        painter.drawRect(width - 10, 0, width - 1, height - 1);
    }
    m_labels.insert(key, pixmap);
    item->setPixmap(pixmap);
}

void OVNLPInstanceGraph::computeLayout()
{
    int width = viewport()->width();
    int height = viewport()->height();
    const QRectF bounds = m_scene->itemsBoundingRect();
    const int right = int(bounds.left() + bounds.width());
    const int bottom = int(bounds.top() + bounds.height());
    if (right > width)
        width = right + LabelGap;
    if (bottom > height)
        height = bottom + LabelGap;
    const QRectF rect(0, 0, width, height);
    m_scene->setSceneRect(rect);
    setSceneRect(rect);
}

void OVNLPInstanceGraph::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_infoEdit)
        return;
    const QGraphicsItem *item = itemAt(event->pos());
    const QString description = item ? item->data(DescriptionKey).toString() : QString();
    if (!description.isEmpty())
        m_infoEdit->setText(description);
    else
        m_infoEdit->clear();
}

void OVNLPInstanceGraph::resizeEvent(QResizeEvent *)
{
    computeLayout();
}
