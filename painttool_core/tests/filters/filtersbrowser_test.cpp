// The filter browser and its tool with fake filter tools: grouping by the action flags, the first
// group current only for an empty browser, selection by the mouse announced once (a rebuild
// announces nothing), the preview contract's property, previews over the tiled background, Apply
// and the drag of the preview onto a canvas that accepts or a target that refuses, and the
// blocking while a filter tool is active in the stack.

#include "filters/filtersbrowser.h"
#include "filters/filterspackpreviewtool.h"
#include "filters/filterspacktool.h"
#include "canvas/innerpaintcanvas.h"
#include "canvas/paintablescrollarea.h"
#include "base/paintchain.h"
#include "skintestsupport.h"
#include "base/tool.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsScene>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A filter tool of the browser: one action per flag word given, recording each trigger with the
// value of the preview property at that moment. A preview fills the preview chain's image with
// the colour; an application activates the tool in the stack and, unless told to stay, ends it.
class FakeFilterTool : public CanvasTool, public FiltersPackPreviewTool
{
public:
    FakeFilterTool(const QList<unsigned int> &flags, const QString &prefix)
    {
        for (int i = 0; i < flags.size(); ++i) {
            auto *action = new QAction(prefix + QString::number(i), this);
            action->setStatusTip(QStringLiteral("tip of ") + action->text());
            connect(action, &QAction::triggered, this, [this, action] { triggered(action); });
            m_actions.append(qMakePair(flags.at(i), action));
        }
    }

    QString toolName() const override { return QStringLiteral("Fake filters"); }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return QStringLiteral("fake-filters"); }
    void setup(ToolHandler *) override { }
    ActionList toolActions() override { return m_actions; }
    void setCanvas(PaintChain *) override { }
    void setPreviewCanvas(PaintChain *chain) override { previewChain = chain; }

    QAction *action(int index) const { return m_actions.at(index).second; }

    struct Trigger
    {
        QAction *action;
        QVariant property;
    };
    QList<Trigger> triggers;
    PaintChain *previewChain = nullptr;
    QColor previewColour = QColor(255, 0, 0, 128);
    bool staysActive = false;

private:
    void triggered(QAction *action)
    {
        triggers.append({action, action->property(FiltersPackTool::PreviewProperty)});
        if (action->property(FiltersPackTool::PreviewProperty).toBool()) {
            if (!previewChain || previewChain->topTarget().isNull())
                return;
            QImage filtered = previewChain->topTarget();
            filtered.fill(previewColour);
            previewChain->commit(filtered, previewChain->documentRect());
            previewChain->updateChain();
            return;
        }
        activateInStack();
        if (!staysActive)
            deactivate();
    }

    ActionList m_actions;
};

// A 2 x 2 checker of two greys as the skin's "background".
QImage checker()
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(QColor(200, 200, 200));
    image.setPixel(1, 0, qRgb(100, 100, 100));
    image.setPixel(0, 1, qRgb(100, 100, 100));
    return image;
}

// Runs a drag by delivering enter, move and drop to a target widget, as a pointer over it would.
Qt::DropAction deliverTo(QWidget *target, QDrag *drag, Qt::DropActions supported)
{
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, supported, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDragMoveEvent move(at, supported, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, supported, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

class FiltersBrowserTest : public ::testing::Test
{
protected:
    FiltersBrowserTest()
    {
        skin.set(QStringLiteral("background"), checker());
        browser = tool.browser();
    }
    ~FiltersBrowserTest() override { FiltersBrowser::setDragRunner(nullptr); }

    // Loads the fake tools into the browser's tool and lists their actions.
    void load(const QList<FakeFilterTool *> &tools)
    {
        for (FakeFilterTool *fake : tools) {
            fake->setPreviewCanvas(tool.previewCanvas());
            tool.loadFilters(fake->toolActions(), fake);
        }
        tool.reloadFilters();
    }

    QStringList groups() const
    {
        QStringList names;
        for (int i = 0; i < browser->form()->groupsList->count(); ++i)
            names << browser->form()->groupsList->itemText(i);
        return names;
    }
    QStringList filters() const
    {
        QStringList names;
        for (int i = 0; i < browser->form()->filtersList->count(); ++i)
            names << browser->form()->filtersList->itemText(i);
        return names;
    }
    void canvasImage(const QImage &image)
    {
        QMetaObject::invokeMethod(&tool, "onCanvasImageChanged", Q_ARG(QImage, image));
    }
    // A left or right press in the middle of the preview label.
    void pressPreview(Qt::MouseButton button)
    {
        QLabel *label = browser->form()->label_Preview;
        const QPoint at = label->mapTo(browser, label->rect().center());
        QMouseEvent press(
            QEvent::MouseButtonPress, at, browser->mapToGlobal(at), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(browser, &press);
    }

    ScopedSkinValues skin;
    FiltersPackTool tool;
    FiltersBrowser *browser = nullptr;
};

} // namespace

TEST_F(FiltersBrowserTest, ActionsJoinTheGroupsOfTheirFlagsAndOthersAddNothing)
{
    struct Case
    {
        const char *name;
        QList<unsigned int> flags;
        QStringList groups;
        QStringList firstGroupFilters;
    };
    const QList<Case> cases = {
        {"no actions", {}, {}, {}},
        {"none of the three bits", {0x1, 0x1000, 0x10000, 64}, {}, {}},
        {"basic only", {0x20000, 0x20000 | 0x1}, {"Basic Filters"}, {"f0", "f1"}},
        {"groups in order of first appearance", {0x80000, 0x20000, 0x40000, 0x80000},
            {"ZEF Effects", "Basic Filters", "ZEF Filters"}, {"f0", "f3"}},
        {"the first matching bit decides", {0x20000 | 0x40000 | 0x80000, 0x40000 | 0x80000},
            {"Basic Filters", "ZEF Filters"}, {"f0"}},
    };
    for (const Case &test : cases) {
        FiltersPackTool own;
        FakeFilterTool fake(test.flags, QStringLiteral("f"));
        own.loadFilters(fake.toolActions(), &fake);
        own.reloadFilters();
        FiltersBrowser *shown = own.browser();
        QStringList names;
        for (int i = 0; i < shown->form()->groupsList->count(); ++i)
            names << shown->form()->groupsList->itemText(i);
        EXPECT_EQ(names, test.groups) << test.name;
        QStringList listed;
        for (int i = 0; i < shown->form()->filtersList->count(); ++i)
            listed << shown->form()->filtersList->itemText(i);
        EXPECT_EQ(listed, test.firstGroupFilters) << test.name;
        const bool empty = test.groups.isEmpty();
        EXPECT_EQ(shown->form()->buttonBox->isEnabled(), !empty) << test.name;
        EXPECT_EQ(shown->getCurrentAction() == nullptr, empty) << test.name;
        EXPECT_EQ(own.currentAction() == nullptr, empty) << test.name;
        EXPECT_TRUE(shown->isEnabled()) << test.name;
    }
}

TEST_F(FiltersBrowserTest, ItemsKeepTheirGroupAndTextAndTheFormIsAsDescribed)
{
    FakeFilterTool fake({0x20000, 0x20000}, QStringLiteral("blur"));
    fake.action(1)->setToolTip(QStringLiteral("long tip"));
    load({&fake});
    QTreeWidget *tree = browser->itemTree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem *item = tree->topLevelItem(1);
    EXPECT_EQ(item->text(0), QStringLiteral("blur1"));
    EXPECT_EQ(item->toolTip(0), QStringLiteral("long tip"));
    EXPECT_EQ(item->statusTip(0), QStringLiteral("tip of blur1"));
    EXPECT_EQ(item->data(0, 257).toString(), QStringLiteral("Basic Filters"));
    EXPECT_EQ(item->data(0, 258).toString(), QStringLiteral("blur1"));
    EXPECT_FALSE(tree->isVisible());
    EXPECT_EQ(browser->form()->filtersList->model(), tree->model());
    EXPECT_TRUE(browser->form()->textEdit->isReadOnly());
    EXPECT_EQ(browser->objectName(), QStringLiteral("FiltersBrowser"));
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Filters Browser"));
    EXPECT_NE(browser->form()->buttonBox->button(QDialogButtonBox::Apply), nullptr);
    // The description shows the current filter's status tip.
    EXPECT_EQ(browser->form()->textEdit->toPlainText(), QStringLiteral("tip of blur0"));

    QSignalSpy requests(&tool, &FiltersPackTool::requestUpdateFilters);
    browser->downloadButton()->click();
    EXPECT_EQ(requests.count(), 1);
    EXPECT_EQ(browser->downloadButton()->toolTip(),
        QStringLiteral("Download ZEF Filters and Effects..."));
    EXPECT_EQ(tool.toolActions().size(), 1);
    EXPECT_EQ(tool.toolActions().first().first, 0x1000u);
    EXPECT_TRUE(tool.toolActions().first().second->isChecked());
    EXPECT_EQ(tool.toolWidgets(0).value(0).first, 1u);
    EXPECT_EQ(tool.toolWidgets(0).value(0).second, browser);
}

TEST_F(FiltersBrowserTest, OnlyTheFirstGroupOfAnEmptyBrowserBecomesCurrent)
{
    QAction first(QStringLiteral("a"));
    QAction second(QStringLiteral("b"));
    QSignalSpy selected(browser, &FiltersBrowser::filterSelected);
    browser->addFilter(QStringLiteral("One"), &first);
    browser->addFilter(QStringLiteral("Two"), &second);
    EXPECT_EQ(browser->form()->groupsList->currentText(), QStringLiteral("One"));
    EXPECT_EQ(filters(), QStringList({"a"}));
    // Filling the browser announces no selection.
    EXPECT_EQ(selected.count(), 0);
    // Another group chosen in the group list selects its first filter.
    browser->form()->groupsList->setCurrentIndex(1);
    EXPECT_EQ(filters(), QStringList({"b"}));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<QAction *>(), &second);
    browser->setCurrentGroup(QStringLiteral("Missing"));
    EXPECT_EQ(filters(), QStringList({"b"}));
    EXPECT_EQ(browser->groupActions(QStringLiteral("Two")), QList<QAction *>({&second}));
    EXPECT_TRUE(browser->groupActions(QStringLiteral("Missing")).isEmpty());
    // A direct rebuild announces nothing.
    browser->rebuild();
    EXPECT_EQ(selected.count(), 1);
    browser->clearAll();
    EXPECT_TRUE(groups().isEmpty());
    EXPECT_TRUE(filters().isEmpty());
    EXPECT_FALSE(browser->form()->buttonBox->isEnabled());
}

TEST_F(FiltersBrowserTest, AMouseSelectionPreviewsOnceAndAReloadDoesNot)
{
    FakeFilterTool fake({0x20000, 0x20000, 0x20000}, QStringLiteral("f"));
    load({&fake});
    canvasImage(QImage(8, 8, QImage::Format_ARGB32_Premultiplied));
    fake.triggers.clear();
    QSignalSpy selected(browser, &FiltersBrowser::filterSelected);

    // The user picks the third entry from the open list.
    browser->show();
    QComboBox *list = browser->form()->filtersList;
    list->showPopup();
    QAbstractItemView *view = list->view();
    const QRect row = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_EQ(list->currentIndex(), 2);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<QAction *>(), fake.action(2));
    EXPECT_EQ(browser->form()->textEdit->toPlainText(), QStringLiteral("tip of f2"));
    ASSERT_EQ(fake.triggers.size(), 1);
    EXPECT_EQ(fake.triggers.at(0).action, fake.action(2));
    EXPECT_TRUE(fake.triggers.at(0).property.toBool());
    EXPECT_FALSE(fake.action(2)->property(FiltersPackTool::PreviewProperty).toBool());
    EXPECT_TRUE(fake.action(2)->property(FiltersPackTool::PreviewProperty).isValid());

    tool.reloadFilters();
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(fake.triggers.size(), 1);
    EXPECT_EQ(tool.currentAction(), fake.action(0));
}

TEST_F(FiltersBrowserTest, CanvasImagesArePreviewedOverTheTiledBackground)
{
    FakeFilterTool fake({0x20000}, QStringLiteral("f"));
    load({&fake});
    ASSERT_EQ(tool.currentAction(), fake.action(0));

    // A 256 x 64 image fits 128 x 32; the filter paints half-transparent red over all of it.
    canvasImage(QImage(256, 64, QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(tool.previewSource().size(), QSize(128, 32));
    ASSERT_EQ(fake.triggers.size(), 1);
    EXPECT_TRUE(fake.triggers.at(0).property.toBool());
    const QPixmap shown = browser->form()->label_Preview->pixmap(Qt::ReturnByValue);
    ASSERT_EQ(shown.size(), QSize(128, 32));
    const QImage pixels = shown.toImage().convertToFormat(QImage::Format_ARGB32);
    // Red at half alpha over light and dark grey tiles.
    const QRgb light = pixels.pixel(0, 0);
    const QRgb dark = pixels.pixel(1, 0);
    EXPECT_EQ(qAlpha(light), 255);
    EXPECT_NEAR(qRed(light), (255 + 200) / 2, 2);
    EXPECT_NEAR(qGreen(light), 200 / 2, 2);
    EXPECT_NEAR(qGreen(dark), 100 / 2, 2);
    EXPECT_EQ(pixels.pixel(2, 2), light);
    EXPECT_EQ(pixels.pixel(3, 2), dark);

    // A null canvas image leaves a null source: the filter has nothing to render into.
    canvasImage(QImage());
    EXPECT_TRUE(tool.previewSource().isNull());
}

// The canvas reports its picture at every update of its chain: the same picture again keeps its
// reduction (the filter still previews at each report), a picture written since, or another, is
// reduced anew.
TEST_F(FiltersBrowserTest, APictureReportedAgainKeepsItsReductionAndAWrittenOneIsReducedAnew)
{
    FakeFilterTool fake({0x20000}, QStringLiteral("f"));
    load({&fake});
    QImage picture(256, 64, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgb(200, 0, 0));
    canvasImage(picture);
    const QImage first = tool.previewSource();
    ASSERT_EQ(first.size(), QSize(128, 32));
    EXPECT_EQ(first.pixel(5, 5), qRgb(200, 0, 0));

    canvasImage(picture);
    EXPECT_EQ(tool.previewSource().constBits(), first.constBits());
    // A copy shares the pixels and the key.
    canvasImage(QImage(picture));
    EXPECT_EQ(tool.previewSource().constBits(), first.constBits());
    EXPECT_EQ(fake.triggers.size(), 3);

    // Written in place (the tool holds no share of it): the reduction shows the new pixels.
    picture.fill(qRgb(0, 0, 200));
    canvasImage(picture);
    EXPECT_EQ(tool.previewSource().pixel(5, 5), qRgb(0, 0, 200));
    picture.setPixel(0, 0, qRgb(0, 200, 0));
    canvasImage(picture);
    EXPECT_NE(tool.previewSource().pixel(0, 0), qRgb(0, 0, 200));
    EXPECT_EQ(tool.previewSource().pixel(5, 5), qRgb(0, 0, 200));

    // Another picture of the same pixels is reduced on its own; after a null one, the first
    // picture is reduced again.
    QImage other(64, 64, QImage::Format_ARGB32_Premultiplied);
    other.fill(qRgb(0, 0, 200));
    canvasImage(other);
    EXPECT_EQ(tool.previewSource().size(), QSize(128, 128));
    canvasImage(QImage());
    EXPECT_TRUE(tool.previewSource().isNull());
    canvasImage(picture);
    EXPECT_EQ(tool.previewSource().size(), QSize(128, 32));
    EXPECT_EQ(fake.triggers.size(), 8);
}

TEST_F(FiltersBrowserTest, ANullPreviewClearsTheLabel)
{
    browser->setPreviewImage(QImage(4, 4, QImage::Format_ARGB32));
    ASSERT_FALSE(browser->form()->label_Preview->pixmap(Qt::ReturnByValue).isNull());
    // The preview chain delivers a null image when its target holds none.
    tool.previewCanvas()->updateChain();
    EXPECT_TRUE(tool.previewImage().isNull());
    EXPECT_TRUE(browser->form()->label_Preview->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(FiltersBrowserTest, ApplyAndActivationTriggerWithThePropertyFalseAndBlockUntilDeactivated)
{
    FakeFilterTool fake({0x20000, 0x40000}, QStringLiteral("f"));
    fake.staysActive = true;
    load({&fake});
    fake.triggers.clear();

    browser->form()->buttonBox->button(QDialogButtonBox::Apply)->click();
    ASSERT_EQ(fake.triggers.size(), 1);
    EXPECT_EQ(fake.triggers.at(0).action, fake.action(0));
    EXPECT_TRUE(fake.triggers.at(0).property.isValid());
    EXPECT_FALSE(fake.triggers.at(0).property.toBool());
    // Active in the stack: blocked until the tool announces its end.
    EXPECT_FALSE(browser->isEnabled());
    fake.deactivate();
    EXPECT_TRUE(browser->isEnabled());

    // Activating the entry applies the same way.
    browser->setCurrentGroup(QStringLiteral("ZEF Filters"));
    fake.triggers.clear();
    QTreeWidgetItem *item = browser->itemTree()->topLevelItem(0);
    emit browser->itemTree()->itemActivated(item, 0);
    ASSERT_EQ(fake.triggers.size(), 1);
    EXPECT_EQ(fake.triggers.at(0).action, fake.action(1));
    EXPECT_FALSE(fake.triggers.at(0).property.toBool());
    EXPECT_FALSE(browser->isEnabled());
    fake.deactivate();
    EXPECT_TRUE(browser->isEnabled());

    // A tool activated in the stack by other means blocks the browser too.
    fake.activateInStack();
    EXPECT_FALSE(browser->isEnabled());
    fake.deactivate();
    EXPECT_TRUE(browser->isEnabled());
}

TEST_F(FiltersBrowserTest, ADraggedPreviewAppliesOnlyWhereTheDropIsAccepted)
{
    FakeFilterTool fake({0x20000}, QStringLiteral("f"));
    load({&fake});
    canvasImage(QImage(16, 16, QImage::Format_ARGB32_Premultiplied));
    ASSERT_FALSE(browser->form()->label_Preview->pixmap(Qt::ReturnByValue).isNull());
    browser->resize(400, 300);
    browser->show();

    PaintableScrollArea canvas;
    QWidget refusing;
    struct Case
    {
        const char *name;
        QWidget *target;
        Qt::MouseButton button;
        int drags;
        int applications;
    };
    const QList<Case> cases = {
        {"onto the canvas", canvas.viewport(), Qt::LeftButton, 1, 1},
        {"onto a target that refuses", &refusing, Qt::LeftButton, 1, 0},
        {"with the right button", canvas.viewport(), Qt::RightButton, 0, 0},
    };
    for (const Case &test : cases) {
        fake.triggers.clear();
        int drags = 0;
        QByteArray payload = "unset";
        QString format;
        FiltersBrowser::setDragRunner([&](QDrag *drag, Qt::DropActions supported) {
            ++drags;
            format = drag->mimeData()->formats().value(0);
            payload = drag->mimeData()->data(FiltersBrowser::DragMimeType);
            EXPECT_EQ(supported, Qt::DropActions(Qt::MoveAction));
            EXPECT_FALSE(drag->pixmap().isNull());
            // The hot spot is the press point on the centred pixmap.
            QLabel *label = browser->form()->label_Preview;
            const QSize shown = drag->pixmap().size();
            EXPECT_EQ(drag->hotSpot(),
                label->rect().center()
                    - QPoint((label->width() - shown.width()) / 2,
                        (label->height() - shown.height()) / 2));
            return deliverTo(test.target, drag, supported);
        });
        pressPreview(test.button);
        EXPECT_EQ(drags, test.drags) << test.name;
        EXPECT_EQ(fake.triggers.size(), test.applications) << test.name;
        if (test.drags) {
            EXPECT_EQ(format, QStringLiteral("khorvane/filterpackitem")) << test.name;
            EXPECT_TRUE(payload.isEmpty()) << test.name;
        }
        if (!fake.triggers.isEmpty()) {
            EXPECT_FALSE(fake.triggers.at(0).property.toBool()) << test.name;
        }
    }
    // A blocked browser starts nothing.
    int drags = 0;
    FiltersBrowser::setDragRunner([&](QDrag *, Qt::DropActions) {
        ++drags;
        return Qt::MoveAction;
    });
    browser->setBlockedForUser(true);
    pressPreview(Qt::LeftButton);
    EXPECT_EQ(drags, 0);
}
