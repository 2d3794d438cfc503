#pragma once

// The invert tool ("Invert Image"): a one-shot adjustment that inverts red, green and blue of
// every pixel of the current layer in one undoable step, alpha kept. It owns a preview dialog
// and preview helpers that the editor never uses. GUI thread only.

#include "base/tool.h"

#include <QDialog>
#include <QImage>
#include <QRect>

QT_BEGIN_NAMESPACE
class QDialogButtonBox;
class QGridLayout;
QT_END_NAMESPACE

class ImagePreview;

class Ui_InverseFilterSettings
{
public:
    QGridLayout *gridLayout = nullptr;
    ImagePreview *preview = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

// The inversion preview: a preview above OK and Cancel. signalApply is declared, not connected.
class InverseFilterSettings : public QDialog
{
    Q_OBJECT

public:
    explicit InverseFilterSettings(QWidget *parent = nullptr);
    ~InverseFilterSettings() override;

    QImage preview() const;
    Ui_InverseFilterSettings *form() const { return ui; }

public slots:
    void setPreview(const QImage &image);
    QRect previewRect() const;

signals:
    void signalApply();

private:
    Ui_InverseFilterSettings *ui;
};

class InverseFilter : public CanvasTool
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{79ad37fd-ead3-4f49-9197-cb3bd58012ab}");

    explicit InverseFilter(QObject *parent = nullptr);
    ~InverseFilter() override;

    QString toolName() const override { return tr("Invert Image"); }
    QPixmap toolIcon() const override { return QPixmap(); }
    QWidget *toolSettings() override { return nullptr; }
    QString uuid() const override { return UUID; }
    void setup(ToolHandler *handler) override;
    ActionList toolActions() override { return m_actions; }
    // Applies, deactivates.
    void onActivate() override;
    void setCanvas(PaintChain *chain) override { m_canvas = chain; }

    QString category() const { return QStringLiteral("Filters"); }
    void setInvMode(QImage::InvertMode mode) { invMode = mode; }
    // With an image in the chain: inverts previewImage in place and answers a copy; else null.
    QImage invPreview();
    // The image scaled into the dialog's preview rectangle, aspect ratio kept, fast sampling.
    QImage scaledPreview(const QImage &image) const;

    // The image library's pixel inversion of a copy of the image in the mode (the colour
    // channels of the unpremultiplied pixels for InvertRgb, the format kept).
    static QImage invertedImage(const QImage &image, QImage::InvertMode mode);

    InverseFilterSettings *settingsDialog() const { return m_settings; }

private slots:
    void slotApply();

private:
    QImage previewImage;
    QImage::InvertMode invMode = QImage::InvertRgb;
    PaintChain *m_canvas = nullptr;
    InverseFilterSettings *m_settings;
    ActionList m_actions;
};
