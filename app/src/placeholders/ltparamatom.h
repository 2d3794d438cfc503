#pragma once

// NOT THERE YET: the parameter widget of the parameter panels. This stand-in is used until those
// panels exist; it has the widget's calls, but shows only the parameter's text and a note that
// parameter widgets are not there yet (no controls, so nothing the user can change here).

#include <QWidget>

class QLabel;

namespace VAZevir {
class Parameter;
} // namespace VAZevir

// The widget of one parameter. It owns the parameter (and deletes it when it goes) unless told
// otherwise with setOwnsParameter(false). It registers no change callback of its own: whoever
// follows the parameter's container hands changes on through paramChanged(). Interface thread.
class LTParamAtom : public QWidget
{
    Q_OBJECT

public:
    LTParamAtom(VAZevir::Parameter *parameter, QWidget *parent);
    ~LTParamAtom() override;

    LTParamAtom(const LTParamAtom &) = delete;
    LTParamAtom &operator=(const LTParamAtom &) = delete;

    // With false the parameter outlives the widget (it belongs to its container).
    void setOwnsParameter(bool owns) { m_ownsParameter = owns; }
    bool ownsParameter() const { return m_ownsParameter; }
    // The index of the parameter list the parameter belongs to in its container.
    void setParameterListOffset(int offset) { m_parameterListOffset = offset; }
    int parameterListOffset() const { return m_parameterListOffset; }

    // Builds the widget's content (once; a second call changes nothing).
    void createUI();

    VAZevir::Parameter *parameter() const { return m_parameter; }

    // Given its own parameter, refreshes the shown text and the visibility (hidden while the
    // parameter's hidden display flag 0x2 is set); any other parameter, and every call while the
    // widget is being destroyed, is ignored.
    void paramChanged(VAZevir::Parameter *parameter);

    // Marks the widget as being destroyed: from then on it no longer reacts to its parameter.
    // (The stand-in has no callback of its own to unregister.)
    void setInDestruction(bool inDestruction) { m_inDestruction = inDestruction; }
    bool inDestruction() const { return m_inDestruction; }

private:
    void refresh();

    VAZevir::Parameter *m_parameter;
    bool m_ownsParameter = true;
    int m_parameterListOffset = 0;
    bool m_inDestruction = false;
    QLabel *m_textLabel = nullptr;
};
