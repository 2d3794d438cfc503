#include "ovscriptcommandbar.h"

#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QLayout>
#include <QObject>
#include <QPixmap>
#include <QSpacerItem>
#include <QToolButton>

namespace {

// Keeps a title bar at least as wide as its row of buttons needs. The bar's own width hint is
// the skin's, narrower than the seven buttons with their texts: without this, a layout squeezes
// them and their texts are drawn elided ("Ex...pt"). Followed at every new layout of the bar,
// since the style and the font the buttons are polished with set their widths.
class WholeButtonTexts : public QObject
{
public:
    explicit WholeButtonTexts(QWidget *bar)
        : QObject(bar)
        , m_bar(bar)
    {
        bar->installEventFilter(this);
        update();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_bar
            && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Polish))
            update();
        return false;
    }

private:
    void update()
    {
        if (QLayout *layout = m_bar->layout())
            m_bar->setMinimumWidth(layout->minimumSize().width());
    }

    QWidget *m_bar;
};

} // namespace

void keepWholeButtonTexts(QWidget *bar)
{
    const QString name = QStringLiteral("wholeButtonTexts");
    if (bar && !bar->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        (new WholeButtonTexts(bar))->setObjectName(name);
}

void setSkinIcon(QToolButton *button, const char *key)
{
    const QPixmap pixmap = LTStyleConfig::instance()->value<QPixmap>(QLatin1String(key));
    if (!pixmap.isNull())
        button->setIcon(QIcon(pixmap));
}

OVScriptCommandButtons addScriptCommandButtons(LTTitleBar *bar, const QString &uploadTip)
{
    const auto tr
        = [](const char *text) { return QCoreApplication::translate("OVScriptCommandBar", text); };
    const auto makeButton
        = [bar](const QString &text, const QString &tip, const char *icon, const char *name) {
              auto *button = new QToolButton(bar);
              button->setObjectName(QLatin1String(name));
              button->setText(text);
              button->setToolTip(tip);
              button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
              setSkinIcon(button, icon);
              return button;
          };
    OVScriptCommandButtons b;
    b.execute = makeButton(tr("Execute Script"), tr("Execute Script (Meta + R)"),
        "timelinePlayForward", "executeScriptButton");
    b.add = makeButton(tr("Add Script"), tr("Add Script"), "add", "addScriptButton");
    b.remove = makeButton(tr("Remove Script"), tr("Remove Script"), "delete", "removeScriptButton");
    b.save = makeButton(tr("Save"), tr("Save Script (Meta + S)"), "save", "saveButton");
    b.upload = makeButton(tr("Upload"), uploadTip, "upload", "uploadButton");
    b.compare
        = makeButton(tr("Compare"), tr("Compare with Database Version"), "info", "compareButton");
    b.revert = makeButton(
        tr("Revert"), tr("Revert to Database Version"), "ResetTransformsIcon", "revertButton");
    bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    bar->addToolButton(b.execute);
    bar->addSeparator();
    bar->addToolButton(b.add);
    bar->addToolButton(b.remove);
    bar->addSeparator();
    bar->addToolButton(b.save);
    bar->addToolButton(b.upload);
    bar->addSeparator();
    bar->addToolButton(b.compare);
    bar->addToolButton(b.revert);
    bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return b;
}
