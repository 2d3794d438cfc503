// The object model's vocabulary as an engine holds it after registration: the 26 types, each
// with its two reference behaviours, every factory and method by its declaration and in its
// order; nothing global; and, on an engine without the string add-on, the members naming
// "string" refused through the message callback while the rest registers.

#include "scriptenginefixture.h"

#include <scriptstdstring.h>

#include <QSet>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include <angelscript.h>

using namespace AngelScript;

namespace {

// One expected type. Its position in vocabulary() also matters: the first test pairs it by index
// with an entry of methodCounts, so both lists have to change together.
struct TypeVocabulary
{
    const char *name;
    // Empty for a type that scripts can receive but not create, such as Tool or Terminal.
    // Overloads are separate entries: Rgb has one without arguments and one taking three ints.
    std::vector<const char *> factories;
    // Entry i is expected to be the method the engine returns for index i, so moving an entry
    // fails the test just as removing it does.
    std::vector<const char *> methods;
};

// Every type in registration order with its factories and methods, each list in the order in
// which the engine keeps it (members registered in later steps come last, in their step order).
const std::vector<TypeVocabulary> &vocabulary()
{
    // Built on first use and then shared, so callers can keep references into it; the strings are
    // literals and last as long as the program. Neighbouring literals with no comma between them
    // form one declaration: the first TransMatrix factory spans three literals but is one entry,
    // and a stray comma there would raise the type's factory count from 2 to 3.
    static const std::vector<TypeVocabulary> types = {
        {"VEDoriro", {}, {"void print(const string &in)"}},
        {"IntList", {"IntList@ f()"},
            {"void clear( void )", "int at( int )", "int count( void )", "void append( int )"}},
        {"FloatList", {"FloatList@ f()"},
            {"void clear( void )", "float at( int )", "int count( void )", "void append( float )"}},
        {"StringList", {"StringList@ f()"},
            {"void clear( void )", "string at( int )", "int count( void )",
                "void append( string )"}},
        {"NodeDescriptor", {},
            {"string path( void )", "string uuid( void )", "string caption( void )",
                "string info( void )"}},
        {"NodeDescriptorList", {"NodeDescriptorList@ f()"},
            {"NodeDescriptor@ at( int )", "int count( void )", "void append( NodeDescriptor@ )"}},
        {"ListParameter", {"ListParameter@ f()"},
            {"string at( int )", "void append( string )", "int count( void )"}},
        {"Rgb", {"Rgb@ f()", "Rgb@ f(int, int, int)"},
            {"int red( void )", "int green( void )", "int blue( void )", "void setRed( int )",
                "void setGreen( int )", "void setBlue( int )", "int min( void )",
                "int max( void )"}},
        {"ParameterContainer", {},
            {"string name( void )", "bool getCheckBoxParam( string name )",
                "void setCheckBoxParam( string name, bool value )",
                "string getStringParam( string name )",
                "void setStringParam( string name, string value )",
                "Rgb@ getColorParam( string name )",
                "void setColorParam( string name, Rgb@ value )", "int getListParam( string name )",
                "string getListParamString( string name )",
                "int setListParam( string name, int index )",
                "int getIntParam( string name, int index=0 )",
                "int setIntParam( string name, int value, int index=0 )",
                "int setIntGroupParam2( string name, int x, int y )",
                "int setIntGroupParam3( string name, int x, int y, int z )",
                "float getFloatParam( string name, int index=0 )",
                "int setFloatParam( string name, float value, int index=0 )",
                "int setFloatGroupParam2( string name, float x, float y )",
                "int setFloatGroupParam3( string name, float x, float y, float z )",
                "void addGroupBox( string id, string title )",
                "void addIntParam( string id, string title, int value, int min, int max )",
                "void addFloatParam( string id, string title, float value, float min, float max )",
                "void addListParam( string id, string title, ListParameter@ )",
                "void addCheckBoxParam( string id, string title, int defaultValue )",
                "void addColorParam( string id, string title, Rgb@ )",
                "void addStringParam( string id, string title, string defaultText )",
                "string contents( void )"}},
        {"Tool", {},
            {"string category( void )", "string uuid( void )", "string caption( void )",
                "ParameterContainer@ paramContainer( NodeGraphList@ )",
                "void execute( NodeGraphList@, ParameterContainer@ )"}},
        {"ToolList", {"ToolList@ f()"},
            {"Tool@ at( int )", "int count( void )", "void append( Tool@ )"}},
        {"Terminal", {},
            {"string name( void )", "uint inConnectFlags( void )", "uint outConnectFlags( void )",
                "bool connect( Terminal@ )", "void disconnect( Terminal@ )",
                "void disconnectAll( void )", "TerminalList@ connectedList( void )",
                "Node@ hostNode( void )"}},
        {"TerminalList", {"TerminalList@ f()"},
            {"Terminal@ at( int )", "int count( void )", "void append( Terminal@ )"}},
        {"TransMatrix",
            {"TransMatrix@ f( float scaleX, float scaleY, float scaleZ, float rotX, float rotY, "
             "float rotZ, float posX, float posY, float posZ, float pivotX, float pivotY, "
             "float pivotZ )",
                "TransMatrix@ f(void)"},
            {}},
        {"Vector3",
            {"Vector3@ f( float x, float y, float z )", "Vector3@ f( const Vector3& )",
                "Vector3@ f(void)"},
            {"float x( void ) const", "float y( void ) const", "float z( void ) const",
                "void setX( float x )", "void setY( float y )", "void setZ( float z )",
                "void set( float x, float y, float z )", "float index( int ) const",
                "void transform( const TransMatrix& matrix )",
                "void transformed( const TransMatrix& matrix, Vector3& result ) const",
                "void normalize()", "void normalized( Vector3& result ) const",
                "float length() const", "void tangents( Vector3& tang1, Vector3& tang2 ) const"}},
        {"VertexHandle", {"VertexHandle@ f( int )"}, {"uint index( void )"}},
        {"EdgeHandle", {"EdgeHandle@ f( int )"}, {"uint index( void )"}},
        {"FaceHandle", {"FaceHandle@ f( int )"}, {"uint index( void )"}},
        {"VertexHandleList", {"VertexHandleList@ f()"},
            {"VertexHandle@ at( int )", "int count( void )", "void append( VertexHandle@ )"}},
        {"Mesh", {"Mesh@ f()"},
            {"VertexHandle@ addVertex( Vector3& )", "FaceHandle@ addFace( VertexHandleList& )",
                "FaceHandle@ addFace( VertexHandle&, VertexHandle&, VertexHandle& )",
                "FaceHandle@ addFace( VertexHandle&, VertexHandle&, VertexHandle&, "
                "VertexHandle& )",
                "VertexHandleList@ face( int )", "VertexHandleList@ face( FaceHandle& )",
                "const uint faceCount( void )",
                "void deleteFace( FaceHandle@, bool deleteVertices=false )",
                "Vector3@ faceNormal( int )", "Vector3@ faceNormal( FaceHandle@ )",
                "void setFaceNormal( FaceHandle@, Vector3@ )", "VertexHandleList@ edge( int )",
                "VertexHandleList@ edge( EdgeHandle& )", "const uint edgeCount( void )",
                "void deleteEdge( EdgeHandle@, bool deleteVertices=false )",
                "Vector3@ vertex( int )", "Vector3@ vertex( VertexHandle@ )",
                "Vector3@ vertexNormal( int )", "Vector3@ vertexNormal( VertexHandle@ )",
                "const uint vertexCount( void )", "void setVertex( VertexHandle@, Vector3@ )",
                "void setVertexNormal( VertexHandle@, Vector3@ )",
                "void deleteVertex( VertexHandle@, bool deleteVertices=false )",
                "void collectGarbage( void )", "void deleteIsolatedVertices( void )",
                "void clear( void )", "int materialsCount( void )",
                "int materialId( int faceIndex )", "void setMaterialId( int faceIndex, int matId )",
                "void removeMaterial( int matId )", "int texturesCount( void )",
                "int textureId( int faceIndex )", "void setTextureId( int faceIndex, int texId )",
                "void removeTexture( int texId )", "Vector3@ vertexUV( int vertIdx, int faceIdx )",
                "void setVertexUV( int vertIdx, int faceIdx, float u_coord, float v_coord )",
                "void update( void )",
                "void updateNormals(bool updateFace=true, bool updateVertex=true)",
                "void subtract( Mesh@ second_arg, bool reorient=true, float tolerance=0.000001 )",
                "void rotate( float xRotDeg, float yRotDeg, float zRotDeg, float xPivot = 0, "
                "float yPivot = 0, float zPivot = 0 )",
                "void move( float x, float y, float z)"}},
        {"Node", {},
            {"string name( void )", "void setName( string )", "NodeDescriptor@ descriptor( void )",
                "ParameterContainer@ paramContainer( void )",
                "int connect( string my_pin, Node& to, string its_pin )",
                "bool disconnect( Node& from)", "const int id( void )",
                "Terminal@ terminal( string name )", "TerminalList@ terminalList( void )",
                "float getNamedFloat( string )", "void setNamedFloat( string, float )",
                "bool getCheckBoxParam( string name )",
                "void setCheckBoxParam( string name, bool value )",
                "string getStringParam( string name )",
                "void setStringParam( string name, string value )",
                "Rgb@ getColorParam( string name )",
                "void setColorParam( string name, Rgb@ value )", "int getListParam( string name )",
                "string getListParamString( string name )",
                "int setListParam( string name, int index )",
                "int getIntParam( string name, int index=0 )",
                "int setIntParam( string name, int value, int index=0 )",
                "int setIntGroupParam2( string name, int x, int y )",
                "int setIntGroupParam3( string name, int x, int y, int z )",
                "float getFloatParam( string name, int index=0 )",
                "int setFloatParam( string name, float value, int index=0 )",
                "int setFloatGroupParam2( string name, float x, float y )",
                "int setFloatGroupParam3( string name, float x, float y, float z )",
                "float getMaterialBrightness( void )", "void setMaterialBrightness( float value )",
                "NodeGraph@ parentGraph( void )", "NodeGraph@ rootGraph( void )",
                "NodeGraph@ toNodeGraph( void )"}},
        {"NodeList", {"NodeList@ f()"},
            {"Node@ at( int )", "int count( void )", "void append( Node@ )"}},
        {"NodeGraph", {"NodeGraph@ f()"},
            {"const int id( void )", "string name( void )", "void setName( string )",
                "NodeDescriptor@ descriptor( void )", "Node@ addNode( string )",
                "Node@ lastNode( void )", "NodeDescriptorList@ availableNodeList( void )",
                "ToolList@ availableToolList( void )", "NodeGraph@ addSubGraph( void )",
                "bool removeNode( Node@ )", "bool removeNodeGraph( NodeGraph@ )",
                "bool moveNode( Node@, NodeGraph@ )",
                "bool moveNodeGraph( NodeGraph@, NodeGraph@ )", "NodeList@ nodeList( void )",
                "bool contains( string uuid, bool recursive=true )",
                "NodeList@ findNodes( string uuid, bool recursive=true )",
                "Node@ findNode( int graphUid, bool recursive=true)",
                "Node@ findNodeByName( string )", "NodeGraph@ findNodeGraphByName( string )",
                "NodeGraph@ parentGraph( void )", "NodeGraph@ rootGraph( void )",
                "Terminal@ terminal( string name )", "TerminalList@ terminalList( void )",
                "float getNamedFloat( string )", "void setNamedFloat( string, float )",
                "Tool@ getTool( string )", "Mesh@ getMesh( bool recursive=false )",
                "NodeGraph@ loadObjectTemplate( string, int year=-1, string style=\"\", "
                "string tags=\"\", string adjectives=\"\" )",
                "NodeGraph@ loadMaterialTemplate( string, int year=-1, string style=\"\", "
                "string tags=\"\", string adjectives=\"\" )",
                "StringList@ getObjectTemplateCategoryList( string category, string subCategory, "
                "string style=\"\", string tags=\"\" )",
                "void sortNodes( void )", "Vector3@ boundingBoxSize( void )",
                "Vector3@ boundingBox( int )", "bool visible( void )", "void setVisible( bool )",
                "NodeGraphList@ findNodeGraphsByName( string )"}},
        {"NodeGraphList", {"NodeGraphList@ f()"},
            {"NodeGraph@ at( int )", "int count( void )", "void append( NodeGraph@ )"}},
        {"Image", {"Image@ f( int w, int h)"}, {"void save( string fileName )"}},
        {"Tracer", {"Tracer@ f()"},
            {"void setNodeGraph( NodeGraph& nodeGraph )", "uint render( void )",
                "Image@ image( void )"}},
    };
    return types;
}

// Tells which declarations need the string add-on. The search is case-sensitive, so the type name
// StringList alone does not match: "void append( string )" counts as naming string, while
// "StringList@ f()" does not.
bool namesString(const char *declaration)
{
    return std::string(declaration).find("string") != std::string::npos;
}

// The engine's global vocabulary, to compare before and after the object model comes in.
struct GlobalCounts
{
    // Copies the numbers at the moment of construction and keeps no link to the engine, so two
    // instances made around a registration show what it added.
    explicit GlobalCounts(asIScriptEngine *engine)
        : functions(engine->GetGlobalFunctionCount())
        , properties(engine->GetGlobalPropertyCount())
        , enums(engine->GetEnumCount())
        , funcdefs(engine->GetFuncdefCount())
        , typedefs(engine->GetTypedefCount())
        , objectTypes(engine->GetObjectTypeCount())
    { }
    asUINT functions, properties, enums, funcdefs, typedefs, objectTypes;
};

// The names of the engine's object types.
QSet<QString> objectTypeNames(asIScriptEngine *engine)
{
    // Names are copied into QStrings and stored without their namespace. A set drops duplicates,
    // which is why the caller compares the type count as well.
    QSet<QString> names;
    for (asUINT i = 0; i < engine->GetObjectTypeCount(); ++i)
        names.insert(QString::fromUtf8(engine->GetObjectTypeByIndex(i)->GetName()));
    return names;
}

// Every message the engine reports through its callback.
void gather(const asSMessageInfo *info, void *messages)
{
    // The void pointer is the object given to SetMessageCallback, so that has to be a QStringList.
    // Warnings and information both become "note". The two-argument arg() fills both places in one
    // pass, so a "%1" inside a message is left as it stands.
    static_cast<QStringList *>(messages)->append(QStringLiteral("%1: %2").arg(
        info->type == asMSGTYPE_ERROR ? "error" : "note", QString::fromUtf8(info->message)));
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own. Two of the
// tests leave the inherited engine alone and create another.
class Registration : public ScriptEngineFixture
{ };

} // namespace

TEST_F(Registration, EveryTypeHoldsItsBehavioursFactoriesAndMethodsInOrder)
{
    // This test registers nothing itself, so messages already present come from the fixture's
    // set-up. Their text is printed on failure because it names the declaration that was refused.
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    // Has to stop the test when it fails: the loop below uses the same index for methodCounts, and
    // a longer vocabulary would read past its end.
    ASSERT_EQ(vocabulary().size(), 26u);
    // A second tally, kept apart from the table, so that an entry lost or split there shows up
    // even before the engine is asked. Index 8 is ParameterContainer with 26 methods, index 13 is
    // TransMatrix with none and index 19 is Mesh with 41; together they make the 216 checked at
    // the end.
    const std::vector<int> methodCounts
        = {1, 4, 4, 4, 4, 3, 3, 8, 26, 5, 3, 8, 3, 0, 14, 1, 1, 1, 3, 41, 33, 3, 36, 3, 1, 3};
    int factories = 0;
    int methods = 0;
    for (std::size_t t = 0; t < vocabulary().size(); ++t) {
        const TypeVocabulary &expected = vocabulary()[t];
        // The loop runs the same checks for each type, so a failure would not say which one it
        // concerns without this.
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(int(expected.methods.size()), methodCounts[t]);
        asITypeInfo *type = engine->GetTypeInfoByName(expected.name);
        // A missing type ends the test here, because the lines below use the pointer.
        ASSERT_NE(type, nullptr);
        // Only these four flags are compared; others may be set without failing. The expected
        // result is a reference type whose handles are counted, with neither value semantics nor
        // garbage collection.
        EXPECT_EQ(type->GetFlags() & (asOBJ_REF | asOBJ_VALUE | asOBJ_GC | asOBJ_NOCOUNT),
            asQWORD(asOBJ_REF));
        // Scripts reach these types through handles and the engine never allocates them itself, so
        // no size is registered.
        EXPECT_EQ(type->GetSize(), 0u);
        EXPECT_STREQ(type->GetNamespace(), "");

        // One add-reference and one release, and no other behaviour.
        int addRefs = 0;
        int releases = 0;
        // Each comparison adds 0 or 1. One add-reference plus one release equals the total of 2
        // expected below, which leaves no room for a third behaviour. Factories are checked
        // separately: Rgb has two of them and is still expected to report 2 here.
        for (asUINT b = 0; b < type->GetBehaviourCount(); ++b) {
            asEBehaviours behaviour;
            // The kind of behaviour comes back through the second argument; the returned function
            // is not needed.
            type->GetBehaviourByIndex(b, &behaviour);
            addRefs += behaviour == asBEHAVE_ADDREF;
            releases += behaviour == asBEHAVE_RELEASE;
        }
        EXPECT_EQ(addRefs, 1);
        EXPECT_EQ(releases, 1);
        EXPECT_EQ(type->GetBehaviourCount(), 2u);

        // The equal count rules out factories missing from the table and keeps the index lookups
        // below in range, hence the assert. For a type without factories this is the whole check.
        ASSERT_EQ(type->GetFactoryCount(), asUINT(expected.factories.size()));
        for (std::size_t i = 0; i < expected.factories.size(); ++i) {
            asIScriptFunction *factory = type->GetFactoryByDecl(expected.factories[i]);
            EXPECT_NE(factory, nullptr) << expected.factories[i];
            // Finding a factory by declaration proves that it exists; being the same object as the
            // one at index i proves its place in the order.
            EXPECT_EQ(factory, type->GetFactoryByIndex(asUINT(i))) << expected.factories[i];
        }
        ASSERT_EQ(type->GetMethodCount(), asUINT(expected.methods.size()));
        for (std::size_t i = 0; i < expected.methods.size(); ++i) {
            // The full declaration is needed because names are overloaded: Mesh has face( int )
            // and face( FaceHandle& ), and a search by name could not tell them apart.
            asIScriptFunction *method = type->GetMethodByDecl(expected.methods[i]);
            EXPECT_NE(method, nullptr) << expected.methods[i];
            EXPECT_EQ(method, type->GetMethodByIndex(asUINT(i))) << expected.methods[i];
        }
        factories += int(expected.factories.size());
        methods += int(expected.methods.size());
    }
    // 26 types, 52 reference behaviours, 24 factories and 216 methods: 318 registrations.
    EXPECT_EQ(factories, 24);
    EXPECT_EQ(methods, 216);
}

TEST_F(Registration, AFreshEngineGetsTheTypesAndNothingGlobal)
{
    // A separate engine, because the fixture's already holds the object model and so cannot show
    // the state before it. The version constant lets the library refuse to create an engine for a
    // header that does not match.
    asIScriptEngine *own = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    QStringList reported;
    // Set before the first registration so that no complaint is missed. The engine keeps the
    // address of the list, which stays valid because the engine is released before the list goes
    // out of scope.
    own->SetMessageCallback(asFUNCTION(gather), &reported, asCALL_CDECL);
    // Has to come before the object model, many of whose declarations name string.
    RegisterStdString(own);
    // Taken after the string add-on, so that whatever the add-on registers is in both snapshots
    // and is not charged to the object model.
    const GlobalCounts before(own);
    const QSet<QString> typesBefore = objectTypeNames(own);
    // Declared after the engine but still alive when the engine is released at the end of the
    // test, so the engine does not outlast the core registered with it.
    VEDoriro::VEDoriroCore ownCore;
    ownCore.registerScriptFunctions(own);
    const GlobalCounts after(own);

    EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(after.functions, before.functions);
    EXPECT_EQ(after.properties, before.properties);
    EXPECT_EQ(after.enums, before.enums);
    EXPECT_EQ(after.funcdefs, before.funcdefs);
    EXPECT_EQ(after.typedefs, before.typedefs);
    QSet<QString> expected;
    for (const TypeVocabulary &type : vocabulary())
        expected.insert(QString::fromUtf8(type.name));
    // Subtracting the earlier names removes the add-on's string type. What remains has to match
    // exactly, so an additional type fails as surely as a missing one.
    EXPECT_EQ(objectTypeNames(own) - typesBefore, expected);
    // The set above would hide two types with the same name; the count does not.
    EXPECT_EQ(after.objectTypes, before.objectTypes + 26);
    own->ShutDownAndRelease();
}

TEST_F(Registration, WithoutTheStringAddOnOnlyMembersNamingStringAreRefused)
{
    // The string add-on is deliberately left out here, so a declaration that names string cannot
    // be resolved.
    asIScriptEngine *bare = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    QStringList reported;
    bare->SetMessageCallback(asFUNCTION(gather), &reported, asCALL_CDECL);
    VEDoriro::VEDoriroCore bareCore;
    bareCore.registerScriptFunctions(bare);

    // Only the presence of messages is checked, not their number or wording; the counts below show
    // which members were refused.
    EXPECT_FALSE(reported.isEmpty());
    for (const TypeVocabulary &expected : vocabulary()) {
        SCOPED_TRACE(expected.name);
        asITypeInfo *type = bare->GetTypeInfoByName(expected.name);
        // The types themselves are expected in full: a refused member does not take its type with
        // it.
        ASSERT_NE(type, nullptr);
        // The two reference behaviours do not depend on the add-on, so the count is the same as on
        // a complete engine.
        EXPECT_EQ(type->GetBehaviourCount(), 2u);
        asUINT kept = 0;
        for (const char *declaration : expected.methods) {
            // Members naming string are not looked up one by one; their absence follows from the
            // total after the loop.
            if (!namesString(declaration)) {
                ++kept;
                EXPECT_NE(type->GetMethodByDecl(declaration), nullptr) << declaration;
            }
        }
        // Equality shows that the refused methods are really absent. Tool lists five, of which
        // category, uuid and caption return a string, so 2 remain; StringList keeps clear and
        // count; VEDoriro, whose print takes a string, keeps none.
        EXPECT_EQ(type->GetMethodCount(), kept);
        // No factory declaration in the table names string, so the full number is expected even
        // here, including that of StringList. A new factory with a string parameter would need the
        // same filter as the methods.
        EXPECT_EQ(type->GetFactoryCount(), asUINT(expected.factories.size()));
    }
    bare->ShutDownAndRelease();
}
