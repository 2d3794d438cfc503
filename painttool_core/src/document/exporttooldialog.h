#pragma once

// The layer choice of an export: a list of the document's layers (all ticked at first), a
// 128-pixel-wide thumbnail of the ticked layers' composite over the skin's backdrop, and a
// quality row. OK saves the composite through saveImage, the save routine that the export tool
// also calls directly for a one-layer document: it offers every writable format of the dialog's
// adapter but "psd" (after an optional extra entry of the caller's own), remembers the folder
// under "image_file_path" and writes the picture, replacing the file whole or not at all. A
// failed write is told to the user in an "Export Error" box with the reason, through
// OVUserPrompts.
//
// The composite stacks the ticked layers' raw pictures in the document's order; their opacity,
// visibility and composition mode are not applied. The dialog owns its form and adapter and
// holds handles of the layers (by document id and position), never the layers themselves. GUI
// thread only.

#include "base/gfladapter.h"
#include "document/layeradapter.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

QT_BEGIN_NAMESPACE
class QModelIndex;
class QStringListModel;
QT_END_NAMESPACE

class Ui_ExportToolDialog;

class ExportToolDialog : public QDialog
{
    Q_OBJECT

public:
    ExportToolDialog(const QList<LayerAdapter> &layers, QWidget *parent = nullptr);
    ~ExportToolDialog() override;

    // Saves the composite at the dialog's quality when a layer is ticked, then closes as
    // accepted in every case.
    void accept() override;

    // Asks for a file to save image in (caption "Export Image", or "Save Project" when extra
    // names an entry of the caller's own, which then comes first) and writes it in the format of
    // the chosen entry. Answers the chosen path when the extra entry was chosen (nothing is
    // written: the caller saves in its own format), an empty string otherwise. suggestedName
    // follows the remembered folder directly (so it starts with a separator); "/untitled" when
    // empty.
    QString saveImage(const QImage &image, const QString &extra, const QString &suggestedName);

    // Recomposes the ticked layers and shows the thumbnail.
    void updatePreview();

    // What the dialog holds, for the tests.
    Ui_ExportToolDialog *form() const { return m_ui; }
    QSet<int> selectedRows() const { return m_selectedRows; }
    QImage mergedImage() const { return m_mergedImage; }
    QString fileName() const { return m_fileName; }

public slots:
    void selectAll();
    void clearSelection();
    // Toggles the row's tick.
    void clicked(const QModelIndex &index);

private:
    Ui_ExportToolDialog *m_ui = nullptr;
    QSet<int> m_selectedRows;
    QList<LayerAdapter> m_layers;
    QString m_fileName;
    QImage m_mergedImage;
    GflAdapter m_adapter;
    QStringListModel *m_model = nullptr;
    // The quality handed to the writer: the dialog's once OK was pressed, the format's default
    // (-1) when the dialog was never shown.
    int m_quality = -1;
};
