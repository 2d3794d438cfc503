/*
 * Edits a layer's text on the canvas: setTextInputing(true) loads it from m_textSource into
 * m_text, where keys, drags and option changes alter it. Such a change runs refresh, which marks
 * it, redraws the framed preview through m_visualisationChain and hands m_text to the layer inside
 * one undo macro. A change the layer can't take at once stays marked in m_textChanged for a later
 * commit. m_adopting stops format updates from echoing back, and the two follow flags stop the
 * tool from reacting to layer and undo events during its own macro.
 */
#include "text/texttool.h"

#include "document/layermgr.h"
#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "text/textcursor.h"
#include "options/textoption.h"
#include "text/texttopoption.h"
#include "base/toolhandler.h"
#include "document/undostack.h"

#include <QAction>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QUndoStack>

const QString TextTool::UUID = QStringLiteral("{eddc332e-3c03-4sba-930f-83f4ad31adb3}");
const QKeySequence TextTool::ACTIVATE_SHORTCUT = QKeySequence(Qt::Key_T);

namespace {

QPixmap skinPixmap(const char *key)
{
    return LTStyleConfig::instance()->value<QPixmap>(QString::fromLatin1(key));
}

// Position and format count as well as the string, so a redone step that changed just the colour
// is still seen as another text.
bool sameText(const Text &a, const Text &b)
{
    return a.text() == b.text() && a.font() == b.font() && a.alignment() == b.alignment()
        && a.position() == b.position() && a.color() == b.color();
}

} // namespace

MovedTextCursor::MovedTextCursor(QObject *parent)
    : CursorBuilder(parent)
{ }

QCursor MovedTextCursor::makeCursor(double)
{
    const QPixmap pixmap = skinPixmap("cursor_moved_text");
    // The hot spot is the middle of the pixmap: 32 x 32 pixels give (16, 16).
    return QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);
}

TextTool::TextTool(QObject *parent)
    : CanvasTool(parent)
    , m_option(new TextOption(QFont(QStringLiteral("Times"), 24), tr("Select"), this))
    , m_cursor(new TextCursor(this))
    , m_action(new QAction(this))
    , m_shortcutAction(new QAction(this))
    , m_movedTextCursor(new MovedTextCursor(this))
{
    // The cursor keeps this address. Later loads assign into m_text in place, so the pointer stays
    // valid and the cursor sees the new string.
    m_cursor->setText(&m_text);
    connect(m_cursor, &TextCursor::drawCursor, this, &TextTool::drawCursor);
    connect(m_option, &TextOption::changed, this, &TextTool::changeOption);

    m_action->setIcon(toolIcon());
    m_action->setText(QStringLiteral("text tool"));
    m_action->setToolTip(tr("Text tool (T)"));
    m_action->setStatusTip(tr("Text tool (T)"));
    m_action->setCheckable(true);
    m_action->setChecked(false);
    connect(m_action, &QAction::triggered, this, &Tool::activate);
    m_shortcutAction->setShortcut(ACTIVATE_SHORTCUT);
    connect(m_shortcutAction, &QAction::triggered, this, &Tool::activate);
    m_actions.append(qMakePair(0x800u, m_shortcutAction));
    m_actions.append(qMakePair(1u, m_action));
}

TextTool::~TextTool()
{
    const QList<QPointer<TextTopOption>> bars = m_topBars;
    // A bar already deleted elsewhere has left a null QPointer, and deleting null does nothing.
    for (const QPointer<TextTopOption> &bar : bars)
        delete bar.data();
}

QString TextTool::toolName() const
{
    return tr("Text Tool");
}

QPixmap TextTool::toolIcon() const
{
    return skinPixmap("text_icon");
}

QWidget *TextTool::toolSettings()
{
    return nullptr;
}

// The bits of places are tested independently, so 12 (8 and 4) gives two widgets. The bars are
// remembered in m_topBars, because adopt must keep their display in step with the option.
QList<QPair<unsigned int, QWidget *>> TextTool::toolWidgets(int places)
{
    QList<QPair<unsigned int, QWidget *>> widgets;
    if (places & 8) {
        if (places & 0x8000) {
            QWidget *form = TextTopOption::makeForm();
            static_cast<QFormLayout *>(form->layout())->addRow(m_option->makeWidget());
            widgets.append(qMakePair(8u, form));
        } else {
            widgets.append(qMakePair(8u, m_option->makeWidget()));
        }
    }
    if (places & 4) {
        auto *bar = new TextTopOption();
        if (places & 0x40000)
            bar->setMimimalModeEnabled(true);
        m_topBars.append(bar);
        // The bar is filled before its signals are connected, so showing the current format does
        // not arrive at changeOption as a user's change.
        bar->setFont(m_option->font(), m_option->alignment(), formatColor());
        connect(bar, &TextTopOption::fontChanged, this, &TextTool::changeOption);
        connect(bar, &TextTopOption::addText, this, &TextTool::addTextLayerSlot);
        widgets.append(qMakePair(4u, static_cast<QWidget *>(bar)));
    }
    return widgets;
}

QString TextTool::uuid() const
{
    return UUID;
}

void TextTool::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->registerEventEndPoint(UUID, this);
    handler->wantDraw(UUID, this);
    handler->wantVector(UUID, this);
    handler->wantVisualize(UUID, this);
    handler->registerOption(m_option);
    handler->registerTextReciver(UUID, this);
    handler->registerLayerGenerator(UUID, this);
    handler->requireShortcutsBlocked(UUID);
    handler->registerCursor(UUID, m_movedTextCursor);
}

ActionList TextTool::toolActions()
{
    return m_actions;
}

void TextTool::onActivate()
{
    // setChecked does not emit triggered, so marking the button here can't activate the tool a
    // second time.
    m_action->setChecked(true);
    setTextInputing(true);
}

void TextTool::onDeactivate()
{
    m_action->setChecked(false);
    setTextInputing(false);
}

void TextTool::setCanvas(PaintChain *)
{ }

void TextTool::setTextSource(TextSource *source)
{
    m_textSource = source;
    if (source) {
        // Just the format is taken over here; the string is loaded when setTextInputing(true)
        // calls requestTextFromSource.
        const Text loaded = source->text();
        adopt(loaded.font(), loaded.alignment(), loaded.color());
    }
}

bool TextTool::isValid() const
{
    return m_vectorChain && m_visualisationChain && m_textSource && m_layerManager;
}

QColor TextTool::formatColor() const
{
    // An option without a valid colour falls back to the last valid one adopted, so the text is
    // still drawn in a definite colour.
    const QColor colour = m_option->color();
    return colour.isValid() ? colour : m_adoptedColor;
}

void TextTool::adopt(const QFont &font, Qt::Alignment alignment, const QColor &color)
{
    // The bars and the option report what they are shown; those echoes are not user changes.
    const bool wasAdopting = m_adopting;
    m_adopting = true;
    const QList<QPointer<TextTopOption>> bars = m_topBars;
    for (const QPointer<TextTopOption> &bar : bars) {
        if (bar)
            bar->setFont(font, alignment, color);
    }
    m_option->setFont(font);
    m_option->setAlignment(alignment);
    m_option->setColor(color);
    if (color.isValid())
        m_adoptedColor = color;
    // The earlier value is restored, not false, so a nested call does not lift the guard while an
    // outer one is still updating widgets.
    m_adopting = wasAdopting;
}

void TextTool::refresh()
{
    // The order matters: the old preview is removed while m_visualisedRect still describes it,
    // then the new one is drawn, which also puts the option's format into m_text before the
    // commit.
    setTextChanged();
    clearVisualization();
    sendTextToVisualize();
    // The layer repaints what the commit changed over the preview: show the frame again.
    if (sendTextToSource())
        sendTextToVisualize();
}

void TextTool::changeOption(QFont font, Qt::Alignment alignment, QColor color)
{
    if (m_adopting)
        return;
    // adopt stores the format in the option, where the preview drawn by refresh reads it.
    adopt(font, alignment, color);
    refresh();
}

void TextTool::setTextChanged()
{
    // Restarting the clock with every change makes IDLE_INTERVAL count from the latest one.
    m_lastChange.start();
    m_textChanged = true;
    startCommitCheck();
}

void TextTool::startCommitCheck()
{
    // The commit check runs while a change waits for it, not for good: an idle program sleeps.
    if (m_timerId == 0)
        m_timerId = startTimer(TIMER_INTERVAL, Qt::CoarseTimer);
}

void TextTool::setTextInputing(bool on)
{
    // Without a visible source a start ends the tool instead, and a stop returns at once, leaving
    // m_inputting and a waiting change as they are.
    if (!m_textSource || !m_textSource->isVisible()) {
        if (on)
            deactivate();
        return;
    }
    // On a locked layer a start acts like a stop: nothing is loaded, the blink ends and the
    // preview goes, while sendTextToSource refuses the commit.
    m_inputting = on && !m_textSource->isLocked();
    // Loading replaces m_text and drops the mark of a waiting change, so an edit not yet committed
    // is lost here.
    if (m_inputting)
        requestTextFromSource();
    m_cursor->setActivated(m_inputting);
    // setPos paints into the preview through drawCursor, so it must come before sendText, which
    // clears the preview and draws it afresh.
    m_cursor->setPos(m_inputting ? m_text.size() : 0);
    sendText();
}

void TextTool::sendText()
{
    clearVisualization();
    if (m_inputting)
        sendTextToVisualize();
    else
        sendTextToSource();
}

void TextTool::addTextLayer()
{
    if (m_layerManager && m_needNewLayer) {
        m_layerManager->addLayer();
        // One request makes one layer: later commits go to the layer already there until the flag
        // is set again.
        m_needNewLayer = false;
    }
}

void TextTool::requestTextFromSource()
{
    if (!m_textSource)
        return;
    m_text = m_textSource->text();
    // An empty layer text brings no format along, so new text starts in the one chosen in the
    // options.
    if (!m_text.text().isEmpty())
        adopt(m_text.font(), m_text.alignment(), m_text.color());
    // Text replaces the text of a text layer and goes straight into a layer without pixels; a
    // layer holding raster data keeps it, and the text gets a layer of its own.
    m_needNewLayer = !m_textSource->isTextLayer() && m_textSource->hasRasterData();
    // What was just loaded is the layer's own text: nothing of it is waiting to be committed.
    m_textChanged = false;
}

void TextTool::clearVisualization()
{
    if (!m_visualisedRect.isValid() || !m_vectorChain || !m_visualisationChain)
        return;
    const QImage document = m_vectorChain->topTarget();
    // Only the part over the document can be restored; a text near the edge reaches past it.
    const QRect area = m_visualisedRect & document.rect();
    if (!area.isEmpty()) {
        // With a visualised rectangle of 50 x 20 at (-3, 10), the part put back is 47 x 20 at (0,
        // 10).
        m_visualisationChain->commit(document.copy(area), area);
        m_visualisationChain->updateChain();
    }
    m_visualisedRect = QRect();
}

void TextTool::sendTextToVisualize()
{
    if (!m_visualisationChain || !m_inputting)
        return;
    // The chosen format enters m_text before it is measured, since font and alignment decide the
    // rectangle.
    m_text.setFont(m_option->font());
    m_text.setAlignment(m_option->alignment());
    m_text.setColor(formatColor());

    const QRect rect = m_text.rect();
    // A rectangle too large for an image: there is nothing to show.
    if (!Text::isRenderableSize(rect.size()))
        return;
    // An empty text has no image; a transparent one of the measured size stands in so that the
    // frame still shows where typing will start.
    QImage image = m_text.toImage();
    if (image.isNull()) {
        image = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return;
        image.fill(0);
    }
    QImage base = m_visualisationChain->topTarget().copy(rect);
    if (base.isNull())
        return;
    {
        QPainter painter(&image);
        painter.setPen(QPen(QColor(0, 0, 0, 255), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // The outline reaches one pixel past its rectangle, so one is subtracted: in an image 40
        // wide the right edge falls on column 39, the last.
        painter.drawRect(QRect(0, 0, image.width() - 1, image.height() - 1));
    }
    {
        QPainter painter(&base);
        painter.drawImage(QPoint(0, 0), image);
    }
    // The area to restore is three pixels wider on each side than the text: a box of 40 x 20 at
    // (100, 50) is remembered as 46 x 26 at (97, 47).
    m_visualisedRect = rect.adjusted(-3, -3, 3, 3);
    const QRect shown = rect & m_visualisationChain->topTarget().rect();
    if (shown.isEmpty())
        return;
    // base starts at the text's corner, not the document's: with rect at (-10, 5) the visible part
    // begins at column 10 of base.
    m_visualisationChain->commit(base.copy(shown.translated(-rect.topLeft())), shown);
    m_visualisationChain->updateChain();
}

void TextTool::openMacro()
{
    // While the flags are off, leaving or selecting a layer and undo or redo events change nothing
    // here; otherwise adding a layer would reload m_text before it is committed.
    m_followLayerSelect = false;
    m_followUndo = false;
    UndoStack::instance()->stack()->beginMacro(tr("Text Changed"));
}

void TextTool::closeMacro()
{
    // The macro ends before the flags return, so events raised while it closes are still ignored.
    UndoStack::instance()->stack()->endMacro();
    m_followLayerSelect = true;
    m_followUndo = true;
    m_textChanged = false;
}

bool TextTool::sourceTakesText() const
{
    return m_textSource && m_textSource->isVisible() && !m_textSource->isLocked();
}

bool TextTool::sendTextToSource()
{
    if (!sourceTakesText() || !m_textChanged)
        return false;
    openMacro();
    // An emptied text needs no new layer but is still passed on, so the source learns that its
    // text is gone. The macro makes a new layer and its text one undo step.
    if (!m_text.text().isEmpty())
        addTextLayer();
    m_textSource->setText(m_text);
    closeMacro();
    return true;
}

void TextTool::addTextLayerSlot()
{
    // Editing ends first, so a waiting change goes to the layer it belongs to and not to the new
    // one.
    setTextInputing(false);
    // Setting the flag by hand makes addTextLayer add a layer whatever the current one holds.
    m_needNewLayer = true;
    openMacro();
    addTextLayer();
    if (m_textSource) {
        Text space;
        space.setText(QStringLiteral(" "));
        // The source is given a space and then an empty text, both inside the macro, so undo takes
        // them back together with the layer.
        m_textSource->setText(space);
        m_textSource->setText(Text());
    }
    closeMacro();
    m_text = Text();
}

void TextTool::drawCursor(QImage image, QRect rect)
{
    if (!m_visualisationChain || image.isNull() || !Text::isRenderableSize(rect.size()))
        return;
    QImage under(rect.size(), QImage::Format_ARGB32_Premultiplied);
    if (under.isNull())
        return;
    under.fill(0);
    QPainter painter(&under);
    const QImage rendered = m_text.toImage();
    // The slice of text behind the caret is redrawn with it: for a caret at x = 130 and a text at
    // 100, column 30 is read. In the hidden phase the caret image is transparent and the slice
    // alone remains.
    if (!rendered.isNull())
        painter.drawImage(QPoint(0, 0), rendered, rect.translated(-m_text.rect().topLeft()));
    painter.drawImage(QPoint(0, 0), image);
    painter.end();
    m_visualisationChain->commit(under, rect);
    m_visualisationChain->updateChain();
}

void TextTool::mousePressEvent(PaintMouseEvent &event)
{
    event.accept();
    // The text is loaded before its rectangle is tested, so the hit is judged against the layer's
    // present text.
    setTextInputing(true);
    const QRect rect = m_text.rect();
    // A press at (110, 55) on a text at (100, 50) stores (10, 5); a drag to (210, 155) then puts
    // the text at (200, 150), so it does not jump under the pointer.
    if (rect.contains(event.pos()))
        m_grabOffset = event.pos() - rect.topLeft();
}

void TextTool::mouseMovedEvent(PaintMouseEvent &event)
{
    event.accept();
    if (m_textSource && m_textSource->isLocked())
        return;
    // The release reads this to tell a drag from a click, which alone moves the insertion point.
    m_moved = true;
    m_text.setPosition(event.pos() - m_grabOffset);
    refresh();
}

void TextTool::mouseReleaseEvent(PaintMouseEvent &event)
{
    event.accept();
    if (!m_moved)
        m_cursor->moveCursor(event.pos());
    if (m_text.text().isEmpty()) {
        const int half = skinPixmap("cursor_moved_text").height() / 2;
        // A click places an empty text half a cursor height above the pointer: a pixmap 32 high
        // and a click at y = 100 give y = 84.
        m_text.setPosition(QPoint(event.pos().x(), event.pos().y() - half));
    }
    m_moved = false;
    m_grabOffset = QPoint(0, 0);
}

void TextTool::keyPressEvent(QKeyEvent &event)
{
    event.accept();
    if (!m_textSource || !m_textSource->isVisible()) {
        OVUserPrompts::message(nullptr, QMessageBox::Information, tr("Information"),
            tr("You are trying to draw on invisible layer."));
        return;
    }
    if (m_textSource->isLocked()) {
        OVUserPrompts::message(nullptr, QMessageBox::Information, tr("Information"),
            tr("The layer is locked, to unlock use the unlock button."));
        return;
    }
    // Plain Return ends editing and commits what waits; with Shift it goes on to the cursor, which
    // inserts a line break.
    if (event.key() == Qt::Key_Return && event.modifiers() == Qt::NoModifier) {
        setTextInputing(false);
        return;
    }
    // The first key after editing has ended loads the layer's text again with the insertion point
    // at its end, so the key continues that text.
    if (!m_inputting)
        setTextInputing(true);
    m_cursor->keyPressEvent(&event);
    refresh();
}

void TextTool::generatedEvent(QEvent &event)
{
    switch (int(event.type())) {
    case LayerLeft:
        // Leaving a text layer ends editing while m_textSource may still take a waiting change.
        if (m_followLayerSelect && m_textSource && m_textSource->isTextLayer())
            setTextInputing(false);
        break;
    case LayerSelected:
        if (m_followLayerSelect)
            setTextInputing(true);
        break;
    case UndoTaken:
        // An undo may have changed the layer's text, so it is read again before the next key edits
        // it.
        if (m_followUndo)
            setTextInputing(true);
        break;
    case RedoTaken:
        // A push reports as a step forward too, so only a step that gave the layer another text
        // than the tool holds (a redone text step) is taken up: the next key then edits that
        // text, not the one from before the step over it. A change still waiting for its layer
        // stays the tool's.
        if (m_followUndo && !m_textChanged && m_textSource
            && !sameText(m_textSource->text(), m_text))
            setTextInputing(true);
        break;
    case LayerVisibilityChanged:
        // The layer under edit may be shown again: a change waiting for it is committed.
        if (m_textChanged && m_inputting)
            startCommitCheck();
        break;
    case LockChanged:
        // Editing ends on the layer just locked. The preview's removal does not pass the
        // compositing, which takes nothing for a locked layer: the layer manager has shown the
        // document over the preview already.
        if (m_inputting && m_textSource && m_textSource->isLocked())
            setTextInputing(false);
        break;
    default:
        break;
    }
}

void TextTool::timerEvent(QTimerEvent *event)
{
    if (m_timerId == 0 || event->timerId() != m_timerId) {
        CanvasTool::timerEvent(event);
        return;
    }
    // Nothing waits to be committed any more (committed, or taken from the layer again), or
    // nothing that waits can be committed by a tick: outside editing (editing starts from the
    // layer's own text), or on a hidden or locked layer until it is shown again.
    if (!m_textChanged || !m_inputting || !sourceTakesText()) {
        killTimer(m_timerId);
        m_timerId = 0;
        return;
    }
    // A successful commit clears m_textChanged, so the following tick stops the timer; a younger
    // change just waits for a later tick.
    if (m_lastChange.isValid() && m_lastChange.elapsed() > IDLE_INTERVAL) {
        clearVisualization();
        sendTextToVisualize();
        sendTextToSource();
    }
}
