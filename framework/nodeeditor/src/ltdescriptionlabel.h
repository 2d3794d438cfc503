#pragma once

#include <QWidget>

class QImage;
namespace VAZevir {
class HelpItem;
}
class Ui_LTDescriptionLabel;

// The description panel with a picture left of the text: as LTNodeDescription (title line
// "Description", read-only text view with links), plus setImage. Owns its form. Interface thread.
class LTDescriptionLabel : public QWidget
{
    Q_OBJECT
public:
    explicit LTDescriptionLabel(QWidget *parent = nullptr);
    ~LTDescriptionLabel() override;

    // As LTNodeDescription::displayHelpItem and clear.
    void displayHelpItem(const VAZevir::HelpItem *item);
    void clear();
    // Shows a copy of the image in the picture label; a null pointer changes nothing.
    void setImage(QImage *image);

private:
    Ui_LTDescriptionLabel *ui;
};
