#pragma once

// The image viewer: one picture at its own size, centred, above a single OK button. The Wordstage
// panel runs it modally for a downloaded picture, titled with the picture's title.

#include <QDialog>
#include <QPixmap>

QT_BEGIN_NAMESPACE
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QVBoxLayout;
QT_END_NAMESPACE

// The viewer's form, 983 x 618, titled "Dialog": the picture's "label" (expanding both ways) and,
// right-aligned after a 40 x 20 spacer, "buttonBox" with OK. The widgets belong to the dialog.
struct Ui_OVImageViewer
{
    QVBoxLayout *verticalLayout = nullptr;
    QLabel *label = nullptr;
    QHBoxLayout *buttonLayout = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog);
};

// Keeps a copy of the picture. Accepting and rejecting close it. Built, run and destroyed by its
// caller. Interface thread only.
class OVImageViewer : public QDialog
{
    Q_OBJECT

public:
    OVImageViewer(QWidget *parent, const QPixmap &picture);

    QPixmap picture() const { return m_picture; }
    Ui_OVImageViewer *form() { return &m_ui; }

private:
    Ui_OVImageViewer m_ui;
    QPixmap m_picture;
};
