#include "apijsonreader.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

// A recursive reader over the text with one position; ok turns false at the first fault and every
// caller then stops. Depth counts the arrays and objects open around the value being read.
class Reader
{
public:
    explicit Reader(const QString &text)
        : m_text(text)
    { }

    QVariant readTop()
    {
        skipSpace();
        if (atEnd())
            return QVariant();
        return readValue(0);
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }

    void skipSpace()
    {
        while (!atEnd()) {
            const ushort c = m_text.at(m_pos).unicode();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_pos;
        }
    }

    bool fail()
    {
        m_ok = false;
        return false;
    }

    bool readLiteral(const char *word)
    {
        for (const char *c = word; *c; ++c, ++m_pos) {
            if (atEnd() || m_text.at(m_pos) != QLatin1Char(*c))
                return fail();
        }
        return true;
    }

    QVariant readValue(int depth)
    {
        const QChar c = peek();
        if (c == QLatin1Char('{'))
            return readObject(depth + 1);
        if (c == QLatin1Char('['))
            return readArray(depth + 1);
        if (c == QLatin1Char('"')) {
            QString s;
            if (!readString(s))
                return QVariant();
            return s;
        }
        if (c == QLatin1Char('t'))
            return readLiteral("true") ? QVariant(true) : QVariant();
        if (c == QLatin1Char('f'))
            return readLiteral("false") ? QVariant(false) : QVariant();
        if (c == QLatin1Char('n')) {
            readLiteral("null");
            return QVariant();
        }
        if (c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return readNumber();
        fail();
        return QVariant();
    }

    QVariant readObject(int depth)
    {
        QVariantMap map;
        ++m_pos; // '{'
        if (depth > apiJsonMaxDepth) {
            fail();
            return QVariantMap();
        }
        skipSpace();
        if (peek() == QLatin1Char('}')) {
            ++m_pos;
            return map;
        }
        while (m_ok) {
            skipSpace();
            QString key;
            if (peek() != QLatin1Char('"') || !readString(key)) {
                fail();
                return QVariantMap();
            }
            skipSpace();
            if (peek() != QLatin1Char(':')) {
                fail();
                return QVariantMap();
            }
            ++m_pos;
            skipSpace();
            const QVariant value = readValue(depth);
            map.insert(key, value);
            if (!m_ok)
                return map;
            skipSpace();
            if (peek() == QLatin1Char(',')) {
                ++m_pos;
                continue;
            }
            if (peek() == QLatin1Char('}')) {
                ++m_pos;
                return map;
            }
            fail();
            return QVariantMap();
        }
        return map;
    }

    QVariant readArray(int depth)
    {
        QVariantList list;
        ++m_pos; // '['
        if (depth > apiJsonMaxDepth) {
            fail();
            return QVariantList();
        }
        skipSpace();
        if (peek() == QLatin1Char(']')) {
            ++m_pos;
            return list;
        }
        while (m_ok) {
            skipSpace();
            const QVariant value = readValue(depth);
            if (!m_ok) {
                // The faulty element is the value being read: an empty map or list stays as the
                // element, a faulty scalar is left out, so the list holds what was read whole.
                if (value.type() == QVariant::Map || value.type() == QVariant::List)
                    list.append(value);
                return list;
            }
            list.append(value);
            skipSpace();
            if (peek() == QLatin1Char(',')) {
                ++m_pos;
                continue;
            }
            if (peek() == QLatin1Char(']')) {
                ++m_pos;
                return list;
            }
            fail();
            return QVariantList();
        }
        return list;
    }

    static int hexValue(QChar c)
    {
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return -1;
    }

    bool readHex4(ushort &out)
    {
        if (m_pos + 4 > m_text.size())
            return fail();
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int v = hexValue(m_text.at(m_pos++));
            if (v < 0)
                return fail();
            out = ushort(out * 16 + v);
        }
        return true;
    }

    bool readString(QString &out)
    {
        ++m_pos; // '"'
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos++);
            if (c == QLatin1Char('"'))
                return true;
            if (c.unicode() < 0x20)
                return fail();
            if (c != QLatin1Char('\\')) {
                out.append(c);
                continue;
            }
            if (atEnd())
                return fail();
            const ushort e = m_text.at(m_pos++).unicode();
            switch (e) {
            case '"': out.append(QLatin1Char('"')); break;
            case '\\': out.append(QLatin1Char('\\')); break;
            case '/': out.append(QLatin1Char('/')); break;
            case 'b': out.append(QChar(0x08)); break;
            case 'f': out.append(QChar(0x0C)); break;
            case 'n': out.append(QLatin1Char('\n')); break;
            case 'r': out.append(QLatin1Char('\r')); break;
            case 't': out.append(QLatin1Char('\t')); break;
            case 'u': {
                ushort unit = 0;
                if (!readHex4(unit))
                    return false;
                out.append(QChar(unit));
                break;
            }
            default:
                return fail();
            }
        }
        return fail();
    }

    QVariant readNumber()
    {
        const int start = m_pos;
        auto digits = [this]() {
            int count = 0;
            while (!atEnd() && m_text.at(m_pos).isDigit() && m_text.at(m_pos).unicode() < 128) {
                ++m_pos;
                ++count;
            }
            return count;
        };
        if (peek() == QLatin1Char('-'))
            ++m_pos;
        if (peek() == QLatin1Char('0'))
            ++m_pos;
        else if (digits() == 0) {
            fail();
            return QVariant();
        }
        if (peek() == QLatin1Char('.')) {
            ++m_pos;
            if (digits() == 0) {
                fail();
                return QVariant();
            }
        }
        if (peek() == QLatin1Char('e') || peek() == QLatin1Char('E')) {
            ++m_pos;
            if (peek() == QLatin1Char('+') || peek() == QLatin1Char('-'))
                ++m_pos;
            if (digits() == 0) {
                fail();
                return QVariant();
            }
        }
        return m_text.mid(start, m_pos - start);
    }

    const QString &m_text;
    int m_pos = 0;
    bool m_ok = true;
};

} // namespace

QVariant readApiJson(const QString &text)
{
    if (text.isEmpty())
        return QVariant();
    return Reader(text).readTop();
}
