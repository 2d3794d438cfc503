// Fuzz target of skin descriptions ("styles.xml" and what it includes): the input is written as
// "styles.xml" into a scratch folder that is the current folder, and read from there strictly
// and tolerantly into empty stores. Includes read only the last path component from the current
// folder, so they reach nothing outside the scratch folder; the input including itself is the
// include cycle every run can try. A strict load that succeeds must succeed tolerantly too
// (tolerance only forgives).

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "ltui_styleconfig.h"
#include "ltui_styleparser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// The application object (pictures need it) and the scratch folder, made once per process and
// kept to its end, when the folder is removed with what the inputs wrote into it.
bool prepare()
{
    static bool ready = [] {
        FuzzSupport::silenceQtLog();
        FuzzSupport::ensureGuiApplication("fuzz_skin_description");
        static QTemporaryDir scratch;
        return scratch.isValid() && QDir::setCurrent(scratch.path());
    }();
    return ready;
}

bool load(LTStyleParser &parser, bool tolerant)
{
    LTStyleConfig store;
    return parser.load(QStringLiteral("styles.xml"), store, tolerant);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!prepare())
        return 0;
    {
        QFile file(QStringLiteral("styles.xml"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(FuzzSupport::bytesOf(data, size));
    }

    LTStyleParser parser;
    const bool strict = load(parser, false);
    // The same parser again: a second load starts from a fresh tree.
    const bool tolerant = load(parser, true);
    FuzzSupport::require(!strict || tolerant, "a strict load succeeds, the tolerant one fails");
    return 0;
}
