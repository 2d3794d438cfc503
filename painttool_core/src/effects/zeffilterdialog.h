#pragma once

// The modal dialog of the image-effect project tool: the list of installed filters or effects,
// a preview of the current image through the selected project and the project's settings panel;
// and the update dialog that lists what the web service offers for download. The tool owns the
// dialog; the dialog owns its forms and the parentless update dialog; the settings widget belongs
// to the tool. Modal runs go through OVUserPrompts. Interface thread only.

#include <QDialog>
#include <QImage>
#include <QVariant>

QT_BEGIN_NAMESPACE
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
QT_END_NAMESPACE

class DocumentViewPushButton;

// The widgets of the filter dialog.
class Ui_ZefFilterDialog
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QSplitter *splitter_2 = nullptr;
    QTreeWidget *treeWidget = nullptr;
    QSplitter *splitter = nullptr;
    QLabel *previewLabel = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

// The widgets of the update dialog.
class Ui_ZefUpdateDialog
{
public:
    QVBoxLayout *verticalLayout_2 = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QTreeWidget *treeWidget = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QPushButton *selectAll = nullptr;
    QLabel *statusLabel = nullptr;
    QPushButton *install = nullptr;
    DocumentViewPushButton *cancel = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

class ZefFilterDialog : public QDialog
{
    Q_OBJECT
public:
    enum Mode {
        NoMode = 0,
        FiltersMode = 1,
        EffectsMode = 2,
        PreviewMode = 10,
    };

    explicit ZefFilterDialog(QWidget *parent = nullptr);
    ~ZefFilterDialog() override;

    // Empties the list and the settings area when mode differs from the current one, then
    // titles, sizes and shows or hides the list by mode; a mode outside Mode is fatal.
    void setMode(Mode mode);
    Mode currentMode() const { return mode; }
    void clearFiltersList();
    void addFilterItem(QTreeWidgetItem *item, bool makeCurrent);
    void addFilterUpdatesItem(QTreeWidgetItem *item);
    // The current item's text under role 256; empty without a current item.
    QString getCurrentUuid() const;
    // The current item's column 0 data under role; invalid without a current item.
    QVariant getCurrentData(int role) const;
    // Shows image over white, so transparent parts show white; not scaled.
    void setPreviewImage(const QImage &image);
    // Shows no preview (the label's picture goes).
    void clearPreviewImage();
    void setStatusMessage(const QString &text);
    void closeUpdateDialog();

    // For the tool and the tests.
    Ui_ZefFilterDialog *form() { return &ui; }
    Ui_ZefUpdateDialog *updateForm() { return &updateUi; }
    QDialog *updateDialog() { return updateDialogWindow; }
    QWidget *settingsWidget() const { return currentSettings; }

signals:
    void currentFilterChanged();
    void updateRequest();
    void installRequest();
    void cancelRequest();

public slots:
    // Takes the current widget out of the settings area (not deleted) and shows widget there.
    void setSettingsWidget(QWidget *widget);
    // Empties the update list, disables its buttons, asks for the list and runs the dialog.
    void onUpdate();
    void updateFinished();
    void installFinished();
    void onInstall();
    void onSelectAll();
    void onCurrentFilterChanged();

private:
    Ui_ZefFilterDialog ui;
    Ui_ZefUpdateDialog updateUi;
    QDialog *updateDialogWindow = nullptr;
    QWidget *currentSettings = nullptr;
    Mode mode = NoMode;
};
