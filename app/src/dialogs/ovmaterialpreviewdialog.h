#pragma once

// The material preview dialog: the icon stored with a material template, unscaled, under a fixed
// line of text, with an OK button. It renders nothing and loads no graph.

#include "ui_ovmaterialpreviewdialog.h"

#include <QDialog>

class LTTemplate;
class OVCore;

// Modal; the caller builds it, runs it and destroys it when the run returns. Core and template
// are borrowed and read only while it is built. Interface thread only.
class OVMaterialPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    OVMaterialPreviewDialog(QWidget *parent, LTTemplate *templ, OVCore *core);

    LTTemplate *previewedTemplate() const { return m_template; }
    OVCore *core() const { return m_core; }

private:
    Ui::OVMaterialPreviewDialog ui;
    OVCore *m_core;
    LTTemplate *m_template;
};
