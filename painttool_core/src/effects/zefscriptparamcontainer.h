#pragma once

#include "angelscriptfwd.h"

#include <QObject>
#include <QString>

#include <string>

class ZEFListParameter;
class ZEFScriptRgb;

namespace VAZevir {
class IParameterContainer;
class ParameterContainer;
} // namespace VAZevir

// Builds a script node's parameters from its script: createUIFromScript runs the script's
// "void onParameterContainer( ParameterContainer &container )" once on a temporary engine, and
// the parameters it adds go, in call order, into the one list "customContainer" of the container
// ("Script Handler"). The container is this object's until handOver(); the handler gives it to
// the node, which owns it from then on. To scripts the object is "ParameterContainer", which
// they cannot make and whose reference counting does nothing.
class ZEFScriptParamContainer : public QObject
{
    Q_OBJECT

public:
    ZEFScriptParamContainer();
    // Deletes the container unless it was handed over.
    ~ZEFScriptParamContainer() override;

    // Compiles code and runs its onParameterContainer with this object, under the parameter
    // limit (ZEFScriptLimits): one text per compiler error on scriptErrorText, and one when the
    // run was stopped. Parameters added before an exception or a stop stay.
    void createUIFromScript(QString code);
    VAZevir::IParameterContainer *parameterContainer() const;
    // The container now belongs to someone else (the node); it is no longer deleted here.
    void handOver() { m_owned = false; }

    void scriptCallback(const AngelScript::asSMessageInfo *message, void *data);

    void addRef() { }
    void release() { }
    void addGroupBox(std::string id, std::string title);
    void addIntParameter(std::string id, std::string title, int value, int min, int max);
    void addFloatParameter(std::string id, std::string title, float value, float min, float max);
    // Releases the handle it is given.
    void addListParameter(std::string id, std::string title, ZEFListParameter *items);
    void addCheckBoxParameter(std::string id, std::string title, int defaultValue);
    // Releases the handle it is given.
    void addColorParameter(std::string id, std::string title, ZEFScriptRgb *colour);

signals:
    void scriptErrorText(QString text);
    void scriptDebugText(QString text);

private:
    VAZevir::ParameterContainer *m_container;
    bool m_owned = true;
};
