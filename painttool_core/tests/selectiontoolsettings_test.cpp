// The selection tool's settings: their defaults, the position that follows the current
// selection, the store of selections, the file dialogs (answered by scripted prompts), the panel
// with its button row, and the stream written and read per paint document, whole and cut short.
// Streams are written by hand here from the form the settings promise (every integer big-endian,
// a default QDataStream on a QBuffer, as the facade keeps the option states).

#include "selection/selectiontoolsettings.h"

#include "scriptedprompts.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDataStream>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

KHSelection rectangleSelection(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(rect);
    return KHSelection(path, 1.0);
}

QByteArray streamOf(const SelectionToolSettings &settings)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    settings.serialize(&out);
    return bytes;
}

// Reads bytes into settings; answers the stream's status afterwards.
QDataStream::Status readInto(SelectionToolSettings &settings, const QByteArray &bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    settings.deserialize(&in);
    return in.status();
}

// One settings state in the stream's own terms, written field by field.
struct StreamState
{
    struct Entry
    {
        QString id;
        KHSelection selection;
        QImage image;
    };

    bool smoothing = false;
    qint32 optimization = 10;
    bool transformContent = true;
    bool circle = false;
    bool square = false;
    QSize minimum = QSize(-10000, -10000);
    QSize maximum = QSize(10000, 10000);
    QSize position = QSize(0, 0);
    QString directory;
    bool transformContentAgain = true;
    QList<Entry> entries;
    // The count written; -2 writes the number of entries.
    qint32 count = -2;
};

QByteArray entryBytes(const StreamState::Entry &entry)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out << entry.id << entry.selection << entry.image;
    return bytes;
}

QByteArray written(const StreamState &state)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out << state.smoothing << state.optimization << state.transformContent << state.circle
        << state.square << state.minimum << state.maximum << state.position << state.directory
        << state.transformContentAgain
        << (state.count == -2 ? qint32(state.entries.size()) : state.count);
    for (const StreamState::Entry &entry : state.entries)
        out << entry.id << entry.selection << entry.image;
    return bytes;
}

QImage twoByTwo()
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 255, 0, 128));
    image.setPixel(0, 1, qRgba(0, 0, 255, 0));
    image.setPixel(1, 1, qRgba(10, 20, 30, 40));
    return image;
}

// A state that differs from a fresh object's in every field.
StreamState changedState(const QString &directory)
{
    StreamState state;
    state.smoothing = true;
    state.optimization = 50;
    state.transformContent = false;
    state.circle = true;
    state.square = true;
    state.position = QSize(3, 4);
    state.directory = directory;
    state.transformContentAgain = false;
    state.entries
        = {{SelectionToolSettings::CurrentID, rectangleSelection(QRectF(1, 2, 30, 40)), twoByTwo()},
            {SelectionToolSettings::StoredID, rectangleSelection(QRectF(5, 6, 7, 8)), QImage()}};
    return state;
}

// The folder the Load dialog starts in, read through a cancelled prompt.
QString dialogFolder(SelectionToolSettings &settings)
{
    ScriptedPrompts prompts;
    prompts.chooseFile(QString());
    QMetaObject::invokeMethod(&settings, "onLoadAction");
    return prompts.prompts().value(0).folder;
}

TEST(SelectionToolSettings, AFreshObjectHoldsTwoEmptyEntriesAndTheDefaultOptions)
{
    SelectionToolSettings settings(nullptr);
    EXPECT_TRUE(settings.currentSelection().fullPath().isEmpty());
    EXPECT_TRUE(settings.storedSelection().fullPath().isEmpty());
    EXPECT_TRUE(settings.selectionContent().isNull());
    EXPECT_TRUE(settings.transformContent());
    EXPECT_FALSE(settings.makeCircle());
    EXPECT_FALSE(settings.makeSquare());
    EXPECT_FALSE(settings.optimizationConfig().smoothing());
    EXPECT_DOUBLE_EQ(settings.optimizationConfig().level(), 0.0); // (10 - 10) / 80
    const SizeOptionConfig position = settings.positionOption()->config();
    EXPECT_EQ(position.value, QSize(0, 0));
    EXPECT_EQ(position.minimum, QSize(-10000, -10000));
    EXPECT_EQ(position.maximum, QSize(10000, 10000));
    EXPECT_EQ(position.policy, SyncNone);
    EXPECT_EQ(settings.positionOption()->name(), QStringLiteral("Position"));
    EXPECT_EQ(dialogFolder(settings), QDir::currentPath());
}

// The fresh stream read back field by field: the six sub-option fields, the directory, the
// second "Transform Content", the count 2 and "CurrentID" before "StoredID".
TEST(SelectionToolSettings, AFreshObjectsStreamHoldsEveryFieldInOrder)
{
    SelectionToolSettings settings(nullptr);
    QByteArray bytes = streamOf(settings);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    bool smoothing = true;
    qint32 optimization = 0;
    bool transformContent = false;
    bool circle = true;
    bool square = true;
    QSize minimum;
    QSize maximum;
    QSize value;
    QString directory;
    bool transformContentAgain = false;
    qint32 count = 0;
    in >> smoothing >> optimization >> transformContent >> circle >> square >> minimum >> maximum
        >> value >> directory >> transformContentAgain >> count;
    EXPECT_FALSE(smoothing);
    EXPECT_EQ(optimization, 10);
    EXPECT_TRUE(transformContent);
    EXPECT_FALSE(circle);
    EXPECT_FALSE(square);
    EXPECT_EQ(minimum, QSize(-10000, -10000));
    EXPECT_EQ(maximum, QSize(10000, 10000));
    EXPECT_EQ(value, QSize(0, 0));
    EXPECT_EQ(directory, QDir::currentPath());
    EXPECT_TRUE(transformContentAgain);
    ASSERT_EQ(count, 2);
    for (const QString &expectedId :
        {SelectionToolSettings::CurrentID, SelectionToolSettings::StoredID}) {
        QString id;
        double indentation = -1.0;
        qint32 pathElements = -1;
        qint32 imageMarker = -1;
        in >> id >> indentation >> pathElements >> imageMarker;
        EXPECT_EQ(id, expectedId);
        EXPECT_DOUBLE_EQ(indentation, 0.0);
        EXPECT_EQ(pathElements, 0); // an empty path is its count alone
        EXPECT_EQ(imageMarker, 0); // a null image
    }
    EXPECT_EQ(in.status(), QDataStream::Ok);
    // 1 + 4 + 1 + 1 + 1 + 3 * 8 bytes, the directory (4 + 2 per code unit), 1 + 4, and per entry
    // the id (4 + 2 x 9 or 8), the indentation and the empty path (8 + 4) and the marker (4).
    const int directoryBytes = 4 + 2 * QDir::currentPath().size();
    EXPECT_EQ(bytes.size(), 32 + directoryBytes + 5 + (22 + 12 + 4) + (20 + 12 + 4));
    EXPECT_TRUE(buffer.atEnd());
}

TEST(SelectionToolSettings, ThePositionFollowsTheRoundedCornerOfTheCurrentSelection)
{
    SelectionToolSettings settings(nullptr);
    QSignalSpy moved(&settings, &SelectionToolSettings::positionChanged);
    settings.setCurrentSelection(rectangleSelection(QRectF(10.4, 20.6, 5, 5)));
    EXPECT_EQ(settings.positionOption()->value(), QSize(10, 21));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 10);
    EXPECT_EQ(moved.at(0).at(1).toInt(), 21);
    EXPECT_EQ(settings.positionOption()->config().minimum, QSize(-10000, -10000));

    // Another selection with the same rounded corner announces nothing.
    settings.setCurrentSelection(rectangleSelection(QRectF(9.6, 21.2, 50, 2)));
    EXPECT_EQ(moved.count(), 1);
    // The corner is the selection's own, without the indentation margin of 1.
    EXPECT_EQ(settings.currentSelection().boundingRect(false).topLeft(), QPointF(9.6, 21.2));

    // An edit of the option is relayed as x = width, y = height.
    settings.positionOption()->setValue(QSize(-7, 8));
    ASSERT_EQ(moved.count(), 2);
    EXPECT_EQ(moved.at(1).at(0).toInt(), -7);
    EXPECT_EQ(moved.at(1).at(1).toInt(), 8);
}

TEST(SelectionToolSettings, TheStoreKeepsSelectionsAndContentApart)
{
    SelectionToolSettings settings(nullptr);
    settings.setSelectionContent(twoByTwo());
    settings.setCurrentSelection(rectangleSelection(QRectF(0, 0, 4, 4)));
    EXPECT_EQ(settings.selectionContent(), twoByTwo()); // the image stays
    settings.setStoredSelection(rectangleSelection(QRectF(1, 1, 2, 2)));
    EXPECT_EQ(settings.storedSelection().boundingRect(false), QRectF(1, 1, 2, 2));
    EXPECT_EQ(settings.currentSelection().boundingRect(false), QRectF(0, 0, 4, 4));

    // store replaces the whole entry, image included.
    settings.store(
        SelectionToolSettings::CurrentID, rectangleSelection(QRectF(2, 2, 3, 3)), QImage());
    EXPECT_TRUE(settings.selectionContent().isNull());
    EXPECT_EQ(settings.currentSelection().boundingRect(false), QRectF(2, 2, 3, 3));
}

TEST(SelectionToolSettings, ModesAreKeptByTextWithoutPanelRowOrStreamField)
{
    SelectionToolSettings settings(nullptr);
    QSignalSpy modes(&settings, &SelectionToolSettings::currentModeChanged);
    const QByteArray before = streamOf(settings);
    settings.addSelectionMode(QStringLiteral("Rectangle"));
    settings.addSelectionMode(QStringLiteral("Ellipse"));
    EXPECT_EQ(settings.currentModeName(), QStringLiteral("Rectangle")); // not made current
    settings.setCurrentMode(QStringLiteral("Ellipse"));
    EXPECT_EQ(settings.currentModeName(), QStringLiteral("Ellipse"));
    settings.setCurrentMode(QStringLiteral("Lasso"));
    EXPECT_EQ(settings.currentModeName(), QStringLiteral("Ellipse"));
    // No combo box exists for the mode, and only boxes relay index changes.
    EXPECT_EQ(modes.count(), 0);
    EXPECT_EQ(streamOf(settings), before);
}

// Save answers: a missing ".ai" is appended (case-sensitively), a cancel emits nothing.
TEST(SelectionToolSettings, SaveAndLoadAskWithoutParentAndNeverMoveTheDirectory)
{
    struct Case
    {
        QString answer;
        QString emitted; // empty: nothing
    };
    const Case cases[] = {
        {"/tmp/outline", "/tmp/outline.ai"},
        {"/tmp/outline.ai", "/tmp/outline.ai"},
        {"/tmp/x.AI", "/tmp/x.AI.ai"},
        {"/tmp/ai", "/tmp/ai.ai"},
        {"", ""},
    };
    SelectionToolSettings settings(nullptr);
    const QString start = QDir::currentPath();
    for (const Case &c : cases) {
        ScriptedPrompts prompts;
        QSignalSpy saved(&settings, &SelectionToolSettings::saveAction);
        prompts.chooseFile(c.answer);
        QMetaObject::invokeMethod(&settings, "onSaveAction");
        ASSERT_EQ(prompts.prompts().size(), 1);
        const OVPrompt &prompt = prompts.prompts().at(0);
        EXPECT_EQ(prompt.kind, OVPrompt::SaveFile);
        EXPECT_EQ(prompt.parent, nullptr);
        EXPECT_EQ(prompt.title, QStringLiteral("Save Selection"));
        EXPECT_EQ(prompt.folder, start) << qPrintable(c.answer);
        EXPECT_EQ(prompt.filter, QStringLiteral("Adobe Illustrator (*.ai)"));
        if (c.emitted.isEmpty()) {
            EXPECT_EQ(saved.count(), 0);
        } else {
            ASSERT_EQ(saved.count(), 1) << qPrintable(c.answer);
            EXPECT_EQ(saved.at(0).at(0).toString(), c.emitted);
        }
    }

    for (const QString &answer : {QStringLiteral("/elsewhere/outline.AI"), QString()}) {
        ScriptedPrompts prompts;
        QSignalSpy loaded(&settings, &SelectionToolSettings::loadAction);
        prompts.chooseFile(answer);
        QMetaObject::invokeMethod(&settings, "onLoadAction");
        ASSERT_EQ(prompts.prompts().size(), 1);
        const OVPrompt &prompt = prompts.prompts().at(0);
        EXPECT_EQ(prompt.kind, OVPrompt::OpenFile);
        EXPECT_EQ(prompt.parent, nullptr);
        EXPECT_EQ(prompt.title, QStringLiteral("Load Selection"));
        EXPECT_EQ(prompt.folder, start);
        EXPECT_EQ(prompt.filter, QStringLiteral("Adobe Illustrator (*.ai)"));
        ASSERT_EQ(loaded.count(), answer.isEmpty() ? 0 : 1);
        if (!answer.isEmpty())
            EXPECT_EQ(loaded.at(0).at(0).toString(), answer); // taken as chosen
    }
}

TEST(SelectionToolSettings, ThePanelHasSixRowsAndTheButtonRowThatActsOnPress)
{
    SelectionToolSettings settings(nullptr);
    QWidget *panel = settings.makeWidget();
    auto *form = qobject_cast<QFormLayout *>(panel->layout());
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->rowCount(), 7);
    const QStringList labels {
        "Smoothing", "Optimization", "Transform Content", "Circle", "Square", "Position"};
    for (int row = 0; row < 6; ++row) {
        QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
        ASSERT_NE(label, nullptr) << row;
        EXPECT_EQ(qobject_cast<QLabel *>(label->widget())->text(), labels.at(row));
    }
    // The button row spans the panel without a label.
    EXPECT_EQ(form->itemAt(6, QFormLayout::LabelRole), nullptr);
    QLayoutItem *rowItem = form->itemAt(6, QFormLayout::SpanningRole);
    ASSERT_NE(rowItem, nullptr);
    QWidget *row = rowItem->widget();
    auto *rowLayout = qobject_cast<QHBoxLayout *>(row->layout());
    ASSERT_NE(rowLayout, nullptr);
    EXPECT_EQ(rowLayout->contentsMargins(), QMargins(0, 0, 0, 0));
    ASSERT_EQ(rowLayout->count(), 3);
    QList<QPushButton *> buttons;
    for (int index = 0; index < 3; ++index)
        buttons.append(qobject_cast<QPushButton *>(rowLayout->itemAt(index)->widget()));
    ASSERT_FALSE(buttons.contains(nullptr));
    EXPECT_EQ(buttons.at(0)->text(), QStringLiteral("Save"));
    EXPECT_EQ(buttons.at(1)->text(), QStringLiteral("Load"));
    EXPECT_EQ(buttons.at(2)->text(), QStringLiteral("Create Layer"));

    // Each button acts while still held down; releasing it does nothing more (a second prompt
    // would find no answer and fail the test).
    QSignalSpy layers(&settings, &SelectionToolSettings::createLayer);
    QSignalSpy loaded(&settings, &SelectionToolSettings::loadAction);
    QSignalSpy saved(&settings, &SelectionToolSettings::saveAction);
    ScriptedPrompts prompts;
    prompts.chooseFile(QStringLiteral("/tmp/in.ai"));
    prompts.chooseFile(QStringLiteral("/tmp/out"));
    panel->show();
    QTest::mousePress(buttons.at(1), Qt::LeftButton);
    EXPECT_EQ(loaded.count(), 1);
    QTest::mouseRelease(buttons.at(1), Qt::LeftButton);
    QTest::mousePress(buttons.at(0), Qt::LeftButton);
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toString(), QStringLiteral("/tmp/out.ai"));
    QTest::mouseRelease(buttons.at(0), Qt::LeftButton);
    QTest::mousePress(buttons.at(2), Qt::LeftButton);
    EXPECT_EQ(layers.count(), 1);
    QTest::mouseRelease(buttons.at(2), Qt::LeftButton);
    EXPECT_EQ(layers.count(), 1);
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(prompts.pendingAnswers(), 0);
}

TEST(SelectionToolSettings, RowsAreShownAndHiddenWithTheirLabelsInEveryPanel)
{
    SelectionToolSettings settings(nullptr);
    QList<QFormLayout *> forms;
    for (int panel = 0; panel < 2; ++panel) {
        forms.append(qobject_cast<QFormLayout *>(settings.makeWidget()->layout()));
        ASSERT_NE(forms.last(), nullptr);
    }
    auto hidden = [&](QFormLayout *form) {
        QList<bool> rows;
        for (int row = 0; row < 6; ++row) {
            const bool label = form->itemAt(row, QFormLayout::LabelRole)->widget()->isHidden();
            const bool field = form->itemAt(row, QFormLayout::FieldRole)->widget()->isHidden();
            EXPECT_EQ(label, field) << row;
            rows.append(field);
        }
        return rows;
    };
    settings.setOptimizationOptionEnabled(false);
    settings.setSquareOptionEnabled(false);
    for (QFormLayout *form : forms)
        EXPECT_EQ(hidden(form), (QList<bool> {true, true, false, false, true, false}));
    settings.setCircleOptionEnabled(false);
    settings.setOptimizationOptionEnabled(true);
    for (QFormLayout *form : forms)
        EXPECT_EQ(hidden(form), (QList<bool> {false, false, false, true, true, false}));
}

TEST(SelectionToolSettings, AWrittenStateReadsBackWhole)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString home = QDir::currentPath();
    StreamState state = changedState(elsewhere.path());
    state.entries.append(
        {QStringLiteral("Extra"), rectangleSelection(QRectF(0, 0, 9, 9)), QImage()});
    const QByteArray bytes = written(state);

    SelectionToolSettings settings(nullptr);
    QSignalSpy restored(&settings, &SelectionToolSettings::deserialized);
    EXPECT_EQ(readInto(settings, bytes), QDataStream::Ok);
    EXPECT_EQ(restored.count(), 1);
    EXPECT_TRUE(settings.optimizationConfig().smoothing());
    EXPECT_DOUBLE_EQ(settings.optimizationConfig().level(), 0.5); // (50 - 10) / 80
    EXPECT_FALSE(settings.transformContent());
    EXPECT_TRUE(settings.makeCircle());
    EXPECT_TRUE(settings.makeSquare());
    EXPECT_EQ(settings.positionOption()->value(), QSize(3, 4));
    EXPECT_EQ(dialogFolder(settings), elsewhere.path());
    EXPECT_EQ(settings.currentSelection().boundingRect(false), QRectF(1, 2, 30, 40));
    EXPECT_DOUBLE_EQ(settings.currentSelection().indentation(), 1.0);
    EXPECT_EQ(settings.selectionContent(), twoByTwo());
    EXPECT_EQ(settings.storedSelection().boundingRect(false), QRectF(5, 6, 7, 8));
    // The third id is kept and written back, between "CurrentID" and "StoredID" by order of id.
    std::swap(state.entries[1], state.entries[2]);
    EXPECT_EQ(streamOf(settings), written(state));
    EXPECT_EQ(QDir::currentPath(), home);
}

// "Transform Content" is written twice and both are read: the second copy has the last word.
TEST(SelectionToolSettings, BothCopiesOfTransformContentAreRead)
{
    const bool pairs[][3] = {{false, true, true}, {true, false, false}, {false, false, false}};
    for (const auto &pair : pairs) {
        StreamState state;
        state.transformContent = pair[0];
        state.transformContentAgain = pair[1];
        state.entries
            = {{SelectionToolSettings::StoredID, rectangleSelection(QRectF(0, 0, 2, 3)), QImage()}};
        SelectionToolSettings settings(nullptr);
        EXPECT_EQ(readInto(settings, written(state)), QDataStream::Ok);
        EXPECT_EQ(settings.transformContent(), pair[2]);
        // The fields after the second copy were read from their places.
        EXPECT_EQ(settings.storedSelection().boundingRect(false), QRectF(0, 0, 2, 3));
    }
}

// A stream cut after each field in turn: what came before the cut is applied, nothing after it
// changes, only whole entries are stored, deserialized() comes once and the stream reports the
// fault.
TEST(SelectionToolSettings, AStreamCutAfterAnyFieldKeepsWhatWasWhole)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const StreamState state = changedState(elsewhere.path());
    const QByteArray bytes = written(state);
    const int directoryEnd = 32 + 4 + 2 * elsewhere.path().size();
    const int firstEntryEnd = directoryEnd + 1 + 4 + entryBytes(state.entries.at(0)).size();
    // The picture of the first entry: its stream form less the 32-bit marker.
    const int pictureBytes
        = entryBytes({QString(), KHSelection(), twoByTwo()}).size() - 4 - (8 + 4) - 4;
    ASSERT_GT(pictureBytes, 40);
    struct Cut
    {
        int length;
        int fieldsRead; // whole fields before the cut (10: the first entry)
    };
    const Cut cuts[] = {
        {0, 0}, {1, 1}, // smoothing
        {5, 2}, // optimization: 1 + 4
        {6, 3}, // transform content
        {7, 4}, // circle
        {8, 5}, // square
        {20, 5}, // inside the position's three sizes
        {32, 6}, // the position: 8 + 3 x 8
        {directoryEnd - 1, 6}, // inside the directory
        {directoryEnd, 7}, {directoryEnd + 1, 8}, // transform content again
        {directoryEnd + 5, 9}, // the count
        {directoryEnd + 5 + 22, 9}, // the first id alone
        {firstEntryEnd - pictureBytes / 2, 9}, // inside the first picture
        {firstEntryEnd, 10}, {bytes.size() - 1, 10}, // the second entry short of a byte
    };
    for (const Cut &cut : cuts) {
        SCOPED_TRACE(cut.length);
        SelectionToolSettings settings(nullptr);
        const QString home = dialogFolder(settings);
        QSignalSpy restored(&settings, &SelectionToolSettings::deserialized);
        EXPECT_NE(readInto(settings, bytes.left(cut.length)), QDataStream::Ok);
        EXPECT_EQ(restored.count(), 1);
        const int read = cut.fieldsRead;
        EXPECT_EQ(settings.optimizationConfig().smoothing(), read >= 1);
        EXPECT_DOUBLE_EQ(settings.optimizationConfig().level(), read >= 2 ? 0.5 : 0.0);
        EXPECT_EQ(settings.transformContent(), read < 3);
        EXPECT_EQ(settings.makeCircle(), read >= 4);
        EXPECT_EQ(settings.makeSquare(), read >= 5);
        EXPECT_EQ(settings.positionOption()->value(), read >= 6 ? QSize(3, 4) : QSize(0, 0));
        EXPECT_EQ(dialogFolder(settings), read >= 7 ? elsewhere.path() : home);
        if (read >= 10) {
            EXPECT_EQ(settings.currentSelection().boundingRect(false), QRectF(1, 2, 30, 40));
            EXPECT_EQ(settings.selectionContent(), twoByTwo());
        } else {
            EXPECT_TRUE(settings.currentSelection().fullPath().isEmpty());
            EXPECT_TRUE(settings.selectionContent().isNull());
        }
        EXPECT_TRUE(settings.storedSelection().fullPath().isEmpty());
    }
}

// Counts and entries that do not hold: a count past the bytes reads what is there and no more
// attempts than the bytes allow, a count of zero or less reads nothing, and a damaged selection
// or image keeps its entry out.
TEST(SelectionToolSettings, EntriesAreStoredOnlyWhenWhole)
{
    StreamState huge = changedState(QStringLiteral("/tmp"));
    huge.count = 0x7fffffff;
    {
        SelectionToolSettings settings(nullptr);
        QSignalSpy restored(&settings, &SelectionToolSettings::deserialized);
        EXPECT_NE(readInto(settings, written(huge)), QDataStream::Ok);
        EXPECT_EQ(restored.count(), 1);
        EXPECT_EQ(settings.currentSelection().boundingRect(false), QRectF(1, 2, 30, 40));
        EXPECT_EQ(settings.storedSelection().boundingRect(false), QRectF(5, 6, 7, 8));
    }
    for (qint32 count : {0, -1, qint32(0x80000000)}) {
        StreamState none = changedState(QStringLiteral("/tmp"));
        none.count = count;
        SelectionToolSettings settings(nullptr);
        EXPECT_EQ(readInto(settings, written(none)), QDataStream::Ok) << count;
        EXPECT_TRUE(settings.currentSelection().fullPath().isEmpty());
        EXPECT_TRUE(settings.makeSquare());
    }

    // The first entry's path announces element type 7; the id before it read, but the entry is
    // not stored and nothing after it is read.
    StreamState damaged = changedState(QStringLiteral("/tmp"));
    QByteArray bytes = written(damaged);
    const QByteArray first = entryBytes(damaged.entries.at(0));
    const int entryStart = bytes.indexOf(first);
    ASSERT_GT(entryStart, 0);
    // The id (22 bytes), the indentation (8), the count (4), then the first element's type.
    const int typeAt = entryStart + 22 + 8 + 4;
    bytes[typeAt + 3] = 7;
    {
        SelectionToolSettings settings(nullptr);
        EXPECT_EQ(readInto(settings, bytes), QDataStream::ReadCorruptData);
        EXPECT_TRUE(settings.currentSelection().fullPath().isEmpty());
        EXPECT_TRUE(settings.storedSelection().fullPath().isEmpty());
        EXPECT_TRUE(settings.makeSquare());
    }

    // An image whose picture is no picture at all.
    QByteArray notAPicture = written(changedState(QStringLiteral("/tmp")));
    const int pngAt = notAPicture.indexOf("\x89PNG");
    ASSERT_GT(pngAt, 0);
    notAPicture.replace(pngAt, 4, "JUNK");
    {
        SelectionToolSettings settings(nullptr);
        EXPECT_EQ(readInto(settings, notAPicture), QDataStream::ReadCorruptData);
        EXPECT_TRUE(settings.currentSelection().fullPath().isEmpty());
        EXPECT_TRUE(settings.selectionContent().isNull());
    }
}

} // namespace
