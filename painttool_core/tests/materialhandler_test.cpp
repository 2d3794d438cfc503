// The material template list: order of its announcements, first-match lookups and removals,
// duplicates, and the empty material.

#include "document/materialhandler.h"

#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every announcement of the handler in order: "list:" with the uuids, "added:" and "removed:"
// with the uuid.
class MaterialRecorder
{
public:
    // Announcements are logged only from construction on, so whatever the handler emitted earlier
    // stays out of the log. The handler must be alive at this point, and its three signals share
    // one log, which is what makes their relative order checkable.
    explicit MaterialRecorder(MaterialHandler *handler)
    {
        QObject::connect(handler, &MaterialHandler::materialListChange, &m_context,
            [this](const QList<Material> &materials) {
                QStringList uuids;
                for (const Material &material : materials)
                    uuids << material.uuid;
                log << "list:" + uuids.join(',');
            });
        QObject::connect(handler, &MaterialHandler::materialAdded, &m_context,
            [this](
                const QString &uuid, const QString &, const QImage &) { log << "added:" + uuid; });
        QObject::connect(handler, &MaterialHandler::materialRemoved, &m_context,
            [this](const QString &uuid) { log << "removed:" + uuid; });
    }

    QStringList log;

private:
    // Serves as the context of the three connections. Qt drops them when it is destroyed, so the
    // lambdas, which capture this, cannot run on a dead recorder. Being declared after log, it
    // also goes before log does.
    QObject m_context;
};

QImage swatch(QRgb colour)
{
    // A QImage built from a size holds uninitialised pixels, so the fill is needed before images
    // can be compared.
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(MaterialHandler, ListCases)
{
    struct Case
    {
        const char *name;
        QStringList added;
        // Acts after the additions (recorded from a clean log) and checks the handler.
        std::function<void(MaterialHandler &)> act;
        // An empty list means that act must cause no announcement at all.
        QStringList expectedLog;
        QStringList expectedUuids;
    };
    const QList<Case> cases = {
        {"removing the middle one announces the removal, then the list", {"A", "B", "C"},
            [](MaterialHandler &h) { h.removeMaterial("B"); }, {"removed:B", "list:A,C"},
            {"A", "C"}},
        {"a duplicate uuid keeps both; one removal takes the first", {"A", "D", "D"},
            [](MaterialHandler &h) {
                // Names come from the position in added, so the two D entries, at positions 1 and
                // 2, are "name 1" and "name 2". That is how the lookup shows which duplicate it
                // found before and after the removal.
                EXPECT_EQ(h.material("D").name, QStringLiteral("name 1"));
                h.removeMaterial("D");
                EXPECT_EQ(h.material("D").name, QStringLiteral("name 2"));
            },
            {"removed:D", "list:A,D"}, {"A", "D"}},
        {"an unknown uuid removes nothing and says nothing", {"A"},
            [](MaterialHandler &h) { h.removeMaterial("Z"); }, {}, {"A"}},
        {"removal is case-sensitive", {"abc"}, [](MaterialHandler &h) { h.removeMaterial("ABC"); },
            {}, {"abc"}},
        {"an addition announces the list before the material", {},
            [](MaterialHandler &h) { h.addMaterial("N", "New", swatch(0xff00ff00)); },
            {"list:N", "added:N"}, {"N"}},
        {"the empty uuid finds an empty material", {"A"},
            [](MaterialHandler &h) {
                const Material none = h.material(QString());
                EXPECT_TRUE(none.uuid.isEmpty());
                EXPECT_TRUE(none.name.isEmpty());
                EXPECT_TRUE(none.preview.isNull());
                EXPECT_TRUE(h.material("missing").preview.isNull());
            },
            {}, {"A"}},
    };
    for (const Case &row : cases) {
        // A fresh handler for each row keeps entries from leaking into the next one.
        MaterialHandler handler;
        for (int i = 0; i < row.added.size(); ++i)
            handler.addMaterial(
                row.added.at(i), QStringLiteral("name %1").arg(i), swatch(0xff102030));
        // Created after the additions, so that expectedLog holds just what act causes. It is also
        // destroyed before the handler it listens to.
        MaterialRecorder recorder(&handler);
        row.act(handler);
        EXPECT_EQ(recorder.log, row.expectedLog) << row.name;
        // Read back from the handler itself rather than from the log, so a list that was announced
        // correctly but stored wrongly still fails.
        QStringList uuids;
        for (const Material &material : handler.materials())
            uuids << material.uuid;
        EXPECT_EQ(uuids, row.expectedUuids) << row.name;
    }
}

TEST(MaterialHandler, EntriesKeepWhatWasAdded)
{
    MaterialHandler handler;
    const QImage preview = swatch(0xff336699);
    handler.addMaterial("{wood}", "Wood", preview);
    const Material wood = handler.material("{wood}");
    EXPECT_EQ(wood.uuid, QStringLiteral("{wood}"));
    EXPECT_EQ(wood.name, QStringLiteral("Wood"));
    // QImage compares size and pixels here, not identity.
    EXPECT_EQ(wood.preview, preview);
    // materials() is a copy: changing it leaves the handler's list alone.
    QList<Material> copy = handler.materials();
    copy.clear();
    EXPECT_EQ(handler.materials().size(), 1);
}
