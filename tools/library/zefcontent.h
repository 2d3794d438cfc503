#pragma once

// The image-effect content of the starter library and its example: the installed projects of
// "zef/templates" (template files whose graph is an image-effect graph), the script nodes of
// "zef/scripts" (XML whose document element carries its texts as Base64 of UTF-16 with a
// byte-order mark) and the local project "examples/imageeffects/vignette.zefsg" that uses the
// Vignette script node. Built through the image-effect node API and written with documentText, so
// the bytes are the same on every run.

#include <QByteArray>
#include <QList>
#include <QString>

namespace Library {

struct ZefFile
{
    QString name; // the braced uuid (library files) or the example's file name
    QByteArray bytes;
};

// The installed projects, "Soft Glow" (a "Filter") and "Old Photo" (a "Special FX"). Empty, with
// the reason in *error, when a node cannot be linked or a parameter is refused.
QList<ZefFile> zefProjects(QString *error);
// The script nodes, "Vignette" among them, read from zef/*.as under sources.
QList<ZefFile> zefScriptNodes(const QString &sources, QString *error);
// The example project vignette.zefsg.
QList<ZefFile> zefExamples(QString *error);

} // namespace Library
