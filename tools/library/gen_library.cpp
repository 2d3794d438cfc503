// Generator of the starter library, resources/library: everything a fresh storage root starts
// with, written from the readable sources of this folder.
//
//   templates/objects_v2     the object templates of objecttemplates.cpp, built from the tracer's
//                            primitive shapes, the terrain, the flat area (a terrain spot),
//                            the pavilion, built from its builder document, and the scene
//                            descriptions, built from their text
//   templates/materials_v2   the material templates of materialtemplates.cpp, the colour words
//                            among the Default material's adjectives
//   nlpextensions_v2         the language extensions, one file each in extensions/*.as
//   scripts                  the scripts, one file each in scripts/*.as (the pavilion's Floor and
//                            Block components among them)
//   zef/templates            the image-effect projects of zefcontent.cpp, "Soft Glow" and
//                            "Old Photo"
//   zef/scripts              the image-effect script nodes, one file each in zef/*.as
// and, into the examples folder when one is given, examples/imageeffects/vignette.zefsg, a local
// image-effect project using the Vignette script node.
//
// Every file is named by its uuid. Graphs are built through the node API and stored with the
// program's own writers (librarygraphs.cpp); the text stores are written in their engines'
// formats (librarytexts.cpp). The output is the same on every run: uuids are written in the
// sources (an adjective's may instead follow from its template's uuid and its name), node uids
// are counted from 1 in every file, attributes are written sorted, and nothing depends on time
// or chance.
//
// To add content:
//   - an object template: a function in objecttemplates.cpp, listed at the end of that file (a
//     size adjective is one addAdjective line, as the chair's);
//   - a material template or a colour: materialtemplates.cpp (a colour is one line of Colours);
//   - a language extension or a script: a new .as file in extensions/ or scripts/ whose opening
//     "//!" lines name it (librarytexts.h lists the fields; copy one of the files beside it);
//   - an image-effect project or script node: a row of Projects or Scripts in zefcontent.cpp
//     (a script node's code in zef/);
// then regenerate the library (the test starter_library_generated fails until it is):
//   ninja -C build/test starter_library_update
// which runs
//   build/test/tools/library/gen_library resources/library fuzz/corpus/builder_document
//       resources/examples
// from the project root. The second folder, when given, gets the pavilion's builder document as a
// seed of the builder document fuzz target; the third the image-effect example. The folders are written into, not emptied: remove a
// template's file by hand when its source goes.

#include "librarycatalogue.h"
#include "librarygraphs.h"
#include "librarytexts.h"
#include "zefcontent.h"

#include "lton_modellingtypes.h"
#include "tracertypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "gen_library: cannot write %s: %s\n", qPrintable(path),
            qPrintable(file.errorString()));
        return false;
    }
    return true;
}

bool makeFolder(const QString &path)
{
    if (QDir().mkpath(path))
        return true;
    std::fprintf(stderr, "gen_library: cannot make the folder %s\n", qPrintable(path));
    return false;
}

bool fail(const QString &reason)
{
    std::fprintf(stderr, "gen_library: %s\n", qPrintable(reason));
    return false;
}

const Library::StoreRecord *recordNamed(
    const QList<Library::StoreRecord> &records, const QString &name)
{
    for (const Library::StoreRecord &record : records) {
        if (record.name == name)
            return &record;
    }
    return nullptr;
}

// Writes files into folder (made when missing).
bool writeZefFiles(const QString &folder, const QList<Library::ZefFile> &files, const QString &error)
{
    if (files.isEmpty())
        return fail(error);
    if (!makeFolder(folder))
        return false;
    for (const Library::ZefFile &file : files) {
        if (!writeFile(folder + QLatin1Char('/') + file.name, file.bytes))
            return false;
    }
    return true;
}

bool generate(const QString &library, const QString &builderCorpus, const QString &examples)
{
    const QString sources = QStringLiteral(OVALDRA_LIBRARY_SOURCES);
    QString error;

    QList<Library::StoreRecord> extensions;
    QList<Library::StoreRecord> scripts;
    if (!Library::readRecords(Library::Store::Extensions, sources + QStringLiteral("/extensions"),
            &extensions, &error)
        || !Library::readRecords(
            Library::Store::Scripts, sources + QStringLiteral("/scripts"), &scripts, &error))
        return fail(error);

    const QString extensionFolder = library + QStringLiteral("/nlpextensions_v2");
    const QString scriptFolder = library + QStringLiteral("/scripts");
    const QString objectFolder = library + QStringLiteral("/templates/objects_v2");
    const QString materialFolder = library + QStringLiteral("/templates/materials_v2");
    for (const QString &folder : {extensionFolder, scriptFolder, objectFolder, materialFolder}) {
        if (!makeFolder(folder))
            return false;
    }
    for (const Library::StoreRecord &record : qAsConst(extensions)) {
        if (!writeFile(
                extensionFolder + QLatin1Char('/') + record.uuid, Library::extensionFile(record)))
            return false;
    }
    for (const Library::StoreRecord &record : qAsConst(scripts)) {
        if (!writeFile(scriptFolder + QLatin1Char('/') + record.uuid, Library::scriptFile(record)))
            return false;
    }

    const Library::StoreRecord *floor = recordNamed(scripts, QStringLiteral("Floor"));
    const Library::StoreRecord *block = recordNamed(scripts, QStringLiteral("Block"));
    if (!floor || !block)
        return fail(QStringLiteral("the pavilion needs the scripts Floor and Block"));
    const QString pavilion = Library::pavilionDocument(*floor, *block);

    for (const Library::ObjectTemplate &templ : Library::objectTemplates(pavilion)) {
        const QByteArray bytes = Library::objectTemplateFile(templ, &error);
        if (bytes.isEmpty())
            return fail(error);
        if (!writeFile(objectFolder + QLatin1Char('/') + templ.uuid(), bytes))
            return false;
    }
    for (const Library::MaterialTemplate &templ : Library::materialTemplates()) {
        const QByteArray bytes = Library::materialTemplateFile(templ, &error);
        if (bytes.isEmpty())
            return fail(error);
        if (!writeFile(materialFolder + QLatin1Char('/') + templ.uuid, bytes))
            return false;
    }

    if (!writeZefFiles(library + QStringLiteral("/zef/templates"), Library::zefProjects(&error),
            error)
        || !writeZefFiles(library + QStringLiteral("/zef/scripts"),
            Library::zefScriptNodes(sources, &error), error))
        return false;
    if (!examples.isEmpty()
        && !writeZefFiles(examples + QStringLiteral("/imageeffects"), Library::zefExamples(&error),
            error))
        return false;

    if (!builderCorpus.isEmpty()
        && (!makeFolder(builderCorpus)
            || !writeFile(builderCorpus + QStringLiteral("/pavilion"), pavilion.toUtf8())))
        return false;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2 || arguments.size() > 4) {
        std::fprintf(stderr,
            "usage: gen_library <library folder> [<builder corpus folder> [<examples folder>]]\n");
        return 2;
    }
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    return generate(arguments.at(1), arguments.value(2), arguments.value(3)) ? 0 : 1;
}
