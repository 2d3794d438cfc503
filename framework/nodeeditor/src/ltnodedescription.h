#pragma once

#include <QString>
#include <QWidget>

namespace VAZevir {
class HelpItem;
}
namespace LTNodes {
class NodeGraph;
}
class Ui_LTNodeDescription;

// The help area of the parameter panels and the node-graph editor: a title line "Description"
// over a read-only rich-text view that shows one help item (title, body, links) as HTML. Links
// open through LTNodeDescriptionEdit. The panel owns its form; it keeps no help item, only the
// text shown. Interface thread.
class LTNodeDescription : public QWidget
{
    Q_OBJECT
public:
    explicit LTNodeDescription(QWidget *parent = nullptr);
    ~LTNodeDescription() override;

    // Shows the item; a null item changes nothing.
    void displayHelpItem(const VAZevir::HelpItem *item);
    // Shows the help of the node type named name (type name or uuid text): a node of that type is
    // created in graph, its container's help is shown and the node is removed again. The caller
    // hands in a scratch graph made for this and deletes it afterwards. An unknown name (or a null
    // graph) leaves the text as it was.
    void displayHelpForNodeName(QString name, LTNodes::NodeGraph *graph);
    // Empties the text view.
    void clear();

    // The HTML shown for item: "<h3>" title "</h3>" body, then, when the item has links,
    // "<h4>Links<p>" the anchors separated by ", " and "</p></h4>". Help texts are the system's
    // own and are put together as they are, without escaping.
    static QString helpItemHtml(const VAZevir::HelpItem &item);

private:
    Ui_LTNodeDescription *ui;
};
