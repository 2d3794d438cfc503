// The minimal OBJ dump of a mesh: vertex and face lines as the format writes them, numbers in
// the C locale's form under any locale, and a failed write that keeps the file it would replace.

#include "lton_mesh_utils.h"

#include "filesizelimit.h"

#include "FacetryMesh.h"
#include "FacetryTypes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>
#include <vector>

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

namespace {

// An unreadable or missing file and an empty one both give an empty array, so a caller expecting
// empty content has to check separately that the file exists.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Face indices are zero-based positions in the vertex list, so the vertices are added first. The
// handle addFace returns is not checked here: a rejected face would show up only as a missing f
// line in the dump.
MeshPtr meshOf(
    const std::vector<Facetry::Vec3> &vertices, const std::vector<std::vector<int>> &faces)
{
    MeshPtr mesh(new Facetry::Mesh());
    for (const Facetry::Vec3 &v : vertices)
        mesh->addVertex(v);
    for (const std::vector<int> &face : faces) {
        std::vector<Facetry::VertexHandle> corners;
        for (int index : face)
            corners.push_back(Facetry::VertexHandle(index));
        mesh->addFace(corners);
    }
    return mesh;
}

// A decimal comma for the C++ streams' global locale.
class CommaDecimals : public std::numpunct<char>
{
protected:
    char do_decimal_point() const override { return ','; }
};

// The process's locales (Qt's default, the C library's numeric one and the C++ global one) set
// to German for its lifetime where the system has them, restored after.
class GermanLocale
{
public:
    // The initialisers copy the current Qt and stream locales before the body replaces them; the
    // destructor depends on those copies.
    GermanLocale()
        : m_qtLocale(QLocale())
        , m_streamLocale(std::locale())
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const char *current = std::setlocale(LC_NUMERIC, nullptr);
        // A later setlocale call may overwrite the string behind this pointer, so the name is
        // copied before the loop below makes one.
        m_cNumeric = current ? current : "C";
        // Systems spell this locale's name differently. setlocale returns null and changes nothing
        // for a name it does not know, so with none installed the C numeric locale stays as it was
        // while the Qt and stream locales still change.
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_NUMERIC, name))
                break;
        }
        // The new locale object owns the facet and deletes it with its last copy, so no delete
        // belongs here.
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    }
    ~GermanLocale()
    {
        // Setting a named global C++ locale also sets the C library's locale in all categories.
        // The saved numeric locale must therefore be restored after this call, or it would be
        // overwritten again.
        std::locale::global(m_streamLocale);
        std::setlocale(LC_NUMERIC, m_cNumeric.c_str());
        QLocale::setDefault(m_qtLocale);
    }

private:
    QLocale m_qtLocale;
    std::locale m_streamLocale;
    std::string m_cNumeric;
};

} // namespace

TEST(SaveMeshToObj, WritesVertexLinesThenOneBasedFaceLines)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        const char *name;
        MeshPtr mesh;
        const char *expected;
    };
    // The fractions used (0.5, 1.5, -2.25) are exact in binary, so six decimals print without
    // rounding. Face indices rise by one: {1, 4, 2} becomes "f 2 5 3".
    const Case cases[] = {
        {"one triangle",
            meshOf(
                {Facetry::Vec3(0, 0, 0), Facetry::Vec3(1.5f, 0, 0), Facetry::Vec3(0, -2.25f, 0.5f)},
                {{0, 1, 2}}),
            "v 0.000000 0.000000 0.000000\n"
            "v 1.500000 0.000000 0.000000\n"
            "v 0.000000 -2.250000 0.500000\n"
            "f 1 2 3\n"},
        // A quad and a triangle sharing the edge 1-2; corners in the faces' own order.
        {"quad and triangle",
            meshOf({Facetry::Vec3(0, 0, 0), Facetry::Vec3(1, 0, 0), Facetry::Vec3(1, 1, 0),
                       Facetry::Vec3(0, 1, 0), Facetry::Vec3(2, 0.5f, 0)},
                {{0, 1, 2, 3}, {1, 4, 2}}),
            "v 0.000000 0.000000 0.000000\n"
            "v 1.000000 0.000000 0.000000\n"
            "v 1.000000 1.000000 0.000000\n"
            "v 0.000000 1.000000 0.000000\n"
            "v 2.000000 0.500000 0.000000\n"
            "f 1 2 3 4\n"
            "f 2 5 3\n"},
        {"no elements", MeshPtr(new Facetry::Mesh()), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QStringLiteral("dump.obj"));
        // The cases share one path, so from the second on each save has to replace the previous
        // dump; the last must leave an empty file where seven lines stood.
        LTOVNodes::saveMeshToObj(c.mesh, QFile::encodeName(path).constData());
        EXPECT_EQ(fileContent(path), QByteArray(c.expected));
        // Needed for the mesh without elements, where a missing file would also compare equal to
        // the empty expected text.
        EXPECT_TRUE(QFile::exists(path));
    }
}

TEST(SaveMeshToObj, NumbersKeepTheDecimalPointUnderAGermanLocale)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("dump.obj"));
    {
        // The inner block limits the changed locales to the save. Output that followed them would
        // hold 0,500000 instead of 0.500000.
        GermanLocale german;
        LTOVNodes::saveMeshToObj(
            meshOf({Facetry::Vec3(0.5f, -1.25f, 3), Facetry::Vec3(1, 0, 0), Facetry::Vec3(0, 1, 0)},
                {{0, 1, 2}}),
            QFile::encodeName(path).constData());
    }
    EXPECT_EQ(fileContent(path),
        QByteArray("v 0.500000 -1.250000 3.000000\nv 1.000000 0.000000 0.000000\n"
                   "v 0.000000 1.000000 0.000000\nf 1 2 3\n"));
}

TEST(SaveMeshToObj, WritesNothingWithoutMeshOrPathAndKeepsTheFileOnAFailedWrite)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("dump.obj"));
    const QByteArray old("old content\n");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(old), old.size());
    }
    const MeshPtr triangle = meshOf(
        {Facetry::Vec3(0, 0, 0), Facetry::Vec3(1, 0, 0), Facetry::Vec3(0, 1, 0)}, {{0, 1, 2}});

    LTOVNodes::saveMeshToObj(MeshPtr(), QFile::encodeName(path).constData());
    EXPECT_EQ(fileContent(path), old);
    LTOVNodes::saveMeshToObj(triangle, nullptr);
    LTOVNodes::saveMeshToObj(triangle, "");
    // Hidden files are listed too, so a temporary file left behind under a dot name would also
    // break the comparison.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList {QStringLiteral("dump.obj")});

    // The dump is 95 bytes; a limit of 20 cuts the write short.
    {
        // Three vertex lines of 29 bytes and a face line of 8 make the 95, so the limit falls
        // inside the first vertex line.
        FileSizeLimit limit(20);
        if (!limit.isActive())
            GTEST_SKIP() << "the file-size limit could not be set";
        LTOVNodes::saveMeshToObj(triangle, QFile::encodeName(path).constData());
    }
    EXPECT_EQ(fileContent(path), old);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList {QStringLiteral("dump.obj")});
}
