#pragma once

// The size question of a new texture: width and height spin boxes from 1 to 2048, both 800 when
// the dialog opens. The dialog owns its form. GUI thread only.

#include <QDialog>

class Ui_TextureAllocatorDialog;

class TextureAllocatorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TextureAllocatorDialog(QWidget *parent = nullptr);
    ~TextureAllocatorDialog() override;

    int documentWidth() const;
    int documentHeight() const;

    Ui_TextureAllocatorDialog *form() const { return m_ui; }

private:
    Ui_TextureAllocatorDialog *m_ui = nullptr;
};
