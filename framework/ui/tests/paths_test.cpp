#include "ltui_paths.h"

#include <QByteArray>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Sets or unsets OVALDRA_RESOURCES_DIR for one test and puts back what the test run had.
class ResourcesVariable
{
public:
    ResourcesVariable()
        : m_wasSet(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
    }
    ~ResourcesVariable()
    {
        if (m_wasSet)
            qputenv(name, m_old);
        else
            qunsetenv(name);
    }
    static constexpr const char *name = "OVALDRA_RESOURCES_DIR";

private:
    bool m_wasSet;
    QByteArray m_old;
};

} // namespace

TEST(ResourcesPath, FollowsTheVariableElseTheExecutablesFolder)
{
    // The test program's own folder, found independently of the application object.
    const QString executableFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QString fallback = executableFolder + QStringLiteral("/../Resources");

    struct Case
    {
        const char *what;
        bool set;
        QByteArray value;
        QString expected;
    };
    const Case cases[] = {
        {"set", true, "/opt/ovaldra/res", QStringLiteral("/opt/ovaldra/res")},
        {"set, relative and with spaces", true, "some dir/Res", QStringLiteral("some dir/Res")},
        {"set but empty", true, "", fallback},
        {"unset", false, "", fallback},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ResourcesVariable restore;
        if (c.set)
            qputenv(ResourcesVariable::name, c.value);
        else
            qunsetenv(ResourcesVariable::name);
        EXPECT_EQ(resourcesPath(), c.expected);
    }
}

// The build copies the repository's resources folder to <build>/Resources and names it in the
// tests' environment; the copy must be there when the tests run.
TEST(ResourcesPath, TheTestEnvironmentNamesTheCopiedFolder)
{
    if (!qEnvironmentVariableIsSet(ResourcesVariable::name))
        GTEST_SKIP() << "run through CTest, which sets OVALDRA_RESOURCES_DIR";
    const QFileInfo folder(resourcesPath());
    EXPECT_TRUE(folder.isDir()) << resourcesPath().toStdString();
    EXPECT_EQ(folder.fileName(), QStringLiteral("Resources"));
}
