// The object template browser over the starter library of a fresh storage root, as a new user
// finds it: every entry of "Show:" but the scene descriptions lists starter templates, each
// starter template is listed by an entry besides "All", the primitives are the five the welcome
// check looks for, and the first-start content counts as present, so no download is asked for.

#include "windowtestsupport.h"

#include "ovcore.h"
#include "ovobjectbrowser.h"
#include "ovtemplatecontainer.h"
#include "ovwelcomedialog.h"

#include "ltf_template.h"

#include <QComboBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class StarterObjectBrowserTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
        browser = window->objectBrowser;
        ASSERT_NE(browser, nullptr);
        tree = browser->objectBrowserTreeWidget();
        showBox = browser->findChild<QComboBox *>(QStringLiteral("showComboBox"));
        ASSERT_NE(showBox, nullptr);
    }

    // The names of the rows that the entry at index shows, in the list's order.
    QStringList shownBy(int index) const
    {
        showBox->setCurrentIndex(index);
        QStringList names;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (!tree->topLevelItem(i)->isHidden())
                names.append(tree->topLevelItem(i)->text(0));
        }
        return names;
    }
    int entryIndex(const char *entry) const { return showBox->findText(QLatin1String(entry)); }

    OVObjectBrowser *browser = nullptr;
    QTreeWidget *tree = nullptr;
    QComboBox *showBox = nullptr;
};

} // namespace

TEST_F(StarterObjectBrowserTest, EveryEntryButSceneDescriptionsListsAStarterTemplate)
{
    const int templates = window->core->templateContainer()->objectTemplates().size();
    ASSERT_GT(templates, 0);
    ASSERT_EQ(tree->topLevelItemCount(), templates);
    ASSERT_EQ(showBox->itemText(0), QStringLiteral("All"));
    EXPECT_EQ(shownBy(0).size(), templates);

    // Every row is listed by some entry besides "All".
    QSet<QString> listed;
    for (int index = 1; index < showBox->count(); ++index) {
        const QString entry = showBox->itemText(index);
        SCOPED_TRACE(entry.toStdString());
        const QStringList names = shownBy(index);
        if (entry == QLatin1String("Scene Descriptions"))
            continue;
        EXPECT_FALSE(names.isEmpty());
        for (const QString &name : names)
            listed.insert(name);
    }
    for (const QString &name : shownBy(0))
        EXPECT_TRUE(listed.contains(name)) << name.toStdString() << " is listed under no category";
}

TEST_F(StarterObjectBrowserTest, PrimitivesAreTheFiveShapesAndTheWindowStartsWithThem)
{
    // The window's first filter shows the primitives.
    EXPECT_EQ(showBox->currentIndex(), entryIndex("Primitives"));
    const QStringList primitives {QStringLiteral("Cone"), QStringLiteral("Cube"),
        QStringLiteral("Sphere"), QStringLiteral("Torus"), QStringLiteral("Tube")};
    showBox->setCurrentIndex(0);
    EXPECT_EQ(shownBy(entryIndex("Primitives")), primitives);
}

TEST_F(StarterObjectBrowserTest, TemplatesAreListedWhereAUserLooksForThem)
{
    struct Case
    {
        const char *name;
        const char *entry; // the narrowest entry that lists it
        const char *category; // the entry of its category
    };
    const Case cases[] = {
        {"chair", "Co > Furniture", "Components"},
        {"table", "Co > Furniture", "Components"},
        {"sofa", "Co > Furniture", "Components"},
        {"car", "Co > Vehicle", "Components"},
        {"bicycle", "Co > Vehicle", "Components"},
        {"boat", "Co > Vehicle", "Components"},
        {"lamp", "Li > Furniture", "Lights"},
        {"tree", "Pl > Tree", "Plants"},
        {"bush", "Pl > Bush", "Plants"},
        {"flower", "Pl > Flower", "Plants"},
        {"house", "Houses", "Houses"},
        {"tower", "Houses", "Houses"},
        {"wall", "In > House", "Individual Parts"},
        {"door", "In > House", "Individual Parts"},
        {"window", "In > House", "Individual Parts"},
        {"stairs", "In > House", "Individual Parts"},
        {"terrain", "Terrain", "Terrain"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(entryIndex(c.entry), 0);
        EXPECT_TRUE(shownBy(entryIndex(c.entry)).contains(QLatin1String(c.name)));
        EXPECT_TRUE(shownBy(entryIndex(c.category)).contains(QLatin1String(c.name)));
        // Listed under its own category only.
        EXPECT_FALSE(shownBy(entryIndex("Primitives")).contains(QLatin1String(c.name)));
    }
}

TEST_F(StarterObjectBrowserTest, FreshStorageHoldsTheFirstStartContent)
{
    // The welcome check finds every object, material, script and language extension it needs,
    // each by its uuid, so a first start downloads nothing.
    OVWelcomeDialog dialog(window.get(), window->core);
    EXPECT_TRUE(dialog.checkIfTemplatesExist());
    struct Case
    {
        const char *uuid;
        const char *name;
        bool object;
    };
    const Case cases[] = {
        {"{b6e4b9c8-fb19-455c-8ff9-e8926dc3dcda}", "Cone", true},
        {"{a00b5cc4-dc7a-4926-8163-090f0d0e500c}", "Cube", true},
        {"{0af10c66-e214-4209-acca-a4f5b63d00d6}", "Sphere", true},
        {"{7245f11b-bd24-4171-a2d5-356dff607f1b}", "Torus", true},
        {"{67ad3ebf-9ac3-48f5-b3fb-332d3a0eae7b}", "Tube", true},
        {"{618c2bea-b162-4cef-8bf0-e011cd02b565}", "Default", false},
        {"{116cba41-2627-4f84-bfd5-8a935049a752}", "Glass", false},
        {"{1825e31d-f3c9-4042-a98f-6fc457860afc}", "Steel", false},
    };
    OVTemplateContainer *store = window->core->templateContainer();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTTemplate *t = c.object ? store->getObjectTemplateFromUuid(QLatin1String(c.uuid))
                                 : store->getMaterialTemplateFromUuid(QLatin1String(c.uuid));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name(), QLatin1String(c.name));
    }
}
