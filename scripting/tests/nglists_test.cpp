/*
 * Checks the script lists and the node descriptor wrapper, first by direct calls and then through
 * scripts. The value lists answer an index outside the list with 0 or an empty string, the object
 * list with null. For objects the reference count is the contract: append() takes over one
 * reference from the caller, at() hands out a new one, and the end of the list releases what it
 * stored.
 */
#include "heldwrapper.h"
#include "scriptenginefixture.h"

#include "nglists.h"
#include "ngnodedescriptor.h"

#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"

#include <angelscript.h>

using namespace AngelScript;
using namespace VEDoriro;

namespace { } // namespace

TEST(ValueLists, CountReadAndClearAsAPlainList)
{
    Held<NGIntList> ints(NGIntList_Factory());
    Held<NGFloatList> floats(NGFloatList_Factory());
    Held<NGStringList> strings(NGStringList_Factory());
    EXPECT_EQ(ints->count(), 0);
    // Outside the list: the neutral value.
    EXPECT_EQ(ints->at(0), 0);
    // Both ends are tried: 0 is already past the end of an empty list, and -1 lies before its
    // start.
    EXPECT_EQ(floats->at(-1), 0.0f);
    EXPECT_EQ(strings->at(0), "");

    ints->append(4);
    ints->append(-2);
    floats->append(0.5f);
    strings->append("b\xc3\xa9");
    EXPECT_EQ(ints->count(), 2);
    EXPECT_EQ(ints->at(1), -2);
    EXPECT_EQ(ints->at(2), 0);
    EXPECT_EQ(floats->at(0), 0.5f);
    EXPECT_EQ(strings->at(0), "b\xc3\xa9");
    EXPECT_EQ(strings->at(1), "");

    ints->clear();
    EXPECT_EQ(ints->count(), 0);
    ints->append(9);
    EXPECT_EQ(ints->at(0), 9);
}

TEST(ObjectLists, HoldOneReferencePerEntryAndReleaseThemAll)
{
    LTOVNodes::registerModellingTypes();
    auto *descriptor = new NGNodeDescriptor(&LTOVNodes::NodeMeshEditor::m_descriptor);
    auto *list = NGNodeDescriptorList_Factory();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->at(0), nullptr);

    // The same wrapper twice: each entry keeps a reference of its own.
    descriptor->addRef();
    // append() takes over the reference added just before, so the case keeps its own.
    list->append(descriptor);
    descriptor->addRef();
    list->append(descriptor);
    // A null handle is not stored.
    list->append(nullptr);
    EXPECT_EQ(list->count(), 2);
    // One reference of the case and one for each of the two entries: 1 + 2 = 3. The null handle
    // added neither an entry nor a reference.
    EXPECT_EQ(descriptor->refCount(), 3);

    // Outside the list: null, and no count changes.
    EXPECT_EQ(list->at(-1), nullptr);
    EXPECT_EQ(list->at(2), nullptr);
    EXPECT_EQ(descriptor->refCount(), 3);

    // Taking an entry twice gives the stored wrapper with a reference for each handle.
    NGNodeDescriptor *first = list->at(0);
    NGNodeDescriptor *again = list->at(0);
    EXPECT_EQ(first, descriptor);
    EXPECT_EQ(again, descriptor);
    // The 3 from before plus one for each at() call; the two release() calls below give them back.
    EXPECT_EQ(descriptor->refCount(), 5);
    first->release();
    again->release();
    EXPECT_EQ(descriptor->refCount(), 3);

    // The list's end releases both entries.
    list->release();
    // 3 - 2 = 1: what is left is the case's own reference, which also keeps the wrapper alive for
    // this check.
    EXPECT_EQ(descriptor->refCount(), 1);
    descriptor->release();
}

TEST(NodeDescriptors, GiveTheTypeRecordsTexts)
{
    LTOVNodes::registerModellingTypes();
    struct Case
    {
        const LTNodes::NodeDescriptor *descriptor;
        std::string path;
        std::string uuid;
        std::string caption;
    };
    const Case cases[] = {
        {&LTOVNodes::NodeMeshEditor::m_descriptor, "geometry.modifier.mesheditor",
            "{6418da0a-0742-4426-9bc6-52ccee696555}", "Mesh Editor"},
        // The scene graph's own record is blank, with the null uuid.
        {&LTOVNodes::OVNodeGraph::m_descriptor, "", "{00000000-0000-0000-0000-000000000000}", ""},
    };
    for (const Case &c : cases) {
        NGNodeDescriptor wrapper(c.descriptor);
        EXPECT_EQ(wrapper.path(), c.path);
        EXPECT_EQ(wrapper.uuid(), c.uuid);
        EXPECT_EQ(wrapper.caption(), c.caption);
        // Compared with the record itself instead of a fixed text, so the wording may change
        // without breaking the case.
        EXPECT_EQ(wrapper.info(), c.descriptor->info.toStdString());
    }
}

class ListScripts : public ScriptEngineFixture
{ };

TEST_F(ListScripts, RegisterWithoutComplaintAndRunInScripts)
{
    // Has to come before run(): at this point the messages can come only from setting up the
    // engine, not from building the script.
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    // Each check negates its wrong outcomes, joined by || where there are several, so a single
    // true one fails it. Indices 7, 1, 4 and 0 lie outside their lists and must give 0, 0, an
    // empty string and null.
    const char *source = R"(
        void main() {
            IntList ints;
            ints.append(3); ints.append(5);
            FloatList floats;
            floats.append(0.25f);
            StringList strings;
            strings.append("one");
            NodeDescriptorList descriptors;
            check(!(ints.count() != 2 || ints.at(1) != 5 || ints.at(7) != 0), "ints");
            check(!(floats.at(0) != 0.25f || floats.at(1) != 0), "floats");
            check(!(strings.at(0) != "one" || strings.at(4) != ""), "strings");
            check(!(descriptors.count() != 0 || descriptors.at(0) !is null), "descriptors");
            ints.clear();
            check(!(ints.count() != 0), "clear");
        }
    )";
    EXPECT_EQ(run(source), asEXECUTION_FINISHED)
        << exception().toStdString() << messages().join("\n").toStdString();
    EXPECT_TRUE(failures().isEmpty()) << failures().join(", ").toStdString();
}

TEST_F(ListScripts, HandleCopiesAddTheirReferenceToTheObjectItself)
{
    // Types whose count does not sit at the start of the object (a polymorphic vector and
    // matrix, the tool with its host interface first) are copied, stored and passed as handles.
    LTOVNodes::registerModellingTypes();
    // a, b and c name one vector, and c must still reach it once b is null. The expected (1, 3, 5)
    // is (1, 2, 3) scaled by 2 about the point (1, 1, 1): for y, (2 - 1) * 2 + 1 = 3. moved and
    // copy are used again after being passed on, so the calls must leave them a reference of their
    // own.
    const char *source = R"(
        void main() {
            Vector3 a(1, 2, 3);
            Vector3@ b = a;
            Vector3@ c = b;
            @b = null;
            TransMatrix m(2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 1);
            TransMatrix@ n = m;
            c.transform(n);
            check(a.x() == 1 && a.y() == 3 && a.z() == 5, "transformed through a copied handle");
            Mesh mesh;
            VertexHandle@ v = mesh.addVertex(a);
            Vector3@ moved = Vector3(4, 5, 6);
            mesh.setVertex(v, moved);
            check(mesh.vertex(0).x() == 4 && moved.x() == 4, "handle variable passed on");
            NodeGraph@ scene = NodeGraph();
            ToolList@ tools = scene.availableToolList();
            Tool@ first = tools.at(0);
            Tool@ copy = first;
            ToolList kept;
            kept.append(first);
            kept.append(copy);
            @first = null;
            check(copy.uuid() == kept.at(1).uuid() && kept.count() == 2, "tool handles");
        }
    )";
    EXPECT_EQ(run(source), asEXECUTION_FINISHED)
        << exception().toStdString() << messages().join("\n").toStdString();
    EXPECT_TRUE(failures().isEmpty()) << failures().join(", ").toStdString();
}
