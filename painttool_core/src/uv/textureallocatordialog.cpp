/*
 * Builds the generated form in the constructor and answers both sizes from its spin boxes, which
 * keep their values after the dialog closes.
 */
#include "uv/textureallocatordialog.h"

#include "ui_textureallocatordialog.h"

TextureAllocatorDialog::TextureAllocatorDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui_TextureAllocatorDialog)
{
    m_ui->setupUi(this);
}

TextureAllocatorDialog::~TextureAllocatorDialog()
{
    delete m_ui;
}

int TextureAllocatorDialog::documentWidth() const
{
    return m_ui->sbWidth->value();
}

int TextureAllocatorDialog::documentHeight() const
{
    return m_ui->sbHeight->value();
}
