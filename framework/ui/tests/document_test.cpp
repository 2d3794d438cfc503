// Document panes under the test skin (data/styles.xml): title-bar button pictures 13 x 11 with
// glyph blocks at (4, 3) (maximize #00ffff, minimize #ff00ff), pane focus pens #d10001 (outer)
// and #d10002 (inner), title bar top pen #d20001, bottom pen #d20002, gradient from #d20040 to
// #d200f0, pane size hints 320 x 240 and 120 x 90, title bar size hint 250 x 27.

#include "ltui_document.h"

#include "ltui_styleconfig.h"
#include "testskin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

class DocumentTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }
};

// The widget's own painting only (no children, no background) over a white image.
QImage paintOnly(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

QPixmap solidPicture(int width, int height, const QColor &colour)
{
    QPixmap picture(width, height);
    picture.fill(colour);
    return picture;
}

// The title-bar button of bar whose top-left corner is at pos, or null.
LTTitleBarButton *buttonAt(QWidget *bar, const QPoint &pos)
{
    for (LTTitleBarButton *button : bar->findChildren<LTTitleBarButton *>()) {
        if (button->pos() == pos)
            return button;
    }
    return nullptr;
}

// Shows editor with the given width, which its layout gives to the title bar (a hidden widget
// gets its resize events only when shown).
void showWithTitleBarWidth(LTDocumentEditor *editor, int width)
{
    editor->resize(width, 100);
    editor->show();
    QApplication::processEvents();
    ASSERT_EQ(editor->titleBar()->size(), QSize(width, 27));
}

void click(QWidget *widget)
{
    sendMouse(widget, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton);
}

// Replaces one skin value for the life of the object.
class SkinValueOverride
{
public:
    SkinValueOverride(const QString &key, const QVariant &value)
        : m_key(key)
        , m_saved(LTStyleConfig::instance()->value<QVariant>(key))
    {
        LTStyleConfig::instance()->add(key, value);
    }
    ~SkinValueOverride() { LTStyleConfig::instance()->add(m_key, m_saved); }

private:
    QString m_key;
    QVariant m_saved;
};

}

TEST_F(DocumentTest, DocumentRectLiesBelowTheTitleBarInsideATwoPixelBorder)
{
    struct Case {
        QSize editor;
        QRect expected;
    };
    // (2, 27 + 2) to the editor's size less 2 + 2 across and 29 + 2 down.
    const Case cases[] = {
        {QSize(400, 300), QRect(2, 29, 396, 269)},
        {QSize(100, 60), QRect(2, 29, 96, 29)},
    };
    for (const Case &c : cases) {
        LTDocumentEditor editor;
        editor.resize(c.editor);
        EXPECT_EQ(editor.titleBar()->height(), 27);
        EXPECT_EQ(editor.documentRect(), c.expected) << c.editor.width();
    }
}

TEST_F(DocumentTest, SizeHintsComeFromTheSkin)
{
    LTDocumentEditor editor;
    EXPECT_EQ(editor.sizeHint(), QSize(320, 240));
    EXPECT_EQ(editor.minimumSizeHint(), QSize(120, 90));
    EXPECT_EQ(editor.titleBar()->sizeHint(), QSize(250, 27));
    EXPECT_EQ(editor.titleBar()->minimumSizeHint(), QSize(250, 27));
}

TEST_F(DocumentTest, EditorTakesOverTheGivenDocumentOrMakesAnEmptyPixmapOne)
{
    auto *document = new LTDocument(LTDocument::Widget, nullptr);
    EXPECT_EQ(document->editor(), nullptr);
    LTDocumentEditor given(document);
    EXPECT_EQ(given.document(), document);
    EXPECT_EQ(document->parent(), &given);
    EXPECT_EQ(document->editor(), &given);
    EXPECT_EQ(document->type(), LTDocument::Widget);

    LTDocumentEditor made;
    ASSERT_NE(made.document(), nullptr);
    EXPECT_EQ(made.document()->editor(), &made);
    EXPECT_EQ(made.document()->type(), LTDocument::Pixmap);
    EXPECT_EQ(made.document()->widget(), nullptr);

    // A document whose parent is no editor has none.
    QObject other;
    LTDocument orphan(nullptr);
    orphan.setParent(&other);
    EXPECT_EQ(orphan.editor(), nullptr);
}

TEST_F(DocumentTest, TitleBarButtonsSitAtTheRightEndAndEachReportsItsRequest)
{
    struct Case {
        int buttonSide; // 0: the skin's 13 x 11 pictures
        QPoint close, maximize, help;
        int rightMargin;
    };
    // Width 300, height 27. 20 x 20: close x = 300 - 20 - 4 = 276, maximize 276 - 6 - 20 = 250,
    // help 250 - 6 - 20 = 224, y = (27 - 20) / 2 = 3; margin 3 * 20 + 22 = 82.
    // 13 x 11: close 300 - 13 - 4 = 283, maximize 283 - 19 = 264, help 245, y = 16 / 2 = 8;
    // margin 3 * 13 + 22 = 61.
    const Case cases[] = {
        {20, QPoint(276, 3), QPoint(250, 3), QPoint(224, 3), 82},
        {0, QPoint(283, 8), QPoint(264, 8), QPoint(245, 8), 61},
    };
    for (const Case &c : cases) {
        std::unique_ptr<SkinValueOverride> picture;
        if (c.buttonSide > 0) {
            QPixmap square = solidPicture(c.buttonSide, c.buttonSide, Qt::gray);
            picture = std::make_unique<SkinValueOverride>(
                QStringLiteral("titleBarButtonNormal"), QVariant(square));
        }
        LTDocumentEditor editor;
        picture.reset();
        LTDocumentEditorTitleBar *bar = editor.titleBar();
        showWithTitleBarWidth(&editor, 300);

        const QMargins margins = bar->layout()->contentsMargins();
        EXPECT_EQ(margins.right(), c.rightMargin) << c.buttonSide;
        EXPECT_EQ(margins.top(), 1);
        EXPECT_EQ(margins.bottom(), 2);

        int help = 0, maximize = 0, close = 0;
        QObject::connect(&editor, &LTDocumentEditor::helpRequested, [&help]() { ++help; });
        QObject::connect(&editor, &LTDocumentEditor::maximizeRequested,
            [&maximize]() { ++maximize; });
        QObject::connect(&editor, &LTDocumentEditor::closeRequested, [&close]() { ++close; });

        struct Button {
            QPoint pos;
            const int *counter;
        };
        for (const Button &b : {Button{c.close, &close}, Button{c.maximize, &maximize},
                 Button{c.help, &help}}) {
            LTTitleBarButton *button = buttonAt(bar, b.pos);
            ASSERT_NE(button, nullptr) << c.buttonSide << " at " << b.pos.x();
            const int before = *b.counter;
            click(button);
            EXPECT_EQ(*b.counter, before + 1) << c.buttonSide << " at " << b.pos.x();
        }
        EXPECT_EQ(help + maximize + close, 3);
    }
}

TEST_F(DocumentTest, ButtonsFollowTheTitleBarWidth)
{
    LTDocumentEditor editor;
    // The layout keeps the title bar at least its 250-pixel minimum size hint wide.
    showWithTitleBarWidth(&editor, 260);
    // Close 260 - 13 - 4 = 243, maximize 243 - 19 = 224, help 205.
    EXPECT_NE(buttonAt(editor.titleBar(), QPoint(243, 8)), nullptr);
    EXPECT_NE(buttonAt(editor.titleBar(), QPoint(224, 8)), nullptr);
    EXPECT_NE(buttonAt(editor.titleBar(), QPoint(205, 8)), nullptr);
}

TEST_F(DocumentTest, TitleBarPaintsTopLineGradientRowsAndTwoBottomLines)
{
    LTDocumentEditor editor;
    LTDocumentEditorTitleBar *bar = editor.titleBar();
    bar->resize(300, 27);
    const QImage image = paintOnly(bar);
    for (int x : {0, 150, 299}) {
        EXPECT_EQ(pixelColour(image, QPoint(x, 0)), QColor(0xd2, 0x00, 0x01)) << x;
        // Rows 1 to 24 are the gradient (red 0xd2, green 0), blue rising from 0x40 to 0xf0.
        int previousBlue = 0;
        for (int y = 1; y <= 24; ++y) {
            const QColor colour = pixelColour(image, QPoint(x, y));
            EXPECT_EQ(colour.red(), 0xd2) << x << "," << y;
            EXPECT_EQ(colour.green(), 0) << x << "," << y;
            EXPECT_GE(colour.blue(), previousBlue) << x << "," << y;
            previousBlue = colour.blue();
        }
        EXPECT_NEAR(pixelColour(image, QPoint(x, 1)).blue(), 0x40, 12) << x;
        EXPECT_NEAR(pixelColour(image, QPoint(x, 24)).blue(), 0xf0, 12) << x;
        EXPECT_EQ(pixelColour(image, QPoint(x, 25)), QColor(0xd2, 0x00, 0x02)) << x;
        EXPECT_EQ(pixelColour(image, QPoint(x, 26)), QColor(0xd2, 0x00, 0x02)) << x;
    }
}

TEST_F(DocumentTest, PictureIsDrawnCentredWithItsAspectRatioKept)
{
    struct Case {
        QSize picture;
        QRect drawn;
    };
    // Into (2, 29, 396 x 269), centre ((2 + 397) / 2, (29 + 297) / 2) = (199, 163).
    // 200 x 100 scales to 396 x 198: top-left (199 - 198, 163 - 99) = (1, 64).
    // 100 x 200 scales to 134 x 269 (269 * 100 / 200 truncated): top-left
    // (199 - 67, 163 - round(134.5) = 135) = (132, 28).
    // 396 x 269 stays: top-left (199 - 198, 163 - round(134.5)) = (1, 28).
    const Case cases[] = {
        {QSize(200, 100), QRect(1, 64, 396, 198)},
        {QSize(100, 200), QRect(132, 28, 134, 269)},
        {QSize(396, 269), QRect(1, 28, 396, 269)},
    };
    const QColor red(0xff, 0, 0);
    for (const Case &c : cases) {
        LTDocument document(nullptr);
        document.setPixmap(solidPicture(c.picture.width(), c.picture.height(), red));
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            document.render(&painter, QRect(2, 29, 396, 269));
        }
        const QRect &d = c.drawn;
        const QString name = QStringLiteral("%1x%2").arg(c.picture.width()).arg(c.picture.height());
        for (const QPoint &inside : {d.topLeft(), d.bottomRight(), d.topRight(), d.bottomLeft()})
            EXPECT_EQ(pixelColour(image, inside), red) << qPrintable(name);
        for (const QPoint &outside : {d.topLeft() - QPoint(1, 0), d.topLeft() - QPoint(0, 1),
                 d.bottomRight() + QPoint(1, 0), d.bottomRight() + QPoint(0, 1)})
            EXPECT_EQ(pixelColour(image, outside), QColor(Qt::white)) << qPrintable(name);
    }
}

TEST_F(DocumentTest, EditorRendersItsDocumentIntoTheContentRectangle)
{
    LTDocumentEditor editor;
    editor.resize(400, 300);
    editor.document()->setPixmap(solidPicture(200, 100, Qt::red));
    const QImage image = paintOnly(&editor);
    EXPECT_EQ(pixelColour(image, QPoint(1, 64)), QColor(Qt::red));
    EXPECT_EQ(pixelColour(image, QPoint(396, 261)), QColor(Qt::red));
    EXPECT_EQ(pixelColour(image, QPoint(0, 64)), QColor(Qt::white));
    EXPECT_EQ(pixelColour(image, QPoint(396, 262)), QColor(Qt::white));
    // Not focused: no frame, and no background of its own.
    EXPECT_EQ(pixelColour(image, QPoint(0, 27)), QColor(Qt::white));
    EXPECT_EQ(pixelColour(image, QPoint(1, 28)), QColor(Qt::white));
}

TEST_F(DocumentTest, MaximizeButtonShowsMinimizeWhileMaximized)
{
    LTDocumentEditor editor;
    showWithTitleBarWidth(&editor, 300);
    LTTitleBarButton *maximize = buttonAt(editor.titleBar(), QPoint(264, 8));
    ASSERT_NE(maximize, nullptr);
    struct Case {
        bool maximized;
        QColor glyph;
    };
    // The glyph block covers (4, 3) to (8, 7) of the 13 x 11 button.
    const Case cases[] = {
        {true, QColor(0xff, 0x00, 0xff)},
        {false, QColor(0x00, 0xff, 0xff)},
        {true, QColor(0xff, 0x00, 0xff)},
    };
    EXPECT_EQ(pixelColour(renderWidget(maximize), QPoint(6, 5)), QColor(0x00, 0xff, 0xff));
    for (const Case &c : cases) {
        editor.setMaximized(c.maximized);
        EXPECT_EQ(pixelColour(renderWidget(maximize), QPoint(6, 5)), c.glyph) << c.maximized;
    }
}

TEST_F(DocumentTest, FocusFrameShowsWhileTheFocusIsInsideThePaneOfTheActiveWindow)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *editor = new LTDocumentEditor();
    editor->setFixedSize(400, 300);
    auto *outside = new QLineEdit();
    layout->addWidget(editor);
    layout->addWidget(outside);
    auto *content = new QLineEdit();
    editor->document()->setWidget(content);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(QApplication::activeWindow(), &window);

    const QColor outer(0xd1, 0x00, 0x01);
    const QColor inner(0xd1, 0x00, 0x02);
    struct Case {
        const char *name;
        QWidget *focus;
        bool active;
        bool framed;
    };
    const Case cases[] = {
        {"selector", editor->titleBar()->comboBox(), true, true},
        {"outside", outside, true, false},
        {"content", content, true, true},
        {"content, window inactive", content, false, false},
    };
    for (const Case &c : cases) {
        QApplication::setActiveWindow(c.active ? &window : nullptr);
        if (c.active)
            c.focus->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        const QImage image = paintOnly(editor);
        // Outer frame: (2, 29, 396 x 269) adjusted by (-2, -2, 1, 1) = (0, 27) to (398, 298),
        // outline to (399, 299); inner: (1, 28) to (397, 297), outline to (398, 298).
        const QColor white(Qt::white);
        for (const QPoint &p : {QPoint(0, 27), QPoint(399, 27), QPoint(0, 299), QPoint(399, 299),
                 QPoint(200, 299)})
            EXPECT_EQ(pixelColour(image, p), c.framed ? outer : white) << c.name;
        for (const QPoint &p : {QPoint(1, 28), QPoint(398, 28), QPoint(1, 298), QPoint(398, 298)})
            EXPECT_EQ(pixelColour(image, p), c.framed ? inner : white) << c.name;
    }
}

TEST_F(DocumentTest, SetTypeAndSetWidgetEmitOnlyOnChange)
{
    LTDocumentEditor editor;
    editor.resize(400, 300);
    LTDocument *document = editor.document();
    std::vector<LTDocument::Type> changes;
    QObject::connect(document, &LTDocument::typeChanged,
        [&changes](LTDocument::Type type) { changes.push_back(type); });

    // The current type: nothing.
    document->setType(LTDocument::Pixmap);
    EXPECT_TRUE(changes.empty());

    // A widget: one change to Widget; the widget is placed on the content rectangle.
    QPointer<QLabel> first = new QLabel();
    document->setWidget(first);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], LTDocument::Widget);
    EXPECT_EQ(document->widget(), first.data());
    EXPECT_EQ(first->parentWidget(), &editor);
    EXPECT_FALSE(first->isHidden());
    EXPECT_EQ(first->geometry(), QRect(2, 29, 396, 269));

    // The same widget again, and the current type through the editor: nothing.
    document->setWidget(first);
    editor.setType(LTDocument::Widget);
    EXPECT_EQ(changes.size(), 1u);

    // A second widget on a Widget document: no type change; the first stays where it is.
    QPointer<QLabel> second = new QLabel();
    document->setWidget(second);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(document->widget(), second.data());

    // Back to Pixmap: one change; the former widget is forgotten, neither hidden nor deleted.
    editor.setType(LTDocument::Pixmap);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], LTDocument::Pixmap);
    EXPECT_EQ(document->type(), LTDocument::Pixmap);
    EXPECT_EQ(document->widget(), nullptr);
    ASSERT_FALSE(second.isNull());
    EXPECT_FALSE(second->isHidden());
    EXPECT_EQ(second->parentWidget(), &editor);

    // A picture on a Pixmap document: no change; on a Widget document: one change.
    document->setPixmap(solidPicture(4, 4, Qt::red));
    EXPECT_EQ(changes.size(), 2u);
    document->setWidget(first);
    document->setPixmap(solidPicture(4, 4, Qt::red));
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[2], LTDocument::Widget);
    EXPECT_EQ(changes[3], LTDocument::Pixmap);
}

TEST_F(DocumentTest, WidgetOfADocumentWithoutEditorHasNoParentAndIsShown)
{
    LTDocument document(nullptr);
    QWidget parent;
    auto *widget = new QLabel(&parent);
    document.setWidget(widget);
    EXPECT_EQ(widget->parentWidget(), nullptr);
    EXPECT_TRUE(widget->isVisible());
    delete widget;
    // The document does not own its widget and does not keep a dangling pointer to it.
    EXPECT_EQ(document.widget(), nullptr);
}

TEST_F(DocumentTest, ContentWidgetFollowsTheEditorSizeAndMovesWithTheDocument)
{
    LTDocumentEditor first;
    first.resize(400, 300);
    first.show();
    auto *content = new QLabel();
    first.document()->setWidget(content);
    // 500 x 200: content (2, 29) to 500 - 4 = 496 wide, 200 - 31 = 169 high.
    first.resize(500, 200);
    EXPECT_EQ(content->size(), QSize(496, 169));

    LTDocumentEditor second;
    second.resize(300, 100);
    second.show();
    LTDocument *document = first.document();
    document->setEditor(&second);
    EXPECT_EQ(document->parent(), &second);
    EXPECT_EQ(content->parentWidget(), &second);
    EXPECT_FALSE(content->isHidden());
    // 300 x 100: (2, 29, 296 x 69).
    EXPECT_EQ(content->geometry(), QRect(2, 29, 296, 69));
}

TEST_F(DocumentTest, SelectorOnlyRequestsATypeChange)
{
    LTDocumentEditor editor;
    QComboBox *selector = editor.titleBar()->comboBox();
    ASSERT_EQ(selector->count(), 2);
    EXPECT_EQ(selector->itemText(0), QStringLiteral("Widget"));
    EXPECT_EQ(selector->itemText(1), QStringLiteral("Pixmap"));
    EXPECT_EQ(selector->parentWidget(), editor.titleBar());
    selector->addItem(QStringLiteral("Other"));

    std::vector<LTDocument::Type> requests;
    QObject::connect(&editor, &LTDocumentEditor::typeChangeRequested,
        [&requests](LTDocument::Type type) { requests.push_back(type); });
    struct Case {
        int index;
        std::vector<LTDocument::Type> after;
    };
    // The document stays a Pixmap document: choosing "Pixmap" requests it all the same.
    const Case cases[] = {
        {1, {LTDocument::Pixmap}},
        {0, {LTDocument::Pixmap, LTDocument::Widget}},
        {2, {LTDocument::Pixmap, LTDocument::Widget}},
    };
    for (const Case &c : cases) {
        selector->setCurrentIndex(c.index);
        emit selector->activated(c.index);
        EXPECT_EQ(requests, c.after) << c.index;
        EXPECT_EQ(editor.document()->type(), LTDocument::Pixmap) << c.index;
    }
}

TEST_F(DocumentTest, SeparatorIsASunkenVerticalLineInTheTitleBarRow)
{
    LTDocumentEditor editor;
    QFrame *separator = editor.titleBar()->addSeparator();
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->frameStyle(), 53);
    EXPECT_EQ(separator->parentWidget(), editor.titleBar());
    EXPECT_GE(editor.titleBar()->layout()->indexOf(separator), 0);
}
