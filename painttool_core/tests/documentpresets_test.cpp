// The document size presets over temporary presets files and a temporary settings store: what is
// listed from the file and the setting, duplicates, adding and removing user presets with the
// document written to the setting, bad input, a settings store that cannot be written, and the
// shipped presets file. The image cache of the presets is checked too.

#include "document/documentpresets.h"
#include "resourcestestsupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class Presets : public ::testing::Test
{
public:
    // A presets file holding text; the store made anew over it and the current setting.
    DocumentPresets *storeOver(const QByteArray &text)
    {
        const QString path = folder.filePath(QStringLiteral("presets%1.xml").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        return DocumentPresets::reload(path);
    }

    static QByteArray document(const QByteArray &sizes)
    {
        return "<?xml version=\"1.0\"?><document>" + sizes + "</document>";
    }

    static QByteArray stored()
    {
        return QSettings().value(DocumentPresets::SETTINGS_KEY).toByteArray();
    }

    ScopedResources resources;
    QTemporaryDir folder;
    int files = 0;
};

} // namespace

TEST_F(Presets, FilesAndSettingsListEachSizeOnce)
{
    struct Case
    {
        const char *what;
        QByteArray file;
        QByteArray setting;
        QMap<QString, QStringList> listed;
    };
    const QList<Case> cases {
        {"the same size twice in two categories lists the first",
            document("<size width=\"1024\" height=\"768\" units=\"Pixels\" menu_name=\"A\" "
                     "category=\"One\"/><size width=\"1024\" height=\"768\" units=\"Pixels\" "
                     "menu_name=\"B\" category=\"Two\"/>"),
            {}, {{"One", {"A"}}}},
        {"the same numbers in two units are two presets",
            document("<size width=\"800\" height=\"600\" units=\"Pixels\" menu_name=\"P\" "
                     "category=\"C\"/><size width=\"800\" height=\"600\" units=\"Millimeters\" "
                     "menu_name=\"M\" category=\"C\"/>"),
            {}, {{"C", {"P", "M"}}}},
        {"percents, zero and a nested size pass; negatives and unknown units do not",
            document("<group><size width=\"0\" height=\"5\" units=\"Percents\" menu_name=\"Z\" "
                     "category=\"C\"/></group><size width=\"-1\" height=\"5\" units=\"Pixels\" "
                     "menu_name=\"N\" category=\"C\"/><size width=\"9\" height=\"5\" "
                     "units=\"Furlongs\" menu_name=\"F\" category=\"C\"/>"),
            {}, {{"C", {"Z"}}}},
        {"a syntax error keeps what came before",
            "<document><size width=\"3\" height=\"4\" units=\"Pixels\" menu_name=\"K\" "
            "category=\"C\"/><size width=<<",
            {}, {{"C", {"K"}}}},
        {"entity declarations are refused whole",
            "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY e \"x\">]><document><size width=\"3\" "
            "height=\"4\" units=\"Pixels\" menu_name=\"&e;\" category=\"C\"/></document>",
            {}, {}},
        {"a stored user preset equal to a built-in one is not listed",
            document("<size width=\"10\" height=\"20\" units=\"Pixels\" menu_name=\"File\" "
                     "category=\"C\"/>"),
            document("<size width=\"10\" height=\"20\" units=\"Pixels\" menu_name=\"Mine\" "
                     "category=\"Custom presets\"/><size width=\"30\" height=\"40\" "
                     "units=\"Inches\" menu_name=\"Own\" category=\"Custom presets\"/>"),
            {{"C", {"File"}}, {"Custom presets", {"Own"}}}},
    };
    for (const Case &c : cases) {
        QSettings().setValue(DocumentPresets::SETTINGS_KEY, c.setting);
        DocumentPresets *store = storeOver(c.file);
        EXPECT_EQ(store->allPresets(), c.listed) << c.what;
    }
    // The user presets equal to built-in ones stay and are written back with the next add.
    DocumentPresets *store = DocumentPresets::instance();
    ASSERT_EQ(store->customPresets().size(), 2);
    EXPECT_EQ(store->addCustomPreset("New", QSize(1, 2), "Pixels"), DocumentPresets::Saved);
    EXPECT_TRUE(stored().contains("menu_name=\"Mine\""));
    EXPECT_TRUE(stored().contains("menu_name=\"New\""));
}

TEST_F(Presets, AddingWritesTheUserPresetsAndRefusesDuplicatesAndBadSizes)
{
    DocumentPresets *store = storeOver(document(
        "<size width=\"800\" height=\"600\" units=\"Pixels\" menu_name=\"S\" category=\"C\"/>"));
    EXPECT_EQ(store->addCustomPreset("other name", QSize(800, 600), "Pixels"),
        DocumentPresets::AlreadyExists);
    EXPECT_EQ(
        store->addCustomPreset("zero", QSize(0, 600), "Pixels"), DocumentPresets::IncorrectInput);
    EXPECT_EQ(store->statusOperation(), DocumentPresets::IncorrectInput);
    EXPECT_TRUE(stored().isEmpty());

    EXPECT_EQ(store->addCustomPreset("640 x 480, Custom Preset", QSize(640, 480), "Pixels"),
        DocumentPresets::Saved);
    EXPECT_EQ(stored(),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document>\n    <size "
                   "width=\"640\" height=\"480\" units=\"Pixels\" menu_name=\"640 x 480, Custom "
                   "Preset\" category=\"Custom presets\"/>\n</document>\n"));
    EXPECT_EQ(
        store->allPresets().value("Custom presets"), QStringList({"640 x 480, Custom Preset"}));
    EXPECT_TRUE(store->isCustomTemplate(store->sizeTemplateAt("640 x 480, Custom Preset")));

    // A later store reads it back from the setting.
    DocumentPresets *again = storeOver(QByteArray());
    EXPECT_EQ(again->sizeTemplateAt("640 x 480, Custom Preset").size(), QSize(640, 480));

    // Removal empties both lists and the setting of it, and keeps the category.
    again->removeCustomPreset("640 x 480, Custom Preset", QSize(640, 480), "Pixels");
    EXPECT_TRUE(again->customPresets().isEmpty());
    EXPECT_TRUE(again->allPresets().contains("Custom presets"));
    EXPECT_TRUE(again->allPresets().value("Custom presets").isEmpty());
    EXPECT_FALSE(stored().contains("size"));
    EXPECT_EQ(again->sizeTemplateAt("640 x 480, Custom Preset").size(), QSize());
}

TEST_F(Presets, LookupsByName)
{
    DocumentPresets *store = storeOver(document(
        "<size width=\"8\" height=\"10\" units=\"Inches\" menu_name=\"8 x 10\" category=\"A\"/>"
        "<size width=\"8\" height=\"10\" units=\"Centimeters\" menu_name=\"8 x 10\" "
        "category=\"B\"/><size height=\"7\" units=\"Pixels\" menu_name=\"no width\" "
        "category=\"B\"/>"));
    EXPECT_EQ(store->sizeTemplateAt("8 x 10").units(), QStringLiteral("Centimeters"));
    EXPECT_EQ(store->sizeTemplateAt("no width").size(), QSize(0, 7));
    const SizeTemplate none = store->sizeTemplateAt("nothing");
    EXPECT_EQ(none.size(), QSize(-1, -1));
    EXPECT_TRUE(none.units().isEmpty());
    EXPECT_TRUE(none.menuName().isEmpty());
}

TEST_F(Presets, ASettingsErrorStillListsThePreset)
{
    DocumentPresets *store = storeOver(QByteArray());
    // The settings file's place taken by a folder: the store cannot write it.
    const QString file = QSettings().fileName();
    ASSERT_TRUE(QDir().mkpath(file));
    EXPECT_EQ(store->addCustomPreset("x", QSize(5, 6), "Pixels"), DocumentPresets::SettingsError);
    EXPECT_EQ(store->allPresets().value("Custom presets"), QStringList({"x"}));
    QDir(file).removeRecursively();
}

TEST_F(Presets, AnOverlongSettingCountsAsNone)
{
    QByteArray text = document("<size width=\"3\" height=\"4\" units=\"Pixels\" menu_name=\"L\" "
                               "category=\"C\"/>");
    text.append(QByteArray(int(DocumentPresets::MaximumSourceBytes), ' '));
    QSettings().setValue(DocumentPresets::SETTINGS_KEY, text);
    EXPECT_TRUE(storeOver(QByteArray())->allPresets().isEmpty());
}

TEST_F(Presets, TheShippedFileListsItsCategories)
{
    QSettings().remove(DocumentPresets::SETTINGS_KEY);
    DocumentPresets *store = DocumentPresets::reload(QStringLiteral(PRESETS_SOURCE_FILE));
    const QMap<QString, QStringList> listed = store->allPresets();
    EXPECT_EQ(listed.keys(), QStringList({"Paper", "Photo", "Screen", "Texture"}));
    EXPECT_EQ(store->sizeTemplateAt("A4 (210 x 297 mm)").size(), QSize(210, 297));
    EXPECT_EQ(store->sizeTemplateAt("A4 (210 x 297 mm)").units(), QStringLiteral("Millimeters"));
    // The build puts the file beside the programs.
    EXPECT_TRUE(QFile::exists(QStringLiteral(PRESETS_BUILD_FILE)));
}

TEST(ImageStorageTest, AFailedPathIsRememberedAndNotTriedAgain)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("late.png"));
    EXPECT_TRUE(ImageStorage::loadImage(path).isNull());
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
    EXPECT_TRUE(ImageStorage::loadImage(path).isNull());
    const QString other = folder.filePath(QStringLiteral("there.png"));
    ASSERT_TRUE(image.save(other));
    EXPECT_EQ(ImageStorage::loadImage(other).size(), QSize(3, 2));
    QFile::remove(other);
    EXPECT_EQ(ImageStorage::loadImage(other).size(), QSize(3, 2));
}
