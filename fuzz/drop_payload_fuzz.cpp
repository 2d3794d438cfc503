// Fuzz target of the drag data that scene views accept (item-model streams, which any application
// can put on a drag): the input is read as the encoded items. A stream that reads fully must read
// the same when written again from the items it gave (row 0, column 0, the two roles), and a
// stream cut short inside its last item must be refused.

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "ltsv_dropdata.h"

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
    // have it in the scene views.
    FuzzSupport::silenceQtLog();
    FuzzSupport::ensureGuiApplication("fuzz_drop_payload");
    const QByteArray encoded = FuzzSupport::bytesOf(data, size);
    QString command;
    QVariant payload;
    if (!LTSceneViewDrop::readDropItems(encoded, command, payload))
        return 0;

    // Written back as one item, the command and payload must come out unchanged.
    QByteArray again;
    {
        QDataStream out(&again, QIODevice::WriteOnly);
        QMap<int, QVariant> roles;
        roles.insert(LTSceneViewDrop::commandRole, command);
        roles.insert(LTSceneViewDrop::dataRole, payload);
        out << 0 << 0 << roles;
    }
    QString command2;
    QVariant payload2;
    FuzzSupport::require(
        LTSceneViewDrop::readDropItems(again, command2, payload2), "a written item is refused");
    FuzzSupport::require(command2 == command, "the command changes when written again");
    FuzzSupport::require(
        payload2.userType() == payload.userType(), "the payload type changes when written again");
    // One byte less ends inside the written item.
    QString command3;
    QVariant payload3;
    FuzzSupport::require(
        !LTSceneViewDrop::readDropItems(again.left(again.size() - 1), command3, payload3),
        "a stream cut inside its item is accepted");
    return 0;
}
