/*
 * Keeps one stored config in step with a zoom editor shared by all panels and with the thumbnails
 * made by makeWidget. User edits arrive through the private slots, which store the value and then
 * announce it; the owner and the model come in through the setters. Values are stored before they
 * are passed on, so one that comes back finds nothing to change and the round trip ends.
 */
#include "options/scaleoption.h"

#include "options/navigatorwidget.h"

#include <QDataStream>
#include <QLayout>

ScaleOption::ScaleOption(const QString &name, QObject *parent)
    : Option(name, parent)
    , m_zoomEditor(DEFAULT_MIDDLE, QString(), nullptr)
    , m_config(DEFAULT_MIDDLE, QRectF(), true, QSize(), 0.0)
{
    m_zoomEditor.setMulticolumn(false);
    m_zoomEditor.setMiddle(DEFAULT_MIDDLE);
    m_zoomEditor.setMaximum(DEFAULT_MAX);
    m_zoomEditor.setMinimum(DEFAULT_MIN);
    m_zoomEditor.setSingleStep(1);
    m_zoomEditor.setValue(DEFAULT_MIDDLE);
    m_config.value = DEFAULT_MIDDLE;
    // Replaces the 0.0 of the initializer list, so ratioForPreview gives 1.0 until a ratio is set
    // or loaded.
    m_config.ratio = 1.0;
}

// The panels hold the zoom editor's containers, which the zoom editor deletes first (it is a
// member); the base then deletes the panels with the thumbnails inside.
ScaleOption::~ScaleOption() = default;

void ScaleOption::setRatioForPreview(double ratio)
{
    if (ratio != m_config.ratio)
        m_config.ratio = ratio;
}

QWidget *ScaleOption::makeWidget()
{
    createWidget();
    auto *navigator = new NavigatorWidget(nullptr);
    auto *row = new NavigatorLayoutWidget(navigator, nullptr);
    addWidgetToCurrent(row, QString(), false);
    navigator->setToolTip(tr("Navigator"));
    navigator->setStatusTip(tr("Navigator"));
    addWidgetToCurrent(m_zoomEditor.makeWidget(), QString(), false);
    currentWidget()->layout()->setContentsMargins(5, 5, 5, 5);

    connect(navigator, &NavigatorWidget::navigationRectUpdated, this,
        &ScaleOption::slotVisibleRectChanged);
    // Slots run in the order of connection, so changedScale goes out before the model hears of the
    // new zoom.
    connect(&m_zoomEditor, &ScaleIntOption::changed, this, &ScaleOption::slotScaleChanged);
    connect(&m_zoomEditor, &ScaleIntOption::changed, this, &ScaleOption::modelItemChanged);

    navigator->setVisibleNavigationRect(true);
    m_navigators.append(navigator);
    return currentWidget();
}

void ScaleOption::setValueScale(int value)
{
    if (value == valueScale())
        return;
    // Must precede the editor call: once a panel exists, the editor's changed signal can lead
    // through the model back to this method, and the test above then stops it.
    m_config.value = value;
    m_zoomEditor.setValue(value);
    emit changedScale(value);
}

void ScaleOption::setNavigationRect(QRectF rect)
{
    if (rect == m_config.rect)
        return;
    m_config.rect = rect;
    // Entries of destroyed thumbnails stay in the list as null pointers, so each use has to be
    // tested.
    for (const QPointer<NavigatorWidget> &navigator : qAsConst(m_navigators)) {
        if (navigator)
            navigator->setNavigationRect(rect);
    }
}

void ScaleOption::setImage(QImage image)
{
    for (const QPointer<NavigatorWidget> &navigator : qAsConst(m_navigators)) {
        if (navigator)
            navigator->setImage(image);
    }
}

void ScaleOption::resize(QSize size)
{
    m_config.size = size;
    for (const QPointer<NavigatorWidget> &navigator : qAsConst(m_navigators)) {
        if (navigator)
            navigator->resize(size);
    }
}

void ScaleOption::setVisibleNavigationRect(bool visible)
{
    if (visible == m_config.visible)
        return;
    m_config.visible = visible;
    for (const QPointer<NavigatorWidget> &navigator : qAsConst(m_navigators)) {
        if (navigator)
            navigator->setVisibleNavigationRect(visible);
    }
}

void ScaleOption::updateItem(const int &value)
{
    setValueScale(value);
}

void ScaleOption::modelItemChanged(int value)
{
    m_config.value = value;
    setModelValue(value);
}

void ScaleOption::slotVisibleRectChanged(QRectF rect)
{
    // setNavigationRect emits nothing, so a receiver may call it with this frame without starting
    // a loop.
    m_config.rect = rect;
    emit visibleRectChanged(rect);
}

void ScaleOption::slotScaleChanged(int value)
{
    m_config.value = value;
    emit changedScale(value);
}

// The order of the fields is the stream format and must match the reads in deserialize; qint32
// fixes the width of the zoom.
void ScaleOption::serialize(QDataStream *stream) const
{
    *stream << qint32(m_config.value) << m_config.rect << m_config.visible << m_config.ratio;
}

void ScaleOption::deserialize(QDataStream *stream)
{
    qint32 value = 0;
    QRectF rect;
    bool visible = false;
    double ratio = 0.0;
    *stream >> value >> rect >> visible >> ratio;
    // Comes before the zoom because setValueScale may emit changedScale, whose receivers can then
    // read the loaded ratio; the frame is still the old one at that point.
    setRatioForPreview(ratio);
    setValueScale(value);
    setNavigationRect(rect);
    setVisibleNavigationRect(visible);
    // Stored before the signal, so a receiver can already read it through
    // navigationRectDeserialized.
    m_deserializedRect = rect;
    emit visibleRectChanged(rect);
}
