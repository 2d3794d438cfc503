/*
 * Builds the bar's widgets, wires them up and carries a text format in both directions. Outward, a
 * control's handler changes m_font or m_alignment, updates the look of the buttons it concerns and
 * calls report, which adds the colour read from the colour field. Inward, setFont stores the
 * format and then pushes it into the same controls, so their change signals run those same
 * handlers and come out as reports too. Whoever calls setFont from a slot on fontChanged therefore
 * has to expect nested reports.
 */
#include "text/texttopoption.h"

#include "ltui_colorfield.h"
#include "ltui_styleconfig.h"
#include "options/option.h"

#include <QFontComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>

namespace {

// These values are compared whole, not bit by bit. 132 is 4 + 128, horizontal and vertical centre
// together, so a plain horizontal centre (4) or left with vertical centre (129) matches none of
// the three buttons.
const Qt::Alignment LeftAlignment = Qt::Alignment(1);
const Qt::Alignment CenterAlignment = Qt::Alignment(132);
const Qt::Alignment RightAlignment = Qt::Alignment(2);

QFrame *separator(QWidget *parent, const char *name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::VLine);
    frame->setFrameShadow(QFrame::Raised);
    frame->setMaximumWidth(3);
    return frame;
}

// The button starts without text; the constructor gives it its icon and fixed size later. Being
// not checkable, it holds no state of its own, so the style handlers toggle m_font and not the
// button.
QPushButton *button(QWidget *parent, const char *name)
{
    auto *pushButton = new QPushButton(parent);
    pushButton->setObjectName(QString::fromLatin1(name));
    pushButton->setText(QString());
    pushButton->setCheckable(false);
    return pushButton;
}

// Returns a fresh font on each call, so that bold, italic and underline can each be set on one
// button's copy without showing on the others.
QFont styleButtonFont()
{
    QFont font;
    font.setPointSize(10);
    return font;
}

} // namespace

// Must run once, before anything else touches the struct's pointers. The widgets become children
// of the bar, which deletes them; the struct only points at them.
void Ui_TextTopOption::setupUi(QWidget *bar)
{
    if (bar->objectName().isEmpty())
        bar->setObjectName(QStringLiteral("TextTopOption"));
    bar->setWindowTitle(QStringLiteral("Select Font"));

    horizontalLayout = new QHBoxLayout(bar);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(1);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);

    frame_2 = separator(bar, "frame_2");
    btnAddText = button(bar, "btnAddText");
    frame = separator(bar, "frame");
    fontComboBox = new QFontComboBox(bar);
    fontComboBox->setObjectName(QStringLiteral("fontComboBox"));
    fontComboBox->setMaximumWidth(120);
    frame_3 = separator(bar, "frame_3");

    btnBold = button(bar, "btnBold");
    QFont bold = styleButtonFont();
    bold.setWeight(75);
    btnBold->setFont(bold);
    btnItalic = button(bar, "btnItalic");
    QFont italic = styleButtonFont();
    italic.setItalic(true);
    btnItalic->setFont(italic);
    btnUnderline = button(bar, "btnUnderline");
    QFont underline = styleButtonFont();
    underline.setUnderline(true);
    btnUnderline->setFont(underline);

    frame_7 = separator(bar, "frame_7");
    lblSize = new QLabel(bar);
    lblSize->setObjectName(QStringLiteral("lblSize"));
    lblSize->setFrameShape(QFrame::NoFrame);
    lblSize->setText(QString());
    sbSize = new QSpinBox(bar);
    sbSize->setObjectName(QStringLiteral("sbSize"));
    // The minimum stays at the spin box's default of 0, so 0 can be reached and fontSizeChanged
    // has to deal with it. A value above 1000 is clamped to 1000.
    sbSize->setMaximum(1000);
    frame_4 = separator(bar, "frame_4");

    btnAlignLeft = button(bar, "btnAlignLeft");
    btnAlignCenter = button(bar, "btnAlignCenter");
    btnAlignRight = button(bar, "btnAlignRight");
    // Inside a dialog an auto-default button takes the default look when it gets the focus, which
    // here would read as the current alignment.
    for (QPushButton *alignButton : {btnAlignLeft, btnAlignCenter, btnAlignRight})
        alignButton->setAutoDefault(false);

    frame_6 = separator(bar, "frame_6");
    wColor = new LTColorField(bar);
    wColor->setObjectName(QStringLiteral("wColor"));
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);

    // This list alone sets the order from left to right. A new widget has to be added here and to
    // one of the two lists in setMimimalModeEnabled.
    for (QWidget *widget : std::initializer_list<QWidget *> {frame_2, btnAddText, frame,
             fontComboBox, frame_3, btnBold, btnItalic, btnUnderline, frame_7, lblSize, sbSize,
             frame_4, btnAlignLeft, btnAlignCenter, btnAlignRight, frame_6, wColor})
        horizontalLayout->addWidget(widget);
    // The layout takes ownership of the spacer, which is no widget and so has no parent to delete
    // it. It soaks up spare width and keeps the controls at the left.
    horizontalLayout->addItem(horizontalSpacer);
}

TextTopOption::TextTopOption(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui_TextTopOption)
{
    // fontChanged may travel through queued connections and signal spies.
    qRegisterMetaType<Qt::Alignment>("Qt::Alignment");
    // The widgets are built before any connection is made, so setting them up reports nothing.
    m_ui->setupUi(this);

    connect(m_ui->btnAlignLeft, &QPushButton::clicked, this, &TextTopOption::alignLeft);
    connect(m_ui->btnAlignCenter, &QPushButton::clicked, this, &TextTopOption::alignCenter);
    connect(m_ui->btnAlignRight, &QPushButton::clicked, this, &TextTopOption::alignRight);
    // The signal is overloaded for index and text, and the string form picks the text one. Qt
    // checks these names only at run time, so renaming the slot needs a change here as well.
    connect(m_ui->fontComboBox, SIGNAL(currentIndexChanged(QString)), this,
        SLOT(fontNameChanged(QString)));
    connect(m_ui->sbSize, QOverload<int>::of(&QSpinBox::valueChanged), this,
        &TextTopOption::fontSizeChanged);
    // Passes the click straight on as the bar's own signal, without a format report.
    connect(m_ui->btnAddText, &QPushButton::clicked, this, &TextTopOption::addText);
    connect(m_ui->btnBold, &QPushButton::clicked, this, &TextTopOption::boldChange);
    connect(m_ui->btnItalic, &QPushButton::clicked, this, &TextTopOption::italicChange);
    connect(m_ui->btnUnderline, &QPushButton::clicked, this, &TextTopOption::underlineChange);
    connect(m_ui->wColor, &LTColorField::colorChanged, this, &TextTopOption::colorChanged);

    const LTStyleConfig *skin = LTStyleConfig::instance();
    const QList<QPair<QPushButton *, const char *>> icons = {
        {m_ui->btnAddText, "new_text_layer"},
        {m_ui->btnBold, "text_bold"},
        {m_ui->btnItalic, "text_italic"},
        {m_ui->btnUnderline, "text_underline"},
        {m_ui->btnAlignLeft, "text_align_left"},
        {m_ui->btnAlignCenter, "text_align_center"},
        {m_ui->btnAlignRight, "text_align_right"},
    };
    for (const auto &entry : icons) {
        entry.first->setIcon(skin->value<QPixmap>(QString::fromLatin1(entry.second)));
        entry.first->setIconSize(Option::ToolBarIconSize);
        entry.first->setFixedSize(Option::ToolBarButtonSize);
    }
    setMimimalModeEnabled(false);
}

TextTopOption::~TextTopOption()
{
    // Frees only the struct of pointers; the widgets go afterwards, as children, in the QWidget
    // destructor.
    delete m_ui;
}

QColor TextTopOption::color() const
{
    return m_ui->wColor->color();
}

// The first list follows the mode and the second always shows; together they cover every widget in
// the layout. Hidden controls keep working: setFont still fills them, and report still reads the
// hidden colour field.
void TextTopOption::setMimimalModeEnabled(bool minimal)
{
    m_minimal = minimal;
    for (QWidget *widget : std::initializer_list<QWidget *> {m_ui->fontComboBox, m_ui->lblSize,
             m_ui->frame_4, m_ui->frame_6, m_ui->btnAlignLeft, m_ui->btnAlignCenter,
             m_ui->btnAlignRight, m_ui->wColor})
        widget->setHidden(minimal);
    for (QWidget *widget : std::initializer_list<QWidget *> {m_ui->btnAddText, m_ui->btnBold,
             m_ui->btnItalic, m_ui->btnUnderline, m_ui->sbSize, m_ui->frame_2, m_ui->frame,
             m_ui->frame_3, m_ui->frame_7})
        widget->setHidden(false);
}

QWidget *TextTopOption::makeForm()
{
    auto *form = new QWidget();
    auto *layout = new QFormLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    return form;
}

// The members are stored before any control is touched, because each control that changes calls
// its handler at once and that handler reports m_font and m_alignment. Going from 12 to 20 points,
// for example, the spin box reports the new font and alignment while the colour field still holds
// the old colour; the new colour is in reports from the last line on.
void TextTopOption::setFont(QFont font, Qt::Alignment alignment, QColor color)
{
    m_font = font;
    m_alignment = alignment;
    m_ui->fontComboBox->setCurrentFont(font);
    // A font sized in pixels has a point size of -1, which the spin box clamps to 0;
    // fontSizeChanged then leaves the font's size alone.
    m_ui->sbSize->setValue(font.pointSize());
    setAlignmentLook(alignment);
    m_ui->btnBold->setDefault(font.weight() > QFont::Normal);
    m_ui->btnItalic->setDefault(font.italic());
    m_ui->btnUnderline->setDefault(font.underline());
    m_ui->wColor->setColor(color);
}

// At most one button gets the look, and none does for an alignment other than the three constants.
void TextTopOption::setAlignmentLook(Qt::Alignment alignment)
{
    m_ui->btnAlignLeft->setDefault(alignment == LeftAlignment);
    m_ui->btnAlignCenter->setDefault(alignment == CenterAlignment);
    m_ui->btnAlignRight->setDefault(alignment == RightAlignment);
}

void TextTopOption::report()
{
    emit fontChanged(m_font, m_alignment, m_ui->wColor->color());
}

// Clicking the alignment already in force reports again, as nothing compares old with new.
void TextTopOption::alignLeft()
{
    m_alignment = LeftAlignment;
    setAlignmentLook(m_alignment);
    report();
}

void TextTopOption::alignCenter()
{
    m_alignment = CenterAlignment;
    setAlignmentLook(m_alignment);
    report();
}

void TextTopOption::alignRight()
{
    m_alignment = RightAlignment;
    setAlignmentLook(m_alignment);
    report();
}

// Replaces only the family; size, weight and styles stay as they are in m_font.
void TextTopOption::fontNameChanged(QString family)
{
    m_font.setFamily(family);
    report();
}

void TextTopOption::fontSizeChanged(int size)
{
    // A point size of 0 is no size: the font keeps the one it has.
    if (size > 0)
        m_font.setPointSize(size);
    // A 0 is reported as well, with the size the font kept: going from 24 to 0 sends a font of 24
    // points.
    report();
}

void TextTopOption::boldChange()
{
    // Uses the same test as setFont, so a demi-bold font, shown as bold, turns normal on the first
    // click instead of bolder.
    m_font.setBold(!(m_font.weight() > QFont::Normal));
    m_ui->btnBold->setDefault(m_font.bold());
    report();
}

void TextTopOption::italicChange()
{
    m_font.setItalic(!m_font.italic());
    m_ui->btnItalic->setDefault(m_font.italic());
    report();
}

void TextTopOption::underlineChange()
{
    m_font.setUnderline(!m_font.underline());
    m_ui->btnUnderline->setDefault(m_font.underline());
    report();
}

// The argument is not needed, since report asks the field for its colour.
void TextTopOption::colorChanged(QColor)
{
    report();
}
