// The loopback web service's endpoint table: per method, the fields the client's request class
// sends and the reply members its accessors read, over the in-memory records.

#include "webservice.h"

#include "webservicepng.h"

#include "ltu_versiontext.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

namespace {

using Fields = QMap<QString, QByteArray>;

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray json(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

bool isTokenForm(const QByteArray &token)
{
    // The length is checked first, so an empty or missing token fails here. Upper-case hex digits
    // are refused below.
    if (token.size() != 128)
        return false;
    for (const char c : token) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

QString text(const Fields &fields, const char *name)
{
    // A missing field and an empty one both give an empty text; code that must tell them apart
    // asks fields.contains() instead.
    return QString::fromUtf8(fields.value(QLatin1String(name)));
}

// A family's record as its download sends it: everything but the XML document and the upload's
// bookkeeping.
QJsonObject publicRecord(QJsonObject record)
{
    // Works on its own copy, so the stored record keeps the XML for the XML downloads and the
    // login and hash for later logins. A member that isn't there is simply skipped.
    record.remove(QStringLiteral("xml_content"));
    record.remove(QStringLiteral("password_sha256"));
    record.remove(QStringLiteral("login"));
    return record;
}

// Describes one kind of shared item, so that the same list, search, download and upload code
// serves them all. Two descriptions may name the same stored family and differ only in the member
// name of their replies.
struct Family
{
    // The key into m_records, under which the records are stored.
    const char *family;
    // The member of the reply object that holds the record, or null when there is none.
    const char *record;
    // The upload's required fields, beyond the token.
    QStringList uploadFields;
    // Fields an upload may leave out, kept when it sends them.
    QStringList optionalFields = {};
};

const Family objectFamily {"object", "object",
    {"name", "created_by", "uuid", "version", "user_id", "xml_content", "icon"}};
const Family materialFamily {"material", "material",
    {"name", "created_by", "uuid", "version", "user_id", "xml_content", "icon"}};
// An extension without patterns sends an empty "supported_language".
const Family nlpFamily {"nlp_extension", "nlp_extension",
    {"name", "uuid", "nlp_type", "version", "user_id", "xml_content"}, {"supported_language"}};
// The program's script upload sends no creator and no icon.
const Family scriptFamily {"ov_script", "ov_script",
    {"name", "uuid", "version", "user_id", "ov_script_type", "xml_content"},
    {"created_by", "icon"}};
// The image-effect projects: one family under three reply names ("zef_media" for the first
// record, "zefmedia" for the next, the metadata and the upload, "live_zefmedia" for the XML).
const Family zefmediaFamily {"zefmedia", "zefmedia",
    {"name", "created_by", "uuid", "version", "user_id", "xml_content", "icon"}};
// This and the next line copy zefmediaFamily's upload fields while the file's constants are being
// set up. Constants in one file are set up from top to bottom, so zefmediaFamily has to stay above
// them, or they would copy a list that isn't built yet.
const Family firstZefmediaFamily {"zefmedia", "zef_media", zefmediaFamily.uploadFields};
const Family liveZefmediaFamily {"zefmedia", "live_zefmedia", zefmediaFamily.uploadFields};
const Family zefScriptNodeFamily {"zef_script_node", "zef_script_node",
    {"name", "created_by", "uuid", "version", "user_id", "xml_content", "icon"}};

bool isUpperLetters(const QByteArray &value, int size)
{
    // The size is that of the raw bytes, and only the ASCII letters A to Z pass, whatever the
    // locale.
    if (value.size() != size)
        return false;
    for (const char c : value) {
        if (!(c >= 'A' && c <= 'Z'))
            return false;
    }
    return true;
}

bool isRenderSecretForm(const QByteArray &value)
{
    // Exactly 83 bytes, so a missing secret, which reads as empty, is refused before the
    // characters are looked at.
    if (value.size() != 83)
        return false;
    for (const char c : value) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'))
            return false;
    }
    return true;
}

// A secret field: of its form, and the configured value when one is set.
bool secretAccepted(const QByteArray &value, bool ofForm, const QString &configured)
{
    // The form counts even when a value is configured: a configured value that is not of the form
    // matches no request at all.
    return ofForm && (configured.isEmpty() || value == configured.toLatin1());
}

LoopbackWebService::Reply message(const char *text, int status = 200)
{
    // With the default status of 200, "No such ..." answers are successful HTTP replies, and the
    // client learns the outcome from the text. Refusals pass 403 or 422.
    return {status, json(QJsonObject {{"message", QLatin1String(text)}})};
}

// Whether record holds a newer version than other, by the program's own rule; a record whose
// version is no version text is never the newer one.
bool isNewer(const QJsonObject &record, const QJsonObject &other)
{
    const QString version = record.value(QStringLiteral("version")).toString();
    const QString otherVersion = other.value(QStringLiteral("version")).toString();
    // The order of the two checks decides the mixed cases: with both texts invalid the answer is
    // false, with only the other one invalid it is true.
    if (!VAZevir::isValidVersionText(version))
        return false;
    if (!VAZevir::isValidVersionText(otherVersion))
        return true;
    // Strictly greater, so of two equal versions neither is newer and callers keep the one they
    // met first.
    return VAZevir::compareVersionTexts(version, otherVersion) > 0;
}

// The records with one record per uuid, the newest version of each, at the place of the uuid's
// first record: the service lists an item once, at its newest version, whatever versions it
// holds of it (the starter library's and a newer one loaded with --data, or uploads). Records
// without a uuid are no versions of one item: each is kept.
QList<QJsonObject> newestOfEachUuid(const QList<QJsonObject> &records)
{
    QList<QJsonObject> newest;
    // Maps a uuid to its index in newest. Entries are replaced in place and never removed, so an
    // index stays right to the end.
    QHash<QString, int> places;
    for (const QJsonObject &record : records) {
        const QString uuid = record.value(QStringLiteral("uuid")).toString();
        const auto place = places.constFind(uuid);
        if (uuid.isEmpty() || place == places.constEnd()) {
            if (!uuid.isEmpty())
                places.insert(uuid, newest.size());
            newest.append(record);
        } else if (isNewer(record, newest.at(*place))) {
            // Takes over the older version's place. With uuids A, B, A at versions 1.0, 1.0 and
            // 2.0, and 2.0 the newer, the result is A 2.0 followed by B 1.0.
            newest[*place] = record;
        }
    }
    return newest;
}

// A number field of the request, or the fallback when it is missing or no number.
int number(const Fields &fields, const char *name, int fallback)
{
    bool ok = false;
    // The whole text has to be a number: "12px" gives the fallback, while "0" is a number and
    // gives 0, which the picture sizes then raise to 1.
    const int value = text(fields, name).toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

LoopbackWebService::Reply LoopbackWebService::answer(
    const QString &apiMethod, const QList<WebServiceHttp::Field> &fieldList)
{
    Fields fields;
    // A field sent twice keeps its last value here, as insert() replaces the earlier one. The log
    // entry's field() gives the first, so the two can differ for such a request.
    for (const auto &field : fieldList)
        fields.insert(field.name, field.value);

    const QByteArray token = fields.value(QStringLiteral("token"));
    // Checked before the method is looked up, so an unknown method with a bad token is answered
    // 403 and not 404. The cloud and render-session methods need this token as well as their own
    // secret.
    if (!isTokenForm(token) || (!m_token.isEmpty() && token != m_token.toLatin1()))
        return {403, json(QJsonObject {{"message", "The application token is refused."}})};

    Reply special;
    // Each of the two returns true when the method is its own, a refusal included, and has then
    // filled in special. Only when both return false does the table below get its turn.
    if (answerCloud(apiMethod, fields, special) || answerRenderSession(apiMethod, fields, special))
        return special;

    // Gives the list by value, empty for a family without records, so nothing done to the result
    // reaches the store. Code that changes stored records goes through m_records[...] instead.
    const auto family = [this](const Family &f) { return m_records.value(QLatin1String(f.family)); };
    // The record of the asked uuid and version; without a version asked for, the newest record
    // of the uuid, as the lists offer it.
    const auto byUuid = [&](const Family &f, bool withVersion) {
        const QString uuid = text(fields, "uuid");
        const QString version = text(fields, "version");
        // Asked means the field was sent, even if empty: an empty version looks for a record whose
        // version is empty and does not fall back to the newest.
        const bool versionAsked = withVersion && fields.contains(QStringLiteral("version"));
        QJsonObject found;
        for (const QJsonObject &record : family(f)) {
            if (record.value(QStringLiteral("uuid")).toString() != uuid)
                continue;
            if (versionAsked) {
                if (record.value(QStringLiteral("version")).toString() == version)
                    return record;
            } else if (found.isEmpty() || isNewer(record, found)) {
                // Replaced only by a strictly newer version, so the first stored of two equal ones
                // is returned.
                found = record;
            }
        }
        return found;
    };
    const auto recordReply = [](const Family &f, const QJsonObject &record) {
        // A record that wasn't found still answers 200, with null under the family's reply name.
        // The client tells the cases apart by that null, not by the status.
        return Reply {200,
            json(QJsonObject {{QLatin1String(f.record),
                record.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(publicRecord(record))}})};
    };
    // Starts a walk through a family: the first record comes with the total, and the client then
    // passes each id it got to nextAfter() until null comes back.
    const auto first = [&](const Family &f, const char *countKey) {
        const QList<QJsonObject> all = family(f);
        if (all.isEmpty())
            return recordReply(f, QJsonObject());
        QJsonObject record = publicRecord(all.first());
        // Counts stored records, each version on its own, and so matches the walk rather than the
        // lists: three records of which two share a uuid give 3 here but two entries in list().
        record.insert(QLatin1String(countKey), all.size());
        return recordReply(f, record);
    };
    const auto nextAfter = [&](const Family &f) {
        // A missing or unreadable id becomes 0, so the first record with an id of 1 or more is
        // returned.
        const int id = text(fields, "id").toInt();
        for (const QJsonObject &record : family(f)) {
            // Takes the first larger id in stored order, not the smallest larger one; with
            // ascending ids that is the next record, and gaps left by deleted records don't
            // matter.
            if (record.value(QStringLiteral("id")).toInt() > id)
                return recordReply(f, record);
        }
        return recordReply(f, QJsonObject());
    };
    const auto xmlContent = [&](const Family &f) {
        const QJsonObject record = byUuid(f, true);
        if (record.isEmpty())
            return recordReply(f, QJsonObject());
        // Built by hand because recordReply() would strip the XML; only the id goes with it.
        return Reply {200,
            json(QJsonObject {{QLatin1String(f.record),
                QJsonObject {{"id", record.value(QStringLiteral("id"))},
                    {"xml_content", record.value(QStringLiteral("xml_content"))}}}})};
    };
    // Answers a plain array, unlike the lists, with one hit per stored version. The name matches
    // on any part without regard to case, the uuid only as a whole. An empty keyword is contained
    // in every name, so it returns the whole family.
    const auto search = [&](const Family &f) {
        const QString keyword = text(fields, "keyword");
        QJsonArray hits;
        for (const QJsonObject &record : family(f)) {
            // The uploads look for their item by its uuid.
            if (record.value(QStringLiteral("name")).toString().contains(keyword, Qt::CaseInsensitive)
                || (!keyword.isEmpty() && record.value(QStringLiteral("uuid")).toString() == keyword))
                hits.append(QJsonObject {{"name", record.value(QStringLiteral("name"))},
                    {"uuid", record.value(QStringLiteral("uuid"))},
                    {"version", record.value(QStringLiteral("version"))}});
        }
        return Reply {200, json(hits)};
    };
    // A list keyed by the entries' ids; the image-effect lists are keyed by the entries' names, as
    // the filter tool shows them (a record without a name by its id).
    enum class ListKey { Id, Name };
    const auto list = [&](const Family &f, ListKey key = ListKey::Id) {
        QJsonObject items;
        for (const QJsonObject &record : newestOfEachUuid(family(f))) {
            const QString name = record.value(QStringLiteral("name")).toString();
            // Keys have to differ: when two items share a name in a name-keyed list, the later one
            // replaces the earlier. QJsonObject orders its keys as text, "10" before "2", so the
            // order of entries says nothing about ids.
            items.insert(key == ListKey::Name && !name.isEmpty()
                    ? name
                    : QString::number(record.value(QStringLiteral("id")).toInt()),
                QJsonObject {{"id", record.value(QStringLiteral("id"))},
                    {"name", record.value(QStringLiteral("name"))},
                    {"uuid", record.value(QStringLiteral("uuid"))},
                    {"version", record.value(QStringLiteral("version"))}});
        }
        return Reply {200, json(items)};
    };
    // The script list is keyed by the scripts' names, as the script download reads it (a record
    // without a name by its id).
    const auto scriptList = [&]() {
        QJsonObject items;
        for (const QJsonObject &record : newestOfEachUuid(family(scriptFamily))) {
            const QString name = record.value(QStringLiteral("name")).toString();
            // Differs from list() with name keys in that the entry itself has no "name"; the
            // client has it from the key.
            items.insert(name.isEmpty()
                    ? QString::number(record.value(QStringLiteral("id")).toInt())
                    : name,
                QJsonObject {{"id", record.value(QStringLiteral("id"))},
                    {"uuid", record.value(QStringLiteral("uuid"))},
                    {"version", record.value(QStringLiteral("version"))}});
        }
        return Reply {200, json(items)};
    };
    // Checks everything first and stores last. All the errors are gathered under their field
    // names, so one reply reports each faulty field, and a refused upload leaves no record behind.
    const auto upload = [&](const Family &f) {
        QJsonObject errors;
        for (const QString &name : f.uploadFields) {
            if (!fields.contains(name) || fields.value(name).isEmpty())
                errors.insert(name, QJsonArray {QStringLiteral("can't be blank")});
        }
        const QString userId = text(fields, "user_id");
        // A blank user id already has its error from the loop above; the lookup is only for one
        // that was sent.
        if (!userId.isEmpty()) {
            bool known = false;
            for (const QJsonObject &user : m_records.value(QStringLiteral("user"))) {
                // Compared as text against the user's "user_id", not its record "id". For user 7
                // only "7" is accepted, while "07" is not.
                if (QString::number(user.value(QStringLiteral("user_id")).toInt()) == userId)
                    known = true;
            }
            if (!known)
                errors.insert(QStringLiteral("user_id"), QJsonArray {QStringLiteral("is not a known user")});
        }
        for (const QJsonObject &record : family(f)) {
            // The pair has to be new: the same uuid with another version is a further version of
            // the item and is stored beside the first.
            if (record.value(QStringLiteral("uuid")).toString() == text(fields, "uuid")
                && record.value(QStringLiteral("version")).toString() == text(fields, "version"))
                errors.insert(QStringLiteral("uuid"),
                    QJsonArray {QStringLiteral("and version are taken")});
        }
        if (!errors.isEmpty())
            return Reply {422,
                json(QJsonObject {{QLatin1String(f.record), QJsonValue(QJsonValue::Null)},
                    {"message", "The upload was refused."}, {"errors", errors}})};
        QJsonObject record;
        // Only these named fields go into the record. Anything else in the request, the token
        // included, is left out.
        QStringList kept = f.uploadFields;
        for (const QString &name : f.optionalFields) {
            // Tested by presence and not by content, so an optional field sent empty is stored as
            // empty.
            if (fields.contains(name))
                kept.append(name);
        }
        for (const QString &name : kept) {
            // The icon is raw bytes, which JSON can't hold, so it is kept as Base64. The user id
            // is kept as a number, as the other code reads it with toInt(). The rest is UTF-8
            // text.
            if (name == QLatin1String("icon"))
                record.insert(name, QString::fromLatin1(fields.value(name).toBase64()));
            else if (name == QLatin1String("user_id"))
                record.insert(name, userId.toInt());
            else
                record.insert(name, QString::fromUtf8(fields.value(name)));
        }
        // The time is the same for every upload, so it can't be used to tell which came first.
        record.insert(QStringLiteral("created_at"), QStringLiteral("2026-01-01T12:00:00Z"));
        record.insert(QStringLiteral("views"), 0);
        // addRecord() takes the record by value, so the new id is known only from its result, and
        // the reply has to add it.
        const int id = addRecord(QLatin1String(f.family), record);
        return Reply {200,
            json(QJsonObject {{QLatin1String(f.record),
                                  QJsonObject {{"id", id}, {"name", record.value(QStringLiteral("name"))},
                                      {"uuid", record.value(QStringLiteral("uuid"))},
                                      {"version", record.value(QStringLiteral("version"))}}},
                {"message", "The upload was stored."}})};
    };
    const auto userRecords = [&](const char *familyName) {
        QJsonObject items;
        const QString userId = text(fields, "user_id");
        for (const QJsonObject &record : m_records.value(QLatin1String(familyName))) {
            // Only images belong to a user. For the other family the user id is ignored and all
            // the records are returned.
            if (QLatin1String(familyName) == QLatin1String("image")
                && QString::number(record.value(QStringLiteral("user_id")).toInt()) != userId)
                continue;
            // The record goes out whole, without publicRecord(), so whatever is stored in these
            // families reaches the client.
            items.insert(QString::number(record.value(QStringLiteral("id")).toInt()), record);
        }
        return Reply {200, json(items)};
    };

    // Built anew for each request because the handlers hold references to this call's fields and
    // helpers. Making the map static would leave them pointing at variables of a call that has
    // ended.
    const QMap<QString, std::function<Reply()>> endpoints {
        {"get_user_session",
            [&]() {
                // The hash is taken over the password's bytes as they were sent and written as
                // lower-case hex, the text it is compared with below.
                const QByteArray hash = QCryptographicHash::hash(
                    fields.value(QStringLiteral("password")), QCryptographicHash::Sha256)
                                            .toHex();
                for (const QJsonObject &user : m_records.value(QStringLiteral("user"))) {
                    if (user.value(QStringLiteral("login")).toString() == text(fields, "login")
                        && user.value(QStringLiteral("password_sha256")).toString().toLatin1()
                            == hash) {
                        QJsonObject record = publicRecord(user);
                        // The record's own id is left out; the client knows the user by "user_id".
                        record.remove(QStringLiteral("id"));
                        return Reply {200, json(QJsonObject {{"user", record}})};
                    }
                }
                // A wrong login and a wrong password give the same answer, 200 with a null user.
                return Reply {200, json(QJsonObject {{"user", QJsonValue(QJsonValue::Null)}})};
            }},
        {"get_first_object", [&]() { return first(objectFamily, "object_count"); }},
        {"get_next_object", [&]() { return nextAfter(objectFamily); }},
        {"download_object", [&]() { return recordReply(objectFamily, byUuid(objectFamily, true)); }},
        {"download_object_xml_content", [&]() { return xmlContent(objectFamily); }},
        {"upload_object", [&]() { return upload(objectFamily); }},
        {"search_objects", [&]() { return search(objectFamily); }},
        {"get_first_material", [&]() { return first(materialFamily, "material_count"); }},
        {"get_next_material", [&]() { return nextAfter(materialFamily); }},
        {"download_material",
            [&]() { return recordReply(materialFamily, byUuid(materialFamily, true)); }},
        {"download_material_xml_content", [&]() { return xmlContent(materialFamily); }},
        {"upload_material", [&]() { return upload(materialFamily); }},
        {"search_materials", [&]() { return search(materialFamily); }},
        {"get_first_nlp_extension", [&]() { return first(nlpFamily, "nlp_extension_count"); }},
        {"get_next_nlp_extension", [&]() { return nextAfter(nlpFamily); }},
        {"download_nlp_extension", [&]() { return recordReply(nlpFamily, byUuid(nlpFamily, true)); }},
        {"download_nlp_xml_content", [&]() { return xmlContent(nlpFamily); }},
        {"upload_nlp_extension", [&]() { return upload(nlpFamily); }},
        {"search_nlp_extensions", [&]() { return search(nlpFamily); }},
        {"get_ov_scripts", [&]() { return scriptList(); }},
        {"search_ov_scripts", [&]() { return search(scriptFamily); }},
        {"upload_ov_script", [&]() { return upload(scriptFamily); }},
        {"download_ov_script_xml_content", [&]() { return xmlContent(scriptFamily); }},
        {"get_available_objects", [&]() { return list(objectFamily); }},
        {"get_available_materials", [&]() { return list(materialFamily); }},
        {"get_available_nlp", [&]() { return list(nlpFamily); }},
        {"fetch_icon",
            [&]() {
                // Turns the client's capitalised kind into the family name. It may be static
                // because it refers to nothing of the current call.
                static const QMap<QString, QString> families {{"Object", "object"},
                    {"Material", "material"}, {"Example", "example"}, {"Image", "image"}};
                const QString familyName = families.value(text(fields, "image_type"));
                const int id = text(fields, "id").toInt();
                for (const QJsonObject &record : m_records.value(familyName)) {
                    // A record with the right id but no icon is passed over, so the client gets
                    // the message below and not an empty icon.
                    if (record.value(QStringLiteral("id")).toInt() == id && record.contains(QStringLiteral("icon")))
                        return Reply {200, json(QJsonObject {{"icon", record.value(QStringLiteral("icon"))}})};
                }
                return Reply {200, json(QJsonObject {{"message", "No such icon."}})};
            }},
        {"get_available_examples", [&]() { return userRecords("example"); }},
        {"get_available_images", [&]() { return userRecords("image"); }},
        {"render_image",
            [&]() {
                // The picture is there at once: the asked size (capped), as fetch_icon gives it.
                const int width = qBound(1, number(fields, "width", 640), int(maxRenderSide));
                const int height = qBound(1, number(fields, "height", 400), int(maxRenderSide));
                QJsonObject image {{"title", text(fields, "title")},
                    {"input_text", text(fields, "text")}, {"hours_left", 24},
                    {"user_id", text(fields, "user_id").toInt()},
                    {"icon", QString::fromLatin1(WebServicePng::gradient(width, height).toBase64())}};
                // The picture is stored before the reply goes out, so the next
                // get_available_images for this user already lists it, whatever the message says.
                addRecord(QStringLiteral("image"), image);
                return Reply {200, json(QJsonObject {{"message", "The image is being rendered."}})};
            }},
        {"delete_image",
            [&]() {
                // A reference to the stored list, since the removal has to take effect in the
                // store; value() would give a copy.
                QList<QJsonObject> &images = m_records[QStringLiteral("image")];
                for (int i = 0; i < images.size(); ++i) {
                    const QJsonObject &image = images.at(i);
                    // Both the image and its user have to match. Another user's image is answered
                    // as if it did not exist.
                    if (QString::number(image.value(QStringLiteral("id")).toInt()) == text(fields, "image_id")
                        && QString::number(image.value(QStringLiteral("user_id")).toInt())
                            == text(fields, "user_id")) {
                        images.removeAt(i);
                        return Reply {200, json(QJsonObject {{"message", "The image was deleted."}})};
                    }
                }
                return Reply {200, json(QJsonObject {{"message", "No such image."}})};
            }},
        {"get_available_zefmedia", [&]() { return list(zefmediaFamily, ListKey::Name); }},
        {"get_first_zefmedia", [&]() { return first(firstZefmediaFamily, "zef_media_count"); }},
        {"get_next_zefmedia", [&]() { return nextAfter(zefmediaFamily); }},
        {"download_zefmedia",
            [&]() { return recordReply(zefmediaFamily, byUuid(zefmediaFamily, true)); }},
        {"download_zefmedia_xml_content", [&]() { return xmlContent(liveZefmediaFamily); }},
        {"upload_zefmedia", [&]() { return upload(zefmediaFamily); }},
        {"search_zefmedia", [&]() { return search(zefmediaFamily); }},
        {"get_available_zef_script_nodes", [&]() { return list(zefScriptNodeFamily, ListKey::Name); }},
        {"search_zef_script_nodes", [&]() { return search(zefScriptNodeFamily); }},
        {"upload_zef_script_node", [&]() { return upload(zefScriptNodeFamily); }},
        {"download_zef_script_xml_content", [&]() { return xmlContent(zefScriptNodeFamily); }},
        {"get_product_version",
            [&]() {
                // Another product, or none, is answered 200 without a "version" member, so the
                // client has to look for the member.
                if (text(fields, "product") != QLatin1String("ovaldra"))
                    return Reply {200, json(QJsonObject {{"message", "No such product."}})};
                return Reply {200, json(QJsonObject {{"version", m_productVersion}})};
            }},
    };
    const auto endpoint = endpoints.constFind(apiMethod);
    if (endpoint == endpoints.constEnd())
        return {404, json(QJsonObject {{"message", "No such method."}})};
    // The handler runs only now; building the table calls none of them.
    return endpoint.value()();
}

QJsonObject *LoopbackWebService::findRecord(const QString &family, const QString &id)
{
    // Gives a pointer into the stored list, through which callers change the record directly. It
    // holds only until that family's list changes, so a record must not be added or removed
    // between finding and using it.
    QList<QJsonObject> &records = m_records[family];
    for (QJsonObject &record : records) {
        // The id is compared as text: "7" finds record 7, "07" does not. A record without an id
        // counts as 0.
        if (QString::number(record.value(QStringLiteral("id")).toInt()) == id)
            return &record;
    }
    return nullptr;
}

bool LoopbackWebService::answerCloud(
    const QString &apiMethod, const QMap<QString, QByteArray> &fields, Reply &reply)
{
    // The names are what follows the first "/api/" of the path, so a path ending in
    // "/api/api/modify_image" arrives here as "api/modify_image".
    const bool upload = apiMethod == QLatin1String("images");
    const bool modify = apiMethod == QLatin1String("api/modify_image");
    const bool send = apiMethod == QLatin1String("api/send_message");
    // False means only that the method belongs to someone else, and reply is left untouched. From
    // here on each path fills in reply and returns true.
    if (!upload && !modify && !send)
        return false;

    if (upload) {
        const QByteArray token = fields.value(QStringLiteral("secret_token"));
        // The upload has a secret of its own; the other two methods share the application token
        // checked further down.
        if (!secretAccepted(token, isUpperLetters(token, 45), m_cloudSecretToken)) {
            reply = message("The cloud upload token is refused.", 403);
            return true;
        }
        const QByteArray image = fields.value(QStringLiteral("cloud_image"));
        if (image.isEmpty()) {
            reply = message("No image was given.", 422);
            return true;
        }
        // All the values are kept as text, the user id too, unlike in the shared items' upload,
        // where it becomes a number.
        QJsonObject record {{"title", text(fields, "title")}, {"text", text(fields, "text")},
            {"cloud_log", text(fields, "cloud_log")}, {"user_id", text(fields, "user_id")},
            {"graph", text(fields, "graph")},
            {"cloud_image", QString::fromLatin1(image.toBase64())}};
        const int id = addRecord(QStringLiteral("cloud_image"), record);
        reply = {200, json(QJsonObject {{"message", "The image was stored."}, {"id", id}})};
        return true;
    }

    const QByteArray appToken = fields.value(QStringLiteral("app_token"));
    if (!secretAccepted(appToken, isTokenForm(appToken), m_cloudAppToken)) {
        reply = message("The cloud application token is refused.", 403);
        return true;
    }
    if (modify) {
        QJsonObject *record = findRecord(QStringLiteral("cloud_image"), text(fields, "image_id"));
        if (!record) {
            reply = message("No such image.");
            return true;
        }
        // Changes the stored record in place, so the image keeps its id, title and graph.
        record->insert(QStringLiteral("cloud_image"),
            QString::fromLatin1(fields.value(QStringLiteral("cloud_image")).toBase64()));
        // toArray() gives a copy, empty before the first change, so the longer array has to be put
        // back. The texts stay in the order of the changes.
        QJsonArray revisions = record->value(QStringLiteral("revisions")).toArray();
        revisions.append(text(fields, "revision_text"));
        record->insert(QStringLiteral("revisions"), revisions);
        reply = message("The image was replaced.");
        return true;
    }
    // Nothing is delivered anywhere; the message is only kept as a record that can be looked at
    // through records().
    addRecord(QStringLiteral("cloud_message"),
        QJsonObject {{"user_id", text(fields, "user_id")}, {"subject", text(fields, "subject")},
            {"message_body", text(fields, "message_body")},
            {"priority", text(fields, "priority")}});
    reply = message("The message was sent.");
    return true;
}

bool LoopbackWebService::answerRenderSession(
    const QString &apiMethod, const QMap<QString, QByteArray> &fields, Reply &reply)
{
    // Decides which methods need the render secret. A name has to be both here and in the chain of
    // branches below: missing here it is never reached, and missing there it answers 200 with an
    // empty body.
    static const QStringList methods {"upload_base_graph", "delete_base_graph",
        "modify_base_graph", "session_upload", "session_delete", "session_status",
        "session_get_graph", "session_start_sync", "session_start", "session_modify_sync",
        "session_modify", "session_render_sync", "session_render", "notify_session_created",
        "notify_session_modified", "notify_image_rendered", "ulmo_get_base_graphs",
        "ulmo_get_existing_sessions", "render_with_text", "render_with_graph",
        "render_with_session", "ulmo_create_scene"};
    if (!methods.contains(apiMethod))
        return false;

    const QByteArray secret = fields.value(QStringLiteral("secret"));
    // Checked once for all of these methods and before any record is touched.
    if (!secretAccepted(secret, isRenderSecretForm(secret), m_renderSecret)) {
        reply = message("The render secret is refused.", 403);
        return true;
    }

    const QString baseGraphs = QStringLiteral("base_graph");
    const QString sessions = QStringLiteral("session");
    const auto graphText = [&]() {
        // The graph is taken as raw bytes and kept as Base64, so it comes back unchanged whatever
        // it contains. session_get_graph returns this same text.
        return QString::fromLatin1(fields.value(QStringLiteral("graph")).toBase64());
    };
    // A session's id as text, in replies and lists alike.
    const auto idText = [](const QJsonObject &record) {
        return QString::number(record.value(QStringLiteral("id")).toInt());
    };
    const auto remove = [&](const QString &family, const QString &id) {
        QList<QJsonObject> &records = m_records[family];
        for (int i = 0; i < records.size(); ++i) {
            if (idText(records.at(i)) == id) {
                // Removing shifts the later records down, so the loop ends here at once and does
                // not go on with a stale index.
                records.removeAt(i);
                return true;
            }
        }
        return false;
    };
    // Stores the session and fills in the reply for both ways of starting. The only difference is
    // that the asynchronous start also keeps the request token; in both the session exists when
    // the reply is sent.
    const auto newSession = [&](const QString &graph, bool async) {
        QJsonObject session {{"graph", graph}, {"text", text(fields, "text")},
            {"user_id", text(fields, "user_id")}, {"priority", text(fields, "priority")}};
        if (async)
            session.insert(QStringLiteral("request_token"), text(fields, "request_token"));
        const int id = addRecord(sessions, session);
        reply = {200,
            json(QJsonObject {{"message", "The session was started."},
                {"session_id", QString::number(id)}})};
    };
    // The picture of the asked size (capped), with the render's report and timing values.
    const auto rendered = [&](bool timings) {
        // The defaults are small, 64 x 48, and each side is limited to between 1 and 512 on its
        // own. The picture depends only on this size, not on the text, graph or session of the
        // request.
        const int width = qBound(1, number(fields, "width", 64), maxRenderSide);
        const int height = qBound(1, number(fields, "height", 48), maxRenderSide);
        QJsonObject body {{"message", "The image was rendered."},
            {"image", QString::fromLatin1(WebServicePng::gradient(width, height).toBase64())},
            {"log", QStringLiteral("Rendered %1 x %2 pixels.").arg(width).arg(height)},
            {"report_message", QStringLiteral("Quality %1.").arg(number(fields, "quality", 1))}};
        if (timings) {
            // Fixed values, all different, so a client that mixes up two of the members shows a
            // wrong number.
            body.insert(QStringLiteral("startuptime"), 3);
            body.insert(QStringLiteral("opentime"), 5);
            body.insert(QStringLiteral("nlptime"), 7);
            body.insert(QStringLiteral("tracetime"), 11);
            body.insert(QStringLiteral("exporttime"), 13);
        }
        reply = {200, json(body)};
    };
    const auto notice = [&]() {
        // Keeps the method's name, since all three notices end up in one family. The session is
        // stored as sent and is not looked up, so a notice about an unknown session is taken as
        // well.
        QJsonObject record {{"method", apiMethod}, {"session", text(fields, "session")},
            {"request_token", text(fields, "request_token")}};
        // The next three members are stored only when sent, so their absence in the record shows
        // that the notice did not carry them.
        if (fields.contains(QStringLiteral("image")))
            record.insert(QStringLiteral("image"),
                QString::fromLatin1(fields.value(QStringLiteral("image")).toBase64()));
        if (fields.contains(QStringLiteral("log")))
            record.insert(QStringLiteral("log"), text(fields, "log"));
        if (fields.contains(QStringLiteral("report_message")))
            record.insert(QStringLiteral("report_message"), text(fields, "report_message"));
        addRecord(QStringLiteral("notification"), record);
        reply = message("The notice was taken.");
    };

    if (apiMethod == QLatin1String("upload_base_graph")) {
        // Only an empty or missing graph is refused; the content is not looked into.
        if (fields.value(QStringLiteral("graph")).isEmpty()) {
            reply = message("No graph was given.", 422);
            return true;
        }
        const int id = addRecord(baseGraphs, QJsonObject {{"graph", graphText()}});
        reply = {200, json(QJsonObject {{"message", "The base graph was stored."}, {"id", id}})};
    } else if (apiMethod == QLatin1String("delete_base_graph")) {
        reply = remove(baseGraphs, text(fields, "id")) ? message("The base graph was deleted.")
                                                       : message("No such base graph.");
    } else if (apiMethod == QLatin1String("modify_base_graph")) {
        QJsonObject *graph = findRecord(baseGraphs, text(fields, "id"));
        // Replaces the graph under the same id. Sessions started earlier have their own copy and
        // keep the old one.
        if (graph)
            graph->insert(QStringLiteral("graph"), graphText());
        reply = graph ? message("The base graph was replaced.") : message("No such base graph.");
    } else if (apiMethod == QLatin1String("session_upload")) {
        const int id = addRecord(sessions,
            QJsonObject {{"graph", graphText()}, {"user_id", text(fields, "user_id")}});
        reply = {200,
            json(QJsonObject {{"message", "The session was stored."},
                {"session_id", QString::number(id)}})};
    } else if (apiMethod == QLatin1String("session_delete")) {
        reply = remove(sessions, text(fields, "session_id")) ? message("The session was deleted.")
                                                             : message("No such session.");
    } else if (apiMethod == QLatin1String("session_status")) {
        // A stored session is ready at once; there is no state in between to wait for.
        reply = findRecord(sessions, text(fields, "session_id")) ? message("The session is ready.")
                                                                 : message("No such session.");
    } else if (apiMethod == QLatin1String("session_get_graph")) {
        // The session's id comes in "session" here and in the render methods, but in "session_id"
        // for deleting, status and modifying.
        const QJsonObject *session = findRecord(sessions, text(fields, "session"));
        reply = session ? Reply {200,
                    json(QJsonObject {{"message", "The session's graph."},
                        {"graph", session->value(QStringLiteral("graph"))}})}
                        : message("No such session.");
    } else if (apiMethod == QLatin1String("session_start_sync")
        || apiMethod == QLatin1String("session_start")) {
        // The session gets a copy of the base graph's text, so deleting or replacing the base
        // graph later does not affect it.
        const QJsonObject *graph = findRecord(baseGraphs, text(fields, "graph_id"));
        if (!graph)
            reply = message("No such base graph.");
        else
            newSession(graph->value(QStringLiteral("graph")).toString(),
                apiMethod == QLatin1String("session_start"));
    } else if (apiMethod == QLatin1String("session_modify_sync")
        || apiMethod == QLatin1String("session_modify")) {
        QJsonObject *session = findRecord(sessions, text(fields, "session_id"));
        if (session) {
            const QString before = session->value(QStringLiteral("text")).toString();
            // The texts add up, joined by a blank: "a red ball" followed by "on grass" becomes "a
            // red ball on grass". The first text of a session without one is stored as it is.
            session->insert(QStringLiteral("text"),
                before.isEmpty() ? text(fields, "text") : before + QLatin1Char(' ') + text(fields, "text"));
        }
        reply = session ? message("The session was modified.") : message("No such session.");
    } else if (apiMethod == QLatin1String("session_render_sync")) {
        if (findRecord(sessions, text(fields, "session")))
            rendered(false);
        else
            reply = message("No such session.");
    } else if (apiMethod == QLatin1String("session_render")) {
        if (findRecord(sessions, text(fields, "session"))) {
            // Only a record of the order is made, in a family of its own, and its id is the render
            // id. No picture is produced for it here.
            const int id = addRecord(QStringLiteral("render"), QJsonObject {{"session", text(fields, "session")}});
            reply = {200,
                json(QJsonObject {{"message", "The render was queued."},
                    {"render_id", QString::number(id)}})};
        } else {
            reply = message("No such session.");
        }
    } else if (apiMethod.startsWith(QLatin1String("notify_"))) {
        notice();
    } else if (apiMethod == QLatin1String("ulmo_get_base_graphs")) {
        QJsonArray ids;
        for (const QJsonObject &graph : m_records.value(baseGraphs))
            ids.append(graph.value(QStringLiteral("id")).toInt());
        reply = {200, json(QJsonObject {{"graphs", ids}})};
    } else if (apiMethod == QLatin1String("ulmo_get_existing_sessions")) {
        QJsonArray ids;
        for (const QJsonObject &session : m_records.value(sessions))
            ids.append(idText(session));
        reply = {200, json(QJsonObject {{"sessions", ids}})};
    } else if (apiMethod == QLatin1String("render_with_text")) {
        rendered(true);
    } else if (apiMethod == QLatin1String("render_with_graph")) {
        // Here "graph" holds the id of a stored base graph, not graph bytes as in the uploads.
        if (findRecord(baseGraphs, text(fields, "graph")))
            rendered(true);
        else
            reply = message("No such base graph.");
    } else if (apiMethod == QLatin1String("render_with_session")) {
        if (findRecord(sessions, text(fields, "session")))
            rendered(true);
        else
            reply = message("No such session.");
    } else if (apiMethod == QLatin1String("ulmo_create_scene")) {
        QJsonArray words;
        // Runs of blanks give no empty words: "a  red ball" becomes "a", "red" and "ball".
        for (const QString &word : text(fields, "text").split(QLatin1Char(' '), Qt::SkipEmptyParts))
            words.append(word);
        // The scene is a JSON document carried as a string inside the reply, so the client has to
        // parse twice: first the reply, then the text of "scene".
        const QByteArray scene = json(QJsonObject {{"text", text(fields, "text")}, {"words", words}});
        reply = {200,
            json(QJsonObject {{"message", "The scene was made."},
                {"scene", QString::fromUtf8(scene)}})};
    }
    return true;
}
