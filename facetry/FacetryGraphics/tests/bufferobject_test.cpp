#include "gltestsupport.h"

#include "FacetryBufferObject.h"

#include <GL/glu.h>

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <thread>

using namespace Facetry;
using GlTest::GlFixture;
using GlTest::LogCapture;

namespace {

std::string gluText(unsigned code)
{
    return reinterpret_cast<const char *>(gluErrorString(code));
}

// A buffer's name, found by binding it and asking GL.
GLuint nameOf(BufferObject &buffer)
{
    EXPECT_TRUE(buffer.bind());
    GLint name = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &name);
    BufferObject::unbind(GL_ARRAY_BUFFER);
    return GLuint(name);
}

} // namespace

TEST(GlDebugUtilsTest, DescribesErrorCodesWithGluText)
{
    EXPECT_EQ(GlDebugUtils::getErrorDesc(1281), "Error: 1281. Description: " + gluText(1281));
    EXPECT_EQ(gluText(1281), "invalid value");
    // GLU has no text for this code: the description ends after its head.
    EXPECT_EQ(GlDebugUtils::getErrorDesc(12345), "Error: 12345. Description: ");
}

class BufferObjectTest : public GlFixture
{
protected:
    // A buffer made in context, current on target, and let go once the fixture's context is
    // current again: parked for its own context. Its name.
    GLuint parkOneMadeIn(QOpenGLContext &context, QSurface *target)
    {
        EXPECT_TRUE(context.makeCurrent(target));
        const float value = 1.0f;
        SharedPointer<BufferObject> buffer
            = new BufferObject(GL_ARRAY_BUFFER, sizeof value, &value, GL_STATIC_DRAW);
        const GLuint name = nameOf(buffer.reference());
        makeContextCurrent();
        buffer = nullptr;
        EXPECT_EQ(BufferObject::parkedCount(), 1);
        return name;
    }
};

TEST_F(BufferObjectTest, StoresAndReadsBackData)
{
    const float values[6] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    BufferObject buffer(GL_ARRAY_BUFFER, sizeof values, values, GL_STATIC_DRAW);
    EXPECT_TRUE(buffer.isValid());
    EXPECT_EQ(buffer.getDataSize(), int(sizeof values));

    float tail[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(buffer.getData(sizeof tail, tail, 3 * sizeof(float)));
    EXPECT_EQ(tail[0], 4.0f);
    EXPECT_EQ(tail[2], 6.0f);

    // A new store replaces the whole old one; null data gives storage without contents.
    ASSERT_TRUE(buffer.setData(4, nullptr, GL_STATIC_DRAW));
    EXPECT_EQ(buffer.getDataSize(), 4);
    ASSERT_TRUE(buffer.setData(0, nullptr, GL_STATIC_DRAW));
    EXPECT_EQ(buffer.getDataSize(), 0);
}

TEST_F(BufferObjectTest, MapsAndUnmapsTheStore)
{
    const std::uint32_t indices[3] = {7, 8, 9};
    BufferObject buffer(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    auto *mapped = static_cast<std::uint32_t *>(buffer.map(GL_READ_WRITE));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(buffer.getMappedData(), mapped);
    EXPECT_EQ(mapped[1], 8u);
    mapped[1] = 80;
    EXPECT_TRUE(buffer.unmap());

    std::uint32_t back[3] = {0, 0, 0};
    ASSERT_TRUE(buffer.getData(sizeof back, back, 0));
    EXPECT_EQ(back[1], 80u);
    // Not mapped any more: unmapping again is a GL error, logged and reported.
    LogCapture log;
    EXPECT_FALSE(buffer.unmap());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(BufferObjectTest, BindsToItsTargetAndUnbinds)
{
    BufferObject buffer(GL_ELEMENT_ARRAY_BUFFER);
    ASSERT_TRUE(buffer.bind());
    EXPECT_NE(buffer.getCurrent(), 0);
    EXPECT_EQ(GLuint(buffer.getCurrent()), boundBuffer(GL_ELEMENT_ARRAY_BUFFER_BINDING));
    EXPECT_TRUE(buffer.bind()); // already bound
    BufferObject::unbind(GL_ELEMENT_ARRAY_BUFFER);
    EXPECT_EQ(buffer.getCurrent(), 0);
}

TEST_F(BufferObjectTest, LogsAGlErrorAsOneEntryAndReportsFailure)
{
    // GL_TEXTURE_2D is no buffer target: GL refuses the bind with GL_INVALID_ENUM (1280).
    BufferObject buffer(GL_TEXTURE_2D);
    LogCapture log;
    const float value = 1.0f;
    EXPECT_FALSE(buffer.setData(sizeof value, &value, GL_STATIC_DRAW));
    ASSERT_EQ(log.lines().size(), 1u);
    const std::regex entry("Facetry ERROR: .*FacetryBufferObject\\.cpp: [0-9]+: bind: OpenGL error "
                           "encountered: Error: 1280\\. Description: "
        + gluText(1280));
    EXPECT_TRUE(std::regex_match(log.lines()[0], entry)) << log.lines()[0];
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the error was taken off GL's flags";
    EXPECT_EQ(buffer.getDataSize(), 0);
}

TEST_F(BufferObjectTest, WithoutAContextNothingIsCalledAndEverythingFails)
{
    releaseContext();
    LogCapture log;
    const float value = 1.0f;
    BufferObject buffer(GL_ARRAY_BUFFER, sizeof value, &value, GL_STATIC_DRAW);
    EXPECT_FALSE(buffer.setData(sizeof value, &value, GL_STATIC_DRAW));
    EXPECT_EQ(buffer.getDataSize(), 0);
    EXPECT_FALSE(buffer.isValid());
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines()[0].find("BufferObject: no OpenGL context is current"), std::string::npos)
        << log.lines()[0];

    // The buffer never got a name, so it stays unusable once a context is current again.
    makeContextCurrent();
    EXPECT_FALSE(buffer.bind());
    EXPECT_FALSE(buffer.setData(sizeof value, &value, GL_STATIC_DRAW));
}

TEST_F(BufferObjectTest, ReleasingTheLastShareDeletesTheGlBuffer)
{
    const float value = 1.0f;
    SharedPointer<BufferObject> buffer
        = new BufferObject(GL_ARRAY_BUFFER, sizeof value, &value, GL_STATIC_DRAW);
    const GLuint name = nameOf(buffer.reference());
    ASSERT_TRUE(glIsBuffer(name));
    SharedPointer<BufferObject> second = buffer;
    buffer = nullptr;
    EXPECT_TRUE(glIsBuffer(name)) << "a share is still held";
    second = nullptr;
    EXPECT_FALSE(glIsBuffer(name));
}

TEST_F(BufferObjectTest, ReleaseOnAnotherThreadIsDeferredToTheGlThread)
{
    const float value = 1.0f;
    SharedPointer<BufferObject> buffer
        = new BufferObject(GL_ARRAY_BUFFER, sizeof value, &value, GL_STATIC_DRAW);
    const GLuint name = nameOf(buffer.reference());

    // The last share goes on a thread without any GL context: no GL call may happen there.
    std::thread worker([&buffer]() { buffer = nullptr; });
    worker.join();
    EXPECT_TRUE(glIsBuffer(name)) << "deleted without its context";

    // The next buffer made with the context current deletes the parked name.
    BufferObject next(GL_ARRAY_BUFFER);
    EXPECT_FALSE(glIsBuffer(name));
}

TEST_F(BufferObjectTest, ReleaseWithoutCurrentContextIsDeferred)
{
    const float value = 1.0f;
    SharedPointer<BufferObject> parked
        = new BufferObject(GL_ARRAY_BUFFER, sizeof value, &value, GL_STATIC_DRAW);
    SharedPointer<BufferObject> other = new BufferObject(GL_ARRAY_BUFFER);
    const GLuint name = nameOf(parked.reference());
    releaseContext();
    parked = nullptr;
    makeContextCurrent();
    EXPECT_TRUE(glIsBuffer(name));

    // A buffer deleted with the context current takes the parked names along.
    other = nullptr;
    EXPECT_FALSE(glIsBuffer(name));
}

// A buffer made in one context of a group and let go while another context of the group is
// current waits for its own context: deleted through the other, a driver may keep its storage
// until its own context lets go of it. The release makes its context current once, deletes it
// and makes the other current again.
TEST_F(BufferObjectTest, ReleasedInAnotherContextOfTheGroupItIsDeletedInItsOwn)
{
    ASSERT_EQ(BufferObject::parkedCount(), 0);
    const float value = 1.0f;
    SharedPointer<BufferObject> buffer
        = new BufferObject(GL_ARRAY_BUFFER, sizeof value, &value, GL_STATIC_DRAW);
    const GLuint name = nameOf(buffer.reference());
    std::unique_ptr<QOpenGLContext> other = makeSharingContext();
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->makeCurrent(surface()));

    buffer = nullptr;
    EXPECT_EQ(BufferObject::parkedCount(), 1);
    EXPECT_TRUE(glIsBuffer(name)) << "deleted through a context it was not made in";

    EXPECT_EQ(BufferObject::releaseParked(), 1);
    EXPECT_EQ(QOpenGLContext::currentContext(), other.get())
        << "the other context is current again";
    EXPECT_FALSE(glIsBuffer(name));
    EXPECT_EQ(BufferObject::parkedCount(), 0);
    other->doneCurrent();
    other.reset();
    makeContextCurrent();
}

// The release makes a context current on the window it last drew to, while that window lives:
// moved to another surface, a context lets go of its window's drawing state, which a software
// renderer then makes anew (its buffers) at the window's next frame. Without the window, an
// offscreen surface serves.
TEST_F(BufferObjectTest, TheReleaseUsesTheWindowItsContextWasLastCurrentOn)
{
    ASSERT_EQ(BufferObject::parkedCount(), 0);
    std::unique_ptr<QOpenGLContext> other = makeSharingContext();
    ASSERT_TRUE(other);
    auto window = std::make_unique<QWindow>();
    window->setSurfaceType(QSurface::OpenGLSurface);
    window->setFormat(other->format());
    window->resize(16, 16);
    window->create();

    GLuint name = parkOneMadeIn(*other, window.get());
    EXPECT_EQ(BufferObject::releaseParked(), 1);
    EXPECT_FALSE(glIsBuffer(name));
    EXPECT_EQ(other->surface(), static_cast<QSurface *>(window.get()));

    name = parkOneMadeIn(*other, window.get());
    window.reset();
    EXPECT_EQ(BufferObject::releaseParked(), 1);
    EXPECT_FALSE(glIsBuffer(name));
    ASSERT_NE(other->surface(), nullptr);
    EXPECT_EQ(other->surface()->surfaceClass(), QSurface::Offscreen);
    EXPECT_EQ(QOpenGLContext::currentContext()->surface(), surface());

    other.reset();
    makeContextCurrent();
}

// Nobody needs to ask: the event loop's next turn deletes what was parked, with every context
// that had names made current once.
TEST_F(BufferObjectTest, TheEventLoopDeletesParkedNamesAtItsNextTurn)
{
    ASSERT_EQ(BufferObject::parkedCount(), 0);
    const float values[2] = {1.0f, 2.0f};
    SharedPointer<BufferObject> first
        = new BufferObject(GL_ARRAY_BUFFER, sizeof values, values, GL_STATIC_DRAW);
    SharedPointer<BufferObject> second
        = new BufferObject(GL_ELEMENT_ARRAY_BUFFER, sizeof values, values, GL_STATIC_DRAW);
    const GLuint firstName = nameOf(first.reference());
    std::unique_ptr<QOpenGLContext> other = makeSharingContext();
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->makeCurrent(surface()));
    first = nullptr;
    second = nullptr;
    EXPECT_EQ(BufferObject::parkedCount(), 2);

    QCoreApplication::processEvents();
    EXPECT_EQ(BufferObject::parkedCount(), 0);
    EXPECT_EQ(QOpenGLContext::currentContext(), other.get());
    EXPECT_FALSE(glIsBuffer(firstName));
    other->doneCurrent();
    other.reset();
    makeContextCurrent();
}

// Once the context a buffer was made in is gone, the name belongs to the group alone: any
// context of the group deletes it.
TEST_F(BufferObjectTest, ANameWhoseContextIsGoneIsDeletedByAnyContextOfTheGroup)
{
    ASSERT_EQ(BufferObject::parkedCount(), 0);
    std::unique_ptr<QOpenGLContext> other = makeSharingContext();
    ASSERT_TRUE(other);
    const GLuint name = parkOneMadeIn(*other, surface());
    other.reset();
    makeContextCurrent();
    ASSERT_TRUE(glIsBuffer(name)) << "the group still holds the name";

    BufferObject next(GL_ARRAY_BUFFER);
    EXPECT_FALSE(glIsBuffer(name));
    EXPECT_EQ(BufferObject::parkedCount(), 0);
}
