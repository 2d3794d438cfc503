// Every button of the main window's bars names itself at the window's default size, with each
// side panel of the selector bar shown (the script browser's pages among them): a button that
// shows a text shows it whole (never squeezed to "..."), and one that shows its icon alone has a
// tool tip and an accessible name. Every tab shows its whole title or has it as its tool tip.

#include "windowtestsupport.h"

#include "ovscriptbrowser.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

class ButtonNames : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        buildWindow();
        ASSERT_NE(window, nullptr);
        window->show();
        runPendingEvents();
    }
};

// Whether button draws its text (a tool button of icons alone draws it only without an icon).
bool drawsText(const QAbstractButton *button)
{
    if (button->text().isEmpty())
        return false;
    const auto *tool = qobject_cast<const QToolButton *>(button);
    return !tool || tool->icon().isNull() || tool->toolButtonStyle() != Qt::ToolButtonIconOnly;
}

QString describe(const QWidget *widget)
{
    QString path;
    for (const QWidget *up = widget; up; up = up->parentWidget()) {
        if (!up->objectName().isEmpty()) {
            path = up->objectName();
            break;
        }
    }
    return QStringLiteral("%1 in '%2'").arg(QLatin1String(widget->metaObject()->className()), path);
}

// The buttons and tabs shown in root that do not name themselves, each with why.
QStringList unnamed(QWidget *root)
{
    QStringList faults;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        // The bars' buttons; check boxes are named by the rows they stand in, and a tab bar's
        // own scroll arrows by Qt.
        if (!button->isVisible() || button->width() <= 0
            || !(qobject_cast<QToolButton *>(button) || qobject_cast<QPushButton *>(button))
            || qobject_cast<QTabBar *>(button->parentWidget()))
            continue;
        if (drawsText(button)) {
            // A button narrower than its size hint draws its text cut.
            if (button->width() < button->sizeHint().width())
                faults << QStringLiteral("%1 \"%2\" cut: %3 of %4 pixels")
                              .arg(describe(button), button->text())
                              .arg(button->width())
                              .arg(button->sizeHint().width());
            continue;
        }
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
        if (button->toolTip().isEmpty() || name.isEmpty())
            faults << QStringLiteral(
                "%1 \"%2\" of icon alone: tool tip \"%3\", accessible name \"%4\"")
                          .arg(describe(button), button->text(), button->toolTip(), name);
    }
    for (QTabBar *tabs : root->findChildren<QTabBar *>()) {
        if (!tabs->isVisible())
            continue;
        const QFontMetrics metrics = tabs->fontMetrics();
        const int padding = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            QString title = tabs->tabText(i);
            title.remove(QLatin1Char('&'));
            const bool whole
                = tabs->tabRect(i).width() >= metrics.horizontalAdvance(title) + padding;
            if (!whole && !tabs->tabToolTip(i).contains(title))
                faults << QStringLiteral("%1 tab \"%2\" cut to %3 pixels without a tool tip")
                              .arg(describe(tabs), title)
                              .arg(tabs->tabRect(i).width());
        }
    }
    return faults;
}

void expectNamed(QWidget *root, const char *where)
{
    const QStringList faults = unnamed(root);
    EXPECT_TRUE(faults.isEmpty()) << where << "\n"
                                  << faults.join(QStringLiteral("\n")).toStdString();
}

} // namespace

TEST_F(ButtonNames, EveryButtonAndTabOfEverySidePanelNamesItself)
{
    expectNamed(window.get(), "the window as it opens");
    for (QAbstractButton *selector : window->settingsSelectorGroup->buttons()) {
        if (selector->isHidden())
            continue;
        SCOPED_TRACE(selector->text().toStdString());
        selector->click();
        runPendingEvents();
        expectNamed(window.get(), "");
    }
}

// The script browser's three pages in the side panel: every button of their bars, whatever the
// page, and the "WDSG Extensions" tab's whole title.
TEST_F(ButtonNames, TheScriptBrowsersBarsAndTabsNameThemselves)
{
    for (QAbstractButton *selector : window->settingsSelectorGroup->buttons()) {
        if (selector->text() == QStringLiteral("Scripts"))
            selector->click();
    }
    runPendingEvents();
    ASSERT_TRUE(window->scriptBrowser->isVisible());
    auto *pages = window->scriptBrowser->findChild<QTabWidget *>();
    ASSERT_NE(pages, nullptr);
    bool extensions = false;
    for (int i = 0; i < pages->count(); ++i) {
        SCOPED_TRACE(pages->tabText(i).toStdString());
        extensions = extensions || pages->tabText(i) == QStringLiteral("WDSG Extensions");
        // Whole or not at this font, the title is the tab's tool tip as well.
        EXPECT_EQ(pages->tabToolTip(i), pages->tabText(i));
        pages->setCurrentIndex(i);
        runPendingEvents();
        expectNamed(window->scriptBrowser, "");
        int buttons = 0;
        for (QToolButton *button : pages->widget(i)->findChildren<QToolButton *>())
            buttons += button->isVisible() ? 1 : 0;
        EXPECT_GE(buttons, 2);
    }
    EXPECT_TRUE(extensions);
}
