/*
 * Builds the pane from two stacks, image, history and errors above, text line or progress below,
 * and connects them. A hover pixel from the render view becomes a ray, the hit object goes back to
 * the view, and a click on it starts a sentence in the text line. Return locks the line and emits
 * it; the receiver must answer through incrementalTextProcessingFinished, which unlocks it.
 * renderingStarts and renderingEnds are a pair that swaps the lower page and blocks or frees the
 * image.
 */
#include "ovscenerender.h"

#include "ovcore.h"

#include "ltf_ngobject.h"

#include "lton_visibilityflags.h"
#include "nodecamera.h"

#include "ltu_vector.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

OVSceneRender::OVSceneRender(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , m_core(core)
{
    setObjectName(QStringLiteral("OVSceneRender"));

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(4, 0, 4, 2);

    m_mainStack = new QStackedWidget(this);
    m_renderView = new OVRenderView(m_mainStack);
    m_renderView->setCore(core);
    m_textHistory = new QPlainTextEdit(m_mainStack);
    m_textHistory->setReadOnly(true);
    m_textErrors = new QTextEdit(m_mainStack);
    m_textErrors->setReadOnly(true);
    // The order fixes the page numbers used by showTextHistory and showTextErrors: image 0,
    // history 1, errors 2. The first page added is the one shown at the start.
    m_mainStack->addWidget(m_renderView);
    m_mainStack->addWidget(m_textHistory);
    m_mainStack->addWidget(m_textErrors);

    m_bottomStack = new QStackedWidget(this);
    m_textLine = new QLineEdit(m_bottomStack);
    m_progressPage = new QWidget(m_bottomStack);
    auto *progressLayout = new QHBoxLayout(m_progressPage);
    progressLayout->setContentsMargins(10, 0, 10, 0);
    m_progressLabel = new QLabel(tr("Rendering:"), m_progressPage);
    m_progressBar = new QProgressBar(m_progressPage);
    m_progressBar->setMinimum(0);
    m_progressBar->setMaximum(100);
    m_progressBar->setValue(0);
    progressLayout->addWidget(m_progressLabel);
    progressLayout->addWidget(m_progressBar);
    m_bottomStack->addWidget(m_textLine);
    m_bottomStack->addWidget(m_progressPage);

    layout->addWidget(m_mainStack, 100);
    layout->addWidget(m_bottomStack, 0);

    // Arrow keys go to the line edit, not to this widget, so the pane has to filter them there.
    m_textLine->installEventFilter(this);
    m_historyPosition = 0;

    connect(
        m_renderView, &OVRenderView::mouseOverImagePos, this, &OVSceneRender::mouseOverImagePos);
    connect(
        m_renderView, &OVRenderView::objectLeftClicked, this, &OVSceneRender::objectLeftClicked);
    connect(m_textLine, &QLineEdit::returnPressed, this, &OVSceneRender::nlpTextEditingFinished);
}

void OVSceneRender::setViewMode(OVRenderView::ViewMode mode)
{
    m_renderView->setViewMode(mode);
}

void OVSceneRender::updateImage(QImage *image)
{
    m_renderView->updateImage(image);
}

void OVSceneRender::renderingStarts()
{
    m_bottomStack->setCurrentWidget(m_progressPage);
    // With hover reports blocked, the view keeps the object it had, and a click can still name it.
    setBlockInteractiveMode(true);
}

void OVSceneRender::renderingEnds()
{
    m_bottomStack->setCurrentWidget(m_textLine);
    setBlockInteractiveMode(false);
}

void OVSceneRender::setBlockInteractiveMode(bool block)
{
    m_renderView->setBlockInteractiveMode(block);
}

// m_lastQuality starts at -1, so a first call with quality 0 already replaces the initial caption.
// Quality 2 gives "Normal Q. Render:"; a number outside 0 to 5 leaves the name empty.
void OVSceneRender::setRenderProgress(int quality, int percent)
{
    if (quality != m_lastQuality) {
        QString name;
        switch (quality) {
        case 0:
            name = tr("Preview");
            break;
        case 1:
            name = tr("Fast");
            break;
        case 2:
            name = tr("Normal");
            break;
        case 3:
            name = tr("High");
            break;
        case 4:
            name = tr("Highest");
            break;
        case 5:
            name = tr("Ultra");
            break;
        default:
            break;
        }
        m_progressLabel->setText(name + QLatin1Char(' ') + tr("Q. Render:"));
        m_lastQuality = quality;
    }
    m_progressBar->setValue(percent);
}

void OVSceneRender::showTextHistory(bool on)
{
    // Off leads to the image even if the error page was the one on show.
    m_mainStack->setCurrentIndex(on ? 1 : 0);
}

void OVSceneRender::showTextErrors(bool on)
{
    m_mainStack->setCurrentIndex(on ? 2 : 0);
}

void OVSceneRender::setTextLog(QStringList &log)
{
    m_textHistory->setPlainText(log.join(QLatin1Char('\n')));
    m_textLog = log;
}

void OVSceneRender::incrementalTextProcessingFinished(QStringList messages)
{
    if (messages.isEmpty()) {
        // Emitted before the clear, since the text is read from the line itself.
        emit appendToTextLog(m_textLine->text());
        m_textLine->clear();
        m_textErrors->clear();
    } else {
        // Only fills the page; bringing it to the front is left to showTextErrors. The newlines
        // between messages count as plain white space in HTML.
        m_textErrors->setHtml(messages.join(QLatin1Char('\n')));
    }
    // Enabled first, because a disabled widget can't take the focus.
    m_textLine->setEnabled(true);
    m_textLine->setFocus();
}

// m_historyPosition counts back from the end of the log, and 0 stands for the empty line. With 3
// entries, the first Up gives position 1 and index 2, the newest; the third gives index 0; a
// fourth would give -1 and is undone. Down from position 1 gives index 3, past the end, and clears
// the line.
bool OVSceneRender::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_textLine || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int count = m_textLog.size();
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Up) {
        ++m_historyPosition;
        const int index = count - m_historyPosition;
        if (index >= 0 && index < count)
            m_textLine->setText(m_textLog.at(index));
        else
            --m_historyPosition; // already at the oldest entry
    } else if (key == Qt::Key_Down) {
        --m_historyPosition;
        const int index = count - m_historyPosition;
        if (index >= 0 && index < count) {
            m_textLine->setText(m_textLog.at(index));
        } else {
            // Past the newest entry: back to an empty line.
            m_historyPosition = 0;
            m_textLine->clear();
        }
    }
    // The key is not consumed, so the line edit still handles it.
    return false;
}

// Ends by setting the view's object in every case, so a pixel without a hit, or a busy core,
// clears the previous one.
void OVSceneRender::mouseOverImagePos(int x, int y)
{
    LTNGObject *result = nullptr;
    // The hit test updates the tracer's scene: not while the core's thread traces it (a
    // viewport render runs on that thread without blocking this pane).
    const bool coreIdle = m_core && !m_core->isRunning();
    const auto *camera
        = coreIdle ? dynamic_cast<const LTTracer::NodeCamera *>(m_core->camera()) : nullptr;
    if (camera) {
        const float width = float(m_core->width());
        const float height = float(m_core->height());
        VAZevir::Ray ray;
        // castRay gets the pixel's centre measured from the image's centre. For a width of 1000, x
        // = 0 gives -499.5 and x = 999 gives 499.5, symmetric about 0.
        camera->castRay(ray, float(x) - width * 0.5f + 0.5f, float(y) - height * 0.5f + 0.5f);
        QList<LTNodes::Node *> nodes;
        m_core->hitObject(ray, &nodes, LTOVNodes::VisibleInRenders);
        // Only objects made from a template are reported.
        for (LTNodes::Node *node : qAsConst(nodes)) {
            LTNGObject *object = m_core->findObjectOfNode(node);
            if (object && !object->basedOnTemplateUuid().isEmpty()) {
                result = object;
                break;
            }
        }
    }
    m_renderView->setObject(result);
}

void OVSceneRender::objectLeftClicked(LTNGObject *object)
{
    if (!object)
        return;
    // Replaces whatever was typed; the trailing space lets the user go on writing at once.
    m_textLine->setText(QStringLiteral("the ") + object->name() + QLatin1Char(' '));
    m_textLine->setFocus();
}

void OVSceneRender::nlpTextEditingFinished()
{
    if (m_core && m_core->blockFocusOutEvents())
        return;
    const QString text = m_textLine->text();
    if (text.isEmpty())
        return;
    // Locked before the emit: a directly connected receiver may finish inside it and enable the
    // line again, and locking afterwards would leave it disabled.
    m_textLine->setEnabled(false);
    emit executeIncrementalNLPText(this, text);
}
