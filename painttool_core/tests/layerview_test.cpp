// The layer row over real layers of a real document: what it shows, what it sends to the undo
// facade (read back as pushed command texts), its mouse and drag signals, its drop line and its
// thumbnail.

#include "layerstestsupport.h"
#include "skintestsupport.h"

#include "document/documentview.h"
#include "panels/flatbutton.h"
#include "panels/layerpreviewslider.h"
#include "document/layerview.h"
#include "document/materialhandler.h"
#include "document/tablewidget.h"
#include "base/text.h"
#include "vector/vectorlayer.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainterPath>
#include <QSignalSpy>
#include <QSpinBox>

namespace {

QImage colourImage(QColor colour, QSize size = QSize(8, 8))
{
    return filledImage(size, colour);
}

// Distinct skin pictures, so that each icon can be told by its colour.
class RowFixture : public LayersFixture
{
protected:
    void SetUp() override
    {
        LayersFixture::SetUp();
        skin.set(QStringLiteral("visibility_hover"), colourImage(Qt::yellow));
        skin.set(QStringLiteral("visibility_lm"), colourImage(Qt::green));
        skin.set(QStringLiteral("invisible"), colourImage(Qt::red));
        skin.set(QStringLiteral("vector_visible"), colourImage(Qt::blue));
        skin.set(QStringLiteral("lock_hover"), colourImage(Qt::magenta));
        skin.set(QStringLiteral("background"), colourImage(Qt::gray));
        QLinearGradient checkedGradient;
        checkedGradient.setColorAt(0, Qt::darkBlue);
        checkedGradient.setColorAt(1, Qt::darkBlue);
        skin.set(
            QStringLiteral("LayerView.backgroundGradient"), QVariant::fromValue(checkedGradient));
        QLinearGradient uncheckedGradient;
        uncheckedGradient.setColorAt(0, Qt::darkGreen);
        uncheckedGradient.setColorAt(1, Qt::darkGreen);
        skin.set(QStringLiteral("LayerView.backgroundGradientUnChecked"),
            QVariant::fromValue(uncheckedGradient));
        document = makeDocument(0, QSize(20, 10), 6);
        for (int i = 0; i < 6; ++i)
            document->layer(i).setName(QStringLiteral("L%1").arg(i));
        stack.clear();
    }

    std::unique_ptr<LayerView> row(int index, QList<Material> materials = {})
    {
        auto view = std::make_unique<LayerView>(document->layer(index), materials);
        view->resize(283, 70);
        return view;
    }

    static void mouse(LayerView *row, QEvent::Type type, Qt::MouseButton button,
        Qt::MouseButtons buttons, QPoint at = QPoint(30, 30))
    {
        QMouseEvent event(type, at, row->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(row, &event);
    }

    QStringList pushed() const
    {
        QStringList texts;
        for (int i = 0; i < stack.count(); ++i)
            texts << stack.text(i);
        return texts;
    }

    ScopedSkinValues skin;
    KHDocument *document = nullptr;
};

QColor centre(const QImage &image)
{
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST_F(RowFixture, FormAndFirstValues)
{
    document->layer(2).setOpacity(0.555);
    auto view = row(2);
    const Ui_AbstractLayerView *ui = view->form();
    EXPECT_EQ(view->objectName(), QStringLiteral("AbstractLayerView"));
    EXPECT_EQ(view->height(), 70);
    EXPECT_EQ(view->toolTip(), QStringLiteral("Layer"));
    EXPECT_EQ(ui->btnVisiblility->toolTip(), QStringLiteral("Show/Hide Layer"));
    EXPECT_EQ(ui->btnVisiblility->size(), QSize(18, 18));
    EXPECT_EQ(ui->lblLock->iconSize(), QSize(11, 16));
    EXPECT_FALSE(ui->lblLock->isCheckeble());
    EXPECT_DOUBLE_EQ(ui->lblLock->opacity(), 0.3);
    EXPECT_DOUBLE_EQ(ui->btnVisiblility->opacity(), 1.0);
    EXPECT_TRUE(ui->btnVisiblility->isCheckeble());
    EXPECT_EQ(ui->txtName->text(), QStringLiteral("L2"));
    EXPECT_EQ(ui->hsOpacity->value(), 55);
    EXPECT_EQ(ui->sbOpacity->value(), 55);
    EXPECT_TRUE(ui->cbMaterial->isHidden());
    // Until the first refresh the visibility button shows the hover picture.
    EXPECT_EQ(centre(ui->btnVisiblility->icon()), QColor(Qt::yellow));
    view->update();
    EXPECT_EQ(centre(ui->btnVisiblility->icon()), QColor(Qt::green));
}

TEST_F(RowFixture, CommitsSendOnlyChanges)
{
    struct Case
    {
        const char *name;
        std::function<void(const Ui_AbstractLayerView *)> edit;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"slider released at the old 55",
            [](const Ui_AbstractLayerView *ui) { emit ui->hsOpacity->endChange(); }, {}},
        {"spin box left unchanged",
            [](const Ui_AbstractLayerView *ui) { emit ui->sbOpacity->editingFinished(); }, {}},
        {"name left unchanged",
            [](const Ui_AbstractLayerView *ui) { emit ui->txtName->editingFinished(); }, {}},
        {"slider moved without release",
            [](const Ui_AbstractLayerView *ui) { ui->hsOpacity->setValue(20); }, {}},
        {"slider moved and released",
            [](const Ui_AbstractLayerView *ui) {
                ui->hsOpacity->setValue(20);
                emit ui->hsOpacity->endChange();
            },
            {"Change opacity"}},
        {"name edited",
            [](const Ui_AbstractLayerView *ui) {
                ui->txtName->setText(QStringLiteral("Sky"));
                emit ui->txtName->editingFinished();
            },
            {"Rename layer"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stack.clear();
        document->layer(2).setOpacity(0.555);
        document->layer(2).setName(QStringLiteral("L2"));
        auto view = row(2);
        c.edit(view->form());
        EXPECT_EQ(pushed(), c.expected);
    }
    EXPECT_DOUBLE_EQ(document->layer(2).opacity(), 0.555);
    EXPECT_EQ(document->layer(2).name(), QStringLiteral("Sky"));
}

TEST_F(RowFixture, VisibilityClickHidesOnceAndTheIconFollowsAtTheRefresh)
{
    auto view = row(1);
    view->update();
    FlatButton *button = view->form()->btnVisiblility;
    ASSERT_TRUE(button->isChecked());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
    EXPECT_EQ(pushed(), QStringList({"Layer hide"}));
    EXPECT_FALSE(document->layer(1).isVisible());
    EXPECT_EQ(centre(button->icon()), QColor(Qt::green));
    view->update();
    EXPECT_EQ(centre(button->icon()), QColor(Qt::red));
    EXPECT_FALSE(button->isChecked());
}

TEST_F(RowFixture, PressesMovesAndReleases)
{
    struct Case
    {
        const char *name;
        Qt::MouseButton button;
        int moves;
        int checkedSignals, starts, stops;
    };
    const Case cases[] = {
        {"right press emits nothing", Qt::RightButton, 2, 0, 0, 0},
        {"left click without motion", Qt::LeftButton, 0, 1, 0, 0},
        {"left drag", Qt::LeftButton, 3, 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto view = row(3);
        QSignalSpy checks(view.get(), &LayerView::checked);
        QSignalSpy starts(view.get(), &LayerView::startDraggin);
        QSignalSpy stops(view.get(), &LayerView::stopDraggin);
        mouse(view.get(), QEvent::MouseButtonPress, c.button, c.button);
        for (int i = 0; i < c.moves; ++i) {
            mouse(view.get(), QEvent::MouseMove, Qt::NoButton, c.button, QPoint(30 + i, 31 + i));
        }
        mouse(view.get(), QEvent::MouseButtonRelease, c.button, Qt::NoButton);
        EXPECT_EQ(checks.count(), c.checkedSignals);
        EXPECT_EQ(starts.count(), c.starts);
        EXPECT_EQ(stops.count(), c.stops);
        if (c.starts) {
            EXPECT_EQ(starts.first().at(0).toInt(), 3);
            EXPECT_EQ(starts.first().at(1).toPoint(), QPoint(30, 31));
        }
        // A later move without a press starts nothing.
        mouse(view.get(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(starts.count(), c.starts);
    }
}

TEST_F(RowFixture, ThePressTravelsOnToTheTable)
{
    auto view = row(0);
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    event.accept();
    QApplication::sendEvent(view.get(), &event);
    EXPECT_FALSE(event.isAccepted());
}

TEST_F(RowFixture, DropLinesWhileLayerThreeIsDragged)
{
    document->layer(5).setChecked(true);
    auto below = row(1);
    auto above = row(5);
    const QColor line(254, 162, 22);
    below->dragEnter(3);
    above->dragEnter(3);
    const QImage low = below->grab().toImage();
    const QImage high = above->grab().toImage();
    const int h = low.height();
    for (int y : {h - 1, h - 2})
        EXPECT_EQ(low.pixelColor(140, y), line) << y;
    EXPECT_NE(low.pixelColor(140, h - 3), line);
    EXPECT_NE(low.pixelColor(140, 0), line);
    for (int y : {0, 1})
        EXPECT_EQ(high.pixelColor(140, y), line) << y;
    EXPECT_NE(high.pixelColor(140, 2), line);
    EXPECT_NE(high.pixelColor(140, h - 1), line);
    // The background follows the checked flag; it shows through the empty lock indicator.
    const QPoint free = below->form()->lblLock->geometry().center();
    EXPECT_EQ(low.pixelColor(free), QColor(Qt::darkGreen));
    EXPECT_EQ(high.pixelColor(free), QColor(Qt::darkBlue));
    below->dragLeave(3);
    const QImage cleared = below->grab().toImage();
    EXPECT_NE(cleared.pixelColor(140, h - 1), line);
    EXPECT_EQ(below->dropMark(), LayerView::NoMark);
}

TEST_F(RowFixture, LockedRowsAreDisabledWithTheLockIcon)
{
    auto view = row(2);
    const Ui_AbstractLayerView *ui = view->form();
    const QList<QWidget *> controls = {ui->sbOpacity, ui->lblThumbnail, ui->txtName,
        ui->btnVisiblility, ui->cbMaterial, ui->hsOpacity, ui->lblVectorVisibility};
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        document->layer(2).setLocked(locked);
        view->update();
        for (QWidget *control : controls)
            EXPECT_EQ(control->isEnabled(), !locked) << control->objectName().toStdString();
        EXPECT_EQ(centre(ui->lblLock->icon()), locked ? QColor(Qt::magenta) : QColor());
        EXPECT_EQ(ui->lblLock->icon().isNull(), !locked);
    }
}

TEST_F(RowFixture, VectorIndicator)
{
    struct Case
    {
        const char *name;
        bool content;
        bool visible;
        int alpha; // of the icon's centre; -1 for no icon
    };
    const Case cases[] = {
        {"no content, flag on", false, true, -1},
        {"no content, flag off", false, false, -1},
        {"content shown", true, true, 255},
        {"content hidden is faded", true, false, 51},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int index = c.content ? 4 : 3;
        LayerAdapter layer = document->layer(index);
        if (c.content && !layer.hasVector()) {
            QPainterPath path;
            path.addRect(QRectF(1, 1, 5, 5));
            layer.vectorLayer()->addNewPath(path);
        }
        ASSERT_EQ(layer.hasVector(), c.content);
        layer.setVisibleVector(c.visible);
        auto view = row(index);
        view->update();
        const QImage icon = view->form()->lblVectorVisibility->icon();
        if (c.alpha < 0) {
            EXPECT_TRUE(icon.isNull());
        } else {
            ASSERT_FALSE(icon.isNull());
            EXPECT_NEAR(qAlpha(icon.pixel(4, 4)), c.alpha, 2);
        }
        EXPECT_EQ(view->form()->lblVectorVisibility->isChecked(), c.visible);
    }
}

TEST_F(RowFixture, TextThumbnailLetterFollowsTheLayerShape)
{
    struct Case
    {
        QSize size;
        int points;
    };
    const Case cases[] = {{QSize(200, 100), 18}, {QSize(64, 64), 36}, {QSize(100, 400), 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.points);
        KHDocument *textDocument = makeDocument(10 + c.points, c.size, 1);
        LayerAdapter layer = textDocument->layer(0);
        Text text;
        text.setText(QStringLiteral("Hello"));
        layer.setText(text);
        ASSERT_TRUE(layer.isTextLayer());
        LayerView view(layer, {});
        EXPECT_EQ(view.thumbnailFont().family(), QStringLiteral("Times"));
        EXPECT_EQ(view.thumbnailFont().pointSize(), c.points);
        const QImage thumbnail = view.form()->lblThumbnail->pixmap(Qt::ReturnByValue).toImage();
        // A white card with the default pen's (antialiased) outline.
        const int y = thumbnail.height() / 2;
        EXPECT_EQ(thumbnail.pixelColor(2, y), QColor(Qt::white));
        EXPECT_LT(thumbnail.pixelColor(0, y).red(), 200);
    }
}

TEST_F(RowFixture, GroupThumbnailOfThreeCards)
{
    paint(document, 0, QRect(0, 0, 20, 10), Qt::red);
    paint(document, 1, QRect(0, 0, 20, 10), Qt::red);
    UndoStack::instance()->groupLayers(document->id(), {0, 1});
    ASSERT_TRUE(document->layer(0).isGroup());
    auto view = row(0);
    const QImage preview = document->layer(0).preview();
    ASSERT_FALSE(preview.isNull());
    const QImage thumbnail = view->form()->lblThumbnail->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_EQ(thumbnail.size(), preview.size());
    EXPECT_EQ(view->form()->lblThumbnail->minimumSize(), preview.size() + QSize(4, 4));
    const int w = thumbnail.width();
    const int h = thumbnail.height();
    // The front card (moved by (4, 0)) holds the red preview and is outlined at its edges.
    EXPECT_EQ(thumbnail.pixelColor(4 + (w - 4) / 2, (h - 4) / 2), QColor(Qt::red));
    EXPECT_LT(thumbnail.pixelColor(4, h / 2).red(), 200);
    EXPECT_LT(thumbnail.pixelColor(w - 1, h / 2).red(), 200);
    // Below the front card only the two cards behind show: the one at (2, 2) over the one at
    // (0, 4), each fainter; the corner at (0, 0) holds nothing.
    const QColor middle = thumbnail.pixelColor(3, h - 3);
    const QColor back = thumbnail.pixelColor(1, h - 2);
    EXPECT_GT(middle.alpha(), back.alpha());
    EXPECT_GT(back.alpha(), 0);
    EXPECT_EQ(thumbnail.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(thumbnail.pixelColor(1, 1).alpha(), 0);
}

TEST_F(RowFixture, MaterialChooser)
{
    MaterialHandler *handler = manager->materialHandler();
    handler->addMaterial(QStringLiteral("m-1"), QStringLiteral("Oak"), colourImage(Qt::darkRed));
    UndoStack::instance()->addLayer(document->id(), 6, QImage(), QStringLiteral("m-1"));
    ASSERT_EQ(document->layer(6).type(), 1);
    auto view = row(6, handler->materials());
    QObject::connect(
        handler, &MaterialHandler::materialListChange, view.get(), &LayerView::materialListChanged);
    QComboBox *chooser = view->form()->cbMaterial;
    EXPECT_FALSE(chooser->isHidden());
    ASSERT_EQ(chooser->count(), 1);
    EXPECT_EQ(chooser->currentData().toString(), QStringLiteral("m-1"));

    QSignalSpy materials(document, &KHDocument::layerMaterialChanged);
    // A template added behind refills the chooser and leaves the layer's material.
    handler->addMaterial(QStringLiteral("m-2"), QStringLiteral("Pine"), colourImage(Qt::darkRed));
    ASSERT_EQ(chooser->count(), 2);
    EXPECT_EQ(chooser->itemText(1), QStringLiteral("Pine"));
    EXPECT_EQ(chooser->currentData().toString(), QStringLiteral("m-1"));
    EXPECT_EQ(document->layer(6).materialUuid(), QStringLiteral("m-1"));
    EXPECT_EQ(materials.count(), 0);
    // A refill from a list in another order still ends on the layer's own material.
    view->materialListChanged({handler->materials().at(1), handler->materials().at(0)});
    EXPECT_EQ(chooser->currentIndex(), 1);
    EXPECT_EQ(document->layer(6).materialUuid(), QStringLiteral("m-1"));
    EXPECT_EQ(materials.count(), 0);
    view->materialListChanged(handler->materials());
    // A choice of the user's goes to the layer directly, without an undo step.
    chooser->setCurrentIndex(1);
    EXPECT_EQ(document->layer(6).materialUuid(), QStringLiteral("m-2"));
    EXPECT_EQ(materials.count(), 1);
    EXPECT_EQ(pushed(), QStringList({"New Layer"}));

    // Re-targeted to a normal layer the chooser hides; back to the material layer it shows.
    view->setId(2);
    EXPECT_TRUE(chooser->isHidden());
    view->setId(6);
    EXPECT_FALSE(chooser->isHidden());
}

TEST_F(RowFixture, APositionTheDocumentNoLongerHoldsShowsNeutralValuesAndSendsNothing)
{
    auto view = row(5);
    view->setId(9);
    const Ui_AbstractLayerView *ui = view->form();
    EXPECT_TRUE(ui->txtName->text().isEmpty());
    EXPECT_EQ(ui->hsOpacity->value(), 0);
    ui->txtName->setText(QStringLiteral("Ghost"));
    emit ui->txtName->editingFinished();
    ui->hsOpacity->setValue(70);
    emit ui->hsOpacity->endChange();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ui->btnVisiblility, &release);
    EXPECT_TRUE(pushed().isEmpty());
    EXPECT_EQ(document->layersCount(), 6);
}
