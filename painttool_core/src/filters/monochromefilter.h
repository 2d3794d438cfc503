#pragma once

// The grayscale tool ("To Grayscale"): a one-shot adjustment that turns the current layer into
// shades of grey in one undoable step, keeping every pixel's alpha. It reads each stored pixel
// value as an opaque colour (a premultiplied value as it stands), takes its weighted grey and
// gives the result the source's alpha again. Its preview dialog is filled at each activation but
// never opened. The editor gives it the main paint chain at creation. GUI thread only.

#include "base/tool.h"

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSize>

QT_BEGIN_NAMESPACE
class QDialogButtonBox;
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

class Ui_MonochromeFilterSettings
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QLabel *widget = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

// The grayscale preview: a picture above OK and Cancel; OK also announces signalApply.
class MonochromeFilterSettings : public QDialog
{
    Q_OBJECT

public:
    explicit MonochromeFilterSettings(QWidget *parent = nullptr);
    ~MonochromeFilterSettings() override;

    // 150 x 150.
    QSize previewSize() const { return QSize(150, 150); }
    // Shows the image in the label as a pixmap.
    void setPreview(const QImage &image);

    Ui_MonochromeFilterSettings *form() const { return ui; }

signals:
    void signalApply();

private:
    Ui_MonochromeFilterSettings *ui;
};

class MonochromeFilter : public CanvasTool
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{1fabb0cd-3a1d-0000-9e07-26ccc4be40b1}");

    explicit MonochromeFilter(QObject *parent = nullptr);
    ~MonochromeFilter() override;

    QString toolName() const override { return m_name; }
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override { return nullptr; }
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int) override { return m_widgets; }
    QString uuid() const override { return UUID; }
    void setup(ToolHandler *handler) override;
    ActionList toolActions() override { return m_actions; }
    // Fills the dialog's preview, applies, deactivates.
    void onActivate() override;
    void setCanvas(PaintChain *chain) override { m_canvas = chain; }

    QString category() const { return QStringLiteral("Filters"); }

    // 0.299 red + 0.587 green + 0.114 blue of the colour's components as reals, computed in
    // double and rounded to single precision; the grey colour with the colour's alpha.
    static QColor toGrayscale(const QColor &colour);
    // The grey of every pixel (the stored value read as opaque), then the source's alpha.
    static QImage convertImage(const QImage &source);
    // The grayscale of the chain's image scaled into size over the skin's background; a null
    // image without a chain or image.
    QImage preview(const QSize &size);

    MonochromeFilterSettings *settingsDialog() const { return m_settings; }

private slots:
    void slotApply();

private:
    PaintChain *m_canvas = nullptr;
    QString m_name;
    MonochromeFilterSettings *m_settings;
    ActionList m_actions;
    QList<QPair<unsigned int, QWidget *>> m_widgets;
};
