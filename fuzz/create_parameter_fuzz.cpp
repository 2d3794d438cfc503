// Fuzz target of the free-standing parameter factory (parameters that travel on their own in a
// document, e.g. the published parameters of a graph): every element of the input, up to a
// bound, is handed to createParameter; a parameter it makes moves through some frames and is
// stored, and the stored element is handed to createParameter again, twice over. Numbers are
// stored with six significant digits, so a value computed from keys may differ in its last digit
// after the first round; from then on, a parameter must store what it was made from.

#include "fuzz_support.h"

#include "ltu_params.h"

#include <QDomDocument>
#include <QDomElement>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace VAZevir;

namespace {

// Elements tried per input, in document order.
constexpr int MaxElements = 64;

QDomDocument stored(const Parameter &parameter)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("param"));
    document.appendChild(element);
    parameter.store(element, document);
    return document;
}

// The parameter made from the text of a stored one, as a saved file is read.
std::unique_ptr<Parameter> recreate(const QDomDocument &document)
{
    QDomDocument written;
    FuzzSupport::require(
        written.setContent(document.toString()), "a stored parameter is well-formed XML");
    std::unique_ptr<Parameter> parameter(createParameter(written.documentElement()));
    FuzzSupport::require(parameter != nullptr, "a stored parameter can be created again");
    return parameter;
}

void tryElement(const QDomElement &element)
{
    std::unique_ptr<Parameter> parameter(createParameter(element));
    if (!parameter)
        return;
    for (int frame : {0, 2, 50})
        parameter->setCurrentFrame(frame);
    parameter->keyframes();
    parameter->setCurrentFrame(1);
    const QDomDocument first = stored(*parameter);
    std::unique_ptr<Parameter> second = recreate(first);
    const QDomDocument secondStored = stored(*second);
    std::unique_ptr<Parameter> again = recreate(secondStored);
    FuzzSupport::require(FuzzSupport::canonicalText(stored(*again).documentElement())
            == FuzzSupport::canonicalText(secondStored.documentElement()),
        "a stored parameter reads back unchanged");
    again->resetToDefaults(false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    QDomDocument input;
    if (!FuzzSupport::parseXml(data, size, input))
        return 0;

    // Document order without recursion: inputs may nest deeply.
    const QDomElement root = input.documentElement();
    QDomElement element = root;
    for (int tried = 0; !element.isNull() && tried < MaxElements; ++tried) {
        tryElement(element);
        QDomElement next = element.firstChildElement();
        while (next.isNull() && element != root) {
            next = element.nextSiblingElement();
            if (next.isNull())
                element = element.parentNode().toElement();
        }
        element = next;
    }
    return 0;
}
