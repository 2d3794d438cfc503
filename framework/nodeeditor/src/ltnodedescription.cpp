/*
 * Turns a help item into HTML and puts it into the form's text view. Looking help up by node name
 * ends in the same display path, after taking the item from a node that exists just for that call.
 */
#include "ltnodedescription.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltnodedescription_p.h"
#include "ltu_params.h"

#include <QUrl>

LTNodeDescription::LTNodeDescription(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_LTNodeDescription)
{
    // Creates the title bar and the text view, so it has to run before both are handed to prepare.
    ui->setupUi(this);
    LTNodeDescriptionSetup::prepare(tr("Description"), ui->titleBar, ui->textEdit);
}

LTNodeDescription::~LTNodeDescription()
{
    delete ui;
}

void LTNodeDescription::displayHelpItem(const VAZevir::HelpItem *item)
{
    if (!item)
        return;
    ui->textEdit->setHtml(helpItemHtml(*item));
}

void LTNodeDescription::displayHelpForNodeName(QString name, LTNodes::NodeGraph *graph)
{
    if (!graph)
        return;
    LTNodes::Node *node = graph->addNode(name, -1);
    if (node) {
        if (VAZevir::IParameterContainer *container = node->paramContainer()) {
            // A copy: the node goes again before the text is read back.
            const VAZevir::HelpItem help(container->helpItem());
            displayHelpItem(&help);
        }
        // Outside the container check, so a node without a container is taken out of the graph as
        // well.
        graph->removeNode(node);
    }
}

void LTNodeDescription::clear()
{
    ui->textEdit->clear();
}

QString LTNodeDescription::helpItemHtml(const VAZevir::HelpItem &item)
{
    QString html = QStringLiteral("<h3>") + item.title() + QStringLiteral("</h3>") + item.body();
    const QList<VAZevir::HelpLink> &links = item.links();
    if (links.isEmpty())
        return html;
    html += QStringLiteral("<h4>Links<p>");
    for (int i = 0; i < links.size(); ++i) {
        // The separator goes before each link except the first: links A and B give "A, B", a
        // single link gets no comma.
        if (i > 0)
            html += QStringLiteral(", ");
        html += QStringLiteral("<a href='") + links.at(i).url().toString() + QStringLiteral("'>")
            + links.at(i).name() + QStringLiteral("</a>");
    }
    html += QStringLiteral("</p></h4>");
    return html;
}
