// Fuzz target of the drag data that scene views and node-graph views accept (item-model streams,
// which any application can put on a drag): the input is read as the encoded items, for the three
// roles the node-graph views read (marker, value, extra text). A stream that reads fully must read
// the same when written again from the values it gave (one item, row 0, column 0), the scene
// views' two-role reading of the input must agree with it, and a stream cut short inside its last
// item must be refused.

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "ltsv_dropdata.h"
#include "ltui_itemmodeldata.h"

#include <QDataStream>
#include <QIODevice>
#include <QMap>

#include <cstddef>
#include <cstdint>

// A stream's length fields can ask for more memory than there is. Qt answers a failed
// allocation with std::bad_alloc, which the reader turns into a refused drag; the sanitizer must
// let the allocation fail instead of reporting it.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Payloads may hold pictures, fonts or colours, which need the application object, as they
    // have it in the views.
    FuzzSupport::silenceQtLog();
    FuzzSupport::ensureGuiApplication("fuzz_drop_payload");
    const QByteArray encoded = FuzzSupport::bytesOf(data, size);
    const QList<int> roles = {256, 257, 258};
    QMap<int, QVariant> values;
    const bool read = LTItemModelData::readRoles(encoded, roles, values);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        FuzzSupport::require(roles.contains(it.key()), "a role that was not asked for is read");

    // The scene views' reading of the same bytes: refused exactly when the three-role reading is,
    // and the same command and payload.
    QString command;
    QVariant payload;
    const bool readTwoRoles = LTSceneViewDrop::readDropItems(encoded, command, payload);
    FuzzSupport::require(readTwoRoles == read, "the two readings disagree on refusing");
    if (!read)
        return 0;
    FuzzSupport::require(command == values.value(LTSceneViewDrop::commandRole).toString(),
        "the two readings disagree on the command");
    FuzzSupport::require(payload.userType() == values.value(LTSceneViewDrop::dataRole).userType(),
        "the two readings disagree on the payload type");

    // Written back as one item, the values must come out unchanged.
    QByteArray again;
    {
        QDataStream out(&again, QIODevice::WriteOnly);
        out << 0 << 0 << values;
    }
    QMap<int, QVariant> values2;
    FuzzSupport::require(
        LTItemModelData::readRoles(again, roles, values2), "a written item is refused");
    FuzzSupport::require(values2.keys() == values.keys(), "the roles change when written again");
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        FuzzSupport::require(values2.value(it.key()).userType() == it.value().userType(),
            "a value's type changes when written again");
        FuzzSupport::require(values2.value(it.key()).toString() == it.value().toString(),
            "a value's text changes when written again");
    }
    // One byte less ends inside the written item (an empty map is only the item's head, which
    // is cut too).
    QMap<int, QVariant> values3;
    FuzzSupport::require(!LTItemModelData::readRoles(again.left(again.size() - 1), roles, values3),
        "a stream cut inside its item is accepted");
    return 0;
}
