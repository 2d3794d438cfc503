// The text tool in the editor's own facade over the real layer manager: layers added for text,
// one "Text Changed" macro per edit on the host history, edit mode, the mouse, undo, the bars,
// hidden layers, the format taken over from a layer without any commit, the preview on the
// canvas after a document switch, and locked, hidden or deleted layers under the preview.

#include "texttestsupport.h"

#include "idlewatch.h"
#include "layerstestsupport.h"
#include "skintestsupport.h"

#include "base/paintmouseevent.h"
#include "canvas/innerpaintcanvas.h"
#include "canvas/paintcanvas.h"
#include "document/documentview.h"
#include "document/layermgrsettings.h"
#include "painttool.h"
#include "brush/pentool.h"
#include "text/textcursor.h"
#include "options/textoption.h"
#include "text/texttool.h"
#include "text/texttopoption.h"

#include <QAction>
#include <QFormLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <functional>
#include <memory>

namespace {

const QString TextChanged = QStringLiteral("Text Changed");

class TextToolFacade : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UndoStack::instance()->setStack(nullptr);
        QPixmap pointer(16, 20);
        pointer.fill(Qt::black);
        skin.set(QStringLiteral("cursor_moved_text"), pointer);
        facade = std::make_unique<PaintTool>(nullptr);
        facade->setUndoStack(&host);
        manager = facade->layerManager();
        tool = qobject_cast<TextTool *>(facade->toolsMap().value(TextTool::UUID));
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(tool, nullptr);
    }
    void TearDown() override
    {
        facade.reset();
        UndoStack::instance()->setStack(nullptr);
    }

    void openDocument(const QList<QImage> &layers)
    {
        manager->slotSetImageList(0, LayerList(layers));
        facade->editImage(0);
        ASSERT_NE(manager->currentDocument(), nullptr);
    }
    KHDocument *document() const { return manager->currentDocument(); }
    void newLayer() { QMetaObject::invokeMethod(facade.get(), "createNewLayer"); }
    int macros() const
    {
        int count = 0;
        for (int index = 0; index < host.count(); ++index)
            count += host.text(index) == TextChanged ? 1 : 0;
        return count;
    }
    AbstractEventListener *endPoint() const
    {
        return facade->eventSubsystem()->chain()->eventEndPoint();
    }
    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
        const QString &text = QString())
    {
        QKeyEvent event = keyEvent(code, modifiers, text);
        endPoint()->keyPressEvent(event);
    }
    void type(const QString &string)
    {
        for (const QChar character : string)
            key(Qt::Key_unknown, Qt::NoModifier, QString(character));
    }
    void mouse(QEvent::Type type, const QPoint &position)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        PaintMouseEvent event(QMouseEvent(type, position, button, held, Qt::NoModifier));
        if (type == QEvent::MouseButtonPress)
            endPoint()->mousePressEvent(event);
        else if (type == QEvent::MouseButtonRelease)
            endPoint()->mouseReleaseEvent(event);
        else
            endPoint()->mouseMovedEvent(event);
    }
    void click(const QPoint &position)
    {
        mouse(QEvent::MouseButtonPress, position);
        mouse(QEvent::MouseButtonRelease, position);
    }
    // The layers panel of the shown document.
    DocumentView *panel() const { return manager->layersPanel()->shownView(); }
    // What the canvas shows against the document's own composite.
    int shownApartFromDocument() const
    {
        return differingPixels(facade->viewport()->canvas()->input(),
            document()->mergedPart(document()->rect()));
    }
    // The selected layer becomes layer index (unchecking the others first), as the layers
    // panel does.
    void select(int index)
    {
        for (int other = 0; other < document()->layersCount(); ++other) {
            if (other != index)
                document()->layer(other).setChecked(false);
        }
        document()->layer(index).setChecked(true);
    }

    QUndoStack host;
    ScopedSkinValues skin;
    std::unique_ptr<PaintTool> facade;
    LayerMgr *manager = nullptr;
    TextTool *tool = nullptr;
};

} // namespace

TEST_F(TextToolFacade, TheEditorMakesTheToolInItsRowWithItsIdentity)
{
    EXPECT_TRUE(facade->toolPlainList().contains(tool));
    EXPECT_EQ(tool->uuid(), PaintToolUuid::Text);
    EXPECT_EQ(tool->toolName(), QStringLiteral("Text Tool"));
    EXPECT_EQ(tool->category(), QStringLiteral("Shape tools"));
    EXPECT_EQ(tool->toolSettings(), nullptr);
    EXPECT_EQ(tool->option()->font().family(), QStringLiteral("Times"));
    EXPECT_EQ(tool->option()->font().pointSize(), 24);
    EXPECT_EQ(tool->option()->name(), QStringLiteral("Select"));
    EXPECT_EQ(tool->cursor()->parent(), tool);
    EXPECT_EQ(tool->cursor()->text(), &tool->text());

    const ActionList actions = tool->toolActions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0).first, 0x800u);
    EXPECT_EQ(actions.at(0).second, tool->shortcutAction());
    EXPECT_EQ(actions.at(1).first, 1u);
    QAction *main = actions.at(1).second;
    EXPECT_EQ(main, tool->action());
    EXPECT_EQ(main->text(), QStringLiteral("text tool"));
    EXPECT_EQ(main->toolTip(), QStringLiteral("Text tool (T)"));
    EXPECT_EQ(main->statusTip(), QStringLiteral("Text tool (T)"));
    EXPECT_TRUE(main->isCheckable());
    EXPECT_FALSE(main->isChecked());
    EXPECT_EQ(TextTool::ACTIVATE_SHORTCUT, QKeySequence(Qt::Key_T));
}

TEST_F(TextToolFacade, TheFirstCharacterOnAPaintedLayerAddsOneLayerInTheSameMacro)
{
    openDocument({filledImage(QSize(60, 40), Qt::red)});
    ASSERT_EQ(document()->layersCount(), 1);
    tool->activate();
    ASSERT_EQ(facade->currentToolUuid(), TextTool::UUID);
    EXPECT_TRUE(tool->isInputting());
    EXPECT_TRUE(tool->action()->isChecked());
    EXPECT_EQ(host.count(), 0);

    type(QStringLiteral("a"));
    EXPECT_EQ(document()->layersCount(), 2);
    ASSERT_EQ(host.count(), 1);
    EXPECT_EQ(host.text(0), TextChanged);
    EXPECT_EQ(manager->text().text(), QStringLiteral("a"));
    EXPECT_TRUE(manager->isTextLayer());
    // The painted layer kept its pixels.
    EXPECT_EQ(document()->layer(0).text().text(), QString());

    type(QStringLiteral("bc"));
    EXPECT_EQ(document()->layersCount(), 2);
    EXPECT_EQ(host.count(), 3);
    EXPECT_EQ(macros(), 3);
    EXPECT_EQ(manager->text().text(), QStringLiteral("abc"));

    // Undoing the last key reloads the layer's text into the tool and shows it.
    host.undo();
    EXPECT_EQ(manager->text().text(), QStringLiteral("ab"));
    EXPECT_EQ(tool->text().text(), QStringLiteral("ab"));
    EXPECT_TRUE(tool->isInputting());
    EXPECT_TRUE(tool->visualisedRect().isValid());
    EXPECT_EQ(tool->cursor()->pos(), 2);
    // Undoing the first key takes the added layer back with it.
    host.undo();
    host.undo();
    EXPECT_EQ(document()->layersCount(), 1);
}

// A redo step gives the layer back a text the tool had left: the tool takes it up again, so that
// the next key edits the redone text and does not commit the one before over it.
TEST_F(TextToolFacade, TypingAfterARedoGoesOnFromTheRedoneText)
{
    openDocument({transparent(QSize(100, 60))});
    newLayer();
    tool->activate();
    type(QStringLiteral("ab"));
    ASSERT_EQ(manager->text().text(), QStringLiteral("ab"));

    host.undo();
    ASSERT_EQ(manager->text().text(), QStringLiteral("a"));
    host.redo();
    EXPECT_EQ(manager->text().text(), QStringLiteral("ab"));
    EXPECT_EQ(tool->text().text(), QStringLiteral("ab"));
    EXPECT_TRUE(tool->isInputting());
    EXPECT_EQ(tool->cursor()->pos(), 2);
    EXPECT_FALSE(tool->isTextChanged());

    type(QStringLiteral("c"));
    EXPECT_EQ(manager->text().text(), QStringLiteral("abc"));
    // The redo itself committed nothing: the history holds the two keys and the new one.
    EXPECT_EQ(macros(), 3);
}

TEST_F(TextToolFacade, ALayerWithoutPixelsTakesTheText)
{
    openDocument({filledImage(QSize(60, 40), Qt::red)});
    newLayer();
    ASSERT_EQ(document()->layersCount(), 2);
    ASSERT_FALSE(manager->hasRasterData());
    host.clear();
    tool->activate();
    type(QStringLiteral("xy"));
    EXPECT_EQ(document()->layersCount(), 2);
    EXPECT_EQ(macros(), 2);
    EXPECT_EQ(manager->text().text(), QStringLiteral("xy"));
}

TEST_F(TextToolFacade, EachKeyIsOneMacroAndControlKeysInsertNothing)
{
    openDocument({transparent(QSize(60, 40))});
    newLayer();
    host.clear();
    tool->activate();
    struct Step
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *text;
        const char *expected;
        bool inputting;
    };
    const Step steps[] = {
        {"a letter", Qt::Key_Q, Qt::NoModifier, "q", "q", true},
        {"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", "q", true},
        {"tab", Qt::Key_Tab, Qt::NoModifier, "\t", "q", true},
        {"shift and return breaks the line", Qt::Key_Return, Qt::ShiftModifier, "\r", "q\n", true},
        {"shift and a letter", Qt::Key_R, Qt::ShiftModifier, "R", "q\nR", true},
        {"return ends editing", Qt::Key_Return, Qt::NoModifier, "\r", "q\nR", false},
        {"a letter starts editing again", Qt::Key_S, Qt::NoModifier, "s", "q\nRs", true},
    };
    int expectedMacros = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        key(step.key, step.modifiers, QString::fromLatin1(step.text));
        if (step.inputting)
            ++expectedMacros;
        EXPECT_EQ(manager->text().text(), QString::fromLatin1(step.expected));
        EXPECT_EQ(tool->isInputting(), step.inputting);
        EXPECT_EQ(tool->cursor()->isActivated(), step.inputting);
        EXPECT_EQ(tool->visualisedRect().isValid(), step.inputting);
        EXPECT_EQ(macros(), expectedMacros);
    }
}

TEST_F(TextToolFacade, AClickMovesTheInsertionPointButAReleaseAfterADragDoesNot)
{
    openDocument({transparent(QSize(200, 100))});
    newLayer();
    tool->activate();
    click(QPoint(20, 30));
    type(QStringLiteral("abcd"));
    const Text committed = manager->text();
    const QPoint start = committed.position();

    // A click on the first character's box puts the insertion point after it.
    TextCursor probe;
    Text measured = committed;
    probe.setText(&measured);
    const QPoint second = probe.lastCharserRect(1).center();
    click(second);
    EXPECT_EQ(tool->cursor()->pos(), 1);

    // A drag from inside the text moves it by the pointer's way; its release keeps the
    // insertion point the press put at the end.
    const int before = macros();
    mouse(QEvent::MouseButtonPress, second);
    mouse(QEvent::MouseMove, second + QPoint(7, 5));
    mouse(QEvent::MouseMove, second + QPoint(12, 9));
    mouse(QEvent::MouseButtonRelease, second + QPoint(12, 9));
    EXPECT_EQ(tool->cursor()->pos(), 4);
    EXPECT_EQ(manager->text().position(), start + QPoint(12, 9));
    EXPECT_EQ(macros(), before + 2);
    EXPECT_EQ(manager->text().text(), QStringLiteral("abcd"));
}

TEST_F(TextToolFacade, AClickOnAnEmptyTextLayerStartsTheTextRaisedByHalfThePointer)
{
    openDocument({filledImage(QSize(120, 80), Qt::white)});
    newLayer();
    tool->activate();
    click(QPoint(30, 50));
    // The pointer picture is 20 high.
    EXPECT_EQ(tool->text().position(), QPoint(30, 40));
    type(QStringLiteral("T"));
    EXPECT_EQ(manager->text().position(), QPoint(30, 40));
    EXPECT_EQ(document()->layersCount(), 2);
}

TEST_F(TextToolFacade, TheNewLayerButtonAddsATextLayerWithoutTextAndEndsEditing)
{
    openDocument({transparent(QSize(60, 40))});
    newLayer();
    tool->activate();
    type(QStringLiteral("old"));
    host.clear();
    const QList<QPair<unsigned int, QWidget *>> widgets = tool->toolWidgets(4);
    ASSERT_EQ(widgets.size(), 1);
    std::unique_ptr<QWidget> bar(widgets.at(0).second);
    auto *topBar = qobject_cast<TextTopOption *>(bar.get());
    ASSERT_NE(topBar, nullptr);
    topBar->ui()->btnAddText->click();

    EXPECT_EQ(document()->layersCount(), 3);
    EXPECT_TRUE(manager->isTextLayer());
    EXPECT_TRUE(manager->text().text().isEmpty());
    EXPECT_FALSE(tool->isInputting());
    EXPECT_TRUE(tool->text().text().isEmpty());
    EXPECT_EQ(host.count(), 1);
    EXPECT_EQ(host.text(0), TextChanged);
    EXPECT_EQ(document()->layer(1).text().text(), QStringLiteral("old"));

    // The next click edits the new layer.
    click(QPoint(5, 30));
    type(QStringLiteral("n"));
    EXPECT_EQ(document()->layersCount(), 3);
    EXPECT_EQ(manager->text().text(), QStringLiteral("n"));
}

TEST_F(TextToolFacade, BarsShowAFormatChangeAndADeletedBarIsSkipped)
{
    openDocument({transparent(QSize(60, 40))});
    newLayer();
    tool->activate();
    type(QStringLiteral("fmt"));
    auto *kept = qobject_cast<TextTopOption *>(tool->toolWidgets(4).at(0).second);
    auto *minimal = qobject_cast<TextTopOption *>(tool->toolWidgets(4 | 0x40000).at(0).second);
    auto *dropped = qobject_cast<TextTopOption *>(tool->toolWidgets(4).at(0).second);
    ASSERT_TRUE(kept && minimal && dropped);
    EXPECT_FALSE(kept->isMinimalModeEnabled());
    EXPECT_TRUE(minimal->isMinimalModeEnabled());
    delete dropped;
    ASSERT_EQ(tool->topBars().size(), 3);
    EXPECT_TRUE(tool->topBars().at(2).isNull());

    const int before = macros();
    kept->ui()->btnBold->click();
    EXPECT_EQ(macros(), before + 1);
    EXPECT_TRUE(minimal->font().bold());
    EXPECT_TRUE(minimal->ui()->btnBold->isDefault());
    EXPECT_TRUE(tool->option()->font().bold());
    EXPECT_TRUE(manager->text().font().bold());

    QFont larger = kept->font();
    larger.setPointSize(33);
    tool->changeOption(larger, Qt::Alignment(2), QColor(Qt::blue));
    EXPECT_EQ(macros(), before + 2);
    for (TextTopOption *bar : {kept, minimal}) {
        EXPECT_EQ(bar->font().pointSize(), 33);
        EXPECT_EQ(bar->alignment(), Qt::Alignment(2));
        EXPECT_EQ(bar->color(), QColor(Qt::blue));
    }
    EXPECT_EQ(manager->text().font().pointSize(), 33);
    EXPECT_EQ(manager->text().color(), QColor(Qt::blue));
    EXPECT_EQ(manager->text().alignment(), Qt::Alignment(2));
    delete kept;
    delete minimal;
}

TEST_F(TextToolFacade, TheSettingsPanelComesBeforeTheBarAndTheFormHoldsTheOption)
{
    const auto plain = tool->toolWidgets(8 | 4);
    ASSERT_EQ(plain.size(), 2);
    EXPECT_EQ(plain.at(0).first, 8u);
    EXPECT_EQ(plain.at(1).first, 4u);
    EXPECT_NE(qobject_cast<TextTopOption *>(plain.at(1).second), nullptr);
    const auto compact = tool->toolWidgets(8 | 0x8000);
    ASSERT_EQ(compact.size(), 1);
    auto *form = qobject_cast<QFormLayout *>(compact.at(0).second->layout());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->count(), 1);
    for (const auto &pair : plain + compact)
        delete pair.second;
    // Bars deleted by their host drop out.
    ASSERT_EQ(tool->topBars().size(), 1);
    EXPECT_TRUE(tool->topBars().at(0).isNull());
}

TEST_F(TextToolFacade, AHiddenLayerDeactivatesSilentlyAndKeysShowTheMessage)
{
    PromptRecorder prompts;
    openDocument({filledImage(QSize(60, 40), Qt::red)});
    document()->layer(0).setVisible(false);
    ASSERT_FALSE(manager->isVisible());
    tool->activate();
    EXPECT_FALSE(tool->isActive());
    EXPECT_FALSE(tool->action()->isChecked());
    EXPECT_NE(facade->currentToolUuid(), TextTool::UUID);
    EXPECT_TRUE(prompts.asked.isEmpty());

    // Keys reaching the tool (without a source or on a hidden layer) only warn.
    QKeyEvent letter = keyEvent(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    tool->keyPressEvent(letter);
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.at(0).title, QStringLiteral("Information"));
    EXPECT_EQ(prompts.asked.at(0).text, QStringLiteral("You are trying to draw on invisible layer."));
    EXPECT_EQ(prompts.asked.at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(host.count(), 0);
    EXPECT_EQ(tool->text().text(), QString());
}

TEST_F(TextToolFacade, ChangesMadeWhileHiddenWaitAndTheTimerCommitsThemOnceShown)
{
    openDocument({transparent(QSize(100, 60))});
    newLayer();
    tool->activate();
    type(QStringLiteral("w"));
    const int before = macros();
    // Hidden while editing: a format change reaches the working text but commits nothing.
    document()->layer(1).setVisible(false);
    QFont larger = tool->option()->font();
    larger.setPointSize(30);
    tool->changeOption(larger, Qt::Alignment(1), QColor(Qt::black));
    EXPECT_TRUE(tool->isTextChanged());
    EXPECT_EQ(macros(), before);
    // While the layer stays hidden the waiting change wakes nothing: the timer's first tick
    // finds it cannot commit and stops.
    IdleWatch hidden;
    hidden.watch(700);
    EXPECT_LE(hidden.wakeupsOf(tool), 1) << hidden.report().toStdString();
    EXPECT_EQ(macros(), before);
    EXPECT_TRUE(tool->isTextChanged());
    document()->layer(1).setVisible(true);
    // The 100 ms timer commits once 500 ms have passed without a change.
    for (int waited = 0; waited < 3000 && macros() == before; waited += 50)
        QTest::qWait(50);
    EXPECT_EQ(macros(), before + 1);
    EXPECT_EQ(manager->text().font().pointSize(), 30);
    EXPECT_EQ(manager->text().text(), QStringLiteral("w"));
    EXPECT_FALSE(tool->isTextChanged());

    // Outside editing a change left on a hidden layer is not the timer's to commit (editing
    // starts from the layer's own text again): it wakes nothing either, shown or not.
    key(Qt::Key_Return);
    ASSERT_FALSE(tool->isInputting());
    document()->layer(1).setVisible(false);
    larger.setPointSize(36);
    tool->changeOption(larger, Qt::Alignment(1), QColor(Qt::black));
    EXPECT_TRUE(tool->isTextChanged());
    document()->layer(1).setVisible(true);
    IdleWatch outside;
    outside.watch(700);
    EXPECT_LE(outside.wakeupsOf(tool), 1) << outside.report().toStdString();
    EXPECT_EQ(macros(), before + 1);
}

// Steps pushed on the history while the tool edits (the layer hidden and shown again, another
// layer's opacity) report as steps forward too, but they leave the layer's text as the tool holds
// it: the tool goes on editing where it was, and a change waiting for the hidden layer is
// committed once it is shown.
TEST_F(TextToolFacade, StepsPushedWhileEditingLeaveTheEditAsItWas)
{
    openDocument({transparent(QSize(100, 60))});
    newLayer();
    tool->activate();
    type(QStringLiteral("abc"));
    tool->cursor()->setPos(1);
    UndoStack::instance()->changeLayerOpacity(document()->layer(0), 0.5);
    EXPECT_TRUE(tool->isInputting());
    EXPECT_EQ(tool->cursor()->pos(), 1);

    const int before = macros();
    UndoStack::instance()->offLayer(document()->layer(1));
    ASSERT_FALSE(document()->layer(1).isVisible());
    EXPECT_TRUE(tool->isActive());
    EXPECT_TRUE(tool->isInputting());
    QFont larger = tool->option()->font();
    larger.setPointSize(30);
    tool->changeOption(larger, Qt::Alignment(1), QColor(Qt::black));
    EXPECT_TRUE(tool->isTextChanged());
    UndoStack::instance()->onLayer(document()->layer(1));
    ASSERT_TRUE(document()->layer(1).isVisible());
    for (int waited = 0; waited < 3000 && macros() == before; waited += 50)
        QTest::qWait(50);
    EXPECT_EQ(macros(), before + 1);
    EXPECT_EQ(manager->text().font().pointSize(), 30);
    EXPECT_EQ(manager->text().text(), QStringLiteral("abc"));
}

TEST_F(TextToolFacade, SwitchingTextLayersAndActivatingCommitNothing)
{
    openDocument({transparent(QSize(100, 60))});
    newLayer();
    newLayer();
    ASSERT_EQ(document()->layersCount(), 3);
    // Two text layers in their own formats, made directly on the layers.
    Text first;
    first.setText(QStringLiteral("first"));
    QFont serif = testFont(18);
    serif.setItalic(true);
    first.setFont(serif);
    first.setColor(QColor(Qt::red));
    first.setPosition(QPoint(2, 2));
    Text second = first;
    second.setText(QStringLiteral("second"));
    second.setFont(testFont(26));
    second.setColor(QColor(Qt::green));
    select(1);
    manager->setText(first);
    select(2);
    manager->setText(second);
    host.clear();

    const auto bar = tool->toolWidgets(4);
    std::unique_ptr<QWidget> owned(bar.at(0).second);
    select(1);
    tool->activate();
    EXPECT_TRUE(tool->isInputting());
    EXPECT_EQ(tool->text().text(), QStringLiteral("first"));
    EXPECT_EQ(tool->option()->font().pointSize(), 18);
    EXPECT_EQ(qobject_cast<TextTopOption *>(owned.get())->font().pointSize(), 18);
    select(2);
    EXPECT_EQ(tool->text().text(), QStringLiteral("second"));
    EXPECT_EQ(tool->option()->font().pointSize(), 26);
    select(1);
    EXPECT_EQ(tool->text().text(), QStringLiteral("first"));
    tool->deactivate();
    tool->activate();
    EXPECT_EQ(host.count(), 0);
    EXPECT_EQ(document()->layersCount(), 3);
    EXPECT_EQ(document()->layer(2).text().text(), QStringLiteral("second"));
    EXPECT_EQ(document()->layer(2).text().font().pointSize(), 26);
}

// Whether the text tool works is the tool's state, not the shown document's: back on a document
// whose tool was the text tool, its preview and the preview's removal reach the canvas on a text
// layer (the switch forgot the state after the returning tool's activation, and the canvas then
// never showed the text being typed).
TEST_F(TextToolFacade, ThePreviewShowsAndGoesOnATextLayerAfterADocumentSwitch)
{
    const QSize size(120, 60);
    manager->slotSetImageList(0, LayerList({filledImage(size, Qt::white)}));
    manager->slotSetImageList(1, LayerList({filledImage(size, Qt::white)}));
    KHDocument *second = document();
    tool->activate();
    // Away and back, as clicks on the canvas's document tabs do: the second document's tool
    // returns with it.
    QMetaObject::invokeMethod(facade.get(), "switchDocument", Q_ARG(int, 0));
    QMetaObject::invokeMethod(facade.get(), "switchDocument", Q_ARG(int, 1));
    ASSERT_EQ(document(), second);
    ASSERT_TRUE(tool->isActive());
    // A text away from the document's edges, on a layer of its own.
    newLayer();
    click(QPoint(40, 30));
    type(QStringLiteral("ab"));
    ASSERT_EQ(document()->layersCount(), 2);
    ASSERT_TRUE(manager->isTextLayer());
    ASSERT_TRUE(tool->visualisedRect().isValid());

    // The frame's corner lies outside every glyph: black in the preview, the document's own white
    // once the preview is gone.
    const QPoint corner = tool->text().rect().topLeft();
    PaintTarget *canvas = facade->viewport()->canvas();
    EXPECT_EQ(canvas->input().pixel(corner), qRgb(0, 0, 0));
    tool->deactivate();
    EXPECT_FALSE(tool->visualisedRect().isValid());
    EXPECT_EQ(canvas->input().pixel(corner), qRgb(255, 255, 255));
    EXPECT_EQ(canvas->input().pixel(corner),
        document()->mergedPart(QRect(corner, QSize(1, 1))).pixel(0, 0));
}

TEST_F(TextToolFacade, ActivatingOnALayerWithoutTextGivesTheNewValuesFormat)
{
    openDocument({transparent(QSize(60, 40))});
    newLayer();
    const auto bar = tool->toolWidgets(4);
    std::unique_ptr<QWidget> owned(bar.at(0).second);
    tool->activate();
    const Text fresh;
    EXPECT_EQ(tool->option()->font(), fresh.font());
    EXPECT_EQ(tool->option()->alignment(), Qt::Alignment(1));
    auto *topBar = qobject_cast<TextTopOption *>(owned.get());
    // The bar's family is the one its font box lists for the font.
    EXPECT_EQ(topBar->font().pointSize(), fresh.font().pointSize());
    EXPECT_EQ(topBar->font().bold(), fresh.font().bold());
    EXPECT_EQ(topBar->alignment(), Qt::Alignment(1));
    EXPECT_EQ(topBar->color(), QColor(0, 0, 0, 255));
    EXPECT_EQ(macros(), 0);
}

TEST_F(TextToolFacade, SingleKeysAreBlockedWhileTheToolIsCurrent)
{
    auto *pen = qobject_cast<PenTool *>(facade->toolsMap().value(PenTool::UUID));
    ASSERT_NE(pen, nullptr);
    openDocument({transparent(QSize(20, 20))});
    const QKeySequence penKey = pen->activateAction()->shortcut();
    ASSERT_FALSE(penKey.isEmpty());
    tool->activate();
    ASSERT_TRUE(tool->isActive());
    EXPECT_TRUE(pen->activateAction()->shortcut().isEmpty());
    EXPECT_TRUE(tool->shortcutAction()->shortcut().isEmpty());
    pen->activate();
    EXPECT_FALSE(tool->isActive());
    EXPECT_FALSE(tool->isInputting());
    EXPECT_FALSE(tool->cursor()->isActivated());
    EXPECT_EQ(pen->activateAction()->shortcut(), penKey);
    EXPECT_EQ(tool->shortcutAction()->shortcut(), QKeySequence(Qt::Key_T));
}

// The live compositing takes nothing for a locked or hidden layer, the removal of a preview
// included: locked (or hidden) under the text tool's preview, the layer left the dotted frame on
// the canvas until something else repainted it, and so did a locked layer selected next. Whatever
// takes the layer from under the preview, the canvas shows the document's own composite at once:
// for a typed text, and for the frame of a text not typed yet, which lies beyond the layer's
// pixels.
TEST_F(TextToolFacade, TheCanvasDropsThePreviewOnceItsLayerIsLockedHiddenDeletedOrLeft)
{
    struct Case
    {
        const char *name;
        // Brings the layer to where act takes it from the preview, with the preview shown.
        std::function<void()> prepare;
        std::function<void()> act;
        // Whether the tool still edits a layer afterwards: a hidden one keeps its changes
        // waiting, and after a deletion the tool edits the layer selected next.
        bool editing;
    };
    const auto lockButton = [this] { panel()->form()->btnLock->click(); };
    const Case cases[] = {
        {"locked from the layers panel", [] {}, lockButton, false},
        {"locked by undoing an unlock",
            [&] {
                lockButton();
                lockButton();
                // Unlocked, a click edits the layer and shows the preview again.
                click(QPoint(40, 30));
            },
            [this] { host.undo(); }, false},
        {"locked by redoing a lock",
            [&] {
                lockButton();
                // The undo step takes the tool back to editing the unlocked layer.
                host.undo();
            },
            [this] { host.redo(); }, false},
        {"hidden from the layers panel", [] {},
            [this] { panel()->form()->btnVisible->click(); }, true},
        {"deleted from the layers panel", [] {},
            [this] { panel()->form()->btnRemove->click(); }, true},
        {"left for a locked layer", [this] { document()->layer(0).setLocked(true); },
            [this] { select(0); }, false},
    };
    for (const bool typed : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (typed ? ", a typed text" : ", no text yet"));
            TearDown();
            SetUp();
            PromptRecorder prompts;
            openDocument({filledImage(QSize(120, 60), Qt::white)});
            newLayer();
            tool->activate();
            // Without a text the frame of the empty one stands at the layer's origin, where the
            // layer holds no pixels.
            if (typed) {
                click(QPoint(40, 30));
                type(QStringLiteral("ab"));
            }
            const QString text = manager->text().text();
            c.prepare();
            ASSERT_TRUE(tool->visualisedRect().isValid());
            ASSERT_GT(shownApartFromDocument(), 0);
            const QPoint corner = tool->text().rect().topLeft();

            c.act();
            EXPECT_EQ(shownApartFromDocument(), 0);
            if (typed) {
                // The frame's corner shows the document's white again.
                EXPECT_EQ(facade->viewport()->canvas()->input().pixel(corner),
                    qRgb(255, 255, 255));
            }
            EXPECT_EQ(tool->isInputting(), c.editing);
            EXPECT_EQ(tool->cursor()->isActivated(), c.editing);
            if (!c.editing) {
                // The layer keeps its committed text, and so does the tool.
                EXPECT_FALSE(tool->visualisedRect().isValid());
                EXPECT_EQ(document()->layer(1).text().text(), text);
                EXPECT_EQ(tool->text().text(), text);
            }
            EXPECT_TRUE(prompts.asked.isEmpty());
        }
    }
}

// A locked layer takes no text: keys only say so, a drag and a format change move or change
// nothing, no step is recorded and the canvas keeps showing the document. Unlocked, the next key
// edits the layer's own text as before.
TEST_F(TextToolFacade, ALockedLayerTakesNoTextUntilItIsUnlocked)
{
    PromptRecorder prompts;
    openDocument({filledImage(QSize(120, 60), Qt::white)});
    newLayer();
    tool->activate();
    click(QPoint(40, 30));
    type(QStringLiteral("ab"));
    const Text committed = manager->text();
    panel()->form()->btnLock->click();
    ASSERT_TRUE(manager->isLocked());
    const int steps = host.count();

    type(QStringLiteral("c"));
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.at(0).text,
        QStringLiteral("The layer is locked, to unlock use the unlock button."));
    const QPoint inside = committed.rect().center();
    mouse(QEvent::MouseButtonPress, inside);
    mouse(QEvent::MouseMove, inside + QPoint(9, 6));
    mouse(QEvent::MouseButtonRelease, inside + QPoint(9, 6));
    QFont larger = tool->option()->font();
    larger.setPointSize(30);
    tool->changeOption(larger, Qt::Alignment(1), QColor(Qt::black));
    EXPECT_EQ(host.count(), steps);
    EXPECT_EQ(manager->text().text(), QStringLiteral("ab"));
    EXPECT_EQ(manager->text().position(), committed.position());
    EXPECT_EQ(manager->text().font().pointSize(), committed.font().pointSize());
    EXPECT_EQ(tool->text().text(), QStringLiteral("ab"));
    EXPECT_FALSE(tool->isInputting());
    EXPECT_FALSE(tool->visualisedRect().isValid());
    EXPECT_EQ(shownApartFromDocument(), 0);

    // Unlocked, a key takes the layer's own text and format up again, adds to the text at its
    // end and shows the preview.
    panel()->form()->btnLock->click();
    ASSERT_FALSE(manager->isLocked());
    const int before = macros();
    type(QStringLiteral("d"));
    EXPECT_TRUE(tool->isInputting());
    EXPECT_EQ(macros(), before + 1);
    EXPECT_EQ(manager->text().text(), QStringLiteral("abd"));
    EXPECT_EQ(manager->text().position(), committed.position());
    EXPECT_EQ(manager->text().font().pointSize(), committed.font().pointSize());
    EXPECT_TRUE(tool->visualisedRect().isValid());
    EXPECT_GT(shownApartFromDocument(), 0);
    EXPECT_EQ(prompts.asked.size(), 1);
}
