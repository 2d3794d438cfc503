// The loopback web service's endpoint table: per method, the fields the client's request class
// sends and the reply members its accessors read, over the in-memory records.

#include "webservice.h"

#include <QCryptographicHash>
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
    return QString::fromUtf8(fields.value(QLatin1String(name)));
}

// A family's record as its download sends it: everything but the XML document and the upload's
// bookkeeping.
QJsonObject publicRecord(QJsonObject record)
{
    record.remove(QStringLiteral("xml_content"));
    record.remove(QStringLiteral("password_sha256"));
    record.remove(QStringLiteral("login"));
    return record;
}

struct Family
{
    const char *family;
    const char *record;
    // The upload's required fields, beyond the token.
    QStringList uploadFields;
};

const Family objectFamily {"object", "object",
    {"name", "created_by", "uuid", "version", "user_id", "xml_content", "icon"}};
const Family materialFamily {"material", "material",
    {"name", "created_by", "uuid", "version", "user_id", "xml_content", "icon"}};
const Family nlpFamily {"nlp_extension", "nlp_extension",
    {"name", "uuid", "supported_language", "nlp_type", "version", "user_id", "xml_content"}};
const Family scriptFamily {"ov_script", "ov_script",
    {"name", "created_by", "uuid", "version", "user_id", "ov_script_type", "xml_content",
        "icon"}};

} // namespace

LoopbackWebService::Reply LoopbackWebService::answer(
    const QString &apiMethod, const QList<WebServiceHttp::Field> &fieldList)
{
    Fields fields;
    for (const auto &field : fieldList)
        fields.insert(field.name, field.value);

    const QByteArray token = fields.value(QStringLiteral("token"));
    if (!isTokenForm(token) || (!m_token.isEmpty() && token != m_token.toLatin1()))
        return {403, json(QJsonObject {{"message", "The application token is refused."}})};

    const auto family = [this](const Family &f) { return m_records.value(QLatin1String(f.family)); };
    const auto byUuid = [&](const Family &f, bool withVersion) {
        const QString uuid = text(fields, "uuid");
        const QString version = text(fields, "version");
        for (const QJsonObject &record : family(f)) {
            if (record.value(QStringLiteral("uuid")).toString() != uuid)
                continue;
            if (withVersion && fields.contains(QStringLiteral("version"))
                && record.value(QStringLiteral("version")).toString() != version)
                continue;
            return record;
        }
        return QJsonObject();
    };
    const auto recordReply = [](const Family &f, const QJsonObject &record) {
        return Reply {200,
            json(QJsonObject {{QLatin1String(f.record),
                record.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(publicRecord(record))}})};
    };
    const auto first = [&](const Family &f, const char *countKey) {
        const QList<QJsonObject> all = family(f);
        if (all.isEmpty())
            return recordReply(f, QJsonObject());
        QJsonObject record = publicRecord(all.first());
        record.insert(QLatin1String(countKey), all.size());
        return recordReply(f, record);
    };
    const auto nextAfter = [&](const Family &f) {
        const int id = text(fields, "id").toInt();
        for (const QJsonObject &record : family(f)) {
            if (record.value(QStringLiteral("id")).toInt() > id)
                return recordReply(f, record);
        }
        return recordReply(f, QJsonObject());
    };
    const auto xmlContent = [&](const Family &f) {
        const QJsonObject record = byUuid(f, true);
        if (record.isEmpty())
            return recordReply(f, QJsonObject());
        return Reply {200,
            json(QJsonObject {{QLatin1String(f.record),
                QJsonObject {{"id", record.value(QStringLiteral("id"))},
                    {"xml_content", record.value(QStringLiteral("xml_content"))}}}})};
    };
    const auto search = [&](const Family &f) {
        const QString keyword = text(fields, "keyword");
        QJsonArray hits;
        for (const QJsonObject &record : family(f)) {
            if (record.value(QStringLiteral("name")).toString().contains(keyword, Qt::CaseInsensitive))
                hits.append(QJsonObject {{"name", record.value(QStringLiteral("name"))},
                    {"uuid", record.value(QStringLiteral("uuid"))},
                    {"version", record.value(QStringLiteral("version"))}});
        }
        return Reply {200, json(hits)};
    };
    const auto list = [&](const Family &f) {
        QJsonObject items;
        for (const QJsonObject &record : family(f)) {
            items.insert(QString::number(record.value(QStringLiteral("id")).toInt()),
                QJsonObject {{"id", record.value(QStringLiteral("id"))},
                    {"name", record.value(QStringLiteral("name"))},
                    {"uuid", record.value(QStringLiteral("uuid"))},
                    {"version", record.value(QStringLiteral("version"))}});
        }
        return Reply {200, json(items)};
    };
    const auto upload = [&](const Family &f) {
        QJsonObject errors;
        for (const QString &name : f.uploadFields) {
            if (!fields.contains(name) || fields.value(name).isEmpty())
                errors.insert(name, QJsonArray {QStringLiteral("can't be blank")});
        }
        const QString userId = text(fields, "user_id");
        if (!userId.isEmpty()) {
            bool known = false;
            for (const QJsonObject &user : m_records.value(QStringLiteral("user"))) {
                if (QString::number(user.value(QStringLiteral("user_id")).toInt()) == userId)
                    known = true;
            }
            if (!known)
                errors.insert(QStringLiteral("user_id"), QJsonArray {QStringLiteral("is not a known user")});
        }
        for (const QJsonObject &record : family(f)) {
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
        for (const QString &name : f.uploadFields) {
            if (name == QLatin1String("icon"))
                record.insert(name, QString::fromLatin1(fields.value(name).toBase64()));
            else if (name == QLatin1String("user_id"))
                record.insert(name, userId.toInt());
            else
                record.insert(name, QString::fromUtf8(fields.value(name)));
        }
        record.insert(QStringLiteral("created_at"), QStringLiteral("2026-01-01T12:00:00Z"));
        record.insert(QStringLiteral("views"), 0);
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
            if (QLatin1String(familyName) == QLatin1String("image")
                && QString::number(record.value(QStringLiteral("user_id")).toInt()) != userId)
                continue;
            items.insert(QString::number(record.value(QStringLiteral("id")).toInt()), record);
        }
        return Reply {200, json(items)};
    };

    const QMap<QString, std::function<Reply()>> endpoints {
        {"get_user_session",
            [&]() {
                const QByteArray hash = QCryptographicHash::hash(
                    fields.value(QStringLiteral("password")), QCryptographicHash::Sha256)
                                            .toHex();
                for (const QJsonObject &user : m_records.value(QStringLiteral("user"))) {
                    if (user.value(QStringLiteral("login")).toString() == text(fields, "login")
                        && user.value(QStringLiteral("password_sha256")).toString().toLatin1()
                            == hash) {
                        QJsonObject record = publicRecord(user);
                        record.remove(QStringLiteral("id"));
                        return Reply {200, json(QJsonObject {{"user", record}})};
                    }
                }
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
        {"get_ov_scripts", [&]() { return list(scriptFamily); }},
        {"search_ov_scripts", [&]() { return search(scriptFamily); }},
        {"upload_ov_script", [&]() { return upload(scriptFamily); }},
        {"download_ov_script_xml_content", [&]() { return xmlContent(scriptFamily); }},
        {"get_available_objects", [&]() { return list(objectFamily); }},
        {"get_available_materials", [&]() { return list(materialFamily); }},
        {"get_available_nlp", [&]() { return list(nlpFamily); }},
        {"fetch_icon",
            [&]() {
                static const QMap<QString, QString> families {{"Object", "object"},
                    {"Material", "material"}, {"Example", "example"}, {"Image", "image"}};
                const QString familyName = families.value(text(fields, "image_type"));
                const int id = text(fields, "id").toInt();
                for (const QJsonObject &record : m_records.value(familyName)) {
                    if (record.value(QStringLiteral("id")).toInt() == id && record.contains(QStringLiteral("icon")))
                        return Reply {200, json(QJsonObject {{"icon", record.value(QStringLiteral("icon"))}})};
                }
                return Reply {200, json(QJsonObject {{"message", "No such icon."}})};
            }},
        {"get_available_examples", [&]() { return userRecords("example"); }},
        {"get_available_images", [&]() { return userRecords("image"); }},
        {"render_image",
            [&]() {
                QJsonObject image {{"title", text(fields, "title")},
                    {"input_text", text(fields, "text")}, {"hours_left", 24},
                    {"user_id", text(fields, "user_id").toInt()}};
                addRecord(QStringLiteral("image"), image);
                return Reply {200, json(QJsonObject {{"message", "The image is being rendered."}})};
            }},
        {"delete_image",
            [&]() {
                QList<QJsonObject> &images = m_records[QStringLiteral("image")];
                for (int i = 0; i < images.size(); ++i) {
                    const QJsonObject &image = images.at(i);
                    if (QString::number(image.value(QStringLiteral("id")).toInt()) == text(fields, "image_id")
                        && QString::number(image.value(QStringLiteral("user_id")).toInt())
                            == text(fields, "user_id")) {
                        images.removeAt(i);
                        return Reply {200, json(QJsonObject {{"message", "The image was deleted."}})};
                    }
                }
                return Reply {200, json(QJsonObject {{"message", "No such image."}})};
            }},
        {"get_product_version",
            [&]() {
                if (text(fields, "product") != QLatin1String("ovaldra"))
                    return Reply {200, json(QJsonObject {{"message", "No such product."}})};
                return Reply {200, json(QJsonObject {{"version", m_productVersion}})};
            }},
    };
    const auto endpoint = endpoints.constFind(apiMethod);
    if (endpoint == endpoints.constEnd())
        return {404, json(QJsonObject {{"message", "No such method."}})};
    return endpoint.value()();
}
