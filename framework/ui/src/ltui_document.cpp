/*
 * Shows a document in a framed pane and turns clicks in the pane's title bar into signals. A
 * change to a document schedules a repaint of its editor, whose paintEvent passes the content
 * rectangle to render, which paints the picture and puts the content widget back in its place.
 * Resizes take a shorter way: the editor calls the document directly. Requests run in the other
 * direction, from button or selector through the title bar's signal to the editor's signal, and
 * change nothing here until a caller answers with setType, setWidget or setPixmap.
 */
#include "ltui_document.h"

#include "ltui_styleconfig.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QStringList>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------
// LTDocument

LTDocument::LTDocument(LTDocumentEditor *editor)
    : LTDocument(Pixmap, editor)
{
}

LTDocument::LTDocument(Type type, LTDocumentEditor *editor)
    : QObject(editor)
    , m_type(type)
{
}

LTDocument::~LTDocument() = default;

LTDocument::Type LTDocument::type() const
{
    return m_type;
}

QWidget *LTDocument::widget() const
{
    return m_widget.data();
}

// Reads the QObject parent on each call, so no second pointer has to be kept in step with
// setParent. The cast gives null for a free document and for a parent of another class.
LTDocumentEditor *LTDocument::editor() const
{
    return qobject_cast<LTDocumentEditor *>(parent());
}

void LTDocument::setType(LTDocument::Type type)
{
    // This early return also protects the content: for the current type the widget below is not
    // forgotten.
    if (type == m_type)
        return;
    // The former content widget stays where it is: whoever placed it decides its fate.
    m_widget = nullptr;
    // Widget and type are both updated before the signal, so a slot on typeChanged that reads them
    // sees the new state.
    m_type = type;
    emit typeChanged(type);
    updateEditor();
}

void LTDocument::setWidget(QWidget *widget)
{
    // Null counts as the current widget while there is none: setWidget(nullptr) on a Pixmap
    // document without a widget returns here and leaves the type at Pixmap.
    if (widget == m_widget.data())
        return;
    // Must come before the assignment, because a real change of type clears m_widget and would
    // drop the new widget again.
    setType(Widget);
    m_widget = widget;
    if (!widget)
        return;
    LTDocumentEditor *owner = editor();
    // setParent hides the widget, hence the show() after it. Without an editor the widget has no
    // parent and so appears as a window of its own.
    widget->setParent(owner);
    widget->show();
    if (owner) {
        owner->update();
        widget->setGeometry(owner->documentRect());
    }
}

void LTDocument::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    setType(Pixmap);
    // Needed although setType repaints as well: for a document already of type Pixmap setType
    // returns early, and a second picture would not appear. After a real change the two requests
    // merge into one paint.
    updateEditor();
}

void LTDocument::setEditor(LTDocumentEditor *editor)
{
    setParent(editor);
    // isHidden tells whether the widget itself was hidden, not whether it is on screen, so content
    // in a window that has not been opened yet still counts as shown.
    if (m_widget) {
        // Reparenting hides a widget; the content moves with the document, so what was shown
        // stays shown.
        const bool wasShown = !m_widget->isHidden();
        m_widget->setParent(editor);
        if (wasShown)
            m_widget->show();
    }
    if (editor) {
        editor->update();
        if (m_widget)
            m_widget->setGeometry(editor->documentRect());
    }
}

// The picture is enlarged as well as shrunk to fit: 400 x 200 in a rectangle of 300 x 300 becomes
// 300 x 150. Setting the widget's geometry during a paint does not start an endless round, since
// an unchanged geometry has no effect.
void LTDocument::render(QPainter *painter, const QRect &rect)
{
    if (m_type == Pixmap && !m_pixmap.isNull()) {
        const QSize size = m_pixmap.size().scaled(rect.size(), Qt::KeepAspectRatio);
        // Centred on the integer centre of rect; QRect::center() truncates as wanted.
        const QPoint topLeft = rect.center()
            - QPoint(qRound(size.width() / 2.0), qRound(size.height() / 2.0));
        painter->drawPixmap(QRect(topLeft, size), m_pixmap);
    }
    // Keeps the content widget on the content rectangle whatever moved it.
    if (m_widget)
        m_widget->setGeometry(rect);
}

void LTDocument::resizeEvent(QResizeEvent *event)
{
    // The size is enough here, because the content's top-left corner depends only on the title
    // bar's height, not on the editor's size.
    if (m_widget)
        m_widget->resize(event->size());
    updateEditor();
}

void LTDocument::updateEditor()
{
    if (LTDocumentEditor *owner = editor())
        owner->update();
}

// ---------------------------------------------------------------------------------------------
// LTDocumentEditor

LTDocumentEditor::LTDocumentEditor(LTDocument *document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
{
    m_titleBar = new LTDocumentEditorTitleBar(this);
    if (m_document)
        m_document->setParent(this);
    else
        m_document = new LTDocument(LTDocument::Pixmap, this);

    // The layout holds just the title bar, pressed to the top by the stretch. The content widget
    // is a child outside the layout and gets its place from documentRect.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_titleBar, 0);
    layout->addStretch(1);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    connect(m_titleBar, &LTDocumentEditorTitleBar::helpRequested, this,
        &LTDocumentEditor::helpRequested);
    connect(m_titleBar, &LTDocumentEditorTitleBar::maximizeRequested, this,
        &LTDocumentEditor::maximizeRequested);
    connect(m_titleBar, &LTDocumentEditorTitleBar::closeRequested, this,
        &LTDocumentEditor::closeRequested);
    connect(m_titleBar, &LTDocumentEditorTitleBar::typeChangeRequested, this,
        &LTDocumentEditor::typeChangeRequested);
    // The focus frame follows the focus anywhere in the application.
    connect(qApp, &QApplication::focusChanged, this, [this]() { update(); });
}

LTDocumentEditor::~LTDocumentEditor() = default;

LTDocument *LTDocumentEditor::document() const
{
    return m_document;
}

LTDocumentEditorTitleBar *LTDocumentEditor::titleBar() const
{
    return m_titleBar;
}

void LTDocumentEditor::setMaximized(bool maximized)
{
    m_titleBar->setMaximized(maximized);
}

void LTDocumentEditor::setType(LTDocument::Type type)
{
    m_document->setType(type);
}

QRect LTDocumentEditor::documentRect() const
{
    // The two pixels on each side leave room for the focus frame. With the title bar at 27, an
    // editor of 400 x 300 has its content at (2, 29) with size 396 x 269.
    return rect().adjusted(2, m_titleBar->height() + 2, -2, -2);
}

QSize LTDocumentEditor::sizeHint() const
{
    return LTStyleValue<QSize>(QStringLiteral("LTDocumentEditor.sizeHint"));
}

QSize LTDocumentEditor::minimumSizeHint() const
{
    return LTStyleValue<QSize>(QStringLiteral("LTDocumentEditor.minimumSizeHint"));
}

// Compares windows first, so focus in another window gives no frame. The search covers descendants
// at any depth but not the editor itself.
bool LTDocumentEditor::hasFocusInside() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || window() != QApplication::activeWindow())
        return false;
    // Every descendant counts, the title bar's selector and the content widget among them.
    return findChildren<QWidget *>().contains(focus);
}

void LTDocumentEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect content = documentRect();
    if (hasFocusInside()) {
        painter.setPen(LTStyleValue<QPen>(QStringLiteral("LTDocumentEditor.borderPen")));
        // A one-pixel pen draws the right and bottom lines at x + width and y + height, which is
        // why those sides are moved less. For an editor of 400 x 300 this line runs along x = 0
        // and 399, the inner one along x = 1 and 398.
        painter.drawRect(content.adjusted(-2, -2, 1, 1));
        painter.setPen(LTStyleValue<QPen>(QStringLiteral("LTDocumentEditor.borderPen2")));
        painter.drawRect(content.adjusted(-1, -1, 0, 0));
    }
    m_document->render(&painter, content);
}

void LTDocumentEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize contentSize = documentRect().size();
    // The content's old size is unknown while the editor had none.
    const QSize oldSize = event->oldSize();
    // The borders around the content are constant, so content and editor change by the same
    // amount. From 400 x 300 to 500 x 300 the content is now 496 x 269, and its old size comes out
    // as 396 x 269.
    const QSize contentOldSize = (oldSize.isNull() || !oldSize.isValid())
        ? QSize()
        : contentSize + oldSize - event->size();
    QResizeEvent contentEvent(contentSize, contentOldSize);
    m_document->resizeEvent(&contentEvent);
}

// ---------------------------------------------------------------------------------------------
// LTDocumentEditorTitleBar

LTDocumentEditorTitleBar::LTDocumentEditorTitleBar(LTDocumentEditor *editor)
    : QWidget(editor)
    , m_helpButton(QStringLiteral("titleBarHelp"), this)
    , m_maximizeButton(QStringLiteral("titleBarMaximize"), this)
    , m_closeButton(QStringLiteral("titleBarClose"), this)
{
    m_comboBox = new QComboBox();

    // The sizes are fixed once here; resizeEvent only moves the buttons.
    m_helpButton.resize(m_helpButton.sizeHint());
    m_maximizeButton.resize(m_maximizeButton.sizeHint());
    m_closeButton.resize(m_closeButton.sizeHint());
    connect(&m_helpButton, &QPushButton::clicked, this, &LTDocumentEditorTitleBar::helpRequested);
    connect(&m_maximizeButton, &QPushButton::clicked, this,
        &LTDocumentEditorTitleBar::maximizeRequested);
    connect(&m_closeButton, &QPushButton::clicked, this,
        &LTDocumentEditorTitleBar::closeRequested);

    m_comboBox->insertItems(0, QStringList{QStringLiteral("Widget"), QStringLiteral("Pixmap")});
    // activated fires for choices made by the user, not for setCurrentIndex, so code that sets the
    // selector causes no request.
    connect(m_comboBox, QOverload<int>::of(&QComboBox::activated), this,
        &LTDocumentEditorTitleBar::comboBoxChanged);

    m_layout = new QHBoxLayout(this);
    setFixedHeight(27);
    m_layout->addWidget(m_comboBox);
    m_comboBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_layout->setContentsMargins(0, 0, 0, 0);

    // Place the buttons now, then keep the layout's tools left of them: the right margin is the
    // three buttons' widths plus their gaps (4 + 6 + 6) and 6 more.
    QResizeEvent placeEvent(size(), QSize());
    // Called by hand because the margin below needs the help button's position before any real
    // resize has happened.
    resizeEvent(&placeEvent);
    // The bar's width cancels out, so this margin stays right at every later width: three buttons
    // 16 wide give 48 + 16 + 6 = 70. The -1 on the left leaves that margin to the style.
    m_layout->setContentsMargins(-1, 1, width() - m_helpButton.x() + 6, 2);
}

// The buttons are members and also children of the bar. Members are destroyed before the QWidget
// base and take themselves off its child list, so they are not deleted twice.
LTDocumentEditorTitleBar::~LTDocumentEditorTitleBar() = default;

QComboBox *LTDocumentEditorTitleBar::comboBox() const
{
    return m_comboBox;
}

QFrame *LTDocumentEditorTitleBar::addSeparator()
{
    auto *separator = new QFrame(this);
    separator->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    m_layout->addWidget(separator);
    return separator;
}

void LTDocumentEditorTitleBar::setMaximized(bool maximized)
{
    // Only the picture changes. A click sends the same maximizeRequested in both states, so the
    // receiver has to know which one applies.
    m_maximizeButton.setButton(maximized ? QStringLiteral("titleBarMinimize")
                                         : QStringLiteral("titleBarMaximize"));
}

void LTDocumentEditorTitleBar::setType(LTDocument::Type)
{
}

QSize LTDocumentEditorTitleBar::sizeHint() const
{
    return LTStyleValue<QSize>(QStringLiteral("LTDocumentEditorTitleBar.sizeHint"));
}

QSize LTDocumentEditorTitleBar::minimumSizeHint() const
{
    return sizeHint();
}

void LTDocumentEditorTitleBar::comboBoxChanged()
{
    // Goes by the item's text, not its index: translating or renaming the items in the constructor
    // would end the requests.
    const QString text = m_comboBox->currentText();
    if (text == QLatin1String("Pixmap"))
        emit typeChangeRequested(LTDocument::Pixmap);
    else if (text == QLatin1String("Widget"))
        emit typeChangeRequested(LTDocument::Widget);
}

void LTDocumentEditorTitleBar::paintEvent(QPaintEvent *)
{
    ltPaintTitleBarStrip(this, QStringLiteral("LTDocumentEditorTitleBar"));
}

void LTDocumentEditorTitleBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    const QSize close = m_closeButton.size();
    const QSize maximize = m_maximizeButton.size();
    const QSize help = m_helpButton.size();
    // Works from the right edge to the left. With a width of 300 and buttons of 16 x 16, close
    // lands at x = 280, maximize at 258 and help at 236, all at y = 5.
    const int closeX = w - close.width() - 4;
    const int maximizeX = closeX - 6 - maximize.width();
    const int helpX = maximizeX - 6 - help.width();
    m_closeButton.move(closeX, (h - close.height()) / 2);
    m_maximizeButton.move(maximizeX, (h - maximize.height()) / 2);
    m_helpButton.move(helpX, (h - help.height()) / 2);
}
