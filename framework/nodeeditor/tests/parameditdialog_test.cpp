// The parameter description dialog: the tree of lists, group boxes and parameters, the
// "Important" check boxes that set display flag 4 alone, and the custom description edit.
#include "ltparameditdialog.h"
#include "ltu_params.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A parameter of the kind code 4, which no kind uses.
class UnusedKindParameter : public VAZevir::Parameter
{
public:
    // The trailing 1 lacks bit 4, which is why the "legacy" row is expected with an unchecked
    // "Important" box. Its type text is expected to be "Unknown".
    UnusedKindParameter(VAZevir::IParameterContainer *container)
        : Parameter(QStringLiteral("legacy"), QStringLiteral("Legacy"), container, 1)
    { }
    VAZevir::ParamType type() const override { return static_cast<VAZevir::ParamType>(4); }
};

// Two lists: "Surface" with one parameter of every kind (a group box among them), "Extra"
// opening with a group box.
class DescribedContainer
{
public:
    // Fills the container with two flat parameter lists. Nesting is not stored anywhere here: it
    // follows from order alone, since the rows after a group box are expected beneath it until the
    // list ends. Moving an entry therefore changes the expected tree.
    DescribedContainer()
        : container(QStringLiteral("material"), QStringLiteral("Material"))
    {
        VAZevir::IParameterContainer *c = &container;
        const VAZevir::ListItem modes[]
            = {{10, QStringLiteral("Fast")}, {20, QStringLiteral("Fine")}};
        VAZevir::ParameterList surface(QStringLiteral("Surface"), true);
        // The braces are evaluated left to right, so the named members are set while the list is
        // filled. "samples" has no member of its own and is reached as entry 1 of list 0, so it
        // must stay second. The first three entries precede the group box "look" and so sit
        // directly under "Surface".
        surface.parameters = {
            roughness = new VAZevir::NumGroupParameter<float>(QStringLiteral("roughness"),
                QStringLiteral("Roughness"), c, nullptr, 1, 0.0f, 1.0f, 0.5f, false, 1 | 4),
            new VAZevir::NumGroupParameter<int>(QStringLiteral("samples"),
                QStringLiteral("Samples"), c, nullptr, 1, 1, 64, 8, false, 1),
            visible = new VAZevir::CheckParameter(
                QStringLiteral("visible"), QStringLiteral("Visible"), c, nullptr, 1, 1 | 2 | 4),
            new VAZevir::GroupBoxParameter(
                QStringLiteral("look"), QStringLiteral("Look"), c, 1, false),
            new VAZevir::ColorParameter(
                QStringLiteral("tint"), QStringLiteral("Tint"), c, nullptr, 1),
            new VAZevir::ListParameter(
                QStringLiteral("mode"), QStringLiteral("Mode"), c, nullptr, modes, 2, 10, 1),
            label = new VAZevir::StringParameter(
                QStringLiteral("label"), QStringLiteral("Label"), c, nullptr, false, 1),
            new VAZevir::StringParameter(
                QStringLiteral("texture"), QStringLiteral("Texture"), c, nullptr, true, 1),
            new VAZevir::ButtonGroupParameter(QStringLiteral("axes"), QStringLiteral("Axes"), c,
                &pressed, &enabled, {}, VAZevir::ButtonGroupParameter::Toggle, 1),
            new VAZevir::ImageParameter(
                QStringLiteral("preview"), QStringLiteral("Preview"), c, &image),
            new UnusedKindParameter(c),
        };
        // The append copies the local list, so it has to come after the parameters are filled in.
        // The copy holds the same pointers, which is why members such as visible still reach the
        // objects that the dialog edits.
        container.paramLists().append(surface);
        VAZevir::ParameterList extra(QStringLiteral("Extra"), true);
        // A group box as the first entry shows that grouping starts afresh with each list: "note"
        // lands under "advanced", while "Extra" itself is a top-level row and not a child of
        // "look".
        extra.parameters = {
            new VAZevir::GroupBoxParameter(
                QStringLiteral("advanced"), QStringLiteral("Advanced"), c, 1, true),
            note = new VAZevir::StringParameter(
                QStringLiteral("note"), QStringLiteral("Note"), c, nullptr, false, 1),
        };
        container.paramLists().append(extra);
        // Only "label" gets a custom description; "note" has none, so the edit can be tested with
        // both a filled and an empty start.
        label->setUserDescription(QStringLiteral("shown under the object"));
    }

    // The button group and the image parameter are given the addresses of these three members.
    // They are declared before the container so that they exist before it and are destroyed after
    // it.
    unsigned int pressed = 0;
    unsigned int enabled = 0;
    QImage image;
    VAZevir::ParameterContainer container;
    VAZevir::NumGroupParameter<float> *roughness = nullptr;
    VAZevir::CheckParameter *visible = nullptr;
    VAZevir::StringParameter *label = nullptr;
    VAZevir::StringParameter *note = nullptr;
};

// One line per item, indented by depth: name | type | text | check ("-" none, "x" checked,
// "o" unchecked), and whether the item carries the address of a parameter ("@").
void dump(QTreeWidgetItem *item, int depth, QStringList &lines)
{
    // An item without a check state returns an invalid variant here, whereas checkState() would
    // report it as Unchecked. Testing validity first keeps "-" apart from "o".
    const QVariant check = item->data(3, Qt::CheckStateRole);
    const QString state = !check.isValid()   ? QStringLiteral("-")
        : item->checkState(3) == Qt::Checked ? QStringLiteral("x")
                                             : QStringLiteral("o");
    const bool hasParameter = item->data(0, Qt::UserRole).value<void *>() != nullptr;
    // Two spaces per level: "tint" lies in a group box in a list, so depth 2 gives four spaces and
    // the line "    tint | Color | Tint | o @".
    lines.append(QString(depth * 2, QLatin1Char(' '))
        + QStringList {item->text(0), item->text(1), item->text(2), state}.join(
            QStringLiteral(" | "))
        + (hasParameter ? QStringLiteral(" @") : QString()));
    // Rows with children must be expanded; a leaf passes either way. A failure is recorded without
    // stopping the walk, so the full dump is still compared.
    EXPECT_TRUE(item->isExpanded() || item->childCount() == 0) << item->text(0).toStdString();
    for (int i = 0; i < item->childCount(); ++i)
        dump(item->child(i), depth + 1, lines);
}

// Searches the name column at every depth and returns the first match, or null when there is none.
// Names are unique in the model, so the first match is the only one.
QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &name)
{
    const QList<QTreeWidgetItem *> found
        = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.first();
}

// Each test gets a new fixture, so flags and descriptions changed by one test do not reach the
// next.
class ParamEditDialogTest : public ::testing::Test
{
protected:
    ParamEditDialogTest()
        : dialog(nullptr, &model.container)
    {
        // findChild() goes by object name and gives null when nothing matches, hence the null
        // assertions that open the tests.
        tree = dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        edit = dialog.findChild<QLineEdit *>(QStringLiteral("userDescriptionEdit"));
        label = dialog.findChild<QLabel *>(QStringLiteral("userDescriptionLabel"));
    }

    // The centre of the check box of the item's "Important" cell, or a point of that cell well
    // right of the check box.
    QPoint importantCell(QTreeWidgetItem *item, bool onCheckBox)
    {
        // The item's rectangle spans the whole row, so only its vertical extent is used; the
        // header supplies the horizontal extent of column 3. Both are in viewport coordinates, as
        // click() expects.
        const QRect row = tree->visualItemRect(item);
        const QRect cell(tree->header()->sectionViewportPosition(3), row.y(),
            tree->header()->sectionSize(3), row.height());
        if (!onCheckBox)
            return QPoint(cell.right() - 4, cell.center().y());
        // The style is asked where it draws the indicator, so the point holds under any style.
        // Without HasCheckIndicator it would reserve no room for a box.
        QStyleOptionViewItem option;
        option.initFrom(tree);
        option.rect = cell;
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        option.checkState = item->checkState(3);
        return tree->style()
            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree)
            .center();
    }

    void click(const QPoint &position)
    {
        // Item views receive mouse events through their viewport, so the click goes there and not
        // to the tree widget itself.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, position);
    }

    // Must stay ahead of dialog, which takes the container's address when constructed and has to
    // be destroyed first.
    DescribedContainer model;
    LTParamEditDialog dialog;
    QTreeWidget *tree = nullptr;
    QLineEdit *edit = nullptr;
    QLabel *label = nullptr;
};

TEST_F(ParamEditDialogTest, ListsEveryParameterUnderItsListOrGroupBox)
{
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Parameter Dialog"));
    const QStringList headers {QStringLiteral("Name"), QStringLiteral("Type"),
        QStringLiteral("Description"), QStringLiteral("Important")};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(tree->headerItem()->text(column), headers.at(column));

    QStringList lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        dump(tree->topLevelItem(i), 0, lines);
    // Only flags 1 | 4 and 1 | 2 | 4 yield "x". The third column shows the display name: "label"
    // reads "Label" there despite its custom description.
    const QStringList expected {
        "Surface | Parameter List |  | -",
        "  roughness | Float Value | Roughness | x @",
        "  samples | Int Value | Samples | o @",
        "  visible | Check Box | Visible | x @",
        "  look | Group Box | Look | - @",
        "    tint | Color | Tint | o @",
        "    mode | List Box | Mode | o @",
        "    label | String | Label | o @",
        "    texture | Filename | Texture | o @",
        "    axes | Button | Axes | o @",
        "    preview | Image | Preview | o @",
        "    legacy | Unknown | Legacy | o @",
        "Extra | Parameter List |  | -",
        "  advanced | Group Box | Advanced | - @",
        "    note | String | Note | o @",
    };
    EXPECT_EQ(lines, expected) << lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ParamEditDialogTest, TheImportantCheckBoxSetsFlagFourAlone)
{
    ASSERT_NE(tree, nullptr);
    // The clicks need real row and column positions, so the dialog is shown before any cell is
    // computed.
    dialog.show();
    QTreeWidgetItem *visible = findItem(tree, QStringLiteral("visible"));
    QTreeWidgetItem *samples = findItem(tree, QStringLiteral("samples"));
    ASSERT_NE(visible, nullptr);
    ASSERT_NE(samples, nullptr);
    ASSERT_EQ(model.visible->displayFlags(), 1 | 2 | 4);

    // On the check box: 7 loses 4 and keeps 1 and 2; a second click sets it again.
    click(importantCell(visible, true));
    EXPECT_EQ(visible->checkState(3), Qt::Unchecked);
    EXPECT_EQ(model.visible->displayFlags(), 1 | 2);
    click(importantCell(visible, true));
    EXPECT_EQ(model.visible->displayFlags(), 1 | 2 | 4);

    // Beside the check box: nothing toggles, the flag stays as the box shows it.
    click(importantCell(samples, false));
    EXPECT_EQ(samples->checkState(3), Qt::Unchecked);
    EXPECT_EQ(model.container.paramLists().at(0).parameters.at(1)->displayFlags(), 1);
    click(importantCell(visible, false));
    EXPECT_EQ(model.visible->displayFlags(), 1 | 2 | 4);

    // The keyboard toggles the box of the current cell without a click; the flag follows it.
    VAZevir::Parameter *samplesParameter = model.container.paramLists().at(0).parameters.at(1);
    tree->setFocus();
    // Space acts on the current cell, so column 3 must be current, not just the row.
    tree->setCurrentItem(visible, 3);
    QTest::keyClick(tree, Qt::Key_Space);
    ASSERT_EQ(visible->checkState(3), Qt::Unchecked);
    EXPECT_EQ(model.visible->displayFlags(), 1 | 2);
    tree->setCurrentItem(samples, 3);
    QTest::keyClick(tree, Qt::Key_Space);
    ASSERT_EQ(samples->checkState(3), Qt::Checked);
    EXPECT_EQ(samplesParameter->displayFlags(), 1 | 4);
    // A click after the keyboard still toggles once.
    click(importantCell(samples, true));
    // The flags go from 5 back to 1. Had the click been handled twice, the box would be checked
    // again and the flags would still be 5.
    EXPECT_EQ(samples->checkState(3), Qt::Unchecked);
    EXPECT_EQ(samplesParameter->displayFlags(), 1);
}

TEST_F(ParamEditDialogTest, TheDescriptionEditFollowsTheCurrentParameter)
{
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(label->isEnabled());

    tree->setCurrentItem(findItem(tree, QStringLiteral("label")));
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(label->isEnabled());
    EXPECT_EQ(edit->text(), QStringLiteral("shown under the object"));

    // A list item disables and empties the edit.
    tree->setCurrentItem(findItem(tree, QStringLiteral("Extra")));
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(label->isEnabled());
    EXPECT_TRUE(edit->text().isEmpty());

    // A finished edit is the current parameter's description at once.
    tree->setCurrentItem(findItem(tree, QStringLiteral("note")));
    // Empty text here means that nothing from the earlier "label" row is carried over.
    EXPECT_TRUE(edit->text().isEmpty());
    edit->setText(QStringLiteral("kept for later"));
    // setText() alone does not finish an edit; the Return key does, and that stores the text.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(model.note->userDescription(), QStringLiteral("kept for later"));
    // The description shown earlier is untouched, so the edit writes to the current parameter
    // only.
    EXPECT_EQ(model.label->userDescription(), QStringLiteral("shown under the object"));
}

} // namespace
