// Fuzz target of the custom library as its browser reads it from the application's settings
// ("customList" and each entry's key + "_name", "_path", "_nodeCount", "_data", "_isMaterial",
// which the user's settings file holds and anything may have written): the input is the settings
// file in INI form, read by a new browser. Every row must stand for a listed key in the braced
// form of a uuid, once, on the page of its material flag, and drag as the item-model data that
// reads back through LTItemModelData::readRoles with its kind, key and flag. Renaming rows stores
// the name under their key and changes nothing else; deleting a row takes its key out of the list
// with its five values and leaves every setting of other keys as it was; a browser that reads
// the settings again shows the keys that are left.

#include "fuzz_scratch.h"
#include "fuzz_support.h"

#include "ovcustombrowser.h"

#include "ltui_itemmodeldata.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMimeData>
#include <QSettings>
#include <QStringList>
#include <QTreeWidget>
#include <QUuid>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Inputs listing more keys are only read: the browser's work grows with the list.
constexpr int maxCheckedKeys = 64;

void ensureApplication()
{
    static const bool made = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_custom_library_settings";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("OvaldraFuzz"));
        QCoreApplication::setApplicationName(QStringLiteral("CustomLibrary"));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        return true;
    }();
    Q_UNUSED(made)
}

// Every setting, by key.
QMap<QString, QVariant> allSettings()
{
    const QSettings settings;
    QMap<QString, QVariant> values;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

// The settings that belong to none of keys' entries and are not the list.
QMap<QString, QVariant> foreignSettings(const QStringList &keys)
{
    QMap<QString, QVariant> values = allSettings();
    values.remove(QStringLiteral("customList"));
    for (auto it = values.begin(); it != values.end();) {
        bool own = false;
        for (const QString &key : keys)
            own = own || it.key().startsWith(key + QLatin1Char('_'));
        it = own ? values.erase(it) : std::next(it);
    }
    return values;
}

// Whether key is the braced text of a uuid (38 characters, any letter case), judged by QUuid
// rather than by the browser's own test.
bool isBracedUuid(const QString &key)
{
    return key.size() == 38 && key.startsWith(QLatin1Char('{'))
        && QUuid(key).toString().compare(key, Qt::CaseInsensitive) == 0;
}

QStringList listedKeys()
{
    const QSettings settings;
    return settings.value(QStringLiteral("customList")).toStringList();
}

// The listed entry keys, each once, in list order.
QStringList shownKeys(const QStringList &listed)
{
    QStringList keys;
    for (const QString &key : listed) {
        if (isBracedUuid(key) && !keys.contains(key))
            keys.append(key);
    }
    return keys;
}

QList<QTreeWidgetItem *> rowsOf(const QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rows.append(tree->topLevelItem(i));
    return rows;
}

void checkRows(const OVCustomBrowser &browser, const QStringList &expectedKeys)
{
    QStringList seen;
    for (QTreeWidget *tree : {browser.nodesTreeWidget(), browser.materialTreeWidget()}) {
        const bool materialPage = tree == browser.materialTreeWidget();
        for (QTreeWidgetItem *row : rowsOf(tree)) {
            const QString key = row->data(0, OVCustomBrowser::KeyRole).toString();
            FuzzSupport::require(isBracedUuid(key), "a row's key is a braced uuid");
            FuzzSupport::require(!seen.contains(key), "a key gives one row");
            seen.append(key);
            FuzzSupport::require(row->childCount() == 0, "rows stand at the top level only");
            const bool flag = row->data(0, OVCustomBrowser::MaterialRole).toBool();
            FuzzSupport::require(flag == materialPage, "a row stands on the page of its flag");
            FuzzSupport::require(row->data(0, OVCustomBrowser::DragKindRole).toString()
                    == QLatin1String("Insert:CustomLibraryItem"),
                "a row carries the library's drag kind");

            // The drag payload reads back with the row's kind, key and flag.
            tree->setCurrentItem(row);
            std::unique_ptr<QMimeData> mime(tree->model()->mimeData({tree->currentIndex()}));
            FuzzSupport::require(mime != nullptr, "a row drags");
            QMap<int, QVariant> roles;
            FuzzSupport::require(
                LTItemModelData::readRoles(mime->data(QLatin1String(LTItemModelData::mimeType)),
                    {OVCustomBrowser::DragKindRole, OVCustomBrowser::KeyRole,
                        OVCustomBrowser::MaterialRole},
                    roles),
                "a row's drag data reads back");
            FuzzSupport::require(roles.value(OVCustomBrowser::KeyRole).toString() == key
                    && roles.value(OVCustomBrowser::MaterialRole).toBool() == flag
                    && roles.value(OVCustomBrowser::DragKindRole)
                        == row->data(0, OVCustomBrowser::DragKindRole),
                "a row's drag data holds its kind, key and flag");
        }
    }
    FuzzSupport::require(seen.size() == expectedKeys.size(), "every listed entry key gives a row");
    for (const QString &key : expectedKeys)
        FuzzSupport::require(seen.contains(key), "every listed entry key gives a row");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    ensureApplication();

    // A settings folder of its own for every input, so that no cached file of an earlier one is
    // read again.
    static int inputNumber = 0;
    const std::filesystem::path &scratch
        = FuzzSupport::scratchDirectory("ovaldra-fuzz-customlibrary-");
    FuzzSupport::emptyScratchDirectory(scratch);
    const QString folder = QString::fromStdString(
        (scratch / ("input" + std::to_string(++inputNumber))).string());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    {
        const QString fileName = QSettings().fileName();
        QDir().mkpath(QFileInfo(fileName).path());
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(FuzzSupport::bytesOf(data, size));
    }

    const QStringList listed = listedKeys();
    if (listed.size() > maxCheckedKeys)
        return 0;
    const QStringList keys = shownKeys(listed);
    const QMap<QString, QVariant> foreign = foreignSettings(keys);

    const QMap<QString, QVariant> before = allSettings();
    OVCustomBrowser browser;
    checkRows(browser, keys);
    FuzzSupport::require(allSettings() == before, "reading the library stores nothing");

    // Renames: the name is stored under the row's key, the list stays.
    int renamed = 0;
    for (QTreeWidget *tree : {browser.nodesTreeWidget(), browser.materialTreeWidget()}) {
        for (QTreeWidgetItem *row : rowsOf(tree)) {
            const QString key = row->data(0, OVCustomBrowser::KeyRole).toString();
            const QString name = QStringLiteral("Renamed %1").arg(++renamed);
            row->setText(0, name);
            FuzzSupport::require(QSettings().value(key + QStringLiteral("_name")).toString() == name,
                "a renamed entry keeps its new name");
        }
    }
    FuzzSupport::require(listedKeys() == listed, "a rename leaves the list as it was");

    // Deletes: the first row of each page goes with its key and its five values.
    QStringList left = keys;
    for (QTreeWidget *tree : {browser.nodesTreeWidget(), browser.materialTreeWidget()}) {
        if (tree->topLevelItemCount() == 0)
            continue;
        QTreeWidgetItem *row = tree->topLevelItem(0);
        const QString key = row->data(0, OVCustomBrowser::KeyRole).toString();
        // The row is named as the context menu names it before its "Delete".
        tree->setCurrentItem(row);
        browser.on_nodesTreeWidget_currentItemChanged(row, nullptr);
        browser.form().actionDelete->trigger();
        left.removeAll(key);
        FuzzSupport::require(!listedKeys().contains(key), "a deleted key leaves the list");
        const QSettings settings;
        for (const char *suffix : {"_name", "_path", "_nodeCount", "_data", "_isMaterial"})
            FuzzSupport::require(!settings.contains(key + QLatin1String(suffix)),
                "a deleted entry's values go");
        FuzzSupport::require(browser.currentRow() == nullptr, "no row is current after a delete");
    }
    FuzzSupport::require(shownKeys(listedKeys()) == left, "only the deleted keys leave the list");
    FuzzSupport::require(foreignSettings(keys) == foreign,
        "the settings of other keys stay as they were");
    checkRows(browser, left);

    browser.syncronize();
    checkRows(browser, left);
    return 0;
}
