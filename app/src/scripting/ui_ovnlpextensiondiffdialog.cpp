/*
 * Builds the widget tree of the comparison form: a horizontal splitter whose two halves each hold
 * a heading label over a Scintilla editor, with an Ok box below. setupUi creates everything and
 * ends with retranslateUi, which sets the window title and empties both headings. The editors get
 * no text or settings here, so the user of the form fills them and the headings after setupUi.
 */
#include "ui_ovnlpextensiondiffdialog.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWidget>

void Ui_OVNLPExtensionDiffDialog::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OVNLPExtensionDiffDialog"));
    dialog->resize(900, 600);

    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    splitter = new QSplitter(dialog);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setOrientation(Qt::Horizontal);

    // Assigns the four members it is given by reference, so one body serves both halves. The order
    // of the two calls below decides the sides: the first becomes the left pane.
    auto side = [this](const char *widgetName, const char *layoutName, const char *labelName,
                    const char *editName, QWidget *&half, QVBoxLayout *&layout, QLabel *&label,
                    QsciScintilla *&edit) {
        half = new QWidget(splitter);
        half->setObjectName(QLatin1String(widgetName));
        layout = new QVBoxLayout(half);
        layout->setObjectName(QLatin1String(layoutName));
        layout->setContentsMargins(0, 0, 0, 0);
        label = new QLabel(half);
        label->setObjectName(QLatin1String(labelName));
        layout->addWidget(label);
        edit = new QsciScintilla(half);
        edit->setObjectName(QLatin1String(editName));
        layout->addWidget(edit);
        splitter->addWidget(half);
    };
    side("widget1", "verticalLayout_2", "databaseLabel", "databaseEdit", widget1, verticalLayout_2,
        databaseLabel, databaseEdit);
    side("widget", "verticalLayout_3", "localLabel", "localEdit", widget, verticalLayout_3,
        localLabel, localEdit);
    verticalLayout->addWidget(splitter);

    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    verticalLayout->addWidget(buttonBox);

    // Dereferences both labels, so it has to follow the calls that create them.
    retranslateUi(dialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui_OVNLPExtensionDiffDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(
        QApplication::translate("OVNLPExtensionDiffDialog", "Compare NLP Extensions Dialog"));
    // A repeated call, for instance on a language change, wipes headings set in the meantime; they
    // must be set again after it.
    databaseLabel->clear();
    localLabel->clear();
}
