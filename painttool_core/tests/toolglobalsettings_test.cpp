// The shared foreground and background colours: the colours tool, its widgets and reset buttons,
// the colour dialog they run, and the colours tool as the first tool of the editor.

#include "base/coremouseeventfilter.h"
#include "painttool.h"
#include "skintestsupport.h"
#include "base/toolglobalsettings.h"

#include "ltui_style.h"
#include "ltui_userprompts.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusTipEvent>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers the colour dialog: accepts with the colour given, or rejects; keeps what it saw.
class ColourDialogAnswer : public OVPromptResponder
{
public:
    ColourDialogAnswer(bool accept, QColor colour)
        : m_accept(accept)
        , m_colour(colour)
    {
        m_previous = OVUserPrompts::setResponder(this);
    }
    ~ColourDialogAnswer() override { OVUserPrompts::setResponder(m_previous); }

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer reply;
        auto *dialog = qobject_cast<QColorDialog *>(prompt.dialog);
        if (prompt.kind != OVPrompt::Dialog || !dialog)
            return reply;
        ++dialogs;
        initial = dialog->currentColor();
        options = dialog->options();
        if (m_accept) {
            dialog->setCurrentColor(m_colour);
            reply.dialogResult = QDialog::Accepted;
        }
        return reply;
    }

    int dialogs = 0;
    QColor initial;
    QColorDialog::ColorDialogOptions options;

private:
    OVPromptResponder *m_previous = nullptr;
    bool m_accept;
    QColor m_colour;
};

void release(QWidget *widget, const QPoint &position, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseButtonRelease, position, button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void move(QWidget *widget, const QPoint &position)
{
    QMouseEvent event(QEvent::MouseMove, position, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A colours tool with the widgets of two hosts (each host owns its widgets).
class Colours : public ::testing::Test
{
protected:
    Colours()
    {
        skin.set(QStringLiteral("global_settings.size"), QSize(56, 22));
        for (int host = 0; host < 2; ++host) {
            const auto widgets = tool.toolWidgets(2);
            for (const auto &entry : widgets)
                owned.emplace_back(entry.second);
            widgetsOf[host] = qobject_cast<ToolGlobalSettingsUi *>(widgets.at(0).second);
            resetOf[host] = qobject_cast<QToolButton *>(widgets.at(2).second);
        }
    }

    void expectEverywhere(const QColor &foreground, const QColor &background)
    {
        EXPECT_EQ(tool.foregroundColor(), foreground);
        EXPECT_EQ(tool.backgroundColor(), background);
        // What the other tools read, through the shared face.
        const GlobalSettings *shared = &tool;
        EXPECT_EQ(shared->foregroundColor(), foreground);
        EXPECT_EQ(shared->backgroundColor(), background);
        for (ToolGlobalSettingsUi *widget : widgetsOf) {
            EXPECT_EQ(widget->foregroundColor(), foreground);
            EXPECT_EQ(widget->backgroundColor(), background);
        }
    }

    ScopedSkinValues skin;
    ToolGlobalSettings tool;
    std::vector<std::unique_ptr<QWidget>> owned;
    ToolGlobalSettingsUi *widgetsOf[2] = {};
    QToolButton *resetOf[2] = {};
};

} // namespace

TEST_F(Colours, DialogClicksOnTheSwatches)
{
    // The foreground swatch is the upper left one, (4, 2) to (18, 16), in front of the background
    // swatch at (14, 7) to (28, 21); (16, 9) lies in both: the foreground one takes it.
    struct Case
    {
        const char *name;
        QPoint click;
        bool accept;
        QColor chosen;
        QColor foreground;
        QColor background;
    };
    const QColor red(255, 0, 0);
    const QColor glass(10, 200, 30, 77);
    const Case cases[] = {
        {"foreground", QPoint(6, 4), true, red, red, Qt::white},
        {"background", QPoint(25, 18), true, red, Qt::black, red},
        {"overlap", QPoint(16, 9), true, red, red, Qt::white},
        {"cancelled", QPoint(6, 4), false, red, Qt::black, Qt::white},
        {"alpha kept", QPoint(25, 18), true, glass, Qt::black, glass},
    };
    for (int host = 0; host < 2; ++host) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            tool.onResetColors();
            ColourDialogAnswer answer(c.accept, c.chosen);
            release(widgetsOf[host], c.click);
            ASSERT_EQ(answer.dialogs, 1);
            EXPECT_TRUE(answer.options.testFlag(QColorDialog::ShowAlphaChannel));
            EXPECT_TRUE(answer.options.testFlag(QColorDialog::DontUseNativeDialog));
            // Both hosts' widgets follow the one clicked.
            expectEverywhere(c.foreground, c.background);
        }
    }
    // The dialog opens on the colour of the swatch clicked.
    tool.setColorBrush(QColor(1, 2, 3));
    ColourDialogAnswer answer(false, QColor());
    release(widgetsOf[1], QPoint(25, 18));
    EXPECT_EQ(answer.initial, QColor(1, 2, 3));
}

TEST_F(Colours, SwitchResetAndThePicker)
{
    // Set by the colour picker, shown at once everywhere.
    tool.setColorPen(QColor(0, 0, 200));
    tool.setColorBrush(QColor(0, 90, 0));
    expectEverywhere(QColor(0, 0, 200), QColor(0, 90, 0));

    // X (the switch action) swaps in the tool and in every widget.
    ASSERT_EQ(tool.switchAction()->shortcut(), QKeySequence(Qt::Key_X));
    tool.switchAction()->trigger();
    expectEverywhere(QColor(0, 90, 0), QColor(0, 0, 200));
    // The switch icon asks the tool, which swaps once and pushes both back.
    release(widgetsOf[0], QPoint(44, 10));
    expectEverywhere(QColor(0, 0, 200), QColor(0, 90, 0));

    // Either reset button: black and white everywhere.
    resetOf[1]->click();
    expectEverywhere(Qt::black, Qt::white);

    // A widget deleted by its host stays listed as null; pushing skips it.
    owned.at(0).reset();
    ASSERT_EQ(tool.colourWidgets().size(), 2);
    EXPECT_TRUE(tool.colourWidgets().at(0).isNull());
    tool.switchAction()->trigger();
    EXPECT_EQ(widgetsOf[1]->foregroundColor(), QColor(Qt::white));
    EXPECT_EQ(tool.foregroundColor(), QColor(Qt::white));

    // Without any widget the switch still swaps the tool's colours.
    ToolGlobalSettings alone;
    alone.setColorPen(QColor(7, 7, 7));
    alone.switchAction()->trigger();
    EXPECT_EQ(alone.foregroundColor(), QColor(Qt::white));
    EXPECT_EQ(alone.backgroundColor(), QColor(7, 7, 7));

    // A widget made later shows the current colours at once.
    const auto later = alone.toolWidgets(2);
    std::unique_ptr<QWidget> keep(later.at(0).second);
    std::unique_ptr<QWidget> keepReset(later.at(2).second);
    auto *fresh = qobject_cast<ToolGlobalSettingsUi *>(later.at(0).second);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->foregroundColor(), QColor(Qt::white));
    EXPECT_EQ(fresh->backgroundColor(), QColor(7, 7, 7));
}

TEST_F(Colours, WidgetsActionsAndTexts)
{
    EXPECT_EQ(tool.toolName(), QStringLiteral("Foreground/Background Colors"));
    EXPECT_TRUE(tool.toolIcon().isNull());
    EXPECT_EQ(tool.toolSettings(), nullptr);
    EXPECT_EQ(tool.uuid(), QStringLiteral("{7d77cb38-d785-434c-9c84-d9d700b557ed}"));

    const auto widgets = tool.toolWidgets(2);
    std::vector<std::unique_ptr<QWidget>> keep;
    for (const auto &entry : widgets)
        keep.emplace_back(entry.second);
    ASSERT_EQ(widgets.size(), 3);
    for (const auto &entry : widgets)
        EXPECT_EQ(entry.first, 18u);
    auto *colours = qobject_cast<ToolGlobalSettingsUi *>(widgets.at(0).second);
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(widgets.at(1).second, nullptr);
    auto *reset = qobject_cast<QToolButton *>(widgets.at(2).second);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(colours->parent(), nullptr);
    EXPECT_EQ(reset->parent(), nullptr);
    EXPECT_EQ(colours->width(), 56);
    EXPECT_EQ(colours->height(), 25);
    EXPECT_EQ(colours->minimumHeight(), 25);
    EXPECT_EQ(colours->maximumHeight(), 25);
    EXPECT_EQ(reset->size(), QSize(25, 25));
    EXPECT_EQ(reset->iconSize(), QSize(25, 25));
    EXPECT_TRUE(colours->hasMouseTracking());
    EXPECT_EQ(colours->toolTip(), QStringLiteral("Background/Foreground Colors"));
    EXPECT_EQ(colours->statusTip(), QStringLiteral("Background/Foreground Colors"));
    EXPECT_EQ(reset->toolTip(), QStringLiteral("Reset Background/Foreground Colors"));
    EXPECT_EQ(reset->statusTip(), QStringLiteral("Reset Background/Foreground Colors"));

    for (int places : {4, 8, 16, 1, 0})
        EXPECT_TRUE(tool.toolWidgets(places).isEmpty()) << places;

    const ActionList actions = tool.toolActions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.at(0).first, 2048u);
    EXPECT_EQ(actions.at(0).second, tool.switchAction());
    EXPECT_EQ(actions.at(0).second->text(), tool.toolName());
    EXPECT_EQ(actions.at(0).second->parent(), &tool);
}

TEST_F(Colours, HoverHighlightsTheSwitchAndTipsReachTheActiveWindow)
{
    // A window that records the status tips sent to it.
    class Window : public QWidget
    {
    public:
        bool event(QEvent *event) override
        {
            if (event->type() == QEvent::StatusTip)
                tips.append(static_cast<QStatusTipEvent *>(event)->tip());
            return QWidget::event(event);
        }
        QStringList tips;
    };
    ToolGlobalSettingsUi *colours = widgetsOf[0];
    // Without an active window the tips only change on the widget.
    QApplication::setActiveWindow(nullptr);
    move(colours, QPoint(44, 10));
    EXPECT_TRUE(colours->isSwitchHovered());
    EXPECT_EQ(colours->toolTip(), QStringLiteral("Switch Background/Foreground Colors"));

    Window window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(QApplication::activeWindow(), &window);
    move(colours, QPoint(6, 4));
    EXPECT_FALSE(colours->isSwitchHovered());
    EXPECT_EQ(colours->toolTip(), QStringLiteral("Background/Foreground Colors"));
    move(colours, QPoint(44, 10));
    // Elsewhere (between the swatches and the icon) the tips stay.
    move(colours, QPoint(32, 20));
    EXPECT_EQ(window.tips,
        QStringList({"Background/Foreground Colors", "Switch Background/Foreground Colors"}));
    EXPECT_EQ(colours->statusTip(), QStringLiteral("Switch Background/Foreground Colors"));

    // Leaving over the icon removes the highlight.
    move(colours, QPoint(44, 10));
    ASSERT_TRUE(colours->isSwitchHovered());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(colours, &leave);
    EXPECT_FALSE(colours->isSwitchHovered());
    QApplication::setActiveWindow(nullptr);
}

TEST(ColourSwatch, ShowsTheColourOnTheOpaquePixelsAndBlackOnTheTransparentOnes)
{
    // A 2 x 2 button: opaque on the diagonal, transparent elsewhere.
    QImage button(2, 2, QImage::Format_ARGB32);
    button.fill(Qt::transparent);
    button.setPixel(0, 0, qRgba(200, 200, 200, 255));
    button.setPixel(1, 1, qRgba(10, 10, 10, 255));
    ScopedSkinValues skin;
    skin.set(QStringLiteral("global_settings_color_button"), button);
    const QImage swatch = ToolGlobalSettingsUi::swatchImage(QColor(0, 128, 255), QSize(4, 4));
    ASSERT_EQ(swatch.size(), QSize(4, 4));
    const QRgb colour = qRgba(0, 128, 255, 255);
    const QRgb black = qRgba(0, 0, 0, 255);
    EXPECT_EQ(swatch.pixel(0, 0), colour);
    EXPECT_EQ(swatch.pixel(3, 3), colour);
    EXPECT_EQ(swatch.pixel(3, 0), black);
    EXPECT_EQ(swatch.pixel(0, 3), black);

    // Without the skin image there is nothing to draw.
    ScopedSkinValues none;
    none.set(QStringLiteral("global_settings_color_button"), QImage());
    EXPECT_TRUE(ToolGlobalSettingsUi::swatchImage(Qt::red, QSize(4, 4)).isNull());
}

namespace {

template<class T>
Tool *make(PaintTool &facade)
{
    return facade.createTool<T>();
}

PaintTool::ToolRow programRow(int number)
{
    for (const PaintTool::ToolRow &row : PaintTool::toolRows()) {
        if (row.number == number)
            return row;
    }
    return {};
}

} // namespace

TEST(ColoursInTheEditor, TheFirstRowGivesEveryLaterToolItsColours)
{
    const PaintTool::ToolRow first = programRow(1);
    ASSERT_NE(first.create, nullptr);
    PaintTool facade(nullptr, {first, programRow(2)});
    auto *colours = qobject_cast<ToolGlobalSettings *>(
        facade.toolsMap().value(ToolGlobalSettings::UUID, nullptr));
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->parent(), &facade);
    EXPECT_EQ(colours->globalSettings(), nullptr);
    EXPECT_TRUE(facade.toolPlainList().contains(colours));

    // The core filter, made after it, reads its colours.
    Tool *later = facade.findChild<CoreMouseEventFilter *>();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->globalSettings(), static_cast<GlobalSettings *>(colours));
    colours->setColorBrush(QColor(9, 8, 7));
    EXPECT_EQ(later->globalSettings()->backgroundColor(), QColor(9, 8, 7));

    // Never the current tool.
    colours->activate();
    EXPECT_NE(facade.currentToolUuid(), ToolGlobalSettings::UUID);
}

TEST(ColoursPicture, TheWidgetWithTheGreySkin)
{
    // The grey skin's own pictures and size.
    LTStyleConfig greySkin;
    ASSERT_TRUE(readSkin(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR), greySkin));
    ScopedSkinValues skin;
    for (const char *key : {"global_settings_color_switch", "global_settings_color_switch_over",
             "global_settings_color_button", "global_settings.size", "mono_icon"}) {
        ASSERT_TRUE(greySkin.containsValue(QString::fromLatin1(key))) << key;
        skin.set(QString::fromLatin1(key), greySkin.value<QVariant>(QString::fromLatin1(key)));
    }
    ASSERT_FALSE(greySkin.value<QPixmap>(QStringLiteral("mono_icon")).isNull());

    ToolGlobalSettings tool;
    tool.setColorPen(QColor(220, 60, 40));
    tool.setColorBrush(QColor(40, 120, 220));
    QWidget host;
    host.setAutoFillBackground(true);
    host.setPalette(QPalette(QColor(0x4a, 0x4a, 0x4a)));
    auto *layout = new QHBoxLayout(&host);
    layout->setContentsMargins(4, 4, 4, 4);
    for (const auto &entry : tool.toolWidgets(2)) {
        if (entry.second)
            layout->addWidget(entry.second);
    }
    layout->addStretch();
    host.resize(120, 33);
    host.show();
    QCoreApplication::processEvents();
    auto *colours = host.findChild<ToolGlobalSettingsUi *>();
    ASSERT_NE(colours, nullptr);
    move(colours, QPoint(44, 10));
    QCoreApplication::processEvents();
    const QImage picture = host.grab().toImage();
    // The upper left swatch, in front, shows the foreground colour also where the two overlap;
    // the lower right one, behind it, the background colour.
    const auto shown = [&](const QImage &image, const QPoint &at) {
        return image.pixelColor(colours->mapTo(&host, at)).rgb();
    };
    EXPECT_EQ(shown(picture, QRect(4, 2, 15, 15).center()), QColor(220, 60, 40).rgb());
    EXPECT_EQ(shown(picture, QPoint(16, 9)), QColor(220, 60, 40).rgb());
    EXPECT_EQ(shown(picture, QPoint(25, 18)), QColor(40, 120, 220).rgb());

    // The reset icon shows what reset gives: black at the upper left in front, white behind at
    // the lower right, as the swatch shows after the reset.
    const QImage icon = greySkin.value<QPixmap>(QStringLiteral("mono_icon")).toImage();
    EXPECT_EQ(icon.pixelColor(7, 7).rgb(), QColor(Qt::black).rgb());
    EXPECT_EQ(icon.pixelColor(18, 18).rgb(), QColor(Qt::white).rgb());
    tool.onResetColors();
    QCoreApplication::processEvents();
    const QImage afterReset = host.grab().toImage();
    EXPECT_EQ(shown(afterReset, QPoint(8, 6)), QColor(Qt::black).rgb());
    EXPECT_EQ(shown(afterReset, QPoint(16, 9)), QColor(Qt::black).rgb());
    EXPECT_EQ(shown(afterReset, QPoint(25, 18)), QColor(Qt::white).rgb());
    const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        picture.save(QString::fromLocal8Bit(folder) + QStringLiteral("/paint_colours_widget.png"));
    }
}
