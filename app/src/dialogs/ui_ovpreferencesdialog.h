#pragma once

// The form of the preferences dialog: the page list on the left, the eight pages in a stacked
// widget on its right (General, Scene View, Other Views, Templates, OpenGL, Wordstage, Tools,
// Network, the first shown at start) and the Ok, Cancel and Reset buttons below them. The lists'
// entries are filled by the dialog.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QWidget;
QT_END_NAMESPACE

// Built once by setupUi on the dialog, which owns every widget through Qt parents. Interface
// thread only.
class Ui_OVPreferencesDialog
{
public:
    QListWidget *listWidget;
    QStackedWidget *stackedWidget;
    QDialogButtonBox *buttonBox;

    QWidget *generalWidget;
    QGroupBox *projectGroupBox;
    QCheckBox *dontCompressProjectFilesCB;
    QGroupBox *imagesGroupBox;
    QLabel *imageFormatLabel;
    QComboBox *imageFormatComboBox;
    QLabel *imageFormatQualityLabel;
    QSpinBox *imageFormatQualitySpinBox;
    QGroupBox *interfaceGroupBox;
    QLabel *currentThemeLabel;
    QComboBox *currentThemeComboBox;
    QGroupBox *scriptsGroupBox;
    QCheckBox *runDownloadedScriptsCB;

    QWidget *sceneViewWidget;
    QLabel *modelView_view1Label;
    QComboBox *modelView_view1ComboBox;
    QLabel *modelView_view2Label;
    QComboBox *modelView_view2ComboBox;
    QLabel *modelView_view3Label;
    QComboBox *modelView_view3ComboBox;
    QLabel *modelView_view4Label;
    QComboBox *modelView_view4ComboBox;

    QWidget *otherViewsWidget;
    QGroupBox *objectViewGroupBox;
    QComboBox *objectView_view1ComboBox;
    QComboBox *objectView_view2ComboBox;
    QGroupBox *materialViewGroupBox;
    QComboBox *materialView_view1ComboBox;
    QComboBox *materialView_view2ComboBox;
    QGroupBox *languageViewGroupBox;
    QComboBox *languageView_view1ComboBox;
    QComboBox *languageView_view2ComboBox;

    QWidget *templatesPage;
    QLabel *objectTemplatesLabel;
    QPushButton *deleteAllObjectTemplatesButton;
    QLabel *materialTemplatesLabel;
    QPushButton *deleteAllMaterialTemplatesButton;

    QWidget *openGLWidget;
    QGroupBox *openGLGroupBox;
    QCheckBox *openGLView_EnableAACheckbox;
    QLabel *openGLView_AALabel;
    QComboBox *openGLView_AAComboBox;
    QCheckBox *openGLView_EnableTexFilterCheckbox;

    QWidget *wdSGWidget;
    QGroupBox *loginGroupBox;
    QLabel *wdSGUserNameLabel;
    QLineEdit *wdSGUserNameEdit;
    QLabel *wdSGPasswordLabel;
    QLineEdit *wdSGPasswordEdit;
    // Where the password is kept (OVCredentials::storeDescription), below its field.
    QLabel *wdSGPasswordStoreLabel;
    QLabel *wdSGCheckAccountIntervalLabel;
    QSpinBox *wdSGCheckAccountIntervalEdit;
    QLabel *wdSGMinutesLabel;
    QGroupBox *languageGroupBox;
    QLabel *defaultOnPlacementLabel;
    QComboBox *defaultOnPlacementComboBox;

    QWidget *toolsWidget;
    QGroupBox *toolDefaultsGroupBox;
    QLabel *toolsSubdivisionLabel;
    QSpinBox *toolsSubdivisionEdit;
    QLabel *selectionClearByClickLabel;
    QCheckBox *selectionClearByClickCheckbox;

    QWidget *NetworkSettings;
    QGroupBox *networkGroupBox;
    QCheckBox *cbUseProxy;
    QWidget *proxySettingsWidget;
    QComboBox *cbProxyType;
    QLineEdit *leHostName;
    QLineEdit *lePort;
    QLineEdit *leProxyUser;
    QLineEdit *leProxyPassword;
    QLabel *proxyPasswordStoreLabel;

    // Builds the widgets on dialog (777 x 497, "Preferences"), connects the button box's accepted
    // and rejected signals to accept() and reject() and the dialog's on_<object>_<signal> slots
    // by name.
    void setupUi(QDialog *dialog);
    // The translatable texts (context "OVPreferencesDialog").
    void retranslateUi(QDialog *dialog);
};
