#include "windowtestsupport.h"

#include "coretestsupport.h"

#include "ltui_document.h"
#include "ovapplication.h"
#include "ovcore.h"
#include "ovdebugwindow.h"
#include "ovmainwindow.h"
#include "ovwelcomedialog.h"

#include "ltf_ngobject.h"

#include "lton_nodegraph.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QSettings>
#include <QTextEdit>

namespace {

QString &storageRootPath()
{
    static QString path;
    return path;
}

} // namespace

void WindowTestEnvironment::setStorageRoot(const QString &path)
{
    storageRootPath() = path;
}

QString WindowTestEnvironment::storageRoot()
{
    return storageRootPath();
}

void WindowTest::SetUp()
{
    const QString root = WindowTestEnvironment::storageRoot();
    ASSERT_FALSE(root.isEmpty());
    QDir storage(root);
    ASSERT_TRUE(storage.removeRecursively());
    ASSERT_TRUE(QDir().mkpath(root));

    QSettings settings;
    settings.clear();
    settings.sync();

    if (auto *application = qobject_cast<OVApplication *>(qApp))
        application->pendingOpenFile.clear();

    prompts = std::make_unique<ScriptedPrompts>();
    // Pictures for people to look at show the window as the program builds it; a fixture that set
    // the panes before this keeps them.
    if (!qEnvironmentVariableIsEmpty("OVALDRA_SCREENSHOT_DIR"))
        workspacePanes = DefaultWorkspacePanes;
}

void WindowTest::TearDown()
{
    destroyWindow();
    // Responders go in the reverse order of their installation.
    welcomeCloser.reset();
    prompts.reset();
}

void WindowTest::closeFirstStartDownloads()
{
    if (!welcomeCloser)
        welcomeCloser = std::make_unique<WelcomeCloser>();
}

WelcomeCloser::WelcomeCloser()
{
    m_previous = OVUserPrompts::setResponder(this);
}

WelcomeCloser::~WelcomeCloser()
{
    OVUserPrompts::setResponder(m_previous);
}

OVPromptAnswer WelcomeCloser::answer(const OVPrompt &prompt)
{
    if (qobject_cast<OVWelcomeDialog *>(prompt.dialog))
        return OVPromptAnswer();
    return m_previous->answer(prompt);
}

OVMainWindow *WindowTest::buildWindow(QSplashScreen *splash)
{
    window = std::make_unique<OVMainWindow>(
        splash, qobject_cast<OVApplication *>(qApp), workspacePanes);
    return window.get();
}

void WindowTest::destroyWindow()
{
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    runPendingEvents();
}

void WindowTest::runPendingEvents()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void WindowTest::chooseSidePanel(const QString &text)
{
    QAbstractButton *selector = nullptr;
    for (QAbstractButton *button : window->settingsSelectorGroup->buttons()) {
        if (button->text() == text)
            selector = button;
    }
    ASSERT_NE(selector, nullptr) << "no side panel selector " << text.toStdString();
    selector->click();
    runPendingEvents();
}

QStringList WindowTest::debugLines() const
{
    if (!window || !window->debugWindow)
        return {};
    const QString all = window->debugWindow->debugEdit()->toPlainText();
    if (all.isEmpty())
        return {};
    return all.split(QLatin1Char('\n'));
}

LTNGObject *WindowTest::addObject(const QString &name, float x)
{
    EXPECT_NE(window, nullptr);
    if (!window)
        return nullptr;
    OVCore *core = window->core;
    const CoreTest::SceneObjectGraph made = CoreTest::addSphereGraph(*core, name, x);
    if (!made.graph)
        return nullptr;
    core->updateAfterChangingGraph(nullptr);
    LTNGObject *object = LTNGObject::objectOf(made.graph);
    EXPECT_NE(object, nullptr) << "no scene object was made for " << name.toStdString();
    return object;
}

std::unique_ptr<LTDocumentEditor> WindowTest::makePane(OVDocument::Type type, QWidget *content)
{
    auto *document = new OVDocument(window->core);
    auto editor = std::make_unique<LTDocumentEditor>(document);
    QComboBox *combo = editor->titleBar()->comboBox();
    combo->blockSignals(true);
    combo->clear();
    combo->addItems(OVDocument::docTypeNamelist());
    combo->setCurrentIndex(type);
    combo->blockSignals(false);
    if (content)
        document->setWidget(content);
    document->setType(type);
    return editor;
}
