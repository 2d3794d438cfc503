#pragma once

// Files of the image-effect storage folders as the web service hands them out, written by hand
// from the formats: an installed project (a template document holding one pass-through project
// graph, or one whose script node sits between its source and result), a local project whose
// script node sits between its source and result, and an installed
// script node (texts as Base64 of UTF-16 with a byte-order mark).

#include "ltf_template.h"
#include "ltn_terminal.h"
#include "ltzn_nodegraph.h"
#include "ltzn_script.h"

#include <QByteArray>
#include <QDomDocument>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ZefDownloadFiles {

// A template document: a root holding one pass-through project graph named name, whose element
// carries the template (type "Filter", "Special FX" or other, uuid, name, version, and the object
// icon when one is given).
inline QByteArray installedProject(const QString &name, const QString &type, const QString &uuid,
    const QString &version, const QPixmap &icon = QPixmap())
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(0);
    LTZEFNodes::ZEFNodeGraph root(nullptr);
    LTZEFNodes::ZEFNodeGraph *project = root.addSubGraph(-1);
    EXPECT_NE(project, nullptr);
    project->setName(name);
    EXPECT_EQ(project->setUp(&image, nullptr, nullptr, false), 0);
    const std::unique_ptr<QDomDocument> stored(root.store(false));
    QDomElement graphElement;
    const QDomNodeList graphs
        = stored->documentElement().elementsByTagName(QStringLiteral("graph"));
    for (int i = 0; i < graphs.count() && graphElement.isNull(); ++i) {
        if (graphs.at(i).toElement() != stored->documentElement())
            graphElement = graphs.at(i).toElement();
    }
    EXPECT_FALSE(graphElement.isNull());
    LTTemplate record {QString()};
    record.setName(name);
    record.setType(type);
    record.setUuid(uuid);
    record.setVersion(version);
    if (!icon.isNull())
        record.setObjectIcon(icon);
    record.store(*stored, graphElement, 0);
    return stored->toByteArray();
}

// An installed project (as installedProject) whose graph is source → script node → result
// (colour), the script node bound to the installed script node scriptUuid.
inline QByteArray installedScriptedProject(const QString &name, const QString &type,
    const QString &uuid, const QString &version, const QString &scriptUuid)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(0);
    LTZEFNodes::ZEFNodeGraph root(nullptr);
    LTZEFNodes::ZEFNodeGraph *project = root.addSubGraph(-1);
    EXPECT_NE(project, nullptr);
    project->setName(name);
    EXPECT_EQ(project->setUp(&image, nullptr, nullptr, false), 0);
    LTNodes::Node *script = project->addNode(new LTZEFNodes::NodeScript(-1), -1);
    LTNodes::Node *source = project->findFirstNode(LTZEFNodes::originalImageUuid(), false);
    LTNodes::Node *result = project->findFirstNode(LTZEFNodes::filteredImageUuid(), false);
    result->getTerminal(QStringLiteral("rgb"))->disconnectAll(false);
    EXPECT_EQ(source->getTerminal(QStringLiteral("rgb"))->connect(
                  script->getTerminal(QStringLiteral("in"))),
        0);
    EXPECT_EQ(script->getTerminal(QStringLiteral("out"))->connect(
                  result->getTerminal(QStringLiteral("rgb"))),
        0);
    const std::unique_ptr<QDomDocument> stored(root.store(false));
    QDomElement graphElement;
    const QDomNodeList graphs
        = stored->documentElement().elementsByTagName(QStringLiteral("graph"));
    for (int i = 0; i < graphs.count() && graphElement.isNull(); ++i) {
        if (graphs.at(i).toElement() != stored->documentElement())
            graphElement = graphs.at(i).toElement();
    }
    EXPECT_FALSE(graphElement.isNull());
    // Node elements are named after their nodes: every element is looked at.
    int marked = 0;
    const std::function<void(QDomElement)> mark = [&](QDomElement element) {
        if (QUuid(element.attribute(QStringLiteral("uuid")))
            == LTZEFNodes::NodeScript::m_descriptor.uuid) {
            element.setAttribute(QStringLiteral("ZEFScriptNodeUuid"), scriptUuid);
            ++marked;
        }
        for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            mark(e);
    };
    mark(stored->documentElement());
    EXPECT_EQ(marked, 1) << stored->toString().toStdString();
    LTTemplate record {QString()};
    record.setName(name);
    record.setType(type);
    record.setUuid(uuid);
    record.setVersion(version);
    record.store(*stored, graphElement, 0);
    return stored->toByteArray();
}

// A local project: source → script node → result (colour and alpha), the script node bound to
// the installed script node scriptUuid.
inline QByteArray scriptedProject(const QString &scriptUuid)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(0);
    LTZEFNodes::ZEFNodeGraph graph(nullptr);
    EXPECT_EQ(graph.setUp(&image, nullptr, nullptr, false), 0);
    LTNodes::Node *script = graph.addNode(new LTZEFNodes::NodeScript(-1), -1);
    LTNodes::Node *source = graph.findFirstNode(LTZEFNodes::originalImageUuid(), false);
    LTNodes::Node *result = graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false);
    auto term = [](LTNodes::Node *node, const char *name) {
        return node->getTerminal(QLatin1String(name));
    };
    term(result, "rgb")->disconnectAll(false);
    term(result, "alpha")->disconnectAll(false);
    EXPECT_EQ(term(source, "rgb")->connect(term(script, "in")), 0);
    EXPECT_EQ(term(source, "alpha")->connect(term(script, "inAlpha")), 0);
    EXPECT_EQ(term(script, "out")->connect(term(result, "rgb")), 0);
    EXPECT_EQ(term(script, "outAlpha")->connect(term(result, "alpha")), 0);
    const std::unique_ptr<QDomDocument> stored(graph.store(false));
    QDomElement nodes = stored->documentElement().firstChildElement(QStringLiteral("nodes"));
    for (QDomElement e = nodes.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (QUuid(e.attribute(QStringLiteral("uuid"))) == LTZEFNodes::NodeScript::m_descriptor.uuid)
            e.setAttribute(QStringLiteral("ZEFScriptNodeUuid"), scriptUuid);
    }
    return stored->toByteArray();
}

// A script whose every sample is pure green.
inline QString greenScript()
{
    return QStringLiteral("class ZEFScript {\n"
                          "  Rgb@ getSample( Instance &instance, int x, int y ) {\n"
                          "    Rgb@ c = Rgb(); c.red = 0; c.green = 255; c.blue = 0; return c;\n"
                          "  }\n}\n");
}

// An installed script-node file.
inline QByteArray scriptNode(const QString &name, const QString &version, const QString &code)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("zefscriptnode"));
    root.setAttribute(QStringLiteral("name"), LTTemplate::toBase64(name));
    root.setAttribute(QStringLiteral("version"), LTTemplate::toBase64(version));
    root.setAttribute(QStringLiteral("createdBy"), LTTemplate::toBase64(QStringLiteral("Anna")));
    root.setAttribute(QStringLiteral("description"), LTTemplate::toBase64(QString()));
    root.setAttribute(QStringLiteral("code"), LTTemplate::toBase64(code));
    document.appendChild(root);
    return document.toByteArray();
}

} // namespace ZefDownloadFiles
