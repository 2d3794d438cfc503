// The checked reader of item-view drag data: the roles a drop target asks for, read from streams
// written the way Qt's item models write them (per item a row, a column and a map of role to
// value), and from streams that are cut short or lie about their lengths.

#include "ltui_itemmodeldata.h"

#include <QColor>
#include <QDataStream>
#include <QIODevice>
#include <QMap>
#include <QPen>
#include <QPixmap>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using Roles = QMap<int, QVariant>;

const QList<int> dropRoles = {256, 257, 258};

// The item model's drag data for the items, one row each.
QByteArray encodeItems(const QList<Roles> &items)
{
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    int row = 0;
    for (const Roles &roles : items)
        stream << row++ << 0 << roles;
    return encoded;
}

Roles nodeItem(const QString &type, const QString &extra)
{
    Roles roles;
    roles.insert(Qt::DisplayRole, QStringLiteral("Node"));
    roles.insert(256, QStringLiteral("Insert:NodePath"));
    roles.insert(257, type);
    roles.insert(258, extra);
    return roles;
}

TEST(ItemModelData, readsTheRolesAskedForAndSkipsTheOthers)
{
    QPixmap icon(4, 4);
    icon.fill(Qt::red);
    Roles roles = nodeItem(QStringLiteral("image.script"), QStringLiteral("{x}"));
    roles.insert(Qt::DecorationRole, icon);
    roles.insert(Qt::ForegroundRole, QColor(10, 20, 30));
    roles.insert(259, 7);

    QMap<int, QVariant> values;
    ASSERT_TRUE(LTItemModelData::readRoles(encodeItems({roles}), dropRoles, values));
    EXPECT_EQ(values.keys(), dropRoles);
    EXPECT_EQ(values.value(256).toString(), QStringLiteral("Insert:NodePath"));
    EXPECT_EQ(values.value(257).toString(), QStringLiteral("image.script"));
    EXPECT_EQ(values.value(258).toString(), QStringLiteral("{x}"));
}

TEST(ItemModelData, theLastItemCarryingARoleWins)
{
    Roles second;
    second.insert(256, QStringLiteral("Insert:TemplateMaterial"));
    second.insert(257, QStringLiteral("mat-2"));
    Roles third;
    third.insert(Qt::DisplayRole, QStringLiteral("only a name"));

    QMap<int, QVariant> values;
    ASSERT_TRUE(LTItemModelData::readRoles(
        encodeItems({nodeItem(QStringLiteral("a"), QStringLiteral("extra-1")), second, third}),
        dropRoles, values));
    EXPECT_EQ(values.value(256).toString(), QStringLiteral("Insert:TemplateMaterial"));
    EXPECT_EQ(values.value(257).toString(), QStringLiteral("mat-2"));
    // Only the first item carries 258.
    EXPECT_EQ(values.value(258).toString(), QStringLiteral("extra-1"));

    // No items at all, and items without the roles: nothing read, nothing refused.
    QMap<int, QVariant> none;
    EXPECT_TRUE(LTItemModelData::readRoles(QByteArray(), dropRoles, none));
    EXPECT_TRUE(LTItemModelData::readRoles(encodeItems({third, third}), dropRoles, none));
    EXPECT_TRUE(none.isEmpty());
}

TEST(ItemModelData, refusesStreamsCutShort)
{
    const QByteArray first = encodeItems({nodeItem(QStringLiteral("a"), QStringLiteral("b"))});
    const QByteArray whole = encodeItems(
        {nodeItem(QStringLiteral("a"), QStringLiteral("b")), nodeItem("c", QStringLiteral("d"))});
    // Inside the first item's row, inside its map, at the second item's column, and one byte
    // before the end.
    const int cuts[] = {3, first.size() - 5, first.size() + 6, whole.size() - 1};
    for (int cut : cuts) {
        SCOPED_TRACE(cut);
        QMap<int, QVariant> values;
        EXPECT_FALSE(LTItemModelData::readRoles(whole.left(cut), dropRoles, values));
    }
}

TEST(ItemModelData, refusesLengthsAndTypesItCannotTrust)
{
    struct Case
    {
        const char *name;
        QByteArray encoded;
    };
    QByteArray pen;
    {
        Roles roles = nodeItem(QStringLiteral("a"), QStringLiteral("b"));
        roles.insert(Qt::DecorationRole, QPen(Qt::blue));
        pen = encodeItems({roles});
    }
    // One item claiming 2^32 - 1 roles but holding one.
    QByteArray manyRoles = encodeItems({nodeItem(QStringLiteral("a"), QStringLiteral("b"))});
    qToBigEndian<quint32>(0xffffffffu, manyRoles.data() + 8);
    // A string value whose length field claims 2 GB (the reader reads in steps, so nothing that
    // large is allocated before the stream runs out).
    QByteArray hugeString;
    {
        QDataStream stream(&hugeString, QIODevice::WriteOnly);
        stream << qint32(0) << qint32(0) << quint32(1) << qint32(256);
        stream << quint32(QMetaType::QString) << quint8(0) << quint32(0x7ffffffe);
        stream.writeRawData("abcd", 4);
    }
    // A value of a type number no item carries (and no reader knows).
    QByteArray unknownType;
    {
        QDataStream stream(&unknownType, QIODevice::WriteOnly);
        stream << qint32(0) << qint32(0) << quint32(1) << qint32(256) << quint32(0x7fff0000)
               << quint8(0);
    }
    // A date-time whose kind-of-time byte (0xf7) Qt reads as a time zone it has no zone for
    // (a fuzzer's input): Qt's writer of such a value crashes.
    const char zoneless[] = "\0\0 \0\0\0\0\2\0\0\0\1\0\0\1\0\0\0\0\20"
                            "\0l\0%i\0\0\0\0\20\0\34\227\367";
    const Case cases[] = {
        {"pen", pen},
        {"dateTimeWithoutZone", QByteArray(zoneless, sizeof zoneless - 1)},
        {"roleCount", manyRoles},
        {"stringLength", hugeString},
        {"unknownType", unknownType},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMap<int, QVariant> values;
        EXPECT_FALSE(LTItemModelData::readRoles(c.encoded, dropRoles, values));
    }
}

} // namespace
