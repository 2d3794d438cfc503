#pragma once

// The description form that a host of the all-in-one template editor supplies: a page container
// holding the template's descriptive fields with their labels (name, category and sub-category,
// alternative names, style, tags, time range, version, creator, uuid with its button for a new
// one, and the free description). The editor reaches into the fields and connects them itself;
// the form has no behaviour and connects nothing.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

namespace Ui {

// Built once by setupUi on the host's widget, which owns every widget through Qt parents; the
// record only points at them. Interface thread only.
class OVTemplateDescription
{
public:
    QVBoxLayout *formLayout;
    // The page container, enabled and disabled by the editor.
    QWidget *descriptionPage;
    QGridLayout *fieldsLayout;
    QLabel *descriptionNameLabel;
    QLineEdit *descriptionNameEdit;
    QLabel *descriptionCategoryLabel;
    QComboBox *descriptionCategoryComboBox;
    QLabel *descriptionSubCategoryLabel;
    QComboBox *descriptionSubCategoryComboBox;
    QLabel *descriptionAlternativeNamesLabel;
    QLineEdit *descriptionAlternativeNamesEdit;
    QLabel *descriptionStyleLabel;
    QLineEdit *descriptionStyleEdit;
    QLabel *descriptionTagsLabel;
    QLineEdit *descriptionTagsEdit;
    QLabel *descriptionTimeLabel;
    QLineEdit *descriptionTimeFromEdit;
    QLabel *descriptionTimeToLabel;
    QLineEdit *descriptionTimeToEdit;
    QLabel *descriptionVersionLabel;
    QLineEdit *descriptionVersionEdit;
    QLabel *descriptionCreatedByLabel;
    QLineEdit *descriptionCreatedByEdit;
    QLabel *descriptionUUIDLabel;
    QLineEdit *descriptionUUIDEdit;
    QPushButton *descriptionUUIDButton;
    QLabel *descriptionLabel;
    QPlainTextEdit *descriptionEdit;

    void setupUi(QWidget *form);
    // Sets the labels and refills the category items (translation context
    // "OVTemplateDescription").
    void retranslateUi(QWidget *form);
};

} // namespace Ui
