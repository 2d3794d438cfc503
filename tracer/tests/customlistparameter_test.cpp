// The choice list whose stored form is only the chosen id.

#include "customlistparameter.h"

#include "ltu_params.h"

#include <QDomDocument>
#include <QDomElement>

#include <gtest/gtest.h>

using LTTracer::CustomListParameter;

namespace {

// Tally of what the two callbacks below receive. Both get it as an untyped pointer and cast it
// back unchecked, so only a Heard may be registered as their user data.
struct Heard
{
    int notifications = 0;
    QList<int> loaded;
};

void countChange(VAZevir::IParameterContainer *, VAZevir::Parameter *p, void *userData)
{
    // A call without a parameter is not counted.
    if (p)
        ++static_cast<Heard *>(userData)->notifications;
}

void recordLoad(CustomListParameter *, int id, void *userData)
{
    static_cast<Heard *>(userData)->loaded.append(id);
}

} // namespace

TEST(CustomListParameterTest, LoadSelectsOnlyTheStoredIdAsAUserChoice)
{
    struct Case
    {
        const char *what;
        const char *value;
        // Checked twice: as the id of the chosen item and as the int the list writes through to.
        int expected;
        int notifications;
        QList<int> loaded;
    };
    // The list starts at id 1. Unreadable text reads as 0; an id without item changes nothing;
    // the id already chosen notifies nobody but still reaches the load listener.
    const Case cases[] = {{"other id", "2", 2, 1, {2}}, {"text", "abc", 0, 1, {0}},
        {"empty", "", 0, 1, {0}}, {"unknown id", "7", 1, 0, {}}, {"same id", "1", 1, 0, {1}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VAZevir::ParameterContainer container(QStringLiteral("test"), QString());
        // Starts at 0, unlike the list's starting id 1, so the "unknown id" case, where loading
        // changes nothing, also shows that construction wrote the 1 here.
        int value = 0;
        const VAZevir::ListItem items[]
            = {{0, QStringLiteral("zero")}, {1, QStringLiteral("one")}, {2, QStringLiteral("two")}};
        auto *list = new CustomListParameter(QStringLiteral("choice"), QStringLiteral("Choice:"),
            &container, &value, items, 3, 1, 5);
        VAZevir::ParameterList parameters(QStringLiteral("list"), true);
        parameters.parameters.append(list);
        container.paramLists().append(parameters);
        Heard heard;
        // Registered only after the list is built and added, so the count covers nothing but the
        // load.
        container.paramCallbacks().append(VAZevir::ParameterCallback {&countChange, &heard});
        list->setLoadListener(&recordLoad, &heard);

        // A stored element from another version: other flags, items, default and description.
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("param"));
        element.setAttribute(QStringLiteral("name"), QStringLiteral("choice"));
        element.setAttribute(QStringLiteral("value"), QLatin1String(c.value));
        // From here on each attribute contradicts the constructor: flags 0 against 5, default 2
        // against 1, one item with id 9 against three. Taking over any of them would fail a check
        // below.
        element.setAttribute(QStringLiteral("flags"), 0);
        element.setAttribute(QStringLiteral("def"), 2);
        element.setAttribute(QStringLiteral("user_desc"), QStringLiteral("stored"));
        element.setAttribute(QStringLiteral("num_items"), 1);
        element.setAttribute(QStringLiteral("item_id0"), 9);
        element.setAttribute(QStringLiteral("item_name0"), QStringLiteral("nine"));

        // The result is 0 in every case, even for unreadable text or an id without an item.
        EXPECT_EQ(list->load(element), 0);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(list->value()->id, c.expected);
        EXPECT_EQ(heard.notifications, c.notifications);
        EXPECT_EQ(heard.loaded, c.loaded);
        EXPECT_EQ(list->displayFlags(), 5);
        EXPECT_TRUE(list->userDescription().isEmpty());
        EXPECT_EQ(list->items().size(), 3);
        // The default stays the constructor's.
        list->resetToDefaults(true);
        // After "other id" the reset moves the value from 2 back to 1; had the stored default been
        // adopted, it would stay 2.
        EXPECT_EQ(value, 1);
        // The container outlives heard, which is declared after it, so the pointer is taken out
        // first.
        container.removeFromParamCallbacks(&heard);
    }
}
