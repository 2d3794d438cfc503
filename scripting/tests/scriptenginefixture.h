#pragma once

#include "vedorirocore.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <string>

// A script engine as a host sets one up (string, math and array add-ons, a core, the object
// model, a message callback that gathers every message), with helpers that build and run a
// small script. Everything the engine reported, and everything the core printed, is kept for
// the case to look at. Scripts may call "void check(bool, const string &in)": a false check lands
// its text in failures().
class ScriptEngineFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the script as a module of its own; true when it compiled. The messages land in
    // messages().
    bool build(const std::string &source);
    // Builds the script and runs its function "void main()"; the context's result code
    // (AngelScript::asEXECUTION_FINISHED when it ran through). An exception's text lands in
    // exception().
    int run(const std::string &source);

    const QStringList &messages() const { return m_messages; }
    const QStringList &printed() const { return m_printed; }
    const QString &exception() const { return m_exception; }
    const QStringList &failures() const { return m_failures; }

    AngelScript::asIScriptEngine *engine = nullptr;
    VEDoriro::VEDoriroCore *core = nullptr;

private:
    static void gatherMessage(const AngelScript::asSMessageInfo *info, void *fixture);
    static void gatherPrint(const VEDoriro::VEDoriroCore *core, const QString &text);
    static void check(bool ok, const std::string &what);

    QStringList m_messages;
    QStringList m_printed;
    QString m_exception;
    QStringList m_failures;
    VEDoriro::PrintTextCallback *m_print = nullptr;
    int m_moduleNumber = 0;
};
