/*
 * Turns a left click on the working layer into a selection outline. On release, select() reads the
 * layer, loads the option values into m_matcher, has the region traced and merges it into
 * m_selection by m_mode; sendSelection() then passes the merged path to m_pathSink. m_selection is
 * a private copy, refreshed from m_selectionTool on activation and on its change event, so adding
 * and subtracting start from the current selection. Mode changes run through setMode(), which
 * keeps m_mode and the cursor in step, while m_savedMode bridges the time a modifier key is held.
 */
#include "selection/magicwand.h"

#include "options/comboboxoption.h"
#include "ltui_styleconfig.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "selection/selectiontool.h"
#include "selection/selector.h"
#include "base/toolhandler.h"
#include "base/transformcursorbuilder.h"
#include "options/valueoptions.h"
#include "vector/vectorinteractor.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMargins>

const QString MagicWand::UUID = QStringLiteral("{e8ee8fd5-6798-4978-b93f-c686dd0abb68}");
const QKeySequence MagicWand::ACTIVATE_SHORTCUT = QKeySequence(Qt::Key_W);

// The same m_sensitivity object is a suboption of both m_settings and m_quickSettings, so there is
// a single value for select() to read. m_colourMode is created without a parent, unlike the
// others, and is therefore deleted in the destructor.
MagicWand::MagicWand(QObject *parent)
    : CanvasTool(parent)
    , m_settings(new Option(this))
    , m_sensitivity(new IntOption(0, QStringLiteral("Sensitivity"), m_settings))
    , m_colourMode(new ComboBoxOption(QStringLiteral("Mode")))
    , m_quickSettings(new Option(this))
    , m_cursorBuilder(new TransformCursorBuilder(this))
{
    // The value is a percentage: select() divides it by 100, so the range 0 to 100 becomes 0.0 to
    // 1.0 and the starting value 5 becomes 0.05.
    m_sensitivity->setMinimum(0);
    m_sensitivity->setMaximum(100);
    m_sensitivity->setMiddle(50);
    m_sensitivity->setValue(5);
    m_sensitivity->setSingleStep(5);
    m_sensitivity->setSpinBoxSuffix(tr(" %"));

    // The number stored with each entry is what counts: select() casts it back to
    // MarchingSquares::ColorMatching. The texts are translated and must not be used to tell the
    // modes apart.
    m_colourMode->addValue(tr("RGBA"), 15, true);
    m_colourMode->addValue(tr("HSV"), int(MarchingSquares::MatchHSV));
    m_colourMode->addValue(tr("Red"), int(MarchingSquares::MatchRed));
    m_colourMode->addValue(tr("Green"), int(MarchingSquares::MatchGreen));
    m_colourMode->addValue(tr("Blue"), int(MarchingSquares::MatchBlue));
    m_colourMode->addValue(tr("Gray"), int(MarchingSquares::MatchGray));

    // Goes through the setter so that the cursor pixmap is set along with the mode;
    // m_cursorBuilder must exist by then, which the initialiser list ensures.
    setReplacementMode();

    m_settings->addSuboption(m_sensitivity);
    m_settings->addSuboption(m_colourMode);
    m_quickSettings->addSuboption(m_sensitivity);
    m_quickSettings->setLayoutMargins(QMargins(0, 5, 0, 5));

    // toolIcon() and toolName() are virtual, but inside this constructor they resolve to the
    // versions of this class, even for an object of a derived class.
    m_activationAction = new QAction(QIcon(toolIcon()), toolName(), this);
    const QString tip = tr("Magic Wand (") + ACTIVATE_SHORTCUT.toString(QKeySequence::PortableText)
        + QStringLiteral(")");
    m_activationAction->setToolTip(tip);
    m_activationAction->setStatusTip(tip);
    m_activationAction->setCheckable(true);
    m_activationAction->setShortcut(ACTIVATE_SHORTCUT);
    connect(m_activationAction, &QAction::triggered, this, &Tool::activate);
    m_actions.append(qMakePair(1u, m_activationAction));
}

MagicWand::~MagicWand()
{
    // The mode option has no parent: the wand is its only owner.
    delete m_colourMode;
}

// Asks a temporary matcher, so the result follows the matcher's own rounding and m_matcher stays
// untouched. For 5 per cent, 255 * 0.05 is 12.75 and the tolerance is 12.
int MagicWand::threshold(int percent)
{
    MarchingSquares matcher;
    matcher.setSensetivity(percent / 100.0);
    return matcher.tolerance();
}

QString MagicWand::toolName() const
{
    return tr("Magic Wand");
}

QPixmap MagicWand::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("magic_wand_icon"));
}

QWidget *MagicWand::toolSettings()
{
    return nullptr;
}

// places is a set of bits tested one by one: 12 yields the entries of both places, those of place
// 8 first. Within place 4 the mode buttons are added before the sensitivity panel.
QList<QPair<unsigned int, QWidget *>> MagicWand::toolWidgets(int places)
{
    QList<QPair<unsigned int, QWidget *>> list;
    if (places & 8)
        list.append(qMakePair(8u, m_settings->makeWidget()));
    if (places & 4) {
        Selector::addSelectionModesSwicher(list, this, m_mode,
            KHSelection::Replacement | KHSelection::Union | KHSelection::Subtraction);
        list.append(qMakePair(4u, m_quickSettings->makeWidget()));
    }
    return list;
}

QString MagicWand::uuid() const
{
    return UUID;
}

// Every role is registered under the same id. The cursor builder is registered once; later mode
// changes only replace the pixmap inside that same object, so it must not be exchanged for
// another.
void MagicWand::setup(ToolHandler *handler)
{
    const QString id = uuid();
    handler->registerTool(id, this, true);
    handler->wantVisualize(id, this);
    handler->wantDraw(id, this);
    handler->wantVector(id, this);
    handler->registerPathSource(id, this);
    handler->registerEventEndPoint(id, this);
    handler->registerCursor(id, m_cursorBuilder);
}

ActionList MagicWand::toolActions()
{
    return m_actions;
}

// Takes a fresh copy because onDeactivate() emptied the old one; without a selection tool the wand
// begins with what it holds.
void MagicWand::onActivate()
{
    m_activationAction->setChecked(true);
    if (m_selectionTool)
        m_selection = m_selectionTool->currentSelection();
}

// Clears only the wand's own copy. Nothing is sent, so switching tools does not drop the selection
// held by the selection tool.
void MagicWand::onDeactivate()
{
    m_activationAction->setChecked(false);
    m_selection.clear();
}

void MagicWand::setCanvas(PaintChain *chain)
{
    m_canvas = chain;
}

void MagicWand::setVisualisationCanvas(PaintChain *chain)
{
    m_visualisationCanvas = chain;
}

void MagicWand::setVectorCanvas(VectorPaintChain *chain)
{
    m_vectorCanvas = chain;
}

void MagicWand::setVectorInteractor(VectorInteractor *interactor)
{
    m_pathSink = interactor;
}

// A left press is accepted without selecting anything; the work waits for the release.
void MagicWand::mousePressEvent(PaintMouseEvent &event)
{
    if (event.button() == Qt::LeftButton)
        event.accept();
    else
        event.ignore();
}

// Tests the buttons held during the move, whereas press and release test the one button that
// caused the event.
void MagicWand::mouseMovedEvent(PaintMouseEvent &event)
{
    if (event.buttons() & Qt::LeftButton)
        event.accept();
    else
        event.ignore();
}

void MagicWand::mouseReleaseEvent(PaintMouseEvent &event)
{
    if (event.button() != Qt::LeftButton) {
        event.ignore();
        return;
    }
    event.accept();
    select(event.pos());
}

// Traces the region around point, given in image pixels, and merges it into the selection. Both
// chains must have been set; otherwise the click has no effect. The early returns leave m_wandPath
// and m_selection as they were.
void MagicWand::select(const QPoint &point)
{
    if (!m_canvas || !m_visualisationCanvas)
        return;
    const QImage layer = m_canvas->topTarget();
    // The base colour is the clicked pixel: a click beside the image selects nothing.
    if (!layer.rect().contains(point))
        return;
    // Colours are compared straight. The tracer reads a premultiplied layer so without copying
    // it whole, and the 32-bit formats as they stand; only other formats are converted whole.
    const QImage::Format format = layer.format();
    // Needed again for the base colour below: a premultiplied layer is passed on unconverted, so
    // the clicked pixel must be made straight separately.
    const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
    const QImage image = premultiplied || format == QImage::Format_ARGB32
            || format == QImage::Format_RGB32
        ? layer
        : layer.convertToFormat(QImage::Format_ARGB32);
    // The matcher is configured anew for each click, before the tracing, so a changed option takes
    // effect at the next click without any signal from the panels.
    m_matcher.setSensetivity(m_sensitivity->value() / 100.0);
    m_matcher.setColorMatchingMode(
        MarchingSquares::ColorMatching(m_colourMode->currentItemData().toInt()));
    // The clicked pixel's straight colour as the conversion of its whole row gives it, as the
    // tracer reads every other.
    m_matcher.setBaseColor(premultiplied
            ? QImage(image.constScanLine(point.y()), image.width(), 1, image.bytesPerLine(),
                QImage::Format_ARGB32_Premultiplied)
                  .convertToFormat(QImage::Format_ARGB32)
                  .pixel(point.x(), 0)
            : image.pixel(point));

    // Override cursors form a stack, so this call needs exactly one matching restore. A return
    // added between the two would leave the wait cursor on the whole application.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_wandPath = MarchingSquares::buildPath(
        image, point, m_matcher, MarchingSquares::StraightColours);
    QGuiApplication::restoreOverrideCursor();

    // m_wandPath keeps the region of this click alone, while m_selection holds the merged result.
    // The merged path is what gets sent, so in union mode the receiver gets the earlier selection
    // together with the new region.
    m_selection.update(m_wandPath, m_mode);
    sendSelection();
}

// Addresses the path to the selection tool by its id. Without a sink the wand's own copy has still
// changed, but nobody is told.
void MagicWand::sendSelection()
{
    if (m_pathSink)
        m_pathSink->sendPath(SelectionTool::UUID, m_canvas, m_selection.fullPath());
}

// Handled keys are accepted; others are ignored, so they can be handled elsewhere. Escape empties
// the wand's copy and sends it on, whereas Delete and Backspace only emit a signal and touch
// neither pixels nor selection here.
void MagicWand::keyPressEvent(QKeyEvent &event)
{
    const int key = event.key();
    if (key == Selector::UnionModeActiovationKey) {
        // The mode is saved before the setter overwrites m_mode; in the reverse order Union itself
        // would be saved. From Replacement, the press saves Replacement and sets Union, and the
        // release goes back to Replacement.
        m_savedMode = m_mode;
        setUnionMode();
    } else if (key == Selector::SubtractionActiovationModeKey) {
        m_savedMode = m_mode;
        setSubtractionMode();
    } else if (key == Qt::Key_Escape) {
        m_selection.clear();
        sendSelection();
    } else if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        emit clearSelectedRegion();
    } else {
        event.ignore();
        return;
    }
    event.accept();
}

void MagicWand::keyReleaseEvent(QKeyEvent &event)
{
    const int key = event.key();
    if (key != Selector::UnionModeActiovationKey && key != Selector::SubtractionActiovationModeKey) {
        event.ignore();
        return;
    }
    // The mode is restored through the setters rather than by assigning m_mode, so that the cursor
    // changes back too. A saved mode other than union or subtraction ends in replacement.
    if (m_savedMode == KHSelection::Union)
        setUnionMode();
    else if (m_savedMode == KHSelection::Subtraction)
        setSubtractionMode();
    else
        setReplacementMode();
    event.accept();
}

// The type is compared as a number because the change event is a custom one, outside the named
// QEvent types.
void MagicWand::generatedEvent(QEvent &event)
{
    if (int(event.type()) == SelectionTool::SelectionChangedEvent && m_selectionTool)
        m_selection = m_selectionTool->currentSelection();
}

// The single place that changes m_mode. cursorKey names a pixmap in the style and must be Latin-1
// text.
void MagicWand::setMode(KHSelection::Mode mode, const char *cursorKey)
{
    m_mode = mode;
    m_cursorBuilder->setPixmap(LTStyleValue<QPixmap>(QString::fromLatin1(cursorKey)));
}

void MagicWand::setReplacementMode()
{
    setMode(KHSelection::Replacement, "magic_wand_replace");
}

void MagicWand::setUnionMode()
{
    setMode(KHSelection::Union, "magic_wand_union");
}

void MagicWand::setSubtractionMode()
{
    setMode(KHSelection::Subtraction, "magic_wand_subtract");
}

void MagicWand::setIntersectionMode() { }
