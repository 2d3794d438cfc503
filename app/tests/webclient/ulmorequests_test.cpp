// The render-session requests against the loopback web service: the fields every request sends
// (the render secret beside the token, the keys each has), byte fields whole in form and multipart
// bodies, a whole session from a base graph to its render, and the reading of replies: texts,
// lists, timing values, the picture (a PNG only, through the guarded reader) and raw image bytes.

#include "apiinteractor.h"
#include "ulmorequests.h"
#include "webservicefixture.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Each test gets its own fixture object, so the service's log and records begin empty and ids are
// predictable. A test builds a request on its stack, hands it to send(), then checks two sides:
// what the service logged, through lastRequest(), and what the request's accessors make of the
// reply.
class RenderSessions : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // service that does not listen.
    void SetUp() override { ASSERT_TRUE(web.listening); }

    // Runs one request to its end in the event loop. The request stays with the caller and has to
    // live until this returns. The assertion leaves only this function on a timeout: the calling
    // test goes on with its next line, and its own checks then fail too.
    void send(AbstractApiMethod &request)
    {
        // The spy is connected before the request is started; a finished signal sent from within
        // executeMethod would otherwise be missed and the wait would run out.
        QSignalSpy finished(&request, &AbstractApiMethod::finished);
        dispatcher.executeMethod(&request);
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == 1; }))
            << qPrintable(request.methodName());
    }

    // Makes the service answer the named method with exactly these bytes in place of its usual
    // reply. The reply is bound to the method name, so a test can prepare several methods first
    // and send the requests afterwards.
    void answerWith(const QString &method, const QByteArray &body)
    {
        WebServiceFault raw;
        raw.kind = WebServiceFault::RawReply;
        raw.body = body;
        web.service.setFault(method, raw);
    }

    // Needs at least one logged request, since last() on an empty list is not allowed. Call it
    // again after each send(): the newest entry is then another one.
    const WebServiceLogEntry &lastRequest() const { return web.service.log().last(); }

    // Declared before the dispatcher because members are initialised in this order and the
    // dispatcher's initialiser asks the fixture for its address. Destruction runs the other way,
    // so the dispatcher goes while the service still exists.
    WebServiceFixture web;
    ApiInteractor dispatcher {web.apiAddress()};
};

// A PNG of 3 x 2 pixels, with zero bytes and bytes that are no UTF-8 (0x89 first).
QByteArray smallPng()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name whose suffix could tell it.
    image.save(&buffer, "PNG");
    return bytes;
}

// No setter is called on these requests, so the test shows that an optional value has no key until
// it is set: a render request without a width sends no width field at all, rather than a zero.
TEST_F(RenderSessions, FreshRequestsSendExactlySecretAndToken)
{
    // Factories instead of finished objects: each request is created just before it is sent and
    // destroyed after its checks. The common std::function type works because a pointer to each
    // request class converts to a pointer to the base class.
    const std::function<AbstractApiMethod *()> makers[] = {
        [] { return new UploadBaseGraph; },
        [] { return new DeleteBaseGraph; },
        [] { return new ModifyBaseGraph; },
        [] { return new SessionUpload; },
        [] { return new SessionDelete; },
        [] { return new SessionStatus; },
        [] { return new SessionGetGraph; },
        [] { return new SessionStartSync; },
        [] { return new SessionStartAsync; },
        [] { return new SessionModifySync; },
        [] { return new SessionModifyAsync; },
        [] { return new SessionRenderSync; },
        [] { return new SessionRenderAsync; },
        [] { return new NotifySessionCreated; },
        [] { return new NotifySessionModified; },
        [] { return new NotifyImageRendered; },
        [] { return new ULMOGetBaseGraphsMethod; },
        [] { return new ULMOGetSessionGraphsMethod; },
        [] { return new ULMOCreateJsonSceneMethod; },
        [] { return new ULMORenderWithTextMethod; },
        [] { return new ULMORenderWithGraphMethod; },
        [] { return new ULMORenderWithSessionMethod; },
    };
    // Names are gathered in table order and compared as one list after the loop, which ties each
    // class to its name on the wire. A new request therefore has to be added at the same position
    // in both lists. The names do not follow from the class names: SessionStartAsync sends
    // session_start, while SessionStartSync sends session_start_sync.
    QStringList methods;
    for (const auto &make : makers) {
        std::unique_ptr<AbstractApiMethod> request(make());
        send(*request);
        methods.append(request->methodName());
        EXPECT_EQ(lastRequest().apiMethod, request->methodName());
        EXPECT_EQ(lastRequest().fieldNames(), (QStringList {"secret", "token"}))
            << qPrintable(request->methodName());
        EXPECT_EQ(lastRequest().field(QStringLiteral("secret")),
            WebServiceFixture::testRenderSecret().toLatin1());
        // The service took the secret: none of the requests is refused.
        EXPECT_NE(lastRequest().status, 403) << qPrintable(request->methodName());
    }
    EXPECT_EQ(methods,
        (QStringList {"upload_base_graph", "delete_base_graph", "modify_base_graph",
            "session_upload", "session_delete", "session_status", "session_get_graph",
            "session_start_sync", "session_start", "session_modify_sync", "session_modify",
            "session_render_sync", "session_render", "notify_session_created",
            "notify_session_modified", "notify_image_rendered", "ulmo_get_base_graphs",
            "ulmo_get_existing_sessions", "ulmo_create_scene", "render_with_text",
            "render_with_graph", "render_with_session"}));
}

// Without a parent the creator owns the request, which is what lets the tests keep them on the
// stack. A render request with no file to carry also stays a plain form.
TEST_F(RenderSessions, ListAndRenderRequestsHaveNoParent)
{
    ULMORenderWithTextMethod render;
    ULMOGetBaseGraphsMethod graphs;
    EXPECT_EQ(render.parent(), nullptr);
    EXPECT_EQ(graphs.parent(), nullptr);
    EXPECT_FALSE(render.isMultiPart());
}

TEST_F(RenderSessions, WrongSecretIsRefusedByTheService)
{
    // Written before the request is created, so that the result does not hang on whether the
    // secret is read at construction or at sending. The value has 4 x 20 + 3 = 83 characters and
    // differs from the one the service expects.
    QSettings().setValue(
        QStringLiteral("Web::RenderSecret"), QStringLiteral("Zz9+").repeated(20) + "abc");
    ULMOGetBaseGraphsMethod graphs;
    send(graphs);
    EXPECT_EQ(lastRequest().status, 403);
    // A refused request still finishes, and its list reads as empty.
    EXPECT_TRUE(graphs.graphs().isEmpty());
}

TEST_F(RenderSessions, BaseGraphUploadIsAFilePart)
{
    // The length is given because the text holds a zero byte: 7 + 2 + 8 = 17. Without it the array
    // would end after the first 7 bytes and the test would no longer cover binary content.
    const QByteArray graph("<graph>\x00\xff</graph>", 17);
    UploadBaseGraph upload;
    upload.setGraph(graph);
    send(upload);
    const WebServiceLogEntry &entry = lastRequest();
    EXPECT_EQ(entry.fieldNames(), (QStringList {"graph", "secret", "token"}));
    // The parts arrive in ascending order of their names, so index 0 is the graph and index 1 the
    // secret. Only the file part carries a file name and a content type of its own; a plain field
    // has neither.
    EXPECT_EQ(entry.fields.at(0).fileName, QStringLiteral("graph"));
    EXPECT_EQ(entry.fields.at(0).contentType, QByteArray("application/octet-stream"));
    EXPECT_TRUE(entry.fields.at(1).contentType.isEmpty());
    EXPECT_EQ(entry.field(QStringLiteral("graph")), graph);
    EXPECT_EQ(upload.id(), QStringLiteral("1"));
    EXPECT_EQ(upload.message(), QStringLiteral("The base graph was stored."));
}

TEST_F(RenderSessions, BytesInFormBodiesArriveWhole)
{
    const QByteArray png = smallPng();
    // These two checks guard the input: without a zero byte and a byte outside UTF-8 the
    // comparisons below would prove little. The cast matters where char is signed, since 0x89
    // would then read as -119 and differ from 137.
    ASSERT_EQ(uchar(png.at(0)), 0x89);
    ASSERT_TRUE(png.contains('\0'));
    // The request replaces an existing graph, so a record with an empty one is placed first. Its
    // id is what the service looks up.
    const int id = web.service.addRecord(QStringLiteral("base_graph"), QJsonObject {{"graph", ""}});

    ModifyBaseGraph modify;
    modify.setGraph(png);
    modify.setId(QString::number(id));
    send(modify);
    EXPECT_EQ(
        lastRequest().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(lastRequest().fieldNames(), (QStringList {"graph", "id", "secret", "token"}));
    EXPECT_EQ(lastRequest().field(QStringLiteral("graph")), png);
    EXPECT_EQ(modify.message(), QStringLiteral("The base graph was replaced."));
    // The service keeps its records as JSON, which cannot hold raw bytes, so the graph lies there
    // as base64 and is decoded before the comparison.
    const QJsonObject stored = web.service.records(QStringLiteral("base_graph")).first();
    EXPECT_EQ(
        QByteArray::fromBase64(stored.value(QStringLiteral("graph")).toString().toLatin1()), png);

    NotifyImageRendered notice;
    notice.setImage(png);
    notice.setRequestToken(QStringLiteral("r1"));
    notice.setSessionId(QStringLiteral("4"));
    notice.setLog(QStringLiteral("done"));
    notice.setReportMessage(QStringLiteral("fine"));
    send(notice);
    EXPECT_EQ(lastRequest().fieldNames(),
        (QStringList {
            "image", "log", "report_message", "request_token", "secret", "session", "token"}));
    EXPECT_EQ(lastRequest().field(QStringLiteral("image")), png);
    EXPECT_EQ(notice.message(), QStringLiteral("The notice was taken."));
}

// Setters with like names do not lead to like keys. The session id goes out as session_id from
// SessionDelete, SessionStatus and SessionModifyAsync, but as session from SessionGetGraph and
// SessionRenderAsync. The graph id is graph_id when a session starts and graph in
// ULMORenderWithGraphMethod. The ids used here need not exist, as just the sent fields are
// compared.
TEST_F(RenderSessions, KeysOfEachRequest)
{
    SessionStartSync startSync;
    SessionStartAsync startAsync;
    startSync.setGraphId(QStringLiteral("1"));
    startSync.setText(QStringLiteral("a chair"));
    // A negative priority shows that the number keeps its sign on the way into its text.
    startSync.setPriority(-2);
    startSync.setUserId(QStringLiteral("7"));
    send(startSync);
    EXPECT_EQ(lastRequest().fieldNames(),
        (QStringList {"graph_id", "priority", "secret", "text", "token", "user_id"}));
    EXPECT_EQ(lastRequest().field(QStringLiteral("priority")), QByteArray("-2"));
    startAsync.setGraphId(QStringLiteral("1"));
    startAsync.setText(QStringLiteral("a chair"));
    startAsync.setPriority(-2);
    startAsync.setUserId(QStringLiteral("7"));
    startAsync.setRequestToken(QStringLiteral("r9"));
    send(startAsync);
    EXPECT_EQ(lastRequest().fieldNames(),
        (QStringList {
            "graph_id", "priority", "request_token", "secret", "text", "token", "user_id"}));

    SessionDelete remove;
    remove.setsessionId(QStringLiteral("3"));
    send(remove);
    EXPECT_EQ(lastRequest().fieldNames(), (QStringList {"secret", "session_id", "token"}));
    SessionStatus status;
    status.setsessionId(QStringLiteral("3"));
    send(status);
    EXPECT_EQ(lastRequest().fieldNames(), (QStringList {"secret", "session_id", "token"}));
    SessionModifyAsync modify;
    modify.setSessionId(QStringLiteral("3"));
    send(modify);
    EXPECT_EQ(lastRequest().fieldNames(), (QStringList {"secret", "session_id", "token"}));
    SessionGetGraph graph;
    graph.setSessionId(QStringLiteral("3"));
    send(graph);
    EXPECT_EQ(lastRequest().fieldNames(), (QStringList {"secret", "session", "token"}));
    SessionRenderAsync render;
    render.setSessionId(QStringLiteral("3"));
    // Width is set without height: each of the two is sent on its own.
    render.setWidth(10);
    send(render);
    EXPECT_EQ(lastRequest().fieldNames(), (QStringList {"secret", "session", "token", "width"}));
    ULMORenderWithGraphMethod withGraph;
    withGraph.setGraphId(QStringLiteral("2"));
    send(withGraph);
    EXPECT_EQ(lastRequest().fieldNames(), (QStringList {"graph", "secret", "token"}));
}

// Each step uses the id the step before it returned, so the order is fixed. The assertions on the
// ids stop the test early, because all later requests would fail with an empty id and hide the
// first cause.
TEST_F(RenderSessions, SessionFromBaseGraphToRender)
{
    const QByteArray graphBytes("<graph id=\"base\"/>");
    UploadBaseGraph upload;
    upload.setGraph(graphBytes);
    send(upload);
    const QString graphId = upload.id();
    ASSERT_FALSE(graphId.isEmpty());

    SessionStartSync start;
    start.setGraphId(graphId);
    start.setText(QStringLiteral("a red chair"));
    send(start);
    const QString sessionId = start.sessionId();
    ASSERT_FALSE(sessionId.isEmpty()) << qPrintable(start.message());

    ULMOGetSessionGraphsMethod sessions;
    send(sessions);
    EXPECT_EQ(sessions.graphs(), QStringList {sessionId});
    ULMOGetBaseGraphsMethod graphs;
    send(graphs);
    EXPECT_EQ(graphs.graphs(), QStringList {graphId});

    SessionGetGraph getGraph;
    getGraph.setSessionId(sessionId);
    send(getGraph);
    // The session was started from the uploaded graph, and the same bytes come back through it.
    EXPECT_EQ(getGraph.graph(), graphBytes);

    SessionRenderSync render;
    render.setSessionId(sessionId);
    render.setWidth(40);
    render.setHeight(30);
    send(render);
    const QByteArray bytes = render.image();
    EXPECT_TRUE(bytes.startsWith("\x89PNG"));
    // The size is read from the decoded picture, which proves that width and height reached the
    // service and were not swapped.
    EXPECT_EQ(QImage::fromData(bytes, "PNG").size(), QSize(40, 30));
    EXPECT_FALSE(render.log().isEmpty());
    EXPECT_FALSE(render.reportMessage().isEmpty());

    SessionRenderAsync renderAsync;
    renderAsync.setSessionId(sessionId);
    send(renderAsync);
    // This variant hands back an id for the render instead of the picture itself.
    EXPECT_FALSE(renderAsync.renderId().isEmpty());

    SessionDelete remove;
    remove.setsessionId(sessionId);
    send(remove);
    EXPECT_EQ(remove.message(), QStringLiteral("The session was deleted."));
    SessionStatus status;
    status.setsessionId(sessionId);
    send(status);
    // Asked after the deletion, the service no longer knows the id, and its words reach the caller
    // through message().
    EXPECT_EQ(status.message(), QStringLiteral("No such session."));

    ULMOCreateJsonSceneMethod scene;
    scene.setText(QStringLiteral("a red chair"));
    send(scene);
    EXPECT_TRUE(scene.scene().startsWith(QLatin1Char('{'))) << qPrintable(scene.scene());
    EXPECT_TRUE(scene.scene().contains(QLatin1String("a red chair")));
}

TEST_F(RenderSessions, RenderWithSessionSendsItsPairsAndGetsThePictureOfTheAskedSize)
{
    const int session
        = web.service.addRecord(QStringLiteral("session"), QJsonObject {{"graph", ""}});
    ULMORenderWithSessionMethod render;
    render.setText(QStringLiteral("more light"));
    render.setPriority(1);
    render.setWidth(640);
    render.setHeight(200);
    render.setQuality(3);
    render.setSessionId(QString::number(session));
    send(render);
    const WebServiceLogEntry &entry = lastRequest();
    EXPECT_EQ(entry.fieldNames(),
        (QStringList {
            "height", "priority", "quality", "secret", "session", "text", "token", "width"}));
    // The request sends the asked width unchanged. The limit is applied by the service: 640 comes
    // back as 512, while the height of 200 is below it and stays.
    EXPECT_EQ(entry.field(QStringLiteral("width")), QByteArray("640"));
    // The service caps a side at 512 pixels.
    const QImage picture = render.image();
    ASSERT_FALSE(picture.isNull()) << qPrintable(render.message());
    EXPECT_EQ(picture.size(), QSize(512, 200));
    EXPECT_EQ(render.tracetime(), 11);
    EXPECT_EQ(render.startuptime(), 3);

    ULMORenderWithTextMethod text;
    text.setWidth(17);
    text.setHeight(9);
    send(text);
    EXPECT_EQ(text.image().size(), QSize(17, 9));
    EXPECT_FALSE(text.log().isEmpty());
    EXPECT_FALSE(text.reportMessage().isEmpty());
    EXPECT_FALSE(text.message().isEmpty());
}

// Two readers get the same reply. ULMORenderWithTextMethod gives a QImage and takes nothing but a
// PNG it can decode; SessionRenderSync gives the decoded bytes without looking at the format. A
// JPEG is thus a null picture for the first and whole data for the second.
TEST_F(RenderSessions, PictureOnlyFromBase64OfAPng)
{
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    const QByteArray png = smallPng();
    // A PNG wider than the picture reader takes (16384 pixels on a side).
    QImage wide(16385, 1, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    QByteArray widePng;
    QBuffer wideBuffer(&widePng);
    wideBuffer.open(QIODevice::WriteOnly);
    wide.save(&wideBuffer, "PNG");
    // Base64 with a line break, as some encoders write it: skipped by the decoder.
    QByteArray wrapped = png.toBase64();
    wrapped.insert(8, "\n");

    const struct
    {
        // The first value is the text placed in the reply, the second tells whether a picture is
        // expected from it, and the third holds the bytes expected from the raw reader. The case
        // of 20 bytes ends inside the PNG's header chunk, after the width and before the height,
        // so no picture can be made.
        QByteArray image;
        bool picture;
        QByteArray raw;
    } cases[] = {
        {wrapped, true, png},
        {jpeg.toBase64(), false, jpeg},
        {"!!!not base64 at all???", false, QByteArray::fromBase64("!!!not base64 at all???")},
        {png.left(20).toBase64(), false, png.left(20)},
        {widePng.toBase64(), false, widePng},
        {"", false, ""},
    };
    for (const auto &c : cases) {
        // A copy, because replace() changes its array in place and the table is const. A bare line
        // break is not allowed inside a JSON string, so it is written as an escape and becomes a
        // line break again when the reply is parsed.
        QByteArray text = c.image;
        const QByteArray body = "{\"image\": \"" + text.replace("\n", "\\n") + "\"}";
        answerWith(QStringLiteral("render_with_text"), body);
        answerWith(QStringLiteral("session_render_sync"), body);
        ULMORenderWithTextMethod render;
        send(render);
        const QImage picture = render.image();
        EXPECT_EQ(picture.isNull(), !c.picture) << body.constData();
        if (c.picture)
            EXPECT_EQ(picture.size(), QSize(3, 2));
        SessionRenderSync raw;
        send(raw);
        EXPECT_EQ(raw.image(), c.raw) << body.constData();
    }
}

TEST_F(RenderSessions, ListsAndTimingValues)
{
    // List entries that are neither text, number nor truth value become empty texts and are not
    // dropped, so the five entries of the first case stay five. Timing values accept a whole
    // number or its text: "42" gives 42, while "soon" and 1.5 both give 0.
    const struct
    {
        const char *body;
        QStringList baseGraphs;
        QStringList sessions;
        int startup;
        int trace;
    } cases[] = {
        {R"({"graphs": ["a", 2, {"x": 1}, [1], true], "sessions": ["s1"]})",
            {"a", "2", "", "", "true"}, {"s1"}, 0, 0},
        // Each list reads its own member.
        {R"({"graphs": ["g"]})", {"g"}, {}, 0, 0},
        {R"({"sessions": [{"id": 1}, {"id": 2}]})", {}, {"", ""}, 0, 0},
        {R"({"graphs": "g", "startuptime": "42", "tracetime": 7})", {}, {}, 42, 7},
        {R"({"startuptime": "soon", "tracetime": 1.5})", {}, {}, 0, 0},
        {R"(["graphs", "sessions"])", {}, {}, 0, 0},
    };
    for (const auto &c : cases) {
        answerWith(QStringLiteral("ulmo_get_base_graphs"), c.body);
        answerWith(QStringLiteral("ulmo_get_existing_sessions"), c.body);
        ULMOGetBaseGraphsMethod graphs;
        send(graphs);
        ULMOGetSessionGraphsMethod sessions;
        send(sessions);
        EXPECT_EQ(graphs.graphs(), c.baseGraphs) << c.body;
        EXPECT_EQ(sessions.graphs(), c.sessions) << c.body;
        EXPECT_EQ(graphs.startuptime(), c.startup) << c.body;
        EXPECT_EQ(sessions.tracetime(), c.trace) << c.body;
        // None of the replies holds these timing members, and an absent one reads as 0.
        EXPECT_EQ(graphs.opentime(), 0);
        EXPECT_EQ(graphs.nlptime(), 0);
        EXPECT_EQ(graphs.exporttime(), 0);
    }
}

TEST_F(RenderSessions, TextAccessorsOfRepliesThatAreNoObject)
{
    // The reply is an array whose elements are the very key names the accessors look for. They
    // must not be taken for members, so both accessors give empty texts.
    answerWith(QStringLiteral("session_upload"), R"(["session_id", "message"])");
    SessionUpload upload;
    upload.setGraph("g");
    upload.setUserId(QStringLiteral("7"));
    send(upload);
    EXPECT_EQ(lastRequest().fieldNames(), (QStringList {"graph", "secret", "token", "user_id"}));
    EXPECT_TRUE(upload.sessionId().isEmpty());
    EXPECT_TRUE(upload.message().isEmpty());
    answerWith(QStringLiteral("session_get_graph"), "not json");
    SessionGetGraph graph;
    send(graph);
    EXPECT_TRUE(graph.graph().isEmpty());
    // A number comes as its decimal text.
    answerWith(QStringLiteral("session_start"), R"({"session_id": 12, "message": "ok"})");
    SessionStartAsync start;
    send(start);
    EXPECT_EQ(start.sessionId(), QStringLiteral("12"));
}

} // namespace
