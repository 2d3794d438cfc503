#pragma once

// The form of the template description editor: the title bar strip (left empty: the editor fills
// it with its name and version fields and its save button), and below it a frameless scroll area
// whose contents hold the description fields in one column, each label on its own line above its
// field, in groups separated by small gaps. Every object bears the object name of its member, so
// that the editor's handlers connect by name; the form has no behaviour of its own.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTTitleBar;

// Built once by setupUi on the editor, which owns every widget through Qt parents; the record
// only points at them. Members are declared in creation order. Interface thread only.
class Ui_OVTemplateEdit
{
public:
    QVBoxLayout *editorLayout;
    LTTitleBar *titleBar;
    QScrollArea *scrollArea;
    QWidget *scrollAreaWidgetContents;
    QVBoxLayout *fieldsLayout;
    // Group 1: placement, category and instantiation.
    QLabel *positionLabel;
    QComboBox *descriptionPositionComboBox;
    QHBoxLayout *categoryLabelLayout;
    QLabel *descriptionCategoryLabel;
    QLabel *descriptionSubCategoryLabel;
    QHBoxLayout *categoryLayout;
    QComboBox *descriptionCategoryComboBox;
    QComboBox *descriptionSubCategoryComboBox;
    QLabel *instantiationLabel;
    QComboBox *descriptionInstantiationComboBox;
    // Group 2: style, tags and time range.
    QLabel *styleLabel;
    QLineEdit *descriptionStyleEdit;
    QLabel *tagsLabel;
    QLineEdit *descriptionTagsEdit;
    QLabel *timeLabel;
    QHBoxLayout *timeLayout;
    QLineEdit *descriptionTimeFromEdit;
    QLabel *descriptionTimeLabel2;
    QLineEdit *descriptionTimeToEdit;
    // Group 3: other names and the encyclopaedia link.
    QLabel *alternativeNamesLabel;
    QLineEdit *descriptionAlternativeNamesEdit;
    QLabel *scientificNamesLabel;
    QLineEdit *descriptionScientificNamesEdit;
    QLabel *wikipediaLinkLabel;
    QLineEdit *descriptionWikipediaLinkEdit;
    // Group 4: the uuid.
    QHBoxLayout *uuidLabelLayout;
    QLabel *uuidLabel;
    QPushButton *descriptionUUIDButton;
    QLineEdit *descriptionUUIDEdit;
    // Group 5: author and sponsor.
    QLabel *createdByLabel;
    QLineEdit *descriptionCreatedByEdit;
    QLabel *sponsoredByLabel;
    QLineEdit *descriptionSponsoredByEdit;
    // Group 6: the free description.
    QLabel *descriptionLabel;
    QPlainTextEdit *descriptionEdit;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

namespace Ui {
class OVTemplateEdit : public Ui_OVTemplateEdit
{ };
} // namespace Ui
