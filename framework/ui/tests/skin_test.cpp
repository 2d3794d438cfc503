// The shipped skins: every skin folder of the resources loads in strict mode, defines every key
// of the required-keys list with a value of the listed type, and holds no unreadable picture.

#include "ltui_connectingline.h"
#include "ltui_paths.h"
#include "ltui_styleconfig.h"
#include "ltui_styleparser.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPen>
#include <QPixmap>
#include <QSize>
#include <QTextStream>
#include <QVariant>

namespace {

struct RequiredKey
{
    QString type;
    QString key;
    int line;
};

// The lines of skin-required-keys.txt: "<type> <key>", blank lines and lines starting with '#'
// skipped. A line of another shape is reported as a problem.
std::vector<RequiredKey> readRequiredKeys(QStringList &problems)
{
    std::vector<RequiredKey> keys;
    QFile file(resourcesPath() + QStringLiteral("/skin-required-keys.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        problems << QStringLiteral("cannot open ") + file.fileName();
        return keys;
    }
    QTextStream stream(&file);
    int number = 0;
    while (!stream.atEnd()) {
        const QString text = stream.readLine().trimmed();
        ++number;
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() != 2) {
            problems << QStringLiteral("line %1 is not \"<type> <key>\": %2").arg(number).arg(text);
            continue;
        }
        keys.push_back({fields[0], fields[1], number});
    }
    return keys;
}

// Why the value under key does not serve as the listed type; empty when it does.
QString typeProblem(const LTStyleConfig &store, const RequiredKey &required)
{
    if (!store.containsValue(required.key))
        return QStringLiteral("missing");
    // The stored variant itself (the store reports, as a debug note, that a variant is not
    // converted to a variant, and hands it over unchanged).
    const QVariant value = store.value<QVariant>(required.key);
    const QString stored = QString::fromLatin1(value.typeName());
    const auto expectType = [&](int type) {
        return value.userType() == type ? QString() : QStringLiteral("holds ") + stored;
    };
    const QString &type = required.type;
    if (type == QLatin1String("bool"))
        return expectType(QMetaType::Bool);
    if (type == QLatin1String("string"))
        return expectType(QMetaType::QString);
    if (type == QLatin1String("color")) {
        const QString problem = expectType(QMetaType::QColor);
        if (!problem.isEmpty())
            return problem;
        return value.value<QColor>().isValid() ? QString() : QStringLiteral("invalid colour");
    }
    if (type == QLatin1String("pen")) {
        const QString problem = expectType(QMetaType::QPen);
        if (!problem.isEmpty())
            return problem;
        return value.value<QPen>().color().isValid() ? QString() : QStringLiteral("invalid colour");
    }
    if (type == QLatin1String("font"))
        return expectType(QMetaType::QFont);
    if (type == QLatin1String("size"))
        return expectType(QMetaType::QSize);
    if (type == QLatin1String("gradient")) {
        // The users stretch the gradient over their own rectangle, so its stops span 0 to 1; a
        // stop linked to an undefined colour key would be an invalid colour.
        const QString problem = expectType(qMetaTypeId<QLinearGradient>());
        if (!problem.isEmpty())
            return problem;
        const QGradientStops stops = value.value<QLinearGradient>().stops();
        if (stops.isEmpty() || stops.first().first != 0.0 || stops.last().first != 1.0)
            return QStringLiteral("stops do not run from 0 to 1");
        for (const QGradientStop &stop : stops)
            if (!stop.second.isValid())
                return QStringLiteral("invalid colour at %1").arg(stop.first);
        return QString();
    }
    if (type == QLatin1String("pixmap")) {
        const QString problem = expectType(QMetaType::QPixmap);
        if (!problem.isEmpty())
            return problem;
        return value.value<QPixmap>().isNull() ? QStringLiteral("null picture") : QString();
    }
    if (type == QLatin1String("image")) {
        if (!value.canConvert<QImage>())
            return QStringLiteral("holds ") + stored;
        return store.value<QImage>(required.key).isNull() ? QStringLiteral("null picture")
                                                           : QString();
    }
    if (type == QLatin1String("connectingline"))
        return expectType(qMetaTypeId<ConnectingLine>());
    return QStringLiteral("unknown type ") + type;
}

// Restores the current folder when it goes: the description reader reads from the current
// folder, as the program entry makes the skin folder current.
class CurrentFolder
{
public:
    explicit CurrentFolder(const QString &folder) : m_previous(QDir::currentPath())
    {
        m_entered = QDir::setCurrent(folder);
    }
    ~CurrentFolder() { QDir::setCurrent(m_previous); }
    bool entered() const { return m_entered; }

private:
    QString m_previous;
    bool m_entered = false;
};

QStringList shippedSkins()
{
    return QDir(resourcesPath())
        .entryList({QStringLiteral("skin_*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(ShippedSkins, RequiredKeysListIsReadable)
{
    QStringList problems;
    const std::vector<RequiredKey> keys = readRequiredKeys(problems);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
    EXPECT_FALSE(keys.empty());
    // The list names each key once.
    QStringList seen;
    for (const RequiredKey &required : keys) {
        EXPECT_FALSE(seen.contains(required.key)) << "listed twice: " << qPrintable(required.key);
        seen << required.key;
    }
}

TEST(ShippedSkins, EverySkinLoadsStrictlyWithEveryRequiredKey)
{
    QStringList listProblems;
    const std::vector<RequiredKey> keys = readRequiredKeys(listProblems);
    ASSERT_TRUE(listProblems.isEmpty()) << qPrintable(listProblems.join(QLatin1Char('\n')));

    const QStringList skins = shippedSkins();
    ASSERT_TRUE(skins.contains(QStringLiteral("skin_gray")))
        << "no default skin in " << qPrintable(resourcesPath());
    for (const QString &skin : skins) {
        SCOPED_TRACE(qPrintable(skin));
        LTStyleConfig store;
        LTStyleParser parser;
        {
            // As the program entry does: the skin folder current, the theme's path handed on
            // (the reader uses its last component).
            CurrentFolder current(resourcesPath() + QLatin1Char('/') + skin);
            ASSERT_TRUE(current.entered());
            ASSERT_TRUE(parser.load(skin + QStringLiteral("/styles.xml"), store, false))
                << qPrintable(parser.errorText());
        }
        QStringList problems;
        for (const RequiredKey &required : keys) {
            const QString problem = typeProblem(store, required);
            if (!problem.isEmpty())
                problems << QStringLiteral("%1 %2 (line %3): %4")
                                .arg(required.type, required.key)
                                .arg(required.line)
                                .arg(problem);
        }
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
    }
}

TEST(ShippedSkins, EveryPictureOfEverySkinLoads)
{
    for (const QString &skin : shippedSkins()) {
        QDirIterator pictures(resourcesPath() + QLatin1Char('/') + skin,
            {QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.bmp")},
            QDir::Files, QDirIterator::Subdirectories);
        int count = 0;
        while (pictures.hasNext()) {
            const QString path = pictures.next();
            EXPECT_FALSE(QPixmap(path).isNull()) << qPrintable(path);
            ++count;
        }
        EXPECT_GT(count, 0) << qPrintable(skin);
    }
}

TEST(ShippedSkins, DefaultSkinPaintsLinesAntialiased)
{
    LTStyleConfig store;
    LTStyleParser parser;
    {
        CurrentFolder current(resourcesPath() + QStringLiteral("/skin_gray"));
        ASSERT_TRUE(current.entered());
        ASSERT_TRUE(parser.load(QStringLiteral("styles.xml"), store, false))
            << qPrintable(parser.errorText());
    }
    EXPECT_TRUE(store.value<bool>(ConnectingLine::ID_TAG_ANTIALIASING));
}

}
