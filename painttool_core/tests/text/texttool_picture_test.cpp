// The text tool as a person sees it in the grey skin: a two-line text previewed on the editor's
// canvas with its dotted frame and caret, and a full and a minimal text tool bar (kept as
// text_tool.png and text_tool_bars.png when OVALDRA_SCREENSHOT_DIR is set).

#include "texttestsupport.h"

#include "layerstestsupport.h"
#include "skintestsupport.h"

#include "canvas/innerpaintcanvas.h"
#include "canvas/paintcanvas.h"
#include "base/paintmouseevent.h"
#include "painttool.h"
#include "text/textcursor.h"
#include "text/texttool.h"
#include "text/texttopoption.h"

#include <QDir>
#include <QFontComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <QVBoxLayout>

#include <memory>

namespace {

// Does nothing when the variable is unset or empty, so ordinary runs write no files. The folder is
// created if needed, parents included.
void keep(const QImage &picture, const QString &name)
{
    const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    picture.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name);
}

class TextToolPicture : public ::testing::Test
{
protected:
    // A fatal assertion here keeps the test body from running, so the tests can use the facade and
    // the tool without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(readSkin(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR), greySkin));
        ASSERT_TRUE(lendRequiredKeys(
            QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/../skin-required-keys.txt"), greySkin, skin));
        // The undo stack is a shared instance, so any stack set earlier is detached before the
        // facade is built and given this fixture's own.
        UndoStack::instance()->setStack(nullptr);
        facade = std::make_unique<PaintTool>(nullptr);
        facade->setUndoStack(&host);
        tool = qobject_cast<TextTool *>(facade->toolsMap().value(TextTool::UUID));
        ASSERT_NE(tool, nullptr);
    }
    // The facade goes first, while the undo stack it was given still exists. The shared instance
    // is then detached, because the host stack is destroyed with the fixture and a pointer kept
    // there would dangle.
    void TearDown() override
    {
        facade.reset();
        UndoStack::instance()->setStack(nullptr);
    }

    LTStyleConfig greySkin;
    ScopedSkinValues skin;
    // Declared before the facade, so it also outlives it when members are destroyed in reverse
    // order.
    QUndoStack host;
    std::unique_ptr<PaintTool> facade;
    // Taken from the facade's tool map and not deleted here; not to be used once the facade has
    // been reset.
    TextTool *tool = nullptr;
};

} // namespace

TEST_F(TextToolPicture, APreviewWithItsFrameAndCaretOnTheCanvas)
{
    LayerMgr *manager = facade->layerManager();
    manager->slotSetImageList(0, LayerList({filledImage(QSize(260, 140), Qt::white)}));
    facade->editImage(0);
    // Called by name through the meta-object system. Facade and test share a thread, so the call
    // has finished before the tool is activated.
    QMetaObject::invokeMethod(facade.get(), "createNewLayer");
    tool->activate();
    ASSERT_TRUE(tool->isActive());
    AbstractEventListener *endPoint = facade->eventSubsystem()->chain()->eventEndPoint();
    QFont font = testFont(22);
    tool->changeOption(font, Qt::Alignment(132), QColor(30, 60, 160));
    // The event goes straight to the end of the chain, not through the canvas widget, so the
    // canvas need not be visible yet.
    PaintMouseEvent press(QMouseEvent(QEvent::MouseButtonPress, QPointF(40, 40), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier));
    endPoint->mousePressEvent(press);
    // In a release the left button is the cause but is no longer held, hence LeftButton followed
    // by NoButton.
    PaintMouseEvent release(QMouseEvent(QEvent::MouseButtonRelease, QPointF(40, 40),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    endPoint->mouseReleaseEvent(release);
    // The whole first word arrives in a single event, then Shift and Return break the line; the
    // second word follows one character at a time.
    for (const QString &typed : {QStringLiteral("Text"), QStringLiteral("\r")}) {
        QKeyEvent event = keyEvent(typed == QLatin1String("\r") ? Qt::Key_Return : Qt::Key_unknown,
            typed == QLatin1String("\r") ? Qt::ShiftModifier : Qt::NoModifier, typed);
        endPoint->keyPressEvent(event);
    }
    for (const QChar character : QStringLiteral("preview")) {
        QKeyEvent event = keyEvent(Qt::Key_unknown, Qt::NoModifier, QString(character));
        endPoint->keyPressEvent(event);
    }
    // Bring the caret to its shown phase.
    TextCursor *cursor = tool->cursor();
    // Redraws alternate between hidden and shown, so a hidden phase needs one extra redraw before
    // the one recorded below.
    if (!cursor->isCaretShown())
        cursor->redrawCursor();
    QRect caret;
    // Connected after that extra redraw, so the rectangle comes from the shown caret, in the same
    // coordinates as the text's box.
    QObject::connect(cursor, &TextCursor::drawCursor, [&caret](QImage, QRect rect) { caret = rect; });
    cursor->redrawCursor();

    // The caret stands inside the text's box, after the last glyph of the second line.
    const QRect frame = tool->text().rect();
    EXPECT_EQ(caret.width(), 1);
    EXPECT_TRUE(frame.contains(caret.center()));
    // Below the middle of a two-line box means on the second line.
    EXPECT_GT(caret.center().y(), frame.center().y());
    EXPECT_TRUE(tool->visualisedRect().isValid());

    PaintCanvas *canvas = facade->viewport();
    // Larger than the 260 by 140 document, leaving room to show the text and its frame in full.
    canvas->resize(360, 240);
    canvas->show();
    // Grabbing waits until the window is exposed, and processEvents then delivers the updates
    // still pending.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas));
    QCoreApplication::processEvents();
    const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    keep(shown, QStringLiteral("text_tool.png"));
    // On screen the frame's corner and the caret are drawn in opaque black over the white
    // document (the canvas shows the document at 100 per cent from its origin).
    const QPoint origin = canvas->canvas()->mapTo(canvas, QPoint(0, 0));
    EXPECT_EQ(shown.pixel(origin + frame.topLeft()), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(origin + caret.center()), qRgb(0, 0, 0));
    canvas->hide();
}

TEST_F(TextToolPicture, AFullAndAMinimalBarInTheGreySkin)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *full = qobject_cast<TextTopOption *>(tool->toolWidgets(4).at(0).second);
    // The same value with one more bit set yields the shorter bar; the size hints compared at the
    // end confirm the difference.
    auto *minimal = qobject_cast<TextTopOption *>(tool->toolWidgets(4 | 0x40000).at(0).second);
    ASSERT_TRUE(full && minimal);
    // Adding the bars to the layout makes them children of the window, which deletes them when it
    // leaves scope.
    layout->addWidget(full);
    layout->addWidget(minimal);
    QFont bold = testFont(14);
    bold.setBold(true);
    // Both bars get the same font, alignment and colour, so a difference in width comes from the
    // controls they show.
    full->setFont(bold, Qt::Alignment(132), QColor(200, 40, 40));
    minimal->setFont(bold, Qt::Alignment(132), QColor(200, 40, 40));
    for (QPushButton *button : {full->ui()->btnAddText, full->ui()->btnBold,
             full->ui()->btnItalic, full->ui()->btnUnderline, full->ui()->btnAlignLeft,
             full->ui()->btnAlignCenter, full->ui()->btnAlignRight})
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
    window.resize(620, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    EXPECT_GT(full->ui()->fontComboBox->width(), 0);
    // Compares size hints because the vertical layout stretches both bars to the window's width,
    // which would hide the difference.
    EXPECT_LT(minimal->sizeHint().width(), full->sizeHint().width());
    keep(window.grab().toImage(), QStringLiteral("text_tool_bars.png"));
}
