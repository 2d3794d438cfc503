// Fuzz target of the JSON parser (web image search replies): parses the input, walks the tree
// with the accessors of each kind, writes it, parses the written text again and walks that, and
// runs the escaping helpers over the raw bytes.

#include "fuzz_support.h"

#include "ltu_jsonvalue.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

using VAZevir::JsonValue;

namespace {

// Reads every value through the accessors meant for its kind.
void walk(const JsonValue &value)
{
    switch (value.type()) {
    case JsonValue::String:
        value.string().size();
        break;
    case JsonValue::Int:
        static_cast<void>(static_cast<int>(value));
        break;
    case JsonValue::Float:
        static_cast<void>(static_cast<float>(value));
        break;
    case JsonValue::Object: {
        const QStringList keys = value.propertyList();
        for (const QString &key : keys) {
            if (value.hasProperty(key))
                walk(value[key]);
        }
        break;
    }
    case JsonValue::Array:
        for (int i = 0; i < value.itemCount(); ++i)
            walk(value[i]);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    const QByteArray text = FuzzSupport::bytesOf(data, size);

    const JsonValue value = JsonValue::parse(text);
    walk(value);

    // A deep copy that loses a member must leave the original whole.
    JsonValue copy(value);
    const QStringList keys = copy.propertyList();
    if (!keys.isEmpty())
        copy.removeProperty(keys.first());
    walk(copy);
    walk(value);

    const JsonValue again = JsonValue::parse(value.serialize());
    walk(again);
    again.serialize(true);

    JsonValue::addEscaping(JsonValue::removeEscaping(text));
    return 0;
}
