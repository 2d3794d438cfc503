// Fuzz target of the adjective editor's attribute pages over template files (templates come from
// downloads): the input is read through the guarded XML reader (nesting checked first) as a
// template element, or as a document whose "template" elements are read, into one template with
// LTTemplate::loadContent. The template is given to an object over a graph holding two nodes
// ("transform" and "cube", with parameters of several kinds), and an editor on the offscreen
// platform makes every adjective and attribute row current, twice. Showing must write none of
// the stored keys and mark nothing; at most one value editor lives, and when one is shown it
// edits the attribute's own parameter. The editor, the object and the graph then go.

#include "fuzz_nodes.h"
#include "fuzz_support.h"

#include "ovattributeswidget.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include <QApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void ensureApplication()
{
    static const bool made = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_attribute_editor";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
        return true;
    }();
    Q_UNUSED(made)
}

// Every attribute's keys without the run-time pointers, by adjective and uuid.
QList<QMap<QString, QVariant>> storedKeys(const LTTemplate &tmpl)
{
    QList<QMap<QString, QVariant>> keys;
    for (const LTAdjective *adjective : tmpl.adjectives()) {
        for (const LTAttribute &attribute : adjective->attributesMap()) {
            QMap<QString, QVariant> values = attribute.attributes();
            values.remove(QStringLiteral("atom"));
            values.remove(QStringLiteral("atom_parameter"));
            keys.append(values);
        }
    }
    return keys;
}

// Whether two lists of keys hold the same values. A stored "nan" reads as a NaN double, which
// QVariant's comparison never finds equal to itself, so two NaN doubles count as the same value.
bool sameKeys(const QList<QMap<QString, QVariant>> &first,
    const QList<QMap<QString, QVariant>> &second)
{
    if (first.size() != second.size())
        return false;
    for (int i = 0; i < first.size(); ++i) {
        if (first.at(i).keys() != second.at(i).keys())
            return false;
        for (auto a = first.at(i).cbegin(), b = second.at(i).cbegin(); a != first.at(i).cend();
             ++a, ++b) {
            const bool bothNaN = a->userType() == QMetaType::Double
                && b->userType() == QMetaType::Double && std::isnan(a->toDouble())
                && std::isnan(b->toDouble());
            if (!bothNaN && *a != *b)
                return false;
        }
    }
    return true;
}

void showEveryRow(OVAttributesWidget &editor)
{
    QTreeWidget *list = editor.ui.adjectiveTreeWidget;
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        rows.append(list->topLevelItem(i));
        for (int j = 0; j < list->topLevelItem(i)->childCount(); ++j)
            rows.append(list->topLevelItem(i)->child(j));
    }
    for (QTreeWidgetItem *row : rows) {
        list->setCurrentItem(row);
        FuzzSupport::require(editor.ui.attributeNodeParam_atomStack->count() <= 1,
            "the editor keeps one value editor at most");
        if (LTParamAtom *valueEditor = editor.valueEditor()) {
            LTAdjective *adjective = editor.currentAdjective();
            FuzzSupport::require(adjective
                    && adjective->attributeParameter(editor.currentAttributeUuid())
                        == valueEditor->parameter(),
                "a value editor edits its attribute's own parameter");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    ensureApplication();
    QDomDocument input;
    if (!FuzzSupport::parseXml(data, size, input))
        return 0;

    LTTemplate tmpl {QString()};
    const QDomElement root = input.documentElement();
    if (root.tagName() == QStringLiteral("template")) {
        tmpl.loadContent(root, true);
    } else {
        const QDomNodeList elements = root.elementsByTagName(QStringLiteral("template"));
        for (int i = 0; i < elements.count(); ++i)
            tmpl.loadContent(elements.at(i).toElement(), true);
    }

    auto *graph = new FuzzNodes::FuzzGraph(nullptr);
    for (const char *name : {"transform", "cube"}) {
        LTNodes::Node *node = graph->addNode(QStringLiteral("fuzz.node"), -1);
        if (node)
            node->setName(QString::fromLatin1(name));
    }
    auto *object = new LTNGObject(graph);
    object->setTemplate(&tmpl);
    object->setTemplateInstance(true);

    const QList<QMap<QString, QVariant>> before = storedKeys(tmpl);
    tmpl.setHasUnsavedChanges(false);
    {
        auto editor = std::make_unique<OVAttributesWidget>();
        int marks = 0;
        QObject::connect(editor.get(), &OVAttributesWidget::templateHasBeenAddedOrUpdated,
            [&marks](LTTemplate *) { ++marks; });
        editor->adjustUI(object);
        showEveryRow(*editor);
        editor->adjustUI(object);
        showEveryRow(*editor);
        FuzzSupport::require(sameKeys(storedKeys(tmpl), before), "showing attributes writes no key");
        FuzzSupport::require(
            marks == 0 && !tmpl.hasUnsavedChanges(), "showing attributes marks nothing");
    }
    delete object;
    delete graph;
    return 0;
}
