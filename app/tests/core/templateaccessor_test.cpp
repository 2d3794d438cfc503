// The objects accessor of template mode: its two lists of borrowed objects, the selection without
// null entries, and that it never deletes what it lists.

#include "ovtemplateaccessor.h"

#include "ltf_ngobject.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Indices into three objects a (0), b (1), c (2); -1 stands for a null pointer.
QList<LTNGObject *> pick(LTNGObject *const *objects, const QList<int> &indices)
{
    QList<LTNGObject *> result;
    // Indices from 0 up are not checked against the array, so they must stay within 0 to 2. Order
    // and duplicates carry over: {0, -1, 2} gives {&a, nullptr, &c}.
    for (int index : indices)
        result.append(index < 0 ? nullptr : objects[index]);
    return result;
}

// One row of the table: the state to build, one operation, the state expected. Rows are filled by
// position, so a field that is moved or inserted shifts the meaning of all rows below.
struct TemplateAccessorCase
{
    const char *name;
    // Read directly as array indices when the accessor is filled, without going through pick(), so
    // -1 is not allowed here.
    QList<int> objectsBefore;
    QList<int> selectionBefore;
    // Called through the interface, as the core calls its accessor.
    std::function<void(LTNGObjectsAccessor &, LTNGObject *const *)> operation;
    QList<int> objectsAfter;
    QList<int> selectionAfter;
    // The index of selectedObject() afterwards, -1 for null.
    int selected;
};

TEST(TemplateAccessor, ListAndSelectionOperations)
{
    // Objects without graphs stand for any objects: the accessor never looks into them.
    LTNGObject a(nullptr), b(nullptr), c(nullptr);
    // Expected and actual lists are compared by these addresses. The objects are declared before
    // any accessor in this test and so outlive each of them.
    LTNGObject *const objects[3] = {&a, &b, &c};
    const TemplateAccessorCase cases[] = {
        {"a new accessor lists nothing and selects nothing", {}, {},
            [](LTNGObjectsAccessor &, LTNGObject *const *) {}, {}, {}, -1},
        {"setSelectedObject replaces the selection", {0}, {0, 2},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *o) { acc.setSelectedObject(o[1]); },
            {0}, {1}, 1},
        {"setSelectedObject(null) empties the selection", {0}, {0},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *) { acc.setSelectedObject(nullptr); },
            {0}, {}, -1},
        {"setSelectedObjects keeps order and duplicates", {}, {1},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *o) {
                // The object at index 2 comes twice and both entries stay, unlike with
                // addToSelectedObjects(). The selected object is the first entry, here index 2.
                acc.setSelectedObjects({o[2], o[0], o[2]});
            },
            {}, {2, 0, 2}, 2},
        // Nulls at the front, between and at the end: the first real object is the selected one.
        {"setSelectedObjects drops null entries", {}, {2},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *o) {
                acc.setSelectedObjects({nullptr, o[1], nullptr, o[0], nullptr});
            },
            {}, {1, 0}, 1},
        {"setSelectedObjects with only null empties the selection", {}, {0},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *) {
                // The old selection {0} must go as well: a list holding only nulls still replaces
                // it and is not ignored.
                acc.setSelectedObjects({nullptr, nullptr});
            },
            {}, {}, -1},
        {"setSelectedObjects selects an object that is not listed", {0}, {},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *o) { acc.setSelectedObjects({o[1]}); },
            {0}, {1}, 1},
        {"addToSelectedObjects twice leaves one entry", {}, {},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *o) {
                acc.addToSelectedObjects(o[0]);
                // The object is already selected, so this call must add nothing.
                acc.addToSelectedObjects(o[0]);
            },
            {}, {0}, 0},
        {"addToSelectedObjects appends behind the selected object", {}, {1},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *o) { acc.addToSelectedObjects(o[2]); },
            {}, {1, 2}, 1},
        {"addToSelectedObjects(null) changes nothing", {}, {1},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *) {
                // Null is ignored here and the selection {1} survives, whereas
                // setSelectedObject(nullptr) empties it.
                acc.addToSelectedObjects(nullptr);
            },
            {}, {1}, 1},
        {"unselectObject removes every occurrence and keeps the object listed", {0, 1}, {0, 1, 0},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *o) { acc.unselectObject(o[0]); },
            {0, 1}, {1}, 1},
        {"unselectObject(null) changes nothing", {0}, {0},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *) { acc.unselectObject(nullptr); }, {0},
            {0}, 0},
        {"addObject twice lists the object twice", {}, {},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *o) {
                acc.addObject(o[0]);
                // The object list keeps duplicates, unlike adding to the selection. Listing does
                // not select either: the selection stays empty and the selected object null.
                acc.addObject(o[0]);
            },
            {0, 0}, {}, -1},
        {"addObject(null) changes nothing", {2}, {},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *) { acc.addObject(nullptr); }, {2}, {},
            -1},
        {"one removeObject takes every occurrence out of both lists", {0, 1, 0}, {0, 2, 0},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *o) { acc.removeObject(o[0]); }, {1},
            {2}, 2},
        {"removeObject of a selected but unlisted object unselects it", {0}, {1, 0},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *o) { acc.removeObject(o[1]); }, {0},
            {0}, 0},
        {"removeObject(null) changes nothing", {0}, {0},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *) { acc.removeObject(nullptr); }, {0},
            {0}, 0},
        {"removeAllObjects empties both lists", {0, 1, 2}, {2, 1},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *) { acc.removeAllObjects(); }, {}, {},
            -1},
        // What the main window does when a template is chosen for editing.
        {"a template chosen for editing replaces the lists", {0, 1}, {1},
            [](LTNGObjectsAccessor &acc, LTNGObject *const *o) {
                acc.removeAllObjects();
                acc.addObject(o[2]);
                // Needed besides addObject(), which only lists the object. The earlier lists {0,
                // 1} and {1} are gone by now, so index 2 is alone in both.
                acc.setSelectedObject(o[2]);
            },
            {2}, {2}, 2},
    };
    for (const TemplateAccessorCase &testCase : cases) {
        // All rows share the same checks, so the row's name is what tells in a failure message
        // which one failed.
        SCOPED_TRACE(testCase.name);
        // A new accessor for each row keeps one row's lists from leaking into the next.
        OVTemplateAccessor accessor;
        for (int index : testCase.objectsBefore)
            accessor.addObject(objects[index]);
        // This setter takes unlisted objects and keeps duplicates, so a start selection such as
        // {0, 1, 0} arrives unchanged.
        accessor.setSelectedObjects(pick(objects, testCase.selectionBefore));
        testCase.operation(accessor, objects);
        // QList equality covers order and count too: {1, 0} does not match {0, 1}, nor {0, 0} a
        // single {0}.
        EXPECT_EQ(accessor.objectList(), pick(objects, testCase.objectsAfter));
        EXPECT_EQ(accessor.selectedObjects(), pick(objects, testCase.selectionAfter));
        EXPECT_EQ(accessor.selectedObject(),
            testCase.selected < 0 ? nullptr : objects[testCase.selected]);
    }
}

TEST(TemplateAccessor, SelectionWithoutNullNeverAnswersNullWhileNotEmpty)
{
    // Every way of filling the selection, each with null mixed in: while anything is selected,
    // the selected object is a real object and no entry of the selection is null.
    LTNGObject a(nullptr), b(nullptr);
    const std::function<void(OVTemplateAccessor &)> fills[] = {
        [&](OVTemplateAccessor &acc) {
            acc.setSelectedObjects({nullptr, &a});
        },
        [&](OVTemplateAccessor &acc) {
            acc.setSelectedObject(nullptr);
            acc.addToSelectedObjects(nullptr);
            // The two calls before must leave the selection empty. Had either stored its null,
            // that null would stand in front of b and be the selected object.
            acc.addToSelectedObjects(&b);
        },
        [&](OVTemplateAccessor &acc) {
            acc.setSelectedObjects({&a, nullptr, &b});
            // A null kept behind a would move to the front once a is unselected. With nulls
            // dropped on entry, {&b} remains.
            acc.unselectObject(&a);
        },
        [&](OVTemplateAccessor &acc) {
            acc.setSelectedObjects({&b, nullptr, &a});
            // The same check through removeObject(), which has to work although b was never
            // listed; {&a} remains.
            acc.removeObject(&b);
        },
    };
    int fillIndex = 0;
    for (const auto &fill : fills) {
        SCOPED_TRACE(fillIndex++);
        OVTemplateAccessor accessor;
        fill(accessor);
        // Stops here on an empty selection, since the check for contained nulls would then pass
        // without proving anything.
        ASSERT_FALSE(accessor.selectedObjects().isEmpty());
        EXPECT_NE(accessor.selectedObject(), nullptr);
        EXPECT_FALSE(accessor.selectedObjects().contains(nullptr));
    }
}

TEST(TemplateAccessor, ListsAreCopies)
{
    LTNGObject a(nullptr), b(nullptr);
    OVTemplateAccessor accessor;
    accessor.addObject(&a);
    accessor.setSelectedObject(&a);
    QList<LTNGObject *> listed = accessor.objectList();
    QList<LTNGObject *> selected = accessor.selectedObjects();
    // One local list grows and the other is emptied, so a change reaching the accessor in either
    // direction would show below.
    listed.append(&b);
    selected.clear();
    EXPECT_EQ(accessor.objectList(), QList<LTNGObject *>({&a}));
    EXPECT_EQ(accessor.selectedObjects(), QList<LTNGObject *>({&a}));
}

TEST(TemplateAccessor, DeletesNoObject)
{
    // Heap objects watched through guarded pointers: emptying the accessor and destroying it
    // leave all of them alive.
    auto a = std::make_unique<LTNGObject>(nullptr);
    auto b = std::make_unique<LTNGObject>(nullptr);
    // A QPointer turns null when its object is destroyed, so a deletion can be detected without
    // touching freed memory.
    QPointer<LTNGObject> watchA(a.get()), watchB(b.get());
    {
        auto accessor = std::make_unique<OVTemplateAccessor>();
        accessor->addObject(a.get());
        // Listed twice and later selected too, so a is held by three entries when the lists are
        // emptied.
        accessor->addObject(a.get());
        accessor->addObject(b.get());
        accessor->setSelectedObjects({b.get(), a.get()});
        accessor->removeObject(b.get());
        accessor->removeAllObjects();
        EXPECT_TRUE(accessor->objectList().isEmpty());
        EXPECT_TRUE(accessor->selectedObjects().isEmpty());
        EXPECT_FALSE(watchA.isNull());
        EXPECT_FALSE(watchB.isNull());
        // Fills the accessor again so that it is destroyed with entries in both lists: a only
        // listed, b only selected.
        accessor->addObject(a.get());
        accessor->setSelectedObject(b.get());
    }
    // The accessor ended with the block above, while the unique pointers still own both objects. A
    // null here would mean its destructor deleted one.
    EXPECT_FALSE(watchA.isNull());
    EXPECT_FALSE(watchB.isNull());
}

TEST(TemplateAccessor, NeverDrawsCentered)
{
    LTNGObject a(nullptr);
    OVTemplateAccessor accessor;
    LTNGObjectsAccessor &asInterface = accessor;
    EXPECT_FALSE(asInterface.drawCentered());
    accessor.addObject(&a);
    accessor.setSelectedObject(&a);
    // Asked a second time with an object listed and selected, because the answer must not depend
    // on the contents.
    EXPECT_FALSE(asInterface.drawCentered());
}

} // namespace
