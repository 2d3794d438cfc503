#pragma once

// NOT THERE YET: the language-extension engine of the text-to-scene parser. The core's pointer to
// it stays null until the engine exists; this declaration only lets guarded calls compile.

#include <QString>

class OVNLPExtensionEngine
{
public:
    explicit OVNLPExtensionEngine(const QString &path) { (void)path; }
};
