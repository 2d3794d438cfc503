#pragma once

// The server render dialog: sends a scene text with a picture size, a quality and a title to the
// web service, which builds the scene from the text and renders it; the picture then belongs to
// the user's pictures that the Wordstage panel lists. The panel opens it (not modal) and checks
// the account for it: Send asks the panel, which hands the login result back with afterLogin.

#include "wdsgrequests.h"

#include <QDialog>
#include <QPointer>

#include <memory>

QT_BEGIN_NAMESPACE
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QSpinBox;
class QTextEdit;
class QVBoxLayout;
QT_END_NAMESPACE

class ApiInteractor;
class OVWordstage;

// The dialog's form, 568 x 312, titled "Upload to " + the service's site: width and height (20 to
// 2000, no arrow buttons), the quality ("Preview" to "Highest"), the title, the text, the status
// line, "Close" and "Send to " + the site. The widgets belong to the dialog.
struct Ui_OVWordstageRenderDialog
{
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *sizeLayout = nullptr;
    QLabel *label = nullptr;
    QSpinBox *widthEdit = nullptr;
    QLabel *label_2 = nullptr;
    QSpinBox *heightEdit = nullptr;
    QSpacerItem *sizeSpacer = nullptr;
    QLabel *label_3 = nullptr;
    QComboBox *qualityComboBox = nullptr;
    QHBoxLayout *titleLayout = nullptr;
    QLabel *label_4 = nullptr;
    QLineEdit *titleEdit = nullptr;
    QVBoxLayout *textLayout = nullptr;
    QLabel *label_5 = nullptr;
    QTextEdit *textEdit = nullptr;
    QLabel *statusLabel = nullptr;
    QHBoxLayout *buttonLayout = nullptr;
    QSpacerItem *buttonSpacer = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *sendButton = nullptr;

    void setupUi(QDialog *dialog, const QString &site);
};

// Owns its form, its request runner and its render request (sent again at each Send). It points
// at the panel that opened it through a guarded pointer; the panel deletes it after Close (or it
// goes with its parent). Its close box and Escape only hide it. Interface thread only.
class OVWordstageRenderDialog : public QDialog
{
    Q_OBJECT

public:
    // Builds the form, the runner and the request; sends nothing.
    explicit OVWordstageRenderDialog(QWidget *parent);
    ~OVWordstageRenderDialog() override;

    void setWordstage(OVWordstage *wordstage);
    void setWidth(int width);
    void setHeight(int height);
    void setQuality(int quality);
    void setTitle(const QString &title);
    void setText(const QString &text);

    // The panel's login result: "Failed", or the render request with the fields as they are now.
    void afterLogin(bool ok, int userId);

    Ui_OVWordstageRenderDialog *form() { return &m_ui; }
    // The runner; null before the first render request.
    ApiInteractor *runner() const { return m_runner.get(); }

public slots:
    void on_sendButton_clicked();
    void on_cancelButton_clicked();
    void renderMethodFinished();

private:
    Ui_OVWordstageRenderDialog m_ui;
    QPointer<OVWordstage> m_wordstage;
    WDSGRenderImageMethod m_render;
    std::unique_ptr<ApiInteractor> m_runner;
};
