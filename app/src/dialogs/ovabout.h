#pragma once

// The about box: the program's logo, name and version, its credits and the legal notices, in
// three tabs over an OK button.

#include <QDialog>

class QEvent;
class Ui_OVAbout;

// The caller constructs it with its parent and runs it modally; OK or the window's close button
// closes it. The dialog owns its form. Interface thread only.
class OVAbout : public QDialog
{
    Q_OBJECT

public:
    // Builds the form, appends the product version to the version label and shows the skin's
    // "logo" picture beside it.
    explicit OVAbout(QWidget *parent);
    ~OVAbout() override;

    // The form, for whoever inspects the box.
    Ui_OVAbout *form() const { return ui; }

protected:
    // A language change translates the form again and appends the version again.
    void changeEvent(QEvent *event) override;

private:
    // "Ovaldra 3D v" (translated) followed by the product version.
    void setVersionText();

    Ui_OVAbout *ui;
};
