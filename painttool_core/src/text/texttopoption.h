#pragma once

// The strip of controls the text tool puts into a top tool bar: a button for a new text layer,
// the font family, bold, italic and underline, the point size, the alignment and the text
// colour. The bar keeps its own copy of font and alignment (the colour is its colour field's),
// reports every user change as one fontChanged carrying all three, and shows whatever the tool
// hands it through setFont, whose own changes of the combo box, the spin box and the colour field
// are reported like a user's. The buttons are never checkable: an "on" state (bold, italic,
// underline, the current alignment) shows as the push button's default look. A minimal mode
// keeps only the controls that fit a narrow bar.
//
// The bar owns its widgets; the host owns the bar. GUI thread only.

#include <QFont>
#include <QWidget>

class LTColorField;
class QFontComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QSpinBox;

// The bar's widgets, left to right.
struct Ui_TextTopOption
{
    QHBoxLayout *horizontalLayout = nullptr;
    QFrame *frame_2 = nullptr;
    QPushButton *btnAddText = nullptr;
    QFrame *frame = nullptr;
    QFontComboBox *fontComboBox = nullptr;
    QFrame *frame_3 = nullptr;
    QPushButton *btnBold = nullptr;
    QPushButton *btnItalic = nullptr;
    QPushButton *btnUnderline = nullptr;
    QFrame *frame_7 = nullptr;
    QLabel *lblSize = nullptr;
    QSpinBox *sbSize = nullptr;
    QFrame *frame_4 = nullptr;
    QPushButton *btnAlignLeft = nullptr;
    QPushButton *btnAlignCenter = nullptr;
    QPushButton *btnAlignRight = nullptr;
    QFrame *frame_6 = nullptr;
    LTColorField *wColor = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;

    // Builds the widgets into the bar (named "TextTopOption" when it has no name yet).
    void setupUi(QWidget *bar);
};

class TextTopOption : public QWidget
{
    Q_OBJECT

public:
    explicit TextTopOption(QWidget *parent = nullptr);
    ~TextTopOption() override;

    QFont font() const { return m_font; }
    Qt::Alignment alignment() const { return m_alignment; }
    QColor color() const;
    const Ui_TextTopOption *ui() const { return m_ui; }

    // On: hides the font box, the size label, the separators before the alignment and the
    // colour, the alignment buttons and the colour field. Off: everything shows.
    void setMimimalModeEnabled(bool minimal);
    bool isMinimalModeEnabled() const { return m_minimal; }
    // A new parentless widget with a form layout of zero margins.
    static QWidget *makeForm();

public slots:
    // Stores font and alignment and shows them with the colour (the default look on the button
    // of alignment 1, 132 or 2 exactly, and on each style the font has).
    void setFont(QFont font, Qt::Alignment alignment, QColor color);

signals:
    void fontChanged(QFont font, Qt::Alignment alignment, QColor color);
    void addText();

private slots:
    void alignLeft();
    void alignCenter();
    void alignRight();
    void fontNameChanged(QString family);
    void fontSizeChanged(int size);
    void boldChange();
    void italicChange();
    void underlineChange();
    void colorChanged(QColor color);

private:
    void setAlignmentLook(Qt::Alignment alignment);
    void report();

    Ui_TextTopOption *m_ui;
    QFont m_font;
    Qt::Alignment m_alignment;
    bool m_minimal = false;
};
