/*
 * Turns the bytes of a connection into requests, and request bodies into lists of fields. feed
 * collects bytes in m_buffer and parse consumes them in two stages, head then body, with
 * m_headRead remembering between calls which stage is due. A finished request stays in m_request
 * until next clears it and parses what is already buffered, so a caller must be done with it
 * before calling next. Failed is final: neither feed nor next leaves it. decodeFields works on a
 * finished request and picks the form or multipart decoder by its Content-Type.
 */
#include "webservicehttp.h"

#include <QUrl>

namespace WebServiceHttp {

QByteArray Request::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    // An absent header and one with an empty value look the same to callers, so parse treats
    // "Content-Length:" with nothing after it as missing.
    return QByteArray();
}

bool Request::keepAlive() const
{
    const QByteArray connection = header("Connection").trimmed().toLower();
    // Tested before the version, so "close" wins for HTTP/1.0 and later alike.
    if (connection == "close")
        return false;
    if (version == "HTTP/1.0")
        return connection == "keep-alive";
    return true;
}

RequestParser::State RequestParser::feed(const QByteArray &bytes)
{
    if (m_state == State::Failed)
        return m_state;
    m_buffer += bytes;
    // The bytes are kept for next. Parsing now would run the body stage again, since m_headRead is
    // still set, and cut bytes of the following request out as this one's body.
    if (m_state == State::Ready)
        return m_state;
    return m_state = parse();
}

void RequestParser::next()
{
    // In NeedMore the head may already be parsed and gone from the buffer; clearing it then would
    // lose the request halfway.
    if (m_state != State::Ready)
        return;
    m_request = Request();
    m_headRead = false;
    m_bodyLength = 0;
    // The buffer may already hold another whole request, so the state can be Ready again at once,
    // without a feed. Callers must look at state() after each call.
    m_state = parse();
}

RequestParser::State RequestParser::fail(int status)
{
    m_failureStatus = status;
    m_buffer.clear();
    // The state is returned, not stored: feed and next assign parse's result to m_state.
    return State::Failed;
}

RequestParser::State RequestParser::parse()
{
    if (!m_headRead) {
        // Blank lines before a request line are allowed between keep-alive requests.
        while (m_buffer.startsWith("\r\n"))
            m_buffer.remove(0, 2);
        const int end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            // A head without an end may not grow past the limit. At exactly 65536 bytes it still
            // waits for more.
            if (m_buffer.size() > maxHeaderBytes)
                return fail(431);
            return State::NeedMore;
        }
        // Catches an oversized head that arrived together with its end. The blank line counts: an
        // end of 65532 passes, 65533 fails.
        if (end + 4 > maxHeaderBytes)
            return fail(431);
        const QByteArray head = m_buffer.left(end);
        m_buffer.remove(0, end + 4);
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        // Exactly one space must separate the pieces: "GET  / HTTP/1.1" with two spaces splits
        // into four and gives 400.
        if (requestLine.size() != 3 || requestLine.at(0).isEmpty() || requestLine.at(1).isEmpty()
            || !requestLine.at(2).startsWith("HTTP/1."))
            return fail(400);
        m_request.method = requestLine.at(0);
        m_request.target = requestLine.at(1);
        m_request.version = requestLine.at(2);
        for (int i = 1; i < lines.size(); ++i) {
            // Splitting at '\n' leaves the '\r' of each CRLF on its line; the last line has none,
            // because its CRLF was cut off with the blank line.
            const QByteArray line = lines.at(i).endsWith('\r') ? lines.at(i).chopped(1) : lines.at(i);
            const int colon = line.indexOf(':');
            // Rejects a line without a colon (-1) as well as one with an empty name (0).
            if (colon <= 0)
                return fail(400);
            m_request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        // The head has left the buffer, so a later call must resume at the body; otherwise body
        // bytes would be read as a request line.
        m_headRead = true;
        const QByteArray target = m_request.target.toLower();
        m_request.isProxyRequest = m_request.method == "CONNECT" || target.startsWith("http://")
            || target.startsWith("https://");
        if (m_request.isProxyRequest)
            return State::Ready;

        // No transfer coding is decoded here, and without a known length the end of the body could
        // not be found.
        if (!m_request.header("Transfer-Encoding").isEmpty())
            return fail(411);
        const QByteArray length = m_request.header("Content-Length").trimmed();
        if (length.isEmpty()) {
            if (m_request.method == "POST" || m_request.method == "PUT")
                return fail(411);
            m_bodyLength = 0;
        } else {
            bool ok = false;
            // The conversion clears ok for text and for numbers that overflow 64 bits; both end as
            // 400.
            m_bodyLength = length.toLongLong(&ok);
            if (!ok || m_bodyLength < 0)
                return fail(400);
            // Decided from the announced length, before any of the body is awaited. The limit also
            // keeps m_bodyLength within the int conversions below.
            if (m_bodyLength > maxBodyBytes)
                return fail(413);
        }
    }
    if (m_buffer.size() < m_bodyLength)
        return State::NeedMore;
    m_request.body = m_buffer.left(int(m_bodyLength));
    // Only this request's bytes go: with a length of 5, "helloGET /" gives the body "hello" and
    // leaves "GET /" for next.
    m_buffer.remove(0, int(m_bodyLength));
    return State::Ready;
}

namespace {

QByteArray formDecode(QByteArray bytes)
{
    // Must come before percent-decoding: "a%2Bb+c" becomes "a+b c", while the other order would
    // turn the encoded plus into a space too.
    bytes.replace('+', ' ');
    return QByteArray::fromPercentEncoding(bytes);
}

// The value of a parameter (name="value" or name=value) of a header line.
QByteArray headerParameter(const QByteArray &line, const QByteArray &name)
{
    const QList<QByteArray> pieces = line.split(';');
    // Piece 0 is the header's main value, such as "form-data", not a parameter.
    for (int i = 1; i < pieces.size(); ++i) {
        const QByteArray piece = pieces.at(i).trimmed();
        const int equals = piece.indexOf('=');
        // Only the piece's side is lowercased, so callers pass the name in lower case.
        if (equals <= 0 || piece.left(equals).trimmed().toLower() != name)
            continue;
        QByteArray value = piece.mid(equals + 1).trimmed();
        // The size test keeps a single quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QByteArray();
}

} // namespace

QList<Field> decodeFormBody(const QByteArray &body)
{
    QList<Field> fields;
    if (body.isEmpty())
        return fields;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const int equals = pair.indexOf('=');
        Field field;
        // Pairs are split before decoding, so an encoded "&" or "=" stays data. The first "="
        // separates: "a=b=c" gives the name "a" and the value "b=c".
        field.name = QString::fromUtf8(formDecode(equals < 0 ? pair : pair.left(equals)));
        field.value = equals < 0 ? QByteArray() : formDecode(pair.mid(equals + 1));
        fields.append(field);
    }
    return fields;
}

QByteArray multipartBoundary(const QByteArray &contentType)
{
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return QByteArray();
    // The boundary keeps its letter case, since the delimiter is matched exactly.
    return headerParameter(contentType, "boundary");
}

QList<Field> decodeMultipartBody(const QByteArray &body, const QByteArray &boundary, bool *ok)
{
    QList<Field> fields;
    bool wellFormed = false;
    const QByteArray delimiter = "--" + boundary;
    int pos = boundary.isEmpty() ? -1 : body.indexOf(delimiter);
    // The body must open with the delimiter; text ahead of it yields no fields and a malformed
    // result.
    if (pos == 0) {
        pos += delimiter.size();
        // At the top of each round pos stands just behind a delimiter, where "--" closes the body
        // and a line break opens another part.
        while (true) {
            if (body.mid(pos, 2) == "--") {
                wellFormed = body.mid(pos + 2) == "\r\n" || pos + 2 == body.size();
                break;
            }
            if (body.mid(pos, 2) != "\r\n")
                break;
            pos += 2;
            const int headEnd = body.indexOf("\r\n\r\n", pos);
            if (headEnd < 0)
                break;
            const QByteArray head = body.mid(pos, headEnd - pos);
            // The line break ahead of a delimiter belongs to the delimiter, not to the value.
            // Searching from headEnd + 4 also finds it directly there, which gives an empty value.
            const int next = body.indexOf("\r\n" + delimiter, headEnd + 4);
            if (next < 0)
                break;
            Field field;
            for (const QByteArray &line : head.split('\n')) {
                const QByteArray trimmed = line.trimmed();
                const int colon = trimmed.indexOf(':');
                if (colon <= 0)
                    continue;
                const QByteArray name = trimmed.left(colon).trimmed().toLower();
                const QByteArray value = trimmed.mid(colon + 1).trimmed();
                if (name == "content-disposition") {
                    field.name = QString::fromUtf8(headerParameter(value, "name"));
                    field.fileName = QString::fromUtf8(headerParameter(value, "filename"));
                } else if (name == "content-type") {
                    field.contentType = value;
                }
            }
            field.value = body.mid(headEnd + 4, next - headEnd - 4);
            fields.append(field);
            // In "--X\r\nA:b\r\n\r\nhi\r\n--X--" headEnd is 8 and next is 14, so the value is the
            // 2 bytes at 12, and pos becomes 14 + 2 + 3 = 19, at the closing "--".
            pos = next + 2 + delimiter.size();
        }
    }
    if (ok)
        *ok = wellFormed;
    return fields;
}

QList<Field> decodeFields(const Request &request, bool *ok)
{
    const QByteArray contentType = request.header("Content-Type");
    // Set first, so that only the multipart decoder can report a fault.
    if (ok)
        *ok = true;
    if (contentType.trimmed().toLower().startsWith("application/x-www-form-urlencoded"))
        return decodeFormBody(request.body);
    const QByteArray boundary = multipartBoundary(contentType);
    if (!boundary.isEmpty())
        return decodeMultipartBody(request.body, boundary, ok);
    return QList<Field>();
}

} // namespace WebServiceHttp
