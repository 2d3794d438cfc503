// The preset store, the presets popup and the byte-array value options.

#include "options/brushtemplates.h"
#include "brushtestsupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One colour throughout, so reading pixel (0, 0) is enough to tell which picture came back.
QImage filled(const QColor &colour)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The casts are unchecked and hold only for a widget made by BrushTemplatesOption::makeWidget(),
// whose button carries the popup as its inner widget.
BrushTemplatesWidget *popupOf(QWidget *button)
{
    return static_cast<BrushTemplatesWidget *>(static_cast<ButtonContainer *>(button)->innerWidget());
}

// Reads the rows from top to bottom, so comparing the result checks the order as well as the
// names.
QStringList itemsOf(BrushTemplatesWidget *popup)
{
    QStringList names;
    QListWidget *list = popup->ui()->listWidget;
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->text();
    return names;
}

// setText() does not send editingFinished, so the signal is sent by hand. Slots connected directly
// have run when this returns, and callers count the announcements at once.
void enterName(BrushTemplatesWidget *popup, const QString &name)
{
    QLineEdit *field = popup->ui()->lineEdit;
    field->setText(name);
    // What Enter (or the field losing focus) announces.
    emit field->editingFinished();
}

} // namespace

TEST(BrushTemplatesLoaderTest, SavesInOrderAndDeletesWholly)
{
    BrushSkin skin;
    BrushTemplatesLoader *loader = BrushTemplatesLoader::instance();
    // The loader is one shared object, so this also requires that no earlier test has left presets
    // in it.
    EXPECT_TRUE(loader->presetNameList().isEmpty());
    loader->savePreset(QStringLiteral("A"), QByteArray("state a"), filled(Qt::red));
    loader->savePreset(QStringLiteral("B"), QByteArray("state b"), filled(Qt::blue));
    EXPECT_EQ(loader->presetNameList(), QStringList({"A", "B"}));
    // Read through a QSettings of its own: the list must have reached the settings, not only the
    // loader's memory.
    EXPECT_EQ(QSettings().value(QStringLiteral("preset_list")).toStringList(),
        QStringList({"A", "B"}));
    EXPECT_EQ(loader->presetAt(QStringLiteral("A")), QByteArray("state a"));
    EXPECT_EQ(loader->presetPreviewAt(QStringLiteral("B")).pixelColor(0, 0), QColor(Qt::blue));

    // Removing a preset has three parts, the list entry, the state and the preview, and each is
    // checked below. Asking for a removed preset gives an empty state and a null picture.
    loader->removePreset(QStringLiteral("A"));
    EXPECT_EQ(loader->presetNameList(), QStringList({"B"}));
    EXPECT_TRUE(loader->presetAt(QStringLiteral("A")).isEmpty());
    EXPECT_TRUE(loader->presetPreviewAt(QStringLiteral("A")).isNull());
    // The keys come from the loader's own functions, so the test does not depend on how a name is
    // turned into a key.
    EXPECT_FALSE(QSettings().contains(BrushTemplatesLoader::stateKey(QStringLiteral("A"))));
    EXPECT_FALSE(QSettings().contains(BrushTemplatesLoader::previewKey(QStringLiteral("A"))));
    EXPECT_EQ(loader->presetAt(QStringLiteral("B")), QByteArray("state b"));
    // A store made afresh reads the same list.
    loader->reload();
    EXPECT_EQ(loader->presetNameList(), QStringList({"B"}));
}

TEST(BrushTemplatesLoaderTest, NamesLikeOtherKeysOverwriteNothing)
{
    BrushSkin skin;
    BrushTemplatesLoader *loader = BrushTemplatesLoader::instance();
    {
        // The block ends this QSettings object before the loader begins to save.
        QSettings settings;
        settings.setValue(QStringLiteral("image_file_path"), QStringLiteral("/pictures"));
    }
    loader->savePreset(QStringLiteral("A"), QByteArray("state a"), filled(Qt::red));
    // Each name could collide with something: the key of the list itself, the top-level preview
    // key of preset A, a name with the slash that QSettings takes as a group separator, a setting
    // of another part of the program, and a name with a percent sign.
    const QStringList names = {QStringLiteral("preset_list"), QStringLiteral("A_preview"),
        QStringLiteral("a/b"), QStringLiteral("image_file_path"), QStringLiteral("100%")};
    // Each preset's state is its own name, so two presets that shared a key would be caught when
    // they are read back.
    for (const QString &name : names)
        loader->savePreset(name, name.toUtf8(), filled(Qt::green));

    EXPECT_EQ(loader->presetNameList(), QStringList({"A"}) + names);
    // Repeated after a reload, since the names must also survive being written and read again.
    loader->reload();
    EXPECT_EQ(loader->presetNameList(), QStringList({"A"}) + names);
    EXPECT_EQ(QSettings().value(QStringLiteral("image_file_path")).toString(),
        QStringLiteral("/pictures"));
    EXPECT_EQ(loader->presetAt(QStringLiteral("A")), QByteArray("state a"));
    // This catches the collision with the preset called A_preview, which was saved in green: A's
    // own preview must still be red.
    EXPECT_EQ(loader->presetPreviewAt(QStringLiteral("A")).pixelColor(0, 0), QColor(Qt::red));
    for (const QString &name : names) {
        EXPECT_EQ(loader->presetAt(name), name.toUtf8()) << qPrintable(name);
        EXPECT_EQ(loader->presetPreviewAt(name).pixelColor(0, 0), QColor(Qt::green));
    }
    // Deleting them leaves the others as they were.
    for (const QString &name : names)
        loader->removePreset(name);
    EXPECT_EQ(loader->presetNameList(), QStringList({"A"}));
    EXPECT_EQ(QSettings().value(QStringLiteral("preset_list")).toStringList(),
        QStringList({"A"}));
    EXPECT_EQ(QSettings().value(QStringLiteral("image_file_path")).toString(),
        QStringLiteral("/pictures"));
    EXPECT_EQ(loader->presetAt(QStringLiteral("A")), QByteArray("state a"));
}

TEST(BrushTemplatesLoaderTest, PresetsKeptAtTheTopLevelLoadAndDelete)
{
    BrushSkin skin;
    {
        QSettings settings;
        // Writes the top-level layout by hand: the state under the plain name and the preview
        // under the name with _preview added. The loader has to read this layout as well as its
        // own.
        settings.setValue(QStringLiteral("preset_list"), QStringList({"Old"}));
        settings.setValue(QStringLiteral("Old"), QByteArray("old state"));
        settings.setValue(QStringLiteral("Old_preview"), QVariant::fromValue(filled(Qt::red)));
        // A neighbour that belongs to no preset; it must survive the removal.
        settings.setValue(QStringLiteral("Other"), 7);
    }
    BrushTemplatesLoader *loader = BrushTemplatesLoader::instance();
    loader->reload();
    EXPECT_EQ(loader->presetNameList(), QStringList({"Old"}));
    EXPECT_EQ(loader->presetAt(QStringLiteral("Old")), QByteArray("old state"));
    EXPECT_EQ(loader->presetPreviewAt(QStringLiteral("Old")).pixelColor(0, 0), QColor(Qt::red));
    loader->removePreset(QStringLiteral("Old"));
    // Checked in the settings directly, because a preset that vanished from the list alone would
    // leave its two top-level keys behind.
    const QSettings settings;
    EXPECT_FALSE(settings.contains(QStringLiteral("Old")));
    EXPECT_FALSE(settings.contains(QStringLiteral("Old_preview")));
    EXPECT_EQ(settings.value(QStringLiteral("Other")).toInt(), 7);
    EXPECT_TRUE(loader->presetNameList().isEmpty());
}

TEST(BrushTemplatesWidgetTest, ListsTheStoreOnceAndDeletesWithoutAsking)
{
    BrushSkin skin;
    BrushTemplatesOption option;
    // The widget is made without a parent, so the test owns it and deletes it through the
    // unique_ptr.
    std::unique_ptr<QWidget> empty(option.makeWidget());
    EXPECT_EQ(static_cast<ButtonContainer *>(empty.get())->text(), QStringLiteral("Presets"));
    EXPECT_EQ(empty->sizeHint(), QSize(60, 35));
    BrushTemplatesWidget *emptyPopup = popupOf(empty.get());
    EXPECT_TRUE(itemsOf(emptyPopup).isEmpty());
    // Called by name through the meta-object, so the function has to stay a slot or be invokable.
    // On an empty list it has nothing to delete and the list stays empty.
    QMetaObject::invokeMethod(emptyPopup, "deleteAllItems");
    EXPECT_TRUE(itemsOf(emptyPopup).isEmpty());

    BrushTemplatesLoader *loader = BrushTemplatesLoader::instance();
    loader->savePreset(QStringLiteral("A"), QByteArray("a"), filled(Qt::red));
    loader->savePreset(QStringLiteral("B"), QByteArray("b"), filled(Qt::blue));
    loader->savePreset(QStringLiteral("C"), QByteArray("c"), filled(Qt::blue));
    // Each call of makeWidget() builds a new popup, and this one is built after the presets were
    // saved.
    std::unique_ptr<QWidget> button(option.makeWidget());
    BrushTemplatesWidget *popup = popupOf(button.get());
    EXPECT_EQ(itemsOf(popup), QStringList({"A", "B", "C"}));
    // The popup read the list when built; the first one does not follow the store.
    EXPECT_TRUE(itemsOf(emptyPopup).isEmpty());

    // The delete button works on the current row, so row 0 has to be made current first; that is
    // preset A.
    popup->ui()->listWidget->setCurrentRow(0);
    // click() returns when its handlers are done. A question to the user in between would hold the
    // test here.
    popup->ui()->btnDelete->click();
    EXPECT_EQ(itemsOf(popup), QStringList({"B", "C"}));
    EXPECT_EQ(loader->presetNameList(), QStringList({"B", "C"}));
    EXPECT_TRUE(loader->presetAt(QStringLiteral("A")).isEmpty());
    popup->ui()->btnDeleteAll->click();
    EXPECT_TRUE(itemsOf(popup).isEmpty());
    EXPECT_TRUE(loader->presetNameList().isEmpty());
    // The stored list is emptied too, so a later reload does not bring the presets back.
    EXPECT_TRUE(QSettings().value(QStringLiteral("preset_list")).toStringList().isEmpty());
}

TEST(BrushTemplatesWidgetTest, ChoosingByClickDoubleClickAndName)
{
    BrushSkin skin;
    BrushTemplatesLoader *loader = BrushTemplatesLoader::instance();
    loader->savePreset(QStringLiteral("Soft Round"), QByteArray("a"), filled(Qt::red));
    loader->savePreset(QStringLiteral("Hard"), QByteArray("b"), filled(Qt::blue));
    BrushTemplatesOption option;
    std::unique_ptr<QWidget> button(option.makeWidget());
    BrushTemplatesWidget *popup = popupOf(button.get());
    // Both spies are attached before the popup first opens, so the count of visibility changes at
    // the end includes that opening. The choice is watched on the option, where it arrives after
    // the popup has made it.
    QSignalSpy chosen(&option, &BrushTemplatesOption::selectedTemplate);
    QSignalSpy visibility(popup, &BrushTemplatesWidget::changeVisible);

    button->show();
    QTest::mouseClick(button.get(), Qt::LeftButton);
    ASSERT_TRUE(popup->isVisible());
    QListWidget *list = popup->ui()->listWidget;

    // Enter with no match and nothing current chooses nothing.
    enterName(popup, QStringLiteral("nothing"));
    EXPECT_EQ(chosen.count(), 0);
    // The stored name in other case: selected, announced as stored.
    enterName(popup, QStringLiteral("soft round"));
    // takeFirst() needs an entry, hence the assertion. It also empties the spy again, so each step
    // counts from zero.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.takeFirst().at(0).toString(), QStringLiteral("Soft Round"));
    EXPECT_EQ(list->currentRow(), 0);
    // No match now re-announces the current item.
    enterName(popup, QStringLiteral("Soft"));
    // Soft is only the beginning of Soft Round: names match as a whole, so this counts as no match
    // and the item still current is announced.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.takeFirst().at(0).toString(), QStringLiteral("Soft Round"));

    // A single click chooses and leaves the popup open.
    const QRect second = list->visualItemRect(list->item(1));
    // visualItemRect() gives coordinates of the viewport, and the viewport is the widget that
    // receives the list's mouse events.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.takeFirst().at(0).toString(), QStringLiteral("Hard"));
    EXPECT_TRUE(popup->isVisible());
    // The preview is the stored picture at 100 x 100.
    EXPECT_EQ(popup->ui()->labelPreview->pixmap(Qt::ReturnByValue).size(), QSize(100, 100));

    // A double-click chooses and closes.
    emit list->itemDoubleClicked(list->item(0));
    // A lower bound is enough here, because only the last announcement has to name the item
    // double-clicked.
    ASSERT_GE(chosen.count(), 1);
    EXPECT_EQ(chosen.last().at(0).toString(), QStringLiteral("Soft Round"));
    EXPECT_FALSE(popup->isVisible());
    chosen.clear();

    // Opening again clears the name and the selection, and the preview is blank.
    popup->ui()->lineEdit->setText(QStringLiteral("typed"));
    QTest::mouseClick(button.get(), Qt::LeftButton);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->ui()->lineEdit->text().isEmpty());
    EXPECT_EQ(list->currentItem(), nullptr);
    EXPECT_TRUE(popup->ui()->labelPreview->pixmap(Qt::ReturnByValue).isNull());
    // The button follows both ways of the popup.
    QTest::mouseClick(button.get(), Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible());
    // The changes are: opened by the button, closed by the double-click, opened again, closed by
    // the button.
    EXPECT_GE(visibility.count(), 4);
}

TEST(ByteArrayOptionTest, SetValueAnnouncesChangesAndReadingAlwaysAnnounces)
{
    ByteArrayOption option;
    QSignalSpy changed(&option, &ByteArrayOption::valueChanged);
    option.setValue(QByteArray("abc"));
    option.setValue(QByteArray("abc"));
    // The second call sets an equal value and is silent.
    EXPECT_EQ(changed.count(), 1);

    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        // QDataStream writes a byte array as a big-endian 32-bit length and then the bytes, so abc
        // takes 4 + 3 = 7. The expected literal is given its length because it begins with zeros,
        // and it is split before abc because those letters would be read as further hex digits.
        option.serialize(&stream);
    }
    // The length, then the bytes.
    EXPECT_EQ(bytes, QByteArray("\0\0\0\x03" "abc", 7));
    QDataStream stream(bytes);
    option.deserialize(&stream);
    // The value read equals the one held, and the signal still comes: the count goes from 1 to 2.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(option.value(), QByteArray("abc"));
}

TEST(ByteArrayListOptionTest, ReadsNoMoreArraysThanTheStreamHolds)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QList<QByteArray> expected;
    };
    // The count is written as given, independent of the arrays that follow, so a case can claim
    // more or fewer than the stream holds.
    const auto encode = [](quint32 count, const QList<QByteArray> &arrays) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << count;
        for (const QByteArray &array : arrays)
            stream << array;
        return bytes;
    };
    // 4 bytes of count, 4 + 5 for the first array and 4 + 6 for the second make 23. Cut by two
    // bytes, the second array still claims 6 but only 4 are left, so it is dropped whole and not
    // kept in part.
    const QByteArray two = encode(2, {"first", "second"});
    // The count is an upper limit only. Reading ends with the stream, even if the count claims
    // over four billion arrays, and ends at the count if more arrays follow.
    const Case cases[] = {
        {"whole", two, {"first", "second"}},
        {"claims 3, holds 1", encode(3, {"only"}), {"only"}},
        {"a huge count", encode(0xffffffffu, {"x"}), {"x"}},
        {"the second cut", two.left(two.size() - 2), {"first"}},
        {"no count", QByteArray("\0\0", 2), {}},
        {"claims 1, holds 2", encode(1, {"a", "b"}), {"a"}},
    };
    for (const Case &c : cases) {
        ByteArrayListOption option;
        // An entry from before the reading shows that the old contents are replaced, even when the
        // stream is too short to hold a count.
        option.appendStorage(QByteArray("before"));
        QSignalSpy read(&option, &ByteArrayListOption::deserialized);
        QDataStream stream(c.bytes);
        option.deserialize(&stream);
        EXPECT_EQ(option.allStorages(), c.expected) << c.what;
        // The signal comes exactly once, after a broken stream as after a whole one.
        EXPECT_EQ(read.count(), 1) << c.what;
    }

    // Round trip.
    ByteArrayListOption option;
    option.appendStorage(QByteArray("x"));
    option.appendStorage(QByteArray());
    // Replaces the empty array at index 1, so the list holds x and y and has not grown.
    option.setStorage(QByteArray("y"), 1);
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        option.serialize(&stream);
    }
    ByteArrayListOption second;
    QDataStream stream(bytes);
    second.deserialize(&stream);
    EXPECT_EQ(second.allStorages(), QList<QByteArray>({"x", "y"}));
}
