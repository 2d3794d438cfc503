/*
 * Serves scripts with variable reads, text substitution and random numbers, turning UTF-8 strings
 * into QString on entry and back on exit. Number and text reads go through lookUp, which asks the
 * template first. The boolean read and the presence test see just the instance's own map, so a
 * variable can be reported absent and still yield a value.
 */
#include "ovnlpinstancecontext.h"

#include "ovnlputilities.h"

#include "ltf_template.h"
#include "ltu_random.h"

namespace {

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

std::string replaced(const std::string &text, const std::string &placeholder, const QString &value)
{
    QString result = fromUtf8(text);
    const QString key = fromUtf8(placeholder);
    // QString::replace matches an empty key at every position, so without this test the value
    // would be inserted around each character.
    if (!key.isEmpty())
        result.replace(key, value, Qt::CaseSensitive);
    return result.toStdString();
}

} // namespace

void OVNLPInstanceContext::setLanguage(std::string text)
{
    language = fromUtf8(text);
}

bool OVNLPInstanceContext::containsVariable(std::string name) const
{
    return variables.contains(fromUtf8(name));
}

bool OVNLPInstanceContext::getBooleanForVariable(std::string name) const
{
    return variables.value(fromUtf8(name)).toBool();
}

QVariant OVNLPInstanceContext::lookUp(const QString &name) const
{
    if (contextTemplate && contextTemplate->containsVariable(name))
        return contextTemplate->getVariableValue(name);
    return variables.value(name);
}

float OVNLPInstanceContext::getValueForVariable(std::string name) const
{
    return lookUp(fromUtf8(name)).toFloat();
}

std::string OVNLPInstanceContext::getStringForVariable(std::string name) const
{
    return lookUp(fromUtf8(name)).toString().toStdString();
}

std::string OVNLPInstanceContext::substituteVariableValue(
    std::string text, std::string placeholder, float value) const
{
    // For example, 1234567 is written as "1.23457e+06".
    return replaced(text, placeholder, QStringLiteral("%1").arg(double(value), 0, 'g', 6));
}

std::string OVNLPInstanceContext::substituteVariableString(
    std::string text, std::string placeholder, std::string value) const
{
    return replaced(text, placeholder, fromUtf8(value));
}

float OVNLPInstanceContext::getRandomFloat(float min, float max)
{
    // The generator takes the width, then the offset: min 2 and max 5 pass 3 and 2.
    VAZevir::UniformRandomGen generator(gNlpSeed, max - min, min);
    ++gNlpSeed;
    return generator.get();
}
