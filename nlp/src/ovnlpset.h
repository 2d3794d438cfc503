#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class LTCore;

// The "set" commands of a text (set "threads" 4.): taken out of a top-level text before it is
// tokenised, and each command that names a numeric parameter of the renderer recorded in the aux
// data of the root scene graph under "::SET" and a number, so that it is saved with the scene.
// Recorded commands are never replaced or removed here. A command string is the name, "FLOAT" or
// "INT", the count of value tokens read and each value that read as a number, each followed by
// "::" (threads::INT::1::4::). ovnlpset.cpp holds every rule of the command and record format.
//
// Static functions only; no state. Interface thread.
class OVNLPSet
{
public:
    OVNLPSet() = default;

    // The text without its commands; records them through storeSetCmd. Without a core or tracer
    // no name matches a parameter; without a root graph the commands are taken out but nothing
    // is recorded.
    static QString extractAndStoreCmds(LTCore *core, QString text);
    // Moves pos past white space and returns the character there (null at the end).
    static QChar getNextChar(int &pos, const QString &text);
    // Reads the values of one command from pos (at most four; a full stop followed by a digit
    // belongs to the value), builds the command string and stores it; pos ends after the last
    // value and the white space behind it.
    static void processNumParam(
        LTCore *core, const QString &name, bool isFloat, int &pos, const QString &text);
    // Stores the command under "::SET" and the smallest free number.
    static void storeSetCmd(LTCore *core, const QString &command);
    // The characters from pos up to the next ':' (or the end); after a ':' pos steps over "::".
    static QString getNextStringValue(int &pos, const QString &text);
    // The parts of a recorded command: name, type ("INT" or "FLOAT" for a command that applies),
    // the count read as an integer (0 when it is no number) and the values present, at most
    // count of them.
    struct Command
    {
        QString name;
        QString type;
        int count = 0;
        QStringList values;
    };
    static Command readSetCmd(const QString &command);
    // The stored form of a command: "name::type::count::" and each value followed by "::".
    static QString writeSetCmd(const Command &command);
    // Applies the recorded commands to the renderer's parameters. Nothing in the program calls it.
    static void applySetCmds(LTCore *core);
};
