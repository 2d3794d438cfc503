/*
 * Builds the preferences dialog as a list beside a stack of eight settings pages, with a button
 * box underneath. Small helpers create a named widget, a page, a page layout or a titled group,
 * and setupUi calls them page by page in a fixed order. It then runs retranslateUi for the texts
 * held by members and finally connects the signals. Loading and storing the settings is not done
 * here: the form supplies just empty or default controls, their ranges and a few fixed choices.
 */
#include "ui_ovpreferencesdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Looks the text up in the "OVPreferencesDialog" context, which has to match the context in the
// translation files. Without a translation Qt returns the English source text, so a label is never
// left blank for that reason.
QString translated(const char *text)
{
    return QCoreApplication::translate("OVPreferencesDialog", text);
}

// Creates a widget that its parent owns and gives it an object name. The callers pass the member's
// own name, because connectSlotsByName finds widgets by that string and not by the C++ variable;
// rename both together. Widget needs a constructor that accepts just a parent.
template<class Widget>
Widget *named(QWidget *parent, const char *objectName)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

// Appends a page to the stack, so a page's index is simply the order of the calls: generalWidget
// gets 0, sceneViewWidget 1, and so on up to NetworkSettings at 7. Inserting a page in the middle
// shifts the index of those after it.
QWidget *page(QStackedWidget *stack, const char *objectName)
{
    QWidget *widget = named<QWidget>(stack, objectName);
    stack->addWidget(widget);
    return widget;
}

// A page whose group boxes stack from the top, the space below them left empty.
QVBoxLayout *pageLayout(QWidget *page)
{
    // The empty space comes from the caller, which must end with addStretch(1) after its last
    // group; without it the boxes would share the spare height.
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Creates a group box and appends it to the page's layout, so groups appear in call order. Call it
// before the closing addStretch, or the box lands below the empty space.
QGroupBox *group(QWidget *page, QVBoxLayout *layout, const char *objectName)
{
    auto *box = named<QGroupBox>(page, objectName);
    layout->addWidget(box);
    return box;
}

// "View 1:" and "View 2:" with their combo boxes in a group box of the Other Views page.
void viewPair(QGroupBox *box, QComboBox **first, QComboBox **second, const char *firstName,
    const char *secondName)
{
    // Constructing the layout with the box as parent installs it there, so the box owns it. The
    // combo boxes go out through the two pointer arguments, which let one function fill different
    // pairs of members.
    auto *form = new QFormLayout(box);
    *first = named<QComboBox>(box, firstName);
    *second = named<QComboBox>(box, secondName);
    // addRow makes the label itself from this text and no member points to it, so the text has to
    // be translated at this point.
    form->addRow(translated("View 1:"), *first);
    form->addRow(translated("View 2:"), *second);
}

} // namespace

// Fills in the member pointers, which hold nothing usable before this call. Run it once per
// dialog: the pages come first, then the texts, then the connections, since each stage relies on
// the one before.
void Ui_OVPreferencesDialog::setupUi(QDialog *dialog)
{
    // A name the caller has already given the dialog is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OVPreferencesDialog"));
    dialog->resize(777, 497);

    auto *dialogLayout = new QVBoxLayout(dialog);
    // Has no parent yet; dialogLayout takes ownership in addLayout below.
    auto *pagesLayout = new QHBoxLayout();
    listWidget = named<QListWidget>(dialog, "listWidget");
    listWidget->setMaximumWidth(200);
    pagesLayout->addWidget(listWidget);
    stackedWidget = named<QStackedWidget>(dialog, "stackedWidget");
    // The stretch of 1 gives the pages the spare width, while the list beside them stops at 200
    // pixels.
    pagesLayout->addWidget(stackedWidget, 1);
    dialogLayout->addLayout(pagesLayout, 1);
    buttonBox = named<QDialogButtonBox>(dialog, "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    // Ok and Cancel lead to accepted and rejected. Reset triggers neither, so it leaves the dialog
    // open and can be noticed only through the box's clicked signal or the button itself.
    buttonBox->setStandardButtons(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Reset);
    dialogLayout->addWidget(buttonBox);

    // General.
    generalWidget = page(stackedWidget, "generalWidget");
    // This variable is reused for the later pages built from groups, so it must be reassigned
    // before a new page's first group() call, or that group would go into the previous page's
    // layout.
    QVBoxLayout *layout = pageLayout(generalWidget);
    projectGroupBox = group(generalWidget, layout, "projectGroupBox");
    auto *projectLayout = new QVBoxLayout(projectGroupBox);
    dontCompressProjectFilesCB = named<QCheckBox>(projectGroupBox, "dontCompressProjectFilesCB");
    projectLayout->addWidget(dontCompressProjectFilesCB);
    imagesGroupBox = group(generalWidget, layout, "imagesGroupBox");
    auto *imagesLayout = new QFormLayout(imagesGroupBox);
    imageFormatLabel = named<QLabel>(imagesGroupBox, "imageFormatLabel");
    imageFormatComboBox = named<QComboBox>(imagesGroupBox, "imageFormatComboBox");
    imageFormatComboBox->setMaximumWidth(100);
    imagesLayout->addRow(imageFormatLabel, imageFormatComboBox);
    imageFormatQualityLabel = named<QLabel>(imagesGroupBox, "imageFormatQualityLabel");
    imageFormatQualitySpinBox = named<QSpinBox>(imagesGroupBox, "imageFormatQualitySpinBox");
    // A spin box stops at 99 by default, so the range is needed to make 100 selectable. Values
    // outside it are clamped: setValue(150) would give 100.
    imageFormatQualitySpinBox->setRange(0, 100);
    imageFormatQualitySpinBox->setMaximumWidth(100);
    imagesLayout->addRow(imageFormatQualityLabel, imageFormatQualitySpinBox);
    interfaceGroupBox = group(generalWidget, layout, "interfaceGroupBox");
    auto *interfaceLayout = new QFormLayout(interfaceGroupBox);
    currentThemeLabel = named<QLabel>(interfaceGroupBox, "currentThemeLabel");
    currentThemeComboBox = named<QComboBox>(interfaceGroupBox, "currentThemeComboBox");
    currentThemeComboBox->setMaximumWidth(100);
    interfaceLayout->addRow(currentThemeLabel, currentThemeComboBox);
    scriptsGroupBox = group(generalWidget, layout, "scriptsGroupBox");
    auto *scriptsLayout = new QVBoxLayout(scriptsGroupBox);
    runDownloadedScriptsCB = named<QCheckBox>(scriptsGroupBox, "runDownloadedScriptsCB");
    scriptsLayout->addWidget(runDownloadedScriptsCB);
    layout->addStretch(1);

    // Scene View.
    sceneViewWidget = page(stackedWidget, "sceneViewWidget");
    auto *sceneViewLayout = new QFormLayout(sceneViewWidget);
    // Holds the addresses of the member pointers, so that the loop can assign the members
    // themselves. Both arrays must list the views in the same order, as one index picks a label
    // and its combo box.
    QLabel **viewLabels[] = {
        &modelView_view1Label, &modelView_view2Label, &modelView_view3Label, &modelView_view4Label};
    QComboBox **viewBoxes[] = {&modelView_view1ComboBox, &modelView_view2ComboBox,
        &modelView_view3ComboBox, &modelView_view4ComboBox};
    // The names count from 1 while the index counts from 0: i = 0 yields modelView_view1Label and
    // modelView_view1ComboBox, i = 3 yields the view4 pair. The bound must equal the length of
    // both arrays.
    for (int i = 0; i < 4; ++i) {
        *viewLabels[i] = new QLabel(sceneViewWidget);
        (*viewLabels[i])->setObjectName(QStringLiteral("modelView_view%1Label").arg(i + 1));
        *viewBoxes[i] = new QComboBox(sceneViewWidget);
        (*viewBoxes[i])->setObjectName(QStringLiteral("modelView_view%1ComboBox").arg(i + 1));
        (*viewBoxes[i])->setMaximumWidth(200);
        sceneViewLayout->addRow(*viewLabels[i], *viewBoxes[i]);
    }

    // Other Views.
    otherViewsWidget = page(stackedWidget, "otherViewsWidget");
    // Switches the shared layout variable to this page before its groups are added.
    layout = pageLayout(otherViewsWidget);
    objectViewGroupBox = group(otherViewsWidget, layout, "objectViewGroupBox");
    viewPair(objectViewGroupBox, &objectView_view1ComboBox, &objectView_view2ComboBox,
        "objectView_view1ComboBox", "objectView_view2ComboBox");
    materialViewGroupBox = group(otherViewsWidget, layout, "materialViewGroupBox");
    viewPair(materialViewGroupBox, &materialView_view1ComboBox, &materialView_view2ComboBox,
        "materialView_view1ComboBox", "materialView_view2ComboBox");
    languageViewGroupBox = group(otherViewsWidget, layout, "languageViewGroupBox");
    viewPair(languageViewGroupBox, &languageView_view1ComboBox, &languageView_view2ComboBox,
        "languageView_view1ComboBox", "languageView_view2ComboBox");
    layout->addStretch(1);

    // Templates.
    templatesPage = page(stackedWidget, "templatesPage");
    auto *templatesLayout = new QFormLayout(templatesPage);
    objectTemplatesLabel = named<QLabel>(templatesPage, "objectTemplatesLabel");
    deleteAllObjectTemplatesButton
        = named<QPushButton>(templatesPage, "deleteAllObjectTemplatesButton");
    templatesLayout->addRow(objectTemplatesLabel, deleteAllObjectTemplatesButton);
    materialTemplatesLabel = named<QLabel>(templatesPage, "materialTemplatesLabel");
    deleteAllMaterialTemplatesButton
        = named<QPushButton>(templatesPage, "deleteAllMaterialTemplatesButton");
    templatesLayout->addRow(materialTemplatesLabel, deleteAllMaterialTemplatesButton);

    // OpenGL.
    openGLWidget = page(stackedWidget, "openGLWidget");
    layout = pageLayout(openGLWidget);
    openGLGroupBox = group(openGLWidget, layout, "openGLGroupBox");
    auto *openGLLayout = new QFormLayout(openGLGroupBox);
    openGLView_EnableAACheckbox = named<QCheckBox>(openGLGroupBox, "openGLView_EnableAACheckbox");
    // A row given a single widget spans both columns, which suits a check box that carries its own
    // caption.
    openGLLayout->addRow(openGLView_EnableAACheckbox);
    openGLView_AALabel = named<QLabel>(openGLGroupBox, "openGLView_AALabel");
    openGLView_AAComboBox = named<QComboBox>(openGLGroupBox, "openGLView_AAComboBox");
    // The numbers are plain text and need no translation. Each entry doubles the one before, so
    // the value equals 2 << index: index 0 is 2, index 2 is 8, index 3 is 16. Adding or reordering
    // entries breaks that relation.
    openGLView_AAComboBox->addItems(
        {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("16")});
    openGLLayout->addRow(openGLView_AALabel, openGLView_AAComboBox);
    openGLView_EnableTexFilterCheckbox
        = named<QCheckBox>(openGLGroupBox, "openGLView_EnableTexFilterCheckbox");
    openGLLayout->addRow(openGLView_EnableTexFilterCheckbox);
    layout->addStretch(1);

    // Wordstage.
    wdSGWidget = page(stackedWidget, "wdSGWidget");
    layout = pageLayout(wdSGWidget);
    loginGroupBox = group(wdSGWidget, layout, "loginGroupBox");
    auto *loginLayout = new QFormLayout(loginGroupBox);
    wdSGUserNameLabel = named<QLabel>(loginGroupBox, "wdSGUserNameLabel");
    wdSGUserNameEdit = named<QLineEdit>(loginGroupBox, "wdSGUserNameEdit");
    wdSGUserNameEdit->setMinimumWidth(200);
    loginLayout->addRow(wdSGUserNameLabel, wdSGUserNameEdit);
    wdSGPasswordLabel = named<QLabel>(loginGroupBox, "wdSGPasswordLabel");
    wdSGPasswordEdit = named<QLineEdit>(loginGroupBox, "wdSGPasswordEdit");
    wdSGPasswordEdit->setMinimumWidth(200);
    // Masks the characters on screen; text() still returns what was typed.
    wdSGPasswordEdit->setEchoMode(QLineEdit::Password);
    loginLayout->addRow(wdSGPasswordLabel, wdSGPasswordEdit);
    wdSGPasswordStoreLabel = named<QLabel>(loginGroupBox, "wdSGPasswordStoreLabel");
    // QLabel guesses the format by default and could read angle brackets as markup. Plain text
    // shows the characters literally, whatever message is set later.
    wdSGPasswordStoreLabel->setTextFormat(Qt::PlainText);
    wdSGPasswordStoreLabel->setWordWrap(true);
    // An empty label text creates no label, so the note lines up under the edit fields.
    loginLayout->addRow(QString(), wdSGPasswordStoreLabel);
    wdSGCheckAccountIntervalLabel = named<QLabel>(loginGroupBox, "wdSGCheckAccountIntervalLabel");
    // Puts the number and its unit in one form field. The stretch at the end keeps "minute(s)"
    // right beside the spin box, and addRow takes ownership of the layout.
    auto *intervalLayout = new QHBoxLayout();
    wdSGCheckAccountIntervalEdit = named<QSpinBox>(loginGroupBox, "wdSGCheckAccountIntervalEdit");
    wdSGCheckAccountIntervalEdit->setRange(0, 99);
    intervalLayout->addWidget(wdSGCheckAccountIntervalEdit);
    wdSGMinutesLabel = named<QLabel>(loginGroupBox, "wdSGMinutesLabel");
    intervalLayout->addWidget(wdSGMinutesLabel);
    intervalLayout->addStretch(1);
    loginLayout->addRow(wdSGCheckAccountIntervalLabel, intervalLayout);
    languageGroupBox = group(wdSGWidget, layout, "languageGroupBox");
    auto *languageLayout = new QFormLayout(languageGroupBox);
    defaultOnPlacementLabel = named<QLabel>(languageGroupBox, "defaultOnPlacementLabel");
    defaultOnPlacementComboBox = named<QComboBox>(languageGroupBox, "defaultOnPlacementComboBox");
    // Two blank entries reserve indexes 0 and 1 for retranslateUi, which fills them by index. They
    // must exist first, because setItemText does nothing for an index that isn't there.
    defaultOnPlacementComboBox->addItems({QString(), QString()});
    languageLayout->addRow(defaultOnPlacementLabel, defaultOnPlacementComboBox);
    layout->addStretch(1);

    // Tools.
    toolsWidget = page(stackedWidget, "toolsWidget");
    layout = pageLayout(toolsWidget);
    toolDefaultsGroupBox = group(toolsWidget, layout, "toolDefaultsGroupBox");
    auto *toolsLayout = new QFormLayout(toolDefaultsGroupBox);
    toolsSubdivisionLabel = named<QLabel>(toolDefaultsGroupBox, "toolsSubdivisionLabel");
    toolsSubdivisionEdit = named<QSpinBox>(toolDefaultsGroupBox, "toolsSubdivisionEdit");
    // A new spin box starts at 0, so setting this range also moves its value up to 1.
    toolsSubdivisionEdit->setRange(1, 10);
    toolsLayout->addRow(toolsSubdivisionLabel, toolsSubdivisionEdit);
    // The caption is a separate label in the left column, so the check box itself has no text.
    selectionClearByClickLabel = named<QLabel>(toolDefaultsGroupBox, "selectionClearByClickLabel");
    selectionClearByClickCheckbox
        = named<QCheckBox>(toolDefaultsGroupBox, "selectionClearByClickCheckbox");
    toolsLayout->addRow(selectionClearByClickLabel, selectionClearByClickCheckbox);
    layout->addStretch(1);

    // Network.
    NetworkSettings = page(stackedWidget, "NetworkSettings");
    layout = pageLayout(NetworkSettings);
    networkGroupBox = group(NetworkSettings, layout, "networkGroupBox");
    auto *networkLayout = new QVBoxLayout(networkGroupBox);
    cbUseProxy = named<QCheckBox>(networkGroupBox, "cbUseProxy");
    networkLayout->addWidget(cbUseProxy);
    proxySettingsWidget = named<QWidget>(networkGroupBox, "proxySettingsWidget");
    // Matches the unchecked state in which cbUseProxy starts. toggled is emitted on a change only,
    // so the connection below would not establish this first state.
    proxySettingsWidget->setEnabled(false);
    auto *proxyLayout = new QFormLayout(proxySettingsWidget);
    cbProxyType = named<QComboBox>(proxySettingsWidget, "cbProxyType");
    proxyLayout->addRow(translated("Proxy Type:"), cbProxyType);
    leHostName = named<QLineEdit>(proxySettingsWidget, "leHostName");
    proxyLayout->addRow(translated("Host Name:"), leHostName);
    lePort = named<QLineEdit>(proxySettingsWidget, "lePort");
    proxyLayout->addRow(translated("Port:"), lePort);
    leProxyUser = named<QLineEdit>(proxySettingsWidget, "leProxyUser");
    proxyLayout->addRow(translated("User:"), leProxyUser);
    leProxyPassword = named<QLineEdit>(proxySettingsWidget, "leProxyPassword");
    leProxyPassword->setEchoMode(QLineEdit::Password);
    proxyLayout->addRow(translated("Password:"), leProxyPassword);
    proxyPasswordStoreLabel = named<QLabel>(proxySettingsWidget, "proxyPasswordStoreLabel");
    proxyPasswordStoreLabel->setTextFormat(Qt::PlainText);
    proxyPasswordStoreLabel->setWordWrap(true);
    proxyLayout->addRow(QString(), proxyPasswordStoreLabel);
    networkLayout->addWidget(proxySettingsWidget);
    layout->addStretch(1);
    // Disabling the container also disables the fields inside it, so one connection covers the
    // whole proxy form. It also reacts to setChecked(true) from code when the box was unchecked
    // before.
    QObject::connect(cbUseProxy, &QCheckBox::toggled, proxySettingsWidget, &QWidget::setEnabled);

    // Shows the General page. The list has no rows yet, so the page is chosen on the stack
    // directly.
    stackedWidget->setCurrentIndex(0);
    // Has to follow the building of the pages, as it uses widgets from nearly all of them.
    retranslateUi(dialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Binds slots of the dialog named on_<object name>_<signal>: a slot
    // on_deleteAllObjectTemplatesButton_clicked() would be tied to that button. The names must be
    // set by now, and a widget added later isn't covered.
    QMetaObject::connectSlotsByName(dialog);
}

// Sets texts through the members, so setupUi must have created them. It can run again after a
// language change without touching entered values. The two password store labels get no text here,
// so whatever they show survives such a call.
void Ui_OVPreferencesDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(translated("Preferences"));
    projectGroupBox->setTitle(translated("Project"));
    dontCompressProjectFilesCB->setText(translated("Don't Compress Project Files"));
    imagesGroupBox->setTitle(translated("Images"));
    imageFormatLabel->setText(translated("Saves Images As:"));
    imageFormatQualityLabel->setText(translated("Quality:"));
    interfaceGroupBox->setTitle(translated("Interface"));
    currentThemeLabel->setText(translated("Skin:"));
    scriptsGroupBox->setTitle(translated("Scripts"));
    runDownloadedScriptsCB->setText(translated("Run downloaded scripts without asking"));
    modelView_view1Label->setText(translated("View 1:"));
    modelView_view2Label->setText(translated("View 2:"));
    modelView_view3Label->setText(translated("View 3:"));
    modelView_view4Label->setText(translated("View 4:"));
    objectViewGroupBox->setTitle(translated("Object View"));
    materialViewGroupBox->setTitle(translated("Material View"));
    languageViewGroupBox->setTitle(translated("Language View"));
    objectTemplatesLabel->setText(translated("Object Templates:"));
    deleteAllObjectTemplatesButton->setText(translated("Delete All"));
    materialTemplatesLabel->setText(translated("Material Templates:"));
    // Shares its source text and context with the object templates button, so one translation
    // serves both.
    deleteAllMaterialTemplatesButton->setText(translated("Delete All"));
    openGLGroupBox->setTitle(translated("OpenGL Settings"));
    openGLView_EnableAACheckbox->setText(translated("Enable Anti-Aliasing"));
    openGLView_AALabel->setText(translated("Sample Buffer:"));
    openGLView_EnableTexFilterCheckbox->setText(translated("Enable Texture Filtering"));
    loginGroupBox->setTitle(translated("Login"));
    wdSGUserNameLabel->setText(translated("User Name:"));
    wdSGPasswordLabel->setText(translated("Password:"));
    wdSGCheckAccountIntervalLabel->setText(translated("Check Account every"));
    wdSGMinutesLabel->setText(translated("minute(s)"));
    languageGroupBox->setTitle(translated("Language"));
    defaultOnPlacementLabel->setText(translated("Default \"on\" Placement:"));
    // The indexes refer to the two blank entries added in setupUi: 0 is Centered, 1 is Random.
    // Only the texts change, so the current selection stays.
    defaultOnPlacementComboBox->setItemText(0, translated("Centered"));
    defaultOnPlacementComboBox->setItemText(1, translated("Random"));
    toolDefaultsGroupBox->setTitle(translated("Tool Default Settings"));
    toolsSubdivisionLabel->setText(translated("Subdivision Level:"));
    selectionClearByClickLabel->setText(translated("Clear Selection by Click:"));
    networkGroupBox->setTitle(translated("Network Settings"));
    cbUseProxy->setText(translated("Use Proxy"));
}
