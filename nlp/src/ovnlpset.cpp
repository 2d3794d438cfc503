#include "ovnlpset.h"

#include "ltf_core.h"

#include "itracer.h"
#include "lton_nodegraph.h"
#include "ltu_params_base.h"

#include <QMap>
#include <QVariant>

namespace {

// The key of the n-th recorded command.
QString setKey(int n)
{
    return QStringLiteral("%1%2").arg(QStringLiteral("::SET")).arg(n);
}

VAZevir::IParameterContainer *tracerParameters(LTCore *core)
{
    LTTracer::ITracer *tracer = core ? core->tracer() : nullptr;
    return tracer ? tracer->paramContainer() : nullptr;
}

LTOVNodes::OVNodeGraph *rootGraph(LTCore *core)
{
    LTTracer::ITracer *tracer = core ? core->tracer() : nullptr;
    return tracer ? tracer->graph() : nullptr;
}

} // namespace

QString OVNLPSet::extractAndStoreCmds(LTCore *core, QString text)
{
    VAZevir::IParameterContainer *parameters = tracerParameters(core);
    int search = 0;
    for (;;) {
        // Case-sensitive and also inside longer words ("reset "): "Set" starts no command.
        const int commandStart = text.indexOf(QLatin1String("set "), search);
        if (commandStart < 0)
            break;
        int pos = commandStart + 3;
        if (getNextChar(pos, text) != QLatin1Char('"')) {
            search = pos;
            continue;
        }

        // The name runs to the closing quote; a full stop before it cuts the command short.
        ++pos;
        QString name;
        while (pos < text.size() && text.at(pos) != QLatin1Char('"')
            && text.at(pos) != QLatin1Char('.')) {
            name += text.at(pos);
            ++pos;
        }

        if (pos < text.size() && text.at(pos) == QLatin1Char('"')) {
            // Past the closing quote, also for a name no parameter has: a quote left behind
            // would open a quoted passage that runs to the end of the text and takes every word
            // after it out of the parse. The values of a name unknown or of other kinds of
            // parameter stay.
            ++pos;
            const VAZevir::Parameter *parameter = parameters
                ? parameters->getParamByName(name, VAZevir::ParamAny, VAZevir::ParamAny)
                : nullptr;
            if (parameter) {
                const VAZevir::ParamType type = parameter->type();
                if (type == VAZevir::ParamFloatGroup)
                    processNumParam(core, name, true, pos, text);
                else if (type == VAZevir::ParamIntGroup || type == VAZevir::ParamCheckBox)
                    processNumParam(core, name, false, pos, text);
            }
        }

        // The full stop that ends the command goes with it.
        if (getNextChar(pos, text) == QLatin1Char('.'))
            ++pos;
        text.remove(commandStart, pos - commandStart);
        search = commandStart;
    }
    return text;
}

QChar OVNLPSet::getNextChar(int &pos, const QString &text)
{
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
    return pos < text.size() ? text.at(pos) : QChar();
}

void OVNLPSet::processNumParam(
    LTCore *core, const QString &name, bool isFloat, int &pos, const QString &text)
{
    getNextChar(pos, text);
    Command command;
    command.name = name;
    command.type = isFloat ? QStringLiteral("FLOAT") : QStringLiteral("INT");
    for (;;) {
        while (pos < text.size()
            && (text.at(pos) == QLatin1Char(',') || text.at(pos) == QLatin1Char(' ')))
            ++pos;

        // A full stop ends the value unless a digit follows it (a decimal fraction: 2.5).
        QString token;
        while (pos < text.size()) {
            const QChar c = text.at(pos);
            if (c.isSpace() || c == QLatin1Char(','))
                break;
            if (c == QLatin1Char('.') && !(pos + 1 < text.size() && text.at(pos + 1).isDigit()))
                break;
            token += c;
            ++pos;
        }

        bool reads = false;
        if (isFloat)
            token.toFloat(&reads);
        else
            token.toInt(&reads, 10);
        if (reads)
            command.values.append(token);
        ++command.count;

        if (getNextChar(pos, text) != QLatin1Char(',') || command.count >= 4)
            break;
    }

    storeSetCmd(core, writeSetCmd(command));
}

QString OVNLPSet::writeSetCmd(const Command &command)
{
    QString written = command.name + QStringLiteral("::") + command.type + QStringLiteral("::")
        + QString::number(command.count) + QStringLiteral("::");
    for (const QString &value : command.values)
        written += value + QStringLiteral("::");
    return written;
}

void OVNLPSet::storeSetCmd(LTCore *core, const QString &command)
{
    LTOVNodes::OVNodeGraph *root = rootGraph(core);
    if (!root)
        return;
    QMap<QString, QVariant> &auxData = root->graphAuxData();
    int n = 0;
    while (auxData.contains(setKey(n)))
        ++n;
    auxData.insert(setKey(n), QVariant(command));
}

QString OVNLPSet::getNextStringValue(int &pos, const QString &text)
{
    const int colon = text.indexOf(QLatin1Char(':'), pos);
    if (colon < 0) {
        const QString rest = text.mid(pos);
        pos = text.size();
        return rest;
    }
    const QString value = text.mid(pos, colon - pos);
    pos = colon + 2;
    return value;
}

OVNLPSet::Command OVNLPSet::readSetCmd(const QString &command)
{
    Command parts;
    int pos = 0;
    parts.name = getNextStringValue(pos, command);
    parts.type = getNextStringValue(pos, command);
    parts.count = getNextStringValue(pos, command).toInt();
    // The count includes tokens that did not read as numbers: only the stored values are read,
    // so a missing value does not become 0.
    for (int i = 0; i < parts.count && pos < command.size(); ++i)
        parts.values.append(getNextStringValue(pos, command));
    return parts;
}

void OVNLPSet::applySetCmds(LTCore *core)
{
    LTOVNodes::OVNodeGraph *root = rootGraph(core);
    VAZevir::IParameterContainer *parameters = tracerParameters(core);
    if (!root || !parameters)
        return;
    const QMap<QString, QVariant> &auxData = root->graphAuxData();
    for (int n = 0; auxData.contains(setKey(n)); ++n) {
        const Command command = readSetCmd(auxData.value(setKey(n)).toString());
        const bool isInt = command.type == QLatin1String("INT");
        if (!isInt && command.type != QLatin1String("FLOAT"))
            continue;
        for (int i = 0; i < command.values.size(); ++i) {
            if (isInt)
                parameters->setIntParam(command.name, command.values.at(i).toInt(), i);
            else
                parameters->setFloatParam(command.name, command.values.at(i).toFloat(), i);
        }
    }
}
