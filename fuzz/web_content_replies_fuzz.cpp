// Fuzz target of what the online content dialogs and the uploads take from the web service's
// replies. Byte 0 picks the reader (modulo 11), the rest is the input:
// 0: a list reply body, read by the object list request and turned into rows: every row holds a
//    reply entry that is new (local "-") or whose local version is older than the server's;
// 1: an icon reply body, read by the icon request; icon bytes go through the picture reader and
//    a picture that loads lies within its bounds;
// 2: downloaded content, checked as a template, an extension and a script: a template that is
//    accepted reads as XML with the document element "graph", and an accepted script passes the
//    script reader's size cap;
// 3: a login reply: the uploads' user id decision agrees with the login request's accessors;
// 4: a search reply: the deciding record is the one a walk of the search request ends on (the
//    walk ends after as many records as the reply holds), and the version refusal is the version
//    rule's, never refusing both ways;
// 5: an upload reply: the error lines are those of the template and extension upload requests,
//    and the outcome shows the first of them, else the transfer error, else success;
// 6: a script list reply, read by the script list request and turned into the script download's
//    rows: every row is an entry of the reply under its name, with a script file uuid, new
//    (local "-") or with an older installed version (its local text the general format of it);
// 7: downloaded script content (what every script install takes: the script download, the
//    script editor's revert, the first-start downloads and the window's download of an include):
//    a document that is accepted reads whole as XML without entity declarations and with the
//    document element "OVScript";
// 8: an example list and 9: a My Images list, read by their requests and turned into the
//    Wordstage panel's new records: each is a key of the reply, none is known already, the same
//    list again brings nothing, examples carry no hours and images those of the reply (a negative
//    count as 0); the lookup by numeric id finds an entry of that number, the notice follows the
//    count and the modification line reads as one;
// 10: a delete or render reply: the message shown is the reply's "message" text, the same for
//    both requests, or empty.

#include "fuzz_support.h"

#include "ovcontentinstall.h"
#include "ovdatabasedialog.h"
#include "ovnlpextensionengine.h"
#include "ovscriptdownloaddialog.h"
#include "ovscriptfile.h"
#include "ltu_versiontext.h"
#include "ovwebutilities.h"
#include "ovwordstage.h"
#include "scriptrequests.h"
#include "wdsgrequests.h"

#include "ltu_picture.h"
#include "ltu_xmlcheck.h"

#include <QApplication>
#include <QDomDocument>
#include <QImage>
#include <QNetworkReply>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A finished reply whose body is the input, read from memory.
class MemoryReply : public QNetworkReply
{
public:
    MemoryReply(const QByteArray &body, QObject *parent)
        : QNetworkReply(parent)
        , m_body(body)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setFinished(true);
    }
    void abort() override { }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return m_body.size() - m_pos + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, qint64(m_body.size()) - m_pos);
        if (count <= 0)
            return -1;
        memcpy(data, m_body.constData() + m_pos, size_t(count));
        m_pos += count;
        return count;
    }

private:
    QByteArray m_body;
    qint64 m_pos = 0;
};

void feed(AbstractApiMethod &method, const QByteArray &body, QObject &owner)
{
    method.setReply(new MemoryReply(body, &owner));
    method.finish();
}

void readList(const QByteArray &body, QObject &owner)
{
    WDSGDownloadObjectListMethod list;
    feed(list, body, owner);
    const QVariantMap reply = list.objects();
    // Every third uuid seen is "installed" at version "1.5".
    const OVLocalVersionLookup local = [](const QString &uuid) -> std::optional<QString> {
        if (qHash(uuid) % 3 == 0)
            return QStringLiteral("1.5");
        return std::nullopt;
    };
    const QList<OVDatabaseListRow> rows = databaseListRows(reply, local);
    FuzzSupport::require(rows.size() <= reply.size(), "a list makes more rows than entries");
    for (const OVDatabaseListRow &row : rows) {
        const std::optional<QString> installed = local(row.uuid);
        if (installed)
            FuzzSupport::require(VAZevir::compareVersionTexts(*installed, row.version) < 0,
                "a row is listed over a local version that is not older");
        else
            FuzzSupport::require(row.local == QStringLiteral("-"), "a new row has a local version");
    }
}

void readIcon(const QByteArray &body, QObject &owner)
{
    WDSGFetchIconMethod icon;
    feed(icon, body, owner);
    QImage picture;
    if (VAZevir::readPictureData(icon.icon(), picture))
        FuzzSupport::require(!picture.isNull() && picture.width() <= 16384 && picture.height() <= 16384,
            "an icon picture passes the reader's bounds");
}

void checkContent(const QByteArray &content)
{
    if (OVContentInstall::isTemplateDocument(content)) {
        QDomDocument document;
        FuzzSupport::require(VAZevir::readOutsideXml(document, content, QStringLiteral("fuzz"), nullptr),
            "an accepted template does not read");
        FuzzSupport::require(document.documentElement().tagName() == QStringLiteral("graph"),
            "an accepted template has another document element");
    }
    OVNLPExtensionEngine::isExtensionDocument(content);
    if (OVContentInstall::isScriptDocument(content))
        FuzzSupport::require(content.size() <= OVScriptFile::MaxFileSize,
            "an accepted script passes the size cap");
}

void readLogin(const QByteArray &body, QObject &owner)
{
    LoginMethod login;
    feed(login, body, owner);
    const std::optional<int> userId = OVUploadSteps::loginUserId(login.result());
    FuzzSupport::require(
        userId.has_value() == login.hasUser(), "the login decision differs from hasUser");
    if (userId)
        FuzzSupport::require(*userId == login.userId(), "the login decision's user id differs");
}

void readSearch(const QByteArray &body, QObject &owner)
{
    SearchObjectsMethod search;
    feed(search, body, owner);
    const int count
        = search.result().type() == QVariant::List ? search.result().toList().size() : 0;
    int walked = 0;
    QString name;
    QString version;
    for (search.first(); !search.atEnd() && walked <= count; search.next()) {
        name = search.name();
        version = search.version();
        ++walked;
    }
    FuzzSupport::require(walked == count, "the search walk does not end after its records");
    const std::optional<OVUploadSteps::SearchRecord> record
        = OVUploadSteps::lastSearchRecord(search.result());
    FuzzSupport::require(record.has_value() == (count > 0), "a deciding record without records");
    if (!record)
        return;
    FuzzSupport::require(record->name == name && record->version == version,
        "the deciding record is not the last one walked");
    for (const QString &local :
        {QStringLiteral("1.10"), QStringLiteral("2"), QStringLiteral("beta"), version}) {
        const bool refused = OVUploadSteps::versionRefused(local, version);
        FuzzSupport::require(refused == (VAZevir::compareVersionTexts(local, version) <= 0),
            "the refusal is not the version rule's");
        FuzzSupport::require(refused || OVUploadSteps::versionRefused(version, local),
            "two versions refuse each other's upload");
    }
}

void readUpload(const QByteArray &body, QObject &owner)
{
    UploadObjectMethod upload;
    feed(upload, body, owner);
    UploadNLPExtensionMethod extension;
    feed(extension, body, owner);
    const QStringList lines = OVUploadSteps::uploadErrorLines(upload.result());
    FuzzSupport::require(
        lines == upload.errors(), "the error lines differ from the template upload's");
    FuzzSupport::require(
        lines == extension.errors(), "the error lines differ from the extension upload's");
    using Outcome = OVUploadSteps::UploadOutcome;
    const Outcome answered = OVUploadSteps::uploadOutcome(upload.result(), QString());
    const Outcome cut
        = OVUploadSteps::uploadOutcome(upload.result(), QStringLiteral("Connection closed"));
    if (lines.isEmpty()) {
        FuzzSupport::require(answered.kind == Outcome::Stored, "no error lines, yet not stored");
        FuzzSupport::require(
            cut.kind == Outcome::NoAnswer && cut.detail == QStringLiteral("Connection closed"),
            "a transfer error without lines is not reported");
    } else {
        FuzzSupport::require(answered.kind == Outcome::Refused && answered.detail == lines.first()
                && cut.kind == Outcome::Refused && cut.detail == lines.first(),
            "the first error line is not the one shown");
    }
}

void readWordstageList(const QByteArray &body, QObject &owner, bool myImages)
{
    WDSGDownloadExampleListMethod examples;
    WDSGDownloadMyImagesListMethod images;
    AbstractApiMethod &method = myImages ? static_cast<AbstractApiMethod &>(images) : examples;
    feed(method, body, owner);
    const QVariantMap reply = myImages ? images.images() : examples.examples();
    // Every second key of the reply is known already.
    QStringList known;
    int index = 0;
    for (auto at = reply.constBegin(); at != reply.constEnd(); ++at, ++index) {
        if (index % 2 == 1)
            known.append(at.key());
    }
    const QList<OVWordstageLists::Record> records
        = OVWordstageLists::newRecords(reply, known, myImages);
    FuzzSupport::require(records.size() == reply.size() - known.size(),
        "the new records are not the unknown keys");
    QStringList ids;
    std::vector<std::unique_ptr<OVWordstageItem>> entries;
    QList<OVWordstageItem *> list;
    for (const OVWordstageLists::Record &record : records) {
        FuzzSupport::require(reply.contains(record.id) && !known.contains(record.id)
                && !ids.contains(record.id),
            "a record is no new key of the reply");
        ids.append(record.id);
        const QVariant fields = reply.value(record.id);
        if (myImages) {
            const QVariant hours = fields.toMap().value(QStringLiteral("hours_left"));
            bool ok = false;
            const int expected
                = hours.type() == QVariant::String ? hours.toString().trimmed().toInt(&ok) : 0;
            // A negative count is no time left, as 0 is.
            FuzzSupport::require(record.hoursLeft == (ok ? std::max(0, expected) : 0),
                "the hours differ from the reply");
            const QString line = OVWordstageLists::modificationText(record.hoursLeft);
            FuzzSupport::require(line.startsWith(QStringLiteral("Modification Time Left: "))
                    && (record.hoursLeft >= 1 ? line.endsWith(QStringLiteral("h"))
                                              : line.endsWith(QStringLiteral("Expired"))),
                "the modification line does not read as one");
        } else {
            FuzzSupport::require(record.hoursLeft == -1, "an example carries hours");
        }
        entries.push_back(std::make_unique<OVWordstageItem>(record.id));
        list.append(entries.back().get());
    }
    FuzzSupport::require(OVWordstageLists::newRecords(reply, known + ids, myImages).isEmpty(),
        "the same list again brings new records");
    for (const OVWordstageItem *entry : list) {
        const int number = OVWordstageLists::numericId(entry->id());
        const OVWordstageItem *found = OVWordstageLists::itemFromId(list, number);
        FuzzSupport::require(found && OVWordstageLists::numericId(found->id()) == number,
            "the lookup by numeric id misses an entry of that number");
    }
    const QString site = QStringLiteral("https://wordstage.example");
    const QString notice = OVWordstageLists::newImageNotice(records.size(), true, site);
    FuzzSupport::require(notice.isEmpty() == records.isEmpty()
            && OVWordstageLists::newImageNotice(records.size(), false, site).isEmpty(),
        "the notice does not follow the count");
}

void readMessage(const QByteArray &body, QObject &owner)
{
    WDSGDeleteMyImageMethod deletion;
    feed(deletion, body, owner);
    WDSGRenderImageMethod render;
    feed(render, body, owner);
    const QString shown = OVWordstageLists::replyMessage(deletion.response());
    FuzzSupport::require(shown == OVWordstageLists::replyMessage(render.response()),
        "the delete and render requests show different messages");
    const QVariant message = deletion.response().value(QStringLiteral("message"));
    FuzzSupport::require(
        shown == (message.type() == QVariant::String ? message.toString() : QString()),
        "the message shown is not the reply's text");
}

void readScriptList(const QByteArray &body, QObject &owner)
{
    DownloadOVScriptListMethod list;
    feed(list, body, owner);
    const QVariantMap reply = list.scripts();
    // Every third uuid seen is installed at version "1.5".
    const OVInstalledScriptVersion installed = [](const QString &uuid) -> std::optional<QString> {
        if (qHash(uuid) % 3 == 0)
            return QStringLiteral("1.5");
        return std::nullopt;
    };
    const QList<OVScriptDownloadRow> rows = scriptDownloadRows(reply, installed);
    FuzzSupport::require(rows.size() <= reply.size(), "a list makes more rows than entries");
    for (const OVScriptDownloadRow &row : rows) {
        FuzzSupport::require(
            OVScriptFile::isScriptFileUuid(row.uuid), "a row's uuid is no script file name");
        FuzzSupport::require(reply.contains(row.name), "a row's name is no entry of the reply");
        const QVariantMap fields = reply.value(row.name).toMap();
        FuzzSupport::require(fields.value(QStringLiteral("uuid")).toString() == row.uuid
                && fields.value(QStringLiteral("version")).toString() == row.version,
            "a row holds another entry's texts");
        if (installed(row.uuid)) {
            FuzzSupport::require(VAZevir::compareVersionTexts(QStringLiteral("1.5"), row.version) < 0,
                "a row is offered over an installed version that is not older");
            FuzzSupport::require(row.local == QStringLiteral("1.5"), "the local text is not 1.5");
        } else {
            FuzzSupport::require(row.local == QStringLiteral("-"), "a new row has a local version");
        }
    }
}

void checkRevertContent(const QByteArray &content)
{
    if (!OVContentInstall::isReadableScriptDocument(content))
        return;
    FuzzSupport::require(OVContentInstall::isScriptDocument(content)
            && content.size() <= OVScriptFile::MaxFileSize
            && !content.contains("<!ENTITY"),
        "an accepted script passes the reader's refusals");
    QXmlStreamReader reader(content);
    QString root;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && root.isEmpty())
            root = reader.name().toString();
        if (reader.tokenType() == QXmlStreamReader::DTD)
            FuzzSupport::require(reader.entityDeclarations().isEmpty(),
                "an accepted script declares entities");
    }
    FuzzSupport::require(!reader.hasError(), "an accepted script is not well-formed");
    FuzzSupport::require(root == QStringLiteral("OVScript"), "an accepted script has another root");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    static int argc = 1;
    static char name[] = "fuzz_web_content_replies";
    static char *argv[] = {name, nullptr};
    static QApplication *application = new QApplication(argc, argv);
    Q_UNUSED(application)
    if (size == 0)
        return 0;
    const QByteArray body = FuzzSupport::bytesOf(data + 1, size - 1);
    QObject owner;
    switch (data[0] % 11) {
    case 0:
        readList(body, owner);
        break;
    case 1:
        readIcon(body, owner);
        break;
    case 2:
        checkContent(body);
        break;
    case 3:
        readLogin(body, owner);
        break;
    case 4:
        readSearch(body, owner);
        break;
    case 5:
        readUpload(body, owner);
        break;
    case 6:
        readScriptList(body, owner);
        break;
    case 7:
        checkRevertContent(body);
        break;
    case 8:
        readWordstageList(body, owner, false);
        break;
    case 9:
        readWordstageList(body, owner, true);
        break;
    default:
        readMessage(body, owner);
        break;
    }
    return 0;
}
