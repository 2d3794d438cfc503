// Fuzz target of the loopback web service's request reading: the input is the bytes a client
// sends on one connection, read by the HTTP parser whole and in two pieces (byte 0 picks the
// split), which must give the same requests; each request's form or multipart body is decoded
// and answered by the endpoint table. The input is also decoded directly as a form body and as a
// multipart body with a fixed boundary.

#include "fuzz_support.h"

#include "webservice.h"
#include "webservicehttp.h"

#include <cstddef>
#include <cstdint>

namespace {

using WebServiceHttp::Request;
using WebServiceHttp::RequestParser;

// The requests read from the bytes fed in the given pieces, and the state the parser ends in.
QList<Request> readAll(const QList<QByteArray> &pieces, RequestParser::State &end)
{
    QList<Request> requests;
    RequestParser parser;
    for (const QByteArray &piece : pieces) {
        parser.feed(piece);
        while (parser.state() == RequestParser::State::Ready && requests.size() < 64) {
            requests.append(parser.request());
            // A proxy request ends the connection.
            if (parser.request().isProxyRequest)
                break;
            parser.next();
        }
        if (requests.size() >= 64 || (!requests.isEmpty() && requests.last().isProxyRequest))
            break;
    }
    end = parser.state();
    return requests;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    if (size == 0)
        return 0;
    const QByteArray bytes = FuzzSupport::bytesOf(data + 1, size - 1);
    const int split = bytes.isEmpty() ? 0 : int(data[0]) * bytes.size() / 256;

    RequestParser::State wholeEnd;
    RequestParser::State piecesEnd;
    const QList<Request> whole = readAll({bytes}, wholeEnd);
    const QList<Request> pieces = readAll({bytes.left(split), bytes.mid(split)}, piecesEnd);
    FuzzSupport::require(
        whole.size() == pieces.size(), "split input gives another number of requests");
    for (int i = 0; i < whole.size() && i < pieces.size(); ++i) {
        FuzzSupport::require(whole.at(i).method == pieces.at(i).method
                && whole.at(i).target == pieces.at(i).target && whole.at(i).body == pieces.at(i).body
                && whole.at(i).headers == pieces.at(i).headers,
            "split input gives another request");
    }

    LoopbackWebService service;
    for (const Request &request : whole) {
        FuzzSupport::require(
            request.body.size() <= WebServiceHttp::maxBodyBytes, "a body passes the limit");
        bool wellFormed = true;
        const QList<WebServiceHttp::Field> fields = WebServiceHttp::decodeFields(request, &wellFormed);
        const QString target = QString::fromUtf8(request.target);
        const int api = target.indexOf(QLatin1String("/api/"));
        if (api >= 0 && wellFormed)
            service.answer(target.mid(api + 5), fields);
    }

    WebServiceHttp::decodeFormBody(bytes);
    bool wellFormed = false;
    const QList<WebServiceHttp::Field> parts
        = WebServiceHttp::decodeMultipartBody(bytes, "----boundary", &wellFormed);
    for (const auto &part : parts) {
        FuzzSupport::require(part.value.size() <= bytes.size(), "a part is larger than the body");
    }
    return 0;
}
