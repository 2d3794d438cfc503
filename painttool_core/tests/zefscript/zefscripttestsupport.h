#pragma once

// What the image-effect script tests share: a graph with one script node between its source and
// result nodes, a signal recorder for the script texts, and the application's settings pointed at
// an empty folder (downloaded-code consent lives there).

#include "effects/zefscriptapi.h"
#include "effects/zefscriptnode.h"
#include "effects/zefscriptnodehandler.h"

#include "ltn_terminal.h"
#include "ltzn_nodegraph.h"
#include "ltzn_script.h"

#include <QCoreApplication>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace ZefScriptTest {

inline LTNodes::Terminal *term(LTNodes::Node *node, const char *name)
{
    return node->getTerminal(QLatin1String(name));
}

// A w × h picture whose pixel (x, y) is (x, y, 200) and opaque.
inline QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x & 0xff, y & 0xff, 200, 255));
    }
    return image;
}

// A root graph: source → script node → result, colour and alpha.
struct ScriptGraph
{
    explicit ScriptGraph(const QImage &image)
        : graph(nullptr)
    {
        EXPECT_EQ(graph.setUp(&image, nullptr, nullptr, false), 0);
        script = dynamic_cast<LTZEFNodes::NodeScript *>(
            graph.addNode(new LTZEFNodes::NodeScript(-1), -1));
        LTNodes::Node *source = graph.findFirstNode(LTZEFNodes::originalImageUuid(), false);
        LTNodes::Node *result = graph.findFirstNode(LTZEFNodes::filteredImageUuid(), false);
        term(result, "rgb")->disconnectAll(false);
        term(result, "alpha")->disconnectAll(false);
        EXPECT_EQ(term(source, "rgb")->connect(term(script, "in")), 0);
        EXPECT_EQ(term(source, "alpha")->connect(term(script, "inAlpha")), 0);
        EXPECT_EQ(term(script, "out")->connect(term(result, "rgb")), 0);
        EXPECT_EQ(term(script, "outAlpha")->connect(term(result, "alpha")), 0);
    }
    LTZEFNodes::ZEFNodeGraph graph;
    LTZEFNodes::NodeScript *script;
};

// The texts and log clears a handler sends to its parent, in order ("clear" for a clear).
class TextSink : public QObject
{
    Q_OBJECT

public:
    QStringList texts() const
    {
        QMutexLocker locker(&m_mutex);
        return m_texts;
    }
    QStringList errors() const
    {
        QStringList found;
        for (const QString &text : texts()) {
            if (text != QLatin1String("clear") && !text.startsWith(QLatin1String("debug: ")))
                found.append(text);
        }
        return found;
    }
    void reset()
    {
        QMutexLocker locker(&m_mutex);
        m_texts.clear();
    }

signals:
    void scriptErrorText(QString text);
    void scriptDebugText(QString text);
    void clearLogs();

public:
    TextSink()
    {
        connect(this, &TextSink::scriptErrorText, this, [this](const QString &t) { add(t); });
        connect(this, &TextSink::scriptDebugText, this,
            [this](const QString &t) { add(QStringLiteral("debug: ") + t); });
        connect(this, &TextSink::clearLogs, this, [this] { add(QStringLiteral("clear")); });
    }

private:
    void add(const QString &text)
    {
        QMutexLocker locker(&m_mutex);
        m_texts.append(text);
    }
    mutable QMutex m_mutex;
    QStringList m_texts;
};

// Points the application's settings at an empty temporary folder while it lives, and puts the
// script limits back to their defaults at the end.
class ScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_organization = QCoreApplication::organizationName();
        m_application = QCoreApplication::applicationName();
        ASSERT_TRUE(m_folder.isValid());
        QCoreApplication::setOrganizationName(QStringLiteral("OvaldraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("ZefScriptTest"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
        QSettings().clear();
    }
    void TearDown() override
    {
        ZEFScriptLimits::reset();
        QSettings().clear();
        QCoreApplication::setOrganizationName(m_organization);
        QCoreApplication::setApplicationName(m_application);
    }

    // Texts queued from filter threads reach the sink here.
    static void deliver() { QCoreApplication::processEvents(); }

    QTemporaryDir m_folder;

private:
    QString m_organization;
    QString m_application;
};

// A script whose pixel is what sampleBody returns, in a class ZEFScript.
inline QString sampleScript(const QString &sampleBody, const QString &members = QString())
{
    return QStringLiteral("class ZEFScript {\n%1\n"
                          "  Rgb@ getSample( Instance &instance, int x, int y ) {\n%2\n  }\n}\n")
        .arg(members, sampleBody);
}

} // namespace ZefScriptTest
