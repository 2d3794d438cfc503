// The left tool bar's pieces: actions made from tool descriptors, the action group emptied in
// one call, the sub-tool popup window and the richer tool-bar entry with its popup button.
#include "ovlefttoolbarwidget.h"
#include "ovpopupactionwindow.h"
#include "qactionfactory.h"
#include "qactiongroupex.h"

#include "lton_descriptors.h"
#include "ltui_styleconfig.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Pictures of sizes no other skin key has, so that an icon's size tells which picture it is.
const QSize PreviewPictureSize(23, 17);
const QSize ToolPictureSize(29, 31);

void addSkinPictures()
{
    QImage preview(PreviewPictureSize, QImage::Format_ARGB32);
    preview.fill(Qt::red);
    LTStyleConfig::instance()->add(QStringLiteral("previewpic"), preview);
    QImage tool(ToolPictureSize, QImage::Format_ARGB32);
    tool.fill(Qt::green);
    LTStyleConfig::instance()->add(QStringLiteral("toolActionsTest.knownIcon"), tool);
}

QSize iconSizeOf(const QIcon &icon)
{
    const QList<QSize> sizes = icon.availableSizes();
    return sizes.size() == 1 ? sizes.first() : QSize();
}

TEST(QActionFactory, MakesACheckableActionFromTheDescriptor)
{
    addSkinPictures();
    struct Case
    {
        const char *icon;
        QSize expectedIconSize;
    };
    const Case cases[] = {
        {"toolActionsTest.knownIcon", ToolPictureSize},
        // No picture under the key: the skin's "previewpic".
        {"toolActionsTest.noSuchIcon", PreviewPictureSize},
        {"", PreviewPictureSize},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.icon);
        LTOVNodes::ToolDescriptor descriptor;
        descriptor.name = QStringLiteral("Extrude Faces");
        descriptor.uuid = QUuid(QStringLiteral("5e0b1f4a-93c2-4d7e-8a61-0f2d3c4b5a69"));
        descriptor.icon = QLatin1String(c.icon);
        QObject owner;

        QAction *action = QActionFactory::create(&descriptor, &owner);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->parent(), &owner);
        EXPECT_EQ(action->text(), QStringLiteral("Extrude Faces"));
        EXPECT_EQ(action->toolTip(), QStringLiteral("Extrude Faces"));
        EXPECT_TRUE(action->isCheckable());
        EXPECT_FALSE(action->isChecked());
        // The braced form, written out by hand.
        EXPECT_EQ(action->data().toString(),
            QStringLiteral("{5e0b1f4a-93c2-4d7e-8a61-0f2d3c4b5a69}"));
        EXPECT_EQ(iconSizeOf(action->icon()), c.expectedIconSize);
    }
    EXPECT_EQ(QActionFactory::create(nullptr, nullptr), nullptr);
}

// clear() empties the group without deleting or unplugging its actions, whoever owns them.
TEST(QActionGroupEx, ClearLeavesTheActionsAlive)
{
    QObject owner;
    QToolBar toolBar;
    QActionGroupEx group(nullptr);
    QList<QPointer<QAction>> actions;
    for (int i = 0; i < 5; ++i) {
        // Three belong to another object, two to the group itself.
        QObject *parent = i < 3 ? &owner : static_cast<QObject *>(&group);
        auto *action = new QAction(QStringLiteral("tool %1").arg(i), parent);
        action->setCheckable(true);
        group.addAction(action);
        toolBar.addAction(action);
        actions.append(action);
    }
    ASSERT_EQ(group.actions().size(), 5);

    group.clear();

    EXPECT_TRUE(group.actions().isEmpty());
    for (const QPointer<QAction> &action : actions) {
        ASSERT_FALSE(action.isNull());
        EXPECT_EQ(action->actionGroup(), nullptr);
    }
    EXPECT_EQ(toolBar.actions().size(), 5);
    // No longer exclusive: two can be checked at once.
    actions.at(0)->setChecked(true);
    actions.at(1)->setChecked(true);
    EXPECT_TRUE(actions.at(0)->isChecked());
    EXPECT_TRUE(actions.at(1)->isChecked());
    // The emptied group takes actions again.
    group.addAction(actions.at(2).data());
    EXPECT_EQ(group.actions().size(), 1);
}

TEST(OVPopupActionWindow, BuildsItsFormAsAPopup)
{
    OVPopupActionWindow window(nullptr);
    EXPECT_EQ(window.objectName(), QStringLiteral("Popup_Action_Window"));
    EXPECT_EQ(window.windowType(), Qt::Popup);
    EXPECT_TRUE(window.isWindow());
    EXPECT_EQ(window.size(), QSize(425, 166));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Form"));
    EXPECT_FALSE(window.isVisible());

    Ui_Popup_Action_Window *form = window.form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->horizontalLayout->contentsMargins(), QMargins(0, 0, 0, 0));
    ASSERT_EQ(form->toolBox->count(), 1);
    EXPECT_EQ(form->toolBox->widget(0), form->page_2);
    EXPECT_EQ(form->toolBox->itemText(0), QStringLiteral("Page 2"));
    EXPECT_EQ(form->toolBox->currentIndex(), 0);
    EXPECT_EQ(form->horizontalLayout->indexOf(form->toolBox), 0);

    // Nothing to list yet.
    EXPECT_FALSE(window.setSubtools({}, {}));
    LTOVNodes::ToolDescriptor descriptor;
    EXPECT_FALSE(window.setSubtools({&descriptor}, {nullptr}));
    EXPECT_EQ(form->toolBox->count(), 1);
}

TEST(OVPopupActionWindow, FormKeepsAGivenName)
{
    QWidget named;
    named.setObjectName(QStringLiteral("mine"));
    Ui_Popup_Action_Window form;
    form.setupUi(&named);
    EXPECT_EQ(named.objectName(), QStringLiteral("mine"));

    QWidget named2;
    named2.setObjectName(QStringLiteral("mine too"));
    Ui_OVLeftToolbarWidget entryForm;
    entryForm.setupUi(&named2);
    EXPECT_EQ(named2.objectName(), QStringLiteral("mine too"));
}

// How far a shown window lies from where it was placed. The offscreen platform draws a frame of
// its own around windows and moves the window's content inside it by up to 2 pixels each way.
int placementError(const QWidget &window, const QPoint &placed)
{
    return (window.pos() - placed).manhattanLength();
}

TEST(OVPopupActionWindow, ShowNearMovesThereAndShows)
{
    OVPopupActionWindow window(nullptr);
    window.showNear(QPoint(130, 70));
    EXPECT_TRUE(window.isVisible());
    EXPECT_LE(placementError(window, QPoint(130, 70)), 4);
    window.hide();
}

TEST(OVLeftToolbarWidget, BuildsItsForm)
{
    OVLeftToolbarWidget widget(nullptr);
    EXPECT_EQ(widget.objectName(), QStringLiteral("OVLeftToolbarWidget"));
    EXPECT_EQ(widget.size(), QSize(102, 50));
    EXPECT_EQ(widget.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(widget.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(widget.windowTitle(), QStringLiteral("Form"));

    auto *layout = qobject_cast<QHBoxLayout *>(widget.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->spacing(), 0);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(layout->sizeConstraint(), QLayout::SetDefaultConstraint);

    auto *action = qobject_cast<QToolButton *>(widget.actionButton());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->objectName(), QStringLiteral("btAction"));
    EXPECT_EQ(action->text(), QStringLiteral("..."));
    EXPECT_EQ(action->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(action->minimumSize(), QSize(50, 0));
    EXPECT_EQ(action->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(action->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    auto *popup = qobject_cast<QPushButton *>(widget.popupButton());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), QStringLiteral("btPopup"));
    EXPECT_TRUE(popup->text().isEmpty());
    EXPECT_FALSE(popup->isFlat());
    EXPECT_EQ(popup->minimumSize(), QSize(0, 50));
    EXPECT_EQ(popup->maximumSize(), QSize(12, 16777215));
    EXPECT_EQ(popup->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(popup->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    // The tool button first, the popup button beside it.
    ASSERT_EQ(layout->count(), 2);
    EXPECT_EQ(layout->itemAt(0)->widget(), action);
    EXPECT_EQ(layout->itemAt(1)->widget(), popup);
}

OVLeftToolbarWidget *entryIn(QToolBar &toolBar, QAction *action)
{
    return qobject_cast<OVLeftToolbarWidget *>(toolBar.widgetForAction(action));
}

// Widgets made before setChildTools get their popup button then; widgets made after have it
// from the start.
TEST(OVLeftToolbarToolAction, ShowsThePopupButtonOnceChildToolsAreSet)
{
    OVLeftToolbarToolAction action(QStringLiteral("Bevel"), nullptr);
    QToolBar first;
    first.addAction(&action);
    OVLeftToolbarWidget *early = entryIn(first, &action);
    ASSERT_NE(early, nullptr);
    EXPECT_TRUE(early->popupButton()->isHidden());
    EXPECT_FALSE(action.hasChildTools());

    LTOVNodes::ToolDescriptor child;
    EXPECT_FALSE(action.setChildTools({&child}, {nullptr}));

    EXPECT_TRUE(action.hasChildTools());
    EXPECT_FALSE(early->popupButton()->isHidden());
    QToolBar second;
    second.addAction(&action);
    OVLeftToolbarWidget *late = entryIn(second, &action);
    ASSERT_NE(late, nullptr);
    EXPECT_NE(late, early);
    EXPECT_FALSE(late->popupButton()->isHidden());
    // Created, never opened.
    ASSERT_NE(action.popup(), nullptr);
    EXPECT_FALSE(action.popup()->isVisible());
    EXPECT_EQ(action.popup()->parent(), nullptr);
}

// In a tool bar the tool button takes the bar's icon size; elsewhere it keeps its own.
TEST(OVLeftToolbarToolAction, TakesTheToolBarsIconSize)
{
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    OVLeftToolbarToolAction action(QStringLiteral("Bevel"), nullptr);
    action.setIcon(QIcon(QPixmap::fromImage(picture)));

    QToolBar toolBar;
    toolBar.setIconSize(QSize(41, 37));
    toolBar.addAction(&action);
    OVLeftToolbarWidget *entry = entryIn(toolBar, &action);
    ASSERT_NE(entry, nullptr);
    auto *button = qobject_cast<QToolButton *>(entry->actionButton());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->iconSize(), QSize(41, 37));
    EXPECT_EQ(button->text(), QStringLiteral("Bevel"));
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(button->icon().isNull());

    // A plain parent: the button's default size, and the widget as wide as the parent.
    QWidget plain;
    plain.resize(77, 300);
    auto *loose = qobject_cast<OVLeftToolbarWidget *>(action.requestWidget(&plain));
    ASSERT_NE(loose, nullptr);
    QToolButton reference;
    EXPECT_EQ(loose->actionButton()->iconSize(), reference.iconSize());
    EXPECT_NE(loose->actionButton()->iconSize(), QSize(41, 37));
    EXPECT_EQ(loose->size(), QSize(77, 50));
    action.releaseWidget(loose);
}

TEST(OVLeftToolbarToolAction, ButtonsTriggerTheActionAndOpenThePopup)
{
    OVLeftToolbarToolAction action(QStringLiteral("Bevel"), nullptr);
    action.setChildTools({}, {});
    QToolBar toolBar;
    toolBar.addAction(&action);
    toolBar.move(200, 150);
    toolBar.show();
    OVLeftToolbarWidget *entry = entryIn(toolBar, &action);
    ASSERT_NE(entry, nullptr);

    QSignalSpy triggered(&action, &QAction::triggered);
    entry->actionButton()->click();
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_FALSE(action.popup()->isVisible());

    auto *popupButton = qobject_cast<QPushButton *>(entry->popupButton());
    ASSERT_NE(popupButton, nullptr);
    popupButton->click();
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_TRUE(action.popup()->isVisible());
    // At the button's top-right corner, not its top-left one (the button is 12 pixels wide).
    const QPoint corner = popupButton->mapToGlobal(popupButton->rect().topRight());
    EXPECT_LE(placementError(*action.popup(), corner), 4);
    EXPECT_GE(popupButton->width(), 10);
    action.popup()->hide();
}

} // namespace
