#include "filters/filterspacktool.h"

#include "filters/filtersbrowser.h"
#include "ltui_styleconfig.h"
#include "base/paintchain.h"
#include "base/toolhandler.h"

#include <QAction>
#include <QBrush>
#include <QPainter>
#include <QPointer>

void FiltersPackPreviewTarget::chain(const QImage &piece, const QRect &rect)
{
    if (m_image.isNull())
        return;
    QPainter painter(&m_image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(rect, piece);
}

FiltersPackTool::FiltersPackTool(QObject *parent)
    : Tool(parent)
    , m_browser(new FiltersBrowser)
    , m_previewChain(new PaintChain(this))
{
    m_previewChain->addTarget(&m_previewTarget);
    connect(
        m_previewChain, &PaintChain::imageChanged, this, &FiltersPackTool::onPreviewImageChanged);

    auto *action = new QAction(toolIcon(), toolName(), this);
    action->setCheckable(true);
    action->setChecked(true);
    action->setToolTip(toolName());
    action->setStatusTip(toolName());
    m_actions.append(qMakePair(0x1000u, action));
    m_widgets.append(qMakePair(1u, static_cast<QWidget *>(m_browser)));
    keepWidget(m_browser);

    connect(m_browser, &FiltersBrowser::filterSelected, this, &FiltersPackTool::previewFilter);
    connect(m_browser, &FiltersBrowser::filterActivated, this, &FiltersPackTool::applyFilter);
    connect(m_browser, &FiltersBrowser::requestUpdateFilters, this,
        &FiltersPackTool::requestUpdateFilters);
}

FiltersPackTool::~FiltersPackTool()
{
    // The browser is kept: a host gives it back when it goes, and one that still shows it now
    // loses it here, with the tool it previews and applies through.
    delete m_browser.data();
    m_previewChain->removeTarget(&m_previewTarget);
}

QString FiltersPackTool::toolName() const
{
    return tr("Filters Pack");
}

QPixmap FiltersPackTool::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("filterspack_icon"));
}

void FiltersPackTool::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->registerCanvasImageListener(this, SLOT(onCanvasImageChanged(QImage)));
}

void FiltersPackTool::loadFilters(const ActionList &, CanvasTool *tool)
{
    if (!tool)
        return;
    connect(tool, &Tool::activatedInStack, this, &FiltersPackTool::onFilterToolActivated);
    connect(tool, &Tool::deactivated, this, &FiltersPackTool::onFilterToolDeactivated);
    m_filterTools.append(tool);
}

void FiltersPackTool::reloadFilters()
{
    if (!m_browser)
        return;
    m_browser->setBlockedForUser(true);
    m_browser->clearAll();
    const QString basic = tr("Basic Filters");
    const QString zefFilters = tr("ZEF Filters");
    const QString zefEffects = tr("ZEF Effects");
    for (CanvasTool *tool : qAsConst(m_filterTools)) {
        const ActionList actions = tool->toolActions();
        for (const auto &entry : actions) {
            if (entry.first & 0x20000u)
                m_browser->addFilter(basic, entry.second);
            else if (entry.first & 0x40000u)
                m_browser->addFilter(zefFilters, entry.second);
            else if (entry.first & 0x80000u)
                m_browser->addFilter(zefEffects, entry.second);
        }
    }
    m_browser->rebuild();
    m_currentAction = m_browser->getCurrentAction();
    m_browser->setBlockedForUser(false);
}

void FiltersPackTool::onCanvasImageChanged(const QImage &image)
{
    // The canvas reports its picture at every update of its chain, most often unchanged (a texture
    // loaded into a new document reports each of its two pictures two or three times): a picture
    // with the key of the one reduced last holds the same pixels (every write to a picture gives
    // it a new key), and its reduction is kept instead of being made again.
    if (image.isNull()) {
        m_previewSource = QImage();
        m_previewSourceKey = 0;
    } else if (m_previewSource.isNull() || image.cacheKey() != m_previewSourceKey) {
        m_previewSource = image.scaled(PreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_previewSourceKey = image.cacheKey();
    }
    previewFilter(m_currentAction);
}

void FiltersPackTool::previewFilter(QAction *action)
{
    m_currentAction = action;
    if (!action)
        return;
    m_previewTarget.setImage(m_previewSource);
    // The filter tool may delete the action while it runs (a reload of its list).
    QPointer<QAction> guard(action);
    action->setProperty(PreviewProperty, true);
    action->trigger();
    if (guard)
        guard->setProperty(PreviewProperty, false);
}

void FiltersPackTool::onPreviewImageChanged(const QImage &image)
{
    m_previewImage = image;
    updatePreview();
}

void FiltersPackTool::updatePreview()
{
    if (!m_browser)
        return;
    if (m_previewImage.isNull()) {
        m_browser->setPreviewImage(QImage());
        return;
    }
    QImage shown(m_previewImage.size(), QImage::Format_ARGB32);
    shown.fill(Qt::transparent);
    QPainter painter(&shown);
    painter.fillRect(shown.rect(), QBrush(LTStyleValue<QPixmap>(QStringLiteral("background"))));
    painter.drawImage(0, 0, m_previewImage);
    painter.end();
    m_browser->setPreviewImage(shown);
}

void FiltersPackTool::applyFilter(QAction *action)
{
    m_currentAction = action;
    if (!action)
        return;
    action->setProperty(PreviewProperty, false);
    if (m_browser)
        m_browser->setBlockedForUser(true);
    action->trigger();
}

void FiltersPackTool::onFilterToolActivated(const QString &)
{
    if (m_browser)
        m_browser->setBlockedForUser(true);
}

void FiltersPackTool::onFilterToolDeactivated(const QString &)
{
    if (m_browser)
        m_browser->setBlockedForUser(false);
}
