// The "Adjectives" tab of the main window in template mode over the starter library of a fresh
// storage root: the chosen template's adjectives and the interface extensions, the object
// browser's unsaved mark after an added adjective, a supported interface saved through the
// store and shown checked again by a new window, attributes of every type edited, saved and shown
// again by a new window, and a value edited in a Node Parameter attribute's value editor, saved,
// and applied by a sentence of the Wordstage tab. Pictures of the tab (adjectiveEditor.png) and of
// the Node Parameter page (attributeNodeParameter.png) are written when OVALDRA_SCREENSHOT_DIR
// names a folder.

#include "coretestsupport.h"
#include "windowtestsupport.h"

#include "ovattributeswidget.h"
#include "ovcore.h"
#include "ovobjectbrowser.h"
#include "ovtemplatecontainer.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltn_node.h"
#include "ltparamatom.h"
#include "ltu_params.h"
#include "ltui_scripteditor.h"
#include "ovwordstageedit.h"
#include "ui_ovwordstageedit.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Rows and templates are matched by id, not by label. heightUuid is compared as text with the id
// in an interface row's data, so the braces and the letter case count.
const QString heightUuid = QStringLiteral("{6a8e2f1c-3b7d-4c59-9e41-d2f05a7b8c63}");
const QString chairUuid = QStringLiteral("{ab4318ed-236e-43c4-ab44-4ed961166802}");

// Fixture that owns no templates or widgets itself: chair and editor point into the current window
// and are filled by showChair(). The helpers that read the tab go through editor, so showChair()
// has to come first. After destroyWindow() both pointers are stale until showChair() runs again on
// the new window.
class AdjectivesTab : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A fatal failure inside SetUp() keeps googletest from running the test body, so the tests
        // can use window without checking it again.
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
    }

    // Template mode with the chair chosen in the object browser, on the "Adjectives" tab.
    void showChair()
    {
        QToolButton *tButton = nullptr;
        // The button is found by its label "T". The loop has no break, so the last button with
        // that label would win.
        for (QToolButton *button : window->findChildren<QToolButton *>()) {
            if (button->text() == QLatin1String("T"))
                tButton = button;
        }
        ASSERT_NE(tButton, nullptr);
        tButton->click();
        // Lets work queued by the click finish before the template is looked up and selected.
        runPendingEvents();
        chair = window->core->templateContainer()->getObjectTemplateFromUuid(chairUuid);
        ASSERT_NE(chair, nullptr);
        // Emitting the browser's own signal drives its listeners as a selection would, without
        // finding and clicking a row.
        emit window->objectBrowser->templateHasBeenSelected(chair);
        runPendingEvents();
        editor = window->ui.templateAdjectiveEditor;
        window->ui.tabWidget->setCurrentWidget(editor);
        // Proves that the selection reached the editor before a test reads its rows. The editor
        // works on the template's object instance, not on the template itself.
        ASSERT_EQ(editor->currentObject(), chair->objectInstance());
    }

    // Names of the top-level rows in the order shown. The attributes are children of these rows
    // and are left out.
    QStringList adjectiveRows() const
    {
        QStringList names;
        for (int i = 0; i < editor->ui.adjectiveTreeWidget->topLevelItemCount(); ++i)
            names << editor->ui.adjectiveTreeWidget->topLevelItem(i)->text(0);
        return names;
    }

    // Finds the row by the interface id kept in column 0, so that a test can check the visible
    // label separately. Gives nullptr when the interface is not listed.
    QTreeWidgetItem *heightRow() const
    {
        QTreeWidget *interfaces = editor->ui.interface_treeWidget;
        for (int i = 0; i < interfaces->topLevelItemCount(); ++i) {
            if (interfaces->topLevelItem(i)->data(0, Qt::UserRole).toString() == heightUuid)
                return interfaces->topLevelItem(i);
        }
        return nullptr;
    }

    // Searches only the top level of the object browser and gives nullptr when the template has no
    // row there. Column 2 of the row found holds the unsaved mark, "U" or empty.
    QTreeWidgetItem *browserRow(const LTTemplate *t) const
    {
        QTreeWidget *tree = window->objectBrowser->objectBrowserTreeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->data(0, Qt::UserRole + 1).toString() == t->uuid())
                return tree->topLevelItem(i);
        }
        return nullptr;
    }

    // The attribute rows of the adjective row named name.
    QList<QTreeWidgetItem *> attributeRows(const QString &name) const
    {
        QList<QTreeWidgetItem *> rows;
        QTreeWidget *list = editor->ui.adjectiveTreeWidget;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            // Goes on after a match as well, so two adjectives of the same name would both add
            // their attributes. An unknown name gives an empty list.
            if (list->topLevelItem(i)->text(0) != name)
                continue;
            for (int j = 0; j < list->topLevelItem(i)->childCount(); ++j)
                rows << list->topLevelItem(i)->child(j);
        }
        return rows;
    }

    // The number edits of the value editor shown, in element order.
    QList<QLineEdit *> valueEdits() const
    {
        // The value editor is asked for on each call because it can be null. The list is then
        // empty, and a test's size check fails instead of a null pointer being used.
        LTParamAtom *atom = editor->valueEditor();
        return atom ? atom->findChildren<QLineEdit *>() : QList<QLineEdit *>();
    }

    // The texts as displayed, with their number format: a stored 1.3 is expected as "1.300".
    // Without a value editor the list is empty and the comparison fails.
    QStringList valueTexts() const
    {
        QStringList texts;
        for (QLineEdit *edit : valueEdits())
            texts << edit->text();
        return texts;
    }

    // The "scale" of the "transform" node of the first object made from the chair.
    QList<float> chairScale(LTNGObject *object) const
    {
        // Works on the object passed in. A null object, a missing node, a missing parameter
        // container or a missing "scale" each lead to an empty list, which callers tell apart from
        // a real scale by its size of 3.
        LTNodes::Node *transform = object
            ? CoreTest::findNamedNode(object->nodeGraph(), QStringLiteral("transform"))
            : nullptr;
        const float *scale = transform && transform->paramContainer()
            ? transform->paramContainer()->getFloatGroupParam(QStringLiteral("scale"))
            : nullptr;
        // The three floats are copied, so the result does not depend on the node's parameter
        // storage staying alive.
        return scale ? QList<float> {scale[0], scale[1], scale[2]} : QList<float>();
    }

    LTTemplate *chair = nullptr;
    OVAttributesWidget *editor = nullptr;
};

// QLineEdit::setText() emits textChanged but not textEdited, which Qt keeps for typing by the
// user. The signal is sent by hand so that slots waiting for real input run too.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}

// QComboBox::setCurrentIndex() does not emit activated, which Qt sends only for a choice by the
// user. Both overloads, index and text, are invoked by name, so a slot connected to either one
// runs.
void activate(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    QMetaObject::invokeMethod(box, "activated", Q_ARG(int, index));
    QMetaObject::invokeMethod(box, "activated", Q_ARG(QString, box->itemText(index)));
}

} // namespace

TEST_F(AdjectivesTab, ListsTheTemplatesAdjectivesAndTheInterfaceExtensions)
{
    showChair();
    // The chair's own size words first, in the template's order.
    QStringList names;
    for (const LTAdjective *adjective : chair->adjectives())
        names << adjective->name();
    // Comparing with the template's own list covers every row, however many the library has. The
    // fixed names that follow pin the first three, so a change that altered template and tab alike
    // would still show.
    EXPECT_EQ(adjectiveRows(), names);
    EXPECT_EQ(adjectiveRows().mid(0, 3),
        (QStringList{QStringLiteral("small"), QStringLiteral("large"), QStringLiteral("tall")}));
    QTreeWidgetItem *height = heightRow();
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->text(0), QStringLiteral("Height"));
    EXPECT_EQ(height->checkState(1), Qt::Unchecked);
    EXPECT_EQ(height->text(2), QStringLiteral("{lu} high, {lu} tall"));
    EXPECT_TRUE(height->text(3).startsWith(QStringLiteral("Sets the height of an object")));

    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    // An unset or empty variable skips the picture, and the test then writes no image.
    if (!target.isEmpty()) {
        // Row 2 is "tall", the third name checked above. Its first attribute is selected so that
        // the picture shows an attribute page.
        editor->ui.adjectiveTreeWidget->setCurrentItem(
            editor->ui.adjectiveTreeWidget->topLevelItem(2)->child(0));
        window->resize(1600, 900);
        // The new size has to be laid out before the window is grabbed.
        runPendingEvents();
        const QImage picture = window->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        ASSERT_TRUE(QDir().mkpath(target));
        EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("adjectiveEditor.png"))));
    }
}

TEST_F(AdjectivesTab, AddingAnAdjectiveMarksTheTemplateInTheObjectBrowser)
{
    showChair();
    // The same row item is read before and after the click, so the browser has to update the mark
    // in place and not rebuild its rows.
    QTreeWidgetItem *row = browserRow(chair);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(2), QString());
    const int steps = window->core->undoStack()->count();
    const int adjectives = chair->adjectives().size();
    editor->ui.addAdjectiveButton->click();
    EXPECT_EQ(adjectiveRows().last(), QStringLiteral("New Adjective - Click to Change Name"));
    EXPECT_EQ(chair->adjectives().size(), adjectives + 1);
    EXPECT_TRUE(chair->hasUnsavedChanges());
    EXPECT_EQ(row->text(2), QStringLiteral("U"));
    // Adding an adjective puts nothing on the undo stack. The only traces of the change are the
    // template's unsaved state and its mark in the browser.
    EXPECT_EQ(window->core->undoStack()->count(), steps);
}

TEST_F(AdjectivesTab, SupportedInterfaceIsSavedAndShownCheckedAfterAReload)
{
    showChair();
    QTreeWidgetItem *height = heightRow();
    ASSERT_NE(height, nullptr);
    // Changing the check state makes the tree widget emit itemChanged, so no click is needed. The
    // template has to list the interface at once, before any save.
    height->setCheckState(1, Qt::Checked);
    EXPECT_EQ(chair->interfaces(), QStringList{heightUuid});
    ASSERT_TRUE(
        window->core->templateContainer()->saveTemplate(chair->objectInstance(), true, false));
    QFile file(chair->fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    // Looks at the bytes on disk, not at the template in memory. The closing quote directly after
    // the encoded id means that the attribute must hold this one id and nothing more.
    EXPECT_TRUE(QString::fromUtf8(file.readAll())
                    .contains(QStringLiteral("interfaces=\"%1\"").arg(LTTemplate::toBase64(heightUuid))));
    file.close();

    destroyWindow();
    ASSERT_NE(buildWindow(), nullptr);
    runPendingEvents();
    // The new window has its own template and editor, so both are looked up again. The row is also
    // fetched anew below, because height belonged to the destroyed window.
    showChair();
    ASSERT_NE(heightRow(), nullptr);
    EXPECT_EQ(heightRow()->checkState(1), Qt::Checked);
    EXPECT_EQ(chair->interfaces(), QStringList{heightUuid});
}

TEST_F(AdjectivesTab, AValueEditedInTheValueEditorIsSavedAndAppliedByASentence)
{
    showChair();
    // "large": the chair's transform "Scale" at 1.3, the value stored with the template.
    const QList<QTreeWidgetItem *> rows = attributeRows(QStringLiteral("large"));
    ASSERT_EQ(rows.size(), 1);
    // The attribute's own row is selected, not the adjective's, to bring up the page for its type.
    editor->ui.adjectiveTreeWidget->setCurrentItem(rows.first());
    EXPECT_EQ(editor->ui.attributeStackWidget->currentWidget(), editor->ui.attributeNodeParameter);
    EXPECT_EQ(editor->ui.attributeNodeParam_nodeNameEdit->text(), QStringLiteral("transform"));
    EXPECT_EQ(editor->ui.attributeNodeParam_paramComboBox->currentText(), QStringLiteral("Scale"));
    EXPECT_EQ(valueTexts(),
        (QStringList {QStringLiteral("1.300"), QStringLiteral("1.300"), QStringLiteral("1.300")}));
    // Filling the page and its value editor must not count as an edit. Without this check, the
    // unsaved state tested further down could come from the selection alone.
    EXPECT_FALSE(chair->hasUnsavedChanges());

    const QList<QLineEdit *> edits = valueEdits();
    ASSERT_EQ(edits.size(), 3);
    for (QLineEdit *edit : edits) {
        // setText() does not emit editingFinished, so each element is committed by hand. The edits
        // were fetched once before the loop, so the value editor must survive each commit.
        edit->setText(QStringLiteral("2.25"));
        emit edit->editingFinished();
    }
    EXPECT_TRUE(chair->hasUnsavedChanges());
    ASSERT_NE(browserRow(chair), nullptr);
    EXPECT_EQ(browserRow(chair)->text(2), QStringLiteral("U"));

    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!target.isEmpty()) {
        window->resize(1600, 900);
        runPendingEvents();
        const QImage picture = window->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        ASSERT_TRUE(QDir().mkpath(target));
        EXPECT_TRUE(
            picture.save(QDir(target).filePath(QStringLiteral("attributeNodeParameter.png"))));
    }

    // The new window can learn the edited value only from the saved file, so the save has to come
    // before the window is destroyed.
    ASSERT_TRUE(
        window->core->templateContainer()->saveTemplate(chair->objectInstance(), true, false));
    destroyWindow();
    ASSERT_NE(buildWindow(), nullptr);
    runPendingEvents();

    // showChair() is not called for this window, so chair and editor are stale from here on. The
    // rest of the test uses only chairUuid and the new window.
    window->ui.tabWidget->setCurrentWidget(window->ui.wordstageEditor);
    window->ui.wordstageEditor->form()->languageEdit->setPlainText(QStringLiteral("a large chair"));
    window->ui.wordstageEditor->processButton()->click();
    runPendingEvents();
    // The object is recognised by the template it was made from, not by its name or its place in
    // the list.
    LTNGObject *made = nullptr;
    for (LTNGObject *object : window->core->objectList()) {
        if (object->basedOnTemplateUuid() == chairUuid)
            made = object;
    }
    ASSERT_NE(made, nullptr);
    const QList<float> scale = chairScale(made);
    ASSERT_EQ(scale.size(), 3);
    // All three elements must be near 2.25. The library's original 1.3 is far outside the
    // tolerance of 0.0001, so an unsaved or unapplied edit fails here.
    for (float value : scale)
        EXPECT_NEAR(value, 2.25f, 1e-4f);
}

// One attribute of each type, edited on its page, saved through the store and shown again by a
// new window: every page shows what was saved, the Node Parameter value is the file's (not the
// node's), and showing marks nothing.
TEST_F(AdjectivesTab, AttributesOfEveryTypeAreSavedAndShownAgainAfterAReload)
{
    showChair();
    const QString name = QStringLiteral("New Adjective - Click to Change Name");
    // The new adjective comes with one attribute already in place, of type Node Parameter, so this
    // first one needs no click on the add button.
    editor->ui.addAdjectiveButton->click();
    Ui::OVAttributesWidget &ui = editor->ui;
    // The first attribute: Node Parameter on the transform's scale, values 4, 5, 6.
    typeInto(ui.attributeNodeParam_nodeNameEdit, QStringLiteral("transform"));
    // The order counts: the parameter is looked up after the node name is typed, and the value
    // edits are fetched after the parameter is chosen.
    const int scaleItem = ui.attributeNodeParam_paramComboBox->findText(QStringLiteral("Scale"));
    ASSERT_GE(scaleItem, 0);
    activate(ui.attributeNodeParam_paramComboBox, scaleItem);
    const QList<QLineEdit *> edits = valueEdits();
    ASSERT_EQ(edits.size(), 3);
    // Writes 4, 5 and 6. Three different values reveal elements that were swapped or copied over
    // one another, which equal values would hide.
    for (int i = 0; i < 3; ++i) {
        edits.at(i)->setText(QString::number(4 + i));
        emit edits.at(i)->editingFinished();
    }
    ui.attributeNodeParam_dynamicValueCheckBox->click();
    activate(ui.attributeNodeParam_dynamicValueOffsetComboBox, 2);

    // Then one attribute per further type, by type box item.
    const auto addOfItem = [&](int item) {
        // The fields filled in after each call belong to the attribute just added, so it has to be
        // the current one when its type is set.
        ui.addAttributeButton->click();
        ui.attributeTypeComboBox->setCurrentIndex(item);
    };
    // The types are added in the order 2, 4, 7, 5, 1, 3, 6 and not in the order of the type box. A
    // reload that sorted attributes by type would therefore give wrong labels.
    addOfItem(2); // Disconnect Nodes
    typeInto(ui.attributeNodeDisconnect_node1NameEdit, QStringLiteral("transform"));
    typeInto(ui.attributeNodeDisconnect_node2NameEdit, QStringLiteral("main color"));
    addOfItem(4); // Delete Node
    typeInto(ui.attributeNodeDelete_nodeNameEdit, QStringLiteral("Material Dispatcher"));
    addOfItem(7); // Transform Script
    ui.attributeTransformScript_textEdit->append(QStringLiteral("position.y = 1;"));
    addOfItem(5); // Variable
    typeInto(ui.attributeVariable_nameEdit, QStringLiteral("legs"));
    activate(ui.attributeVariable_typeComboBox, 1);
    // As with the value edits, setValue() alone does not emit editingFinished, so the signal is
    // sent by hand for each limit.
    ui.attributeVariable_intMinimumValueSP->setValue(3);
    emit ui.attributeVariable_intMinimumValueSP->editingFinished();
    ui.attributeVariable_intMaximumValueSP->setValue(6);
    emit ui.attributeVariable_intMaximumValueSP->editingFinished();
    ui.attributeVariable_generateRandomValueCB->click();
    addOfItem(1); // Connect Nodes
    typeInto(ui.attributeNodeConnect_node1NameEdit, QStringLiteral("main color"));
    typeInto(ui.attributeNodeConnect_terminal1NameEdit, QStringLiteral("out"));
    typeInto(ui.attributeNodeConnect_node2NameEdit, QStringLiteral("Material Dispatcher"));
    typeInto(ui.attributeNodeConnect_terminal2NameEdit, QStringLiteral("mat2"));
    addOfItem(3); // Add Node
    QTreeWidgetItem *noise = nullptr;
    QList<QTreeWidgetItem *> treeRows;
    for (int i = 0; i < ui.attributeNodeAdd_treeWidget->topLevelItemCount(); ++i)
        treeRows << ui.attributeNodeAdd_treeWidget->topLevelItem(i);
    // Breadth-first search over a list that grows while it is read: each row appends its children,
    // so every depth is reached. The loop goes by index and asks for size() each time, because
    // appending can invalidate iterators.
    for (int i = 0; i < treeRows.size(); ++i) {
        if (treeRows.at(i)->data(0, Qt::UserRole + 1).toString()
            == QLatin1String("material.generator.noise"))
            noise = treeRows.at(i);
        for (int j = 0; j < treeRows.at(i)->childCount(); ++j)
            treeRows << treeRows.at(i)->child(j);
    }
    ASSERT_NE(noise, nullptr);
    ui.attributeNodeAdd_treeWidget->setCurrentItem(noise);
    typeInto(ui.attributeNodeAdd_nodeRenameEdit, QStringLiteral("grain"));
    addOfItem(6); // NodeGraph Script
    ui.attributeNodeGraphScript_textEdit->append(QStringLiteral("// graph"));
    // Read back from the widget instead of written out, so the later comparison includes any text
    // the script box held before the append.
    const QString graphScript = ui.attributeNodeGraphScript_textEdit->text();
    // One attribute that came with the adjective plus seven added ones.
    ASSERT_EQ(attributeRows(name).size(), 8);

    ASSERT_TRUE(
        window->core->templateContainer()->saveTemplate(chair->objectInstance(), true, false));
    destroyWindow();
    ASSERT_NE(buildWindow(), nullptr);
    runPendingEvents();
    showChair();
    // ui refers to the form of the destroyed window and must not be used from here on. graphScript
    // is a copy of the text and stays valid.
    Ui::OVAttributesWidget &shown = editor->ui;
    const QList<QTreeWidgetItem *> rows = attributeRows(name);
    // Must be fatal, since the loops below index rows by position.
    ASSERT_EQ(rows.size(), 8);
    const QStringList labels
        = {QStringLiteral("1. Node Parameter"), QStringLiteral("2. Disconnect Nodes"),
            QStringLiteral("3. Delete Node"), QStringLiteral("4. Transform Script"),
            QStringLiteral("5. Variable"), QStringLiteral("6. Connect Nodes"),
            QStringLiteral("7. Add Node"), QStringLiteral("8. NodeGraph Script")};
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows.at(i)->text(0), labels.at(i));
    ASSERT_NE(browserRow(chair), nullptr);

    // What one attribute row should show: a name for failure messages, the page expected on top,
    // and the checks to run once that page is filled.
    struct Check
    {
        const char *what;
        QWidget *page;
        std::function<void()> check;
    };
    // The order must match labels, because entry i is checked against row i. The lambdas capture
    // by reference and read the widgets when called, so each sees the page as filled for the row
    // just selected.
    const QList<Check> checks = {
        {"Node Parameter", shown.attributeNodeParameter,
            [&] {
                EXPECT_EQ(
                    shown.attributeNodeParam_nodeNameEdit->text(), QStringLiteral("transform"));
                EXPECT_EQ(
                    shown.attributeNodeParam_paramComboBox->currentText(), QStringLiteral("Scale"));
                // The file's value; the node's own scale is not it.
                EXPECT_EQ(valueTexts(),
                    (QStringList {QStringLiteral("4.000"), QStringLiteral("5.000"),
                        QStringLiteral("6.000")}));
                // Showing the attribute must not write its value into the chair's own node: the
                // edit reads 4.000 while the node's first scale element is something else.
                EXPECT_NE(chairScale(chair->objectInstance()).value(0), 4.0f);
                EXPECT_TRUE(shown.attributeNodeParam_dynamicValueCheckBox->isChecked());
                EXPECT_EQ(shown.attributeNodeParam_dynamicValueOffsetComboBox->currentIndex(), 2);
            }},
        {"Disconnect Nodes", shown.attributeDisconnectNodes,
            [&] {
                EXPECT_EQ(shown.attributeNodeDisconnect_node1NameEdit->text(),
                    QStringLiteral("transform"));
                EXPECT_EQ(shown.attributeNodeDisconnect_node2NameEdit->text(),
                    QStringLiteral("main color"));
            }},
        {"Delete Node", shown.attributeDeleteNode,
            [&] {
                EXPECT_EQ(shown.attributeNodeDelete_nodeNameEdit->text(),
                    QStringLiteral("Material Dispatcher"));
            }},
        {"Transform Script", shown.attributeTransformScript,
            [&] {
                EXPECT_EQ(shown.attributeTransformScript_textEdit->text(),
                    QStringLiteral("position.y = 1;"));
            }},
        {"Variable", shown.attributeVariable,
            [&] {
                EXPECT_EQ(shown.attributeVariable_nameEdit->text(), QStringLiteral("legs"));
                EXPECT_EQ(shown.attributeVariable_typeComboBox->currentIndex(), 1);
                // The variable page has a stack of its own for the value fields, and it has to
                // follow the restored type: index 1, the page with the integer limits.
                EXPECT_EQ(shown.attributeVariable_typeStackedWidget->currentIndex(), 1);
                EXPECT_EQ(shown.attributeVariable_intMinimumValueSP->value(), 3);
                EXPECT_EQ(shown.attributeVariable_intMaximumValueSP->value(), 6);
                EXPECT_TRUE(shown.attributeVariable_generateRandomValueCB->isChecked());
            }},
        {"Connect Nodes", shown.attributeConnectNodes,
            [&] {
                EXPECT_EQ(
                    shown.attributeNodeConnect_node1NameEdit->text(), QStringLiteral("main color"));
                EXPECT_EQ(
                    shown.attributeNodeConnect_terminal1NameEdit->text(), QStringLiteral("out"));
                EXPECT_EQ(shown.attributeNodeConnect_node2NameEdit->text(),
                    QStringLiteral("Material Dispatcher"));
                EXPECT_EQ(
                    shown.attributeNodeConnect_terminal2NameEdit->text(), QStringLiteral("mat2"));
            }},
        {"Add Node", shown.attributeAddNode,
            [&] {
                // This field was never typed into. It shows the label of the type picked in the
                // tree, while "grain" is the name given to the new node.
                EXPECT_EQ(shown.attributeNodeAdd_nodeNameEdit->text(), QStringLiteral("Noise"));
                EXPECT_EQ(shown.attributeNodeAdd_nodeRenameEdit->text(), QStringLiteral("grain"));
            }},
        {"NodeGraph Script", shown.attributeNodeGraphScript,
            [&] { EXPECT_EQ(shown.attributeNodeGraphScript_textEdit->text(), graphScript); }},
    };
    for (int i = 0; i < checks.size(); ++i) {
        SCOPED_TRACE(checks.at(i).what);
        // Selecting the row fills the page, so it comes before both the page comparison and the
        // check.
        editor->ui.adjectiveTreeWidget->setCurrentItem(rows.at(i));
        EXPECT_EQ(shown.attributeStackWidget->currentWidget(), checks.at(i).page);
        checks.at(i).check();
    }
    // Tested after the loop, so it covers the display of all eight attributes together.
    EXPECT_FALSE(chair->hasUnsavedChanges());
    EXPECT_EQ(browserRow(chair)->text(2), QString());
}
