// The image-effect tool's download service on the web client against the loopback web service:
// which request goes to which address with which fields, the files landing in a temporary
// storage folder byte for byte and listed afterwards by the filter dialog and the filter browser,
// the offline case and a stalled service. A picture of the update dialog listing a new and an
// updated project (zef_update_dialog.png) is written when OVALDRA_SCREENSHOT_DIR names a folder.

#include "ovzefdownloadservice.h"
#include "webconfig.h"
#include "webservicefixture.h"
#include "zefdownloadfiles.h"

#include "panels/documentviewpushbutton.h"
#include "filters/filtersbrowser.h"
#include "filters/filterspacktool.h"
#include "ltui_userprompts.h"
#include "effects/zeffilterdialog.h"
#include "effects/zeffiltertool.h"
#include "zeftoolprompts.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString glowUuid = QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}");
const QString sepiaUuid = QStringLiteral("{bbbbbbbb-0000-4000-8000-000000000002}");
const QString nodeUuid = QStringLiteral("{5c5c5c5c-0000-4000-8000-000000000007}");

class ZefWebDownload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(web.listening);
        ASSERT_TRUE(storage.isValid());
        previousStorage = qgetenv("OVALDRA_STORAGE_DIR");
        qputenv("OVALDRA_STORAGE_DIR", storage.path().toLocal8Bit());
        // The filter tool's address on a path of its own, so the log tells the two apart.
        QSettings().setValue(QStringLiteral("Web::FilterBaseAddress"),
            web.service.address() + QStringLiteral("/filters"));
    }
    void TearDown() override
    {
        tool.reset();
        QSettings settings;
        settings.remove(QStringLiteral("Web::FilterBaseAddress"));
        settings.remove(QStringLiteral("Web::BaseAddress"));
        for (const QString &key : settings.allKeys()) {
            if (key.startsWith(QLatin1String("DownloadedCode_")))
                settings.remove(key);
        }
        qputenv("OVALDRA_STORAGE_DIR", previousStorage);
    }

    QString templatesPath() const { return storage.path() + QStringLiteral("/templates"); }
    QString scriptsPath() const { return storage.path() + QStringLiteral("/scripts"); }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    void makeTool()
    {
        tool = std::make_unique<ZefFilterTool>();
        tool->setup(nullptr);
        service
            = std::make_unique<OVZefDownloadService>(webFilterBaseAddress(), webApiBaseAddress());
        tool->setDownloadService(service.get());
    }

    Ui_ZefUpdateDialog *form() const { return tool->dialog()->updateForm(); }
    QString status() const { return form()->statusLabel->text(); }

    // Opens the update dialog; while it is open waits for the lists, runs step and, with install,
    // presses "Install" and waits for the install to end.
    void runUpdate(const std::function<void(QDialog *)> &step, bool install)
    {
        prompts.whileOpen = [&](QDialog *dialog) {
            ASSERT_TRUE(WebServiceFixture::waitFor([&] { return tool->isStopped(); }));
            if (step)
                step(dialog);
            if (!install)
                return;
            form()->install->click();
            ASSERT_TRUE(WebServiceFixture::waitFor([&] { return tool->isStopped(); }));
        };
        tool->showUpdateFiltersDialog();
    }

    WebServiceFixture web;
    QTemporaryDir storage;
    QByteArray previousStorage;
    UpdatePrompts prompts;
    std::unique_ptr<ZefFilterTool> tool;
    std::unique_ptr<OVZefDownloadService> service;
};

TEST_F(ZefWebDownload, ListsAndDownloadsGoToTheirAddressesAndFilesLandByteForByte)
{
    // Installed: Glow 1.9. Offered: Glow 1.10 (an update), Sepia (new), one script node.
    const QByteArray oldGlow = ZefDownloadFiles::installedProject(
        QStringLiteral("Glow"), ZEFFilterType, glowUuid, QStringLiteral("1.9"));
    QDir().mkpath(templatesPath());
    {
        QFile file(templatesPath() + QLatin1Char('/') + glowUuid);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(oldGlow);
    }
    const QByteArray glow = ZefDownloadFiles::installedProject(
        QStringLiteral("Glow"), ZEFFilterType, glowUuid, QStringLiteral("1.10"));
    const QByteArray sepia = ZefDownloadFiles::installedProject(
        QStringLiteral("Sepia"), ZEFFilterType, sepiaUuid, QStringLiteral("1"));
    const QByteArray node = ZefDownloadFiles::scriptNode(
        QStringLiteral("Greener"), QStringLiteral("2"), ZefDownloadFiles::greenScript());
    web.service.addRecord(QStringLiteral("zefmedia"),
        QJsonObject {{"name", "Glow"}, {"uuid", glowUuid}, {"version", "1.10"},
            {"xml_content", QString::fromUtf8(glow)}});
    web.service.addRecord(QStringLiteral("zefmedia"),
        QJsonObject {{"name", "Sepia"}, {"uuid", sepiaUuid}, {"version", "1"},
            {"xml_content", QString::fromUtf8(sepia)}});
    const int nodeId = web.service.addRecord(QStringLiteral("zef_script_node"),
        QJsonObject {{"name", "Greener"}, {"uuid", nodeUuid}, {"version", "2"},
            {"xml_content", QString::fromUtf8(node)}});

    makeTool();
    FiltersPackTool browserTool;
    browserTool.loadFilters(tool->toolActions(), tool.get());
    QObject::connect(tool.get(), &ZefFilterTool::filtersListChanged, &browserTool,
        &FiltersPackTool::reloadFilters);
    browserTool.reloadFilters();

    runUpdate(
        [&](QDialog *dialog) {
            EXPECT_EQ(status(), QStringLiteral("Download completed"));
            QStringList rows;
            for (QTreeWidgetItem *item : tool->updateEntries())
                rows.append(item->text(0) + QLatin1Char(' ') + item->text(1) + QLatin1Char(' ')
                    + item->text(2));
            EXPECT_EQ(rows, (QStringList {"Glow 1.10 1.9", "Sepia 1 -", "Greener 2 -"}));
            const QString shots = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
            if (!shots.isEmpty()) {
                dialog->show();
                WebServiceFixture::waitFor([] { return false; }, 300);
                QDir().mkpath(shots);
                EXPECT_TRUE(dialog->grab().save(shots + QStringLiteral("/zef_update_dialog.png")));
                dialog->hide();
            }
        },
        true);

    EXPECT_EQ(status(), QStringLiteral("Installation is complete"));
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
    const QList<WebServiceLogEntry> &log = web.service.log();
    ASSERT_EQ(log.size(), 5);
    const struct
    {
        const char *target;
        QStringList fields;
        const char *uuid;
        const char *version;
    } expected[] = {
        {"/filters/api/get_available_zefmedia", {"token"}, "", ""},
        {"/filters/api/get_available_zef_script_nodes", {"token"}, "", ""},
        {"/api/download_zefmedia_xml_content", {"token", "uuid", "version"},
            "{aaaaaaaa-0000-4000-8000-000000000001}", "1.10"},
        {"/api/download_zefmedia_xml_content", {"token", "uuid", "version"},
            "{bbbbbbbb-0000-4000-8000-000000000002}", "1"},
        {"/filters/api/download_zef_script_xml_content", {"id", "token", "uuid", "version"},
            "{5c5c5c5c-0000-4000-8000-000000000007}", "2"},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(log.at(i).target, QByteArray(expected[i].target)) << i;
        EXPECT_EQ(log.at(i).fieldNames(), expected[i].fields) << i;
        EXPECT_EQ(log.at(i).field(QStringLiteral("uuid")), QByteArray(expected[i].uuid)) << i;
        EXPECT_EQ(log.at(i).field(QStringLiteral("version")), QByteArray(expected[i].version)) << i;
    }
    EXPECT_EQ(log.at(4).field(QStringLiteral("id")), QByteArray::number(nodeId));

    EXPECT_EQ(read(templatesPath() + QLatin1Char('/') + glowUuid), glow);
    EXPECT_EQ(read(templatesPath() + QLatin1Char('/') + sepiaUuid), sepia);
    EXPECT_EQ(read(scriptsPath() + QLatin1Char('/') + nodeUuid), node);

    // The browser and the filter dialog list the new projects.
    QStringList browsed;
    for (QAction *action : browserTool.browser()->groupActions(QStringLiteral("ZEF Filters")))
        browsed.append(action->text());
    browsed.sort();
    EXPECT_EQ(browsed, (QStringList {"Glow", "Sepia"}));
    QStringList listed;
    prompts.whileOpen = [&](QDialog *dialog) {
        auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            listed.append(list->topLevelItem(i)->text(0));
    };
    tool->showFiltersDialog();
    listed.sort();
    EXPECT_EQ(listed, (QStringList {"Glow", "Sepia"}));
    ASSERT_NE(tool->findTemplateByUuid(glowUuid), nullptr);
    EXPECT_EQ(tool->findTemplateByUuid(glowUuid)->version(), QStringLiteral("1.10"));
}

TEST_F(ZefWebDownload, WithoutAddressesNothingIsSentAndTheOfflineTextShows)
{
    QSettings().remove(QStringLiteral("Web::FilterBaseAddress"));
    QSettings().remove(QStringLiteral("Web::BaseAddress"));
    makeTool();
    runUpdate({}, false);
    EXPECT_EQ(status(), ApiInteractor::offlineText());
    EXPECT_EQ(status(), QStringLiteral("The web service is offline (no address is set)."));
    EXPECT_TRUE(tool->updateEntries().isEmpty());
    EXPECT_FALSE(form()->install->isEnabled());
    EXPECT_TRUE(web.service.log().isEmpty());
}

TEST_F(ZefWebDownload, AStalledListTimesOutWithItsReasonAndTheOtherListStillShows)
{
    web.service.addRecord(QStringLiteral("zef_script_node"),
        QJsonObject {{"name", "Greener"}, {"uuid", nodeUuid}, {"version", "2"}});
    WebServiceFault stall;
    stall.kind = WebServiceFault::Stall;
    web.service.setFault(QStringLiteral("get_available_zefmedia"), stall);
    makeTool();
    service->listConnection()->setTimeoutInterval(300);
    runUpdate({}, false);
    EXPECT_TRUE(tool->isStopped());
    EXPECT_FALSE(status().isEmpty());
    EXPECT_NE(status(), QStringLiteral("Download completed"));
    EXPECT_NE(status(), QStringLiteral("Downloading ZEF..."));
    ASSERT_EQ(tool->updateEntries().size(), 1);
    EXPECT_EQ(tool->updateEntries().at(0)->text(0), QStringLiteral("Greener"));
    EXPECT_TRUE(form()->install->isEnabled());
}

} // namespace
