// The colour option: swatches kept equal without echoes, a colour picked through a swatch's
// dialog, and the colour as its state.

#include "canvastestsupport.h"
#include "options/coloroption.h"

#include "ltui_colorfield.h"

#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers every swatch's colour dialog with one colour, for the test's lifetime.
class ScopedColorAnswer
{
public:
    explicit ScopedColorAnswer(const QColor &answer)
    {
        // The lambda keeps its own copy of the answer but points back to this object for the
        // count, so the object must stay alive while the function is installed. Returning true
        // tells the swatch that a colour was chosen.
        setColorFieldDialogFunction([answer, this](const QColor &, QWidget *, QColor *chosen) {
            ++asked;
            *chosen = answer;
            return true;
        });
    }
    // An empty function takes the hook out again; left in place, a later dialog would count into a
    // destroyed object.
    ~ScopedColorAnswer() { setColorFieldDialogFunction({}); }

    // Dialogs opened so far, which tells a press that opened none from one whose answer changed
    // nothing.
    int asked = 0;
};

// Null when the widget is not itself a colour field, since children are not searched.
LTColorField *swatch(QWidget *widget)
{
    return qobject_cast<LTColorField *>(widget);
}

TEST(ColorOption, ABarePanelSwatchShowsTheStoredColour)
{
    ColorOption option(QStringLiteral("Grid Color"));
    EXPECT_FALSE(option.color().isValid());
    option.setColor(QColor(10, 20, 30));
    // The test owns the panel, and being declared after the option it is destroyed before it.
    std::unique_ptr<QWidget> panel(option.makeWidget());
    ASSERT_NE(swatch(panel.get()), nullptr);
    EXPECT_EQ(swatch(panel.get())->color(), QColor(10, 20, 30));
    EXPECT_EQ(option.currentWidget(), panel.get());
    EXPECT_EQ(option.makedWidgets().size(), 1);
}

TEST(ColorOption, AColourPickedInOneSwatchIsAnnouncedOnceAndShownInBoth)
{
    ColorOption option(QStringLiteral("Guide Color"));
    option.setColor(Qt::red);
    std::unique_ptr<QWidget> first(option.makeWidget());
    std::unique_ptr<QWidget> second(option.makeWidget());
    // Spying starts after the red is set, so only what follows the press is counted.
    QSignalSpy changed(&option, &ColorOption::changed);
    // Catches an echo: the second swatch has to take the new colour without emitting its own
    // signal.
    QSignalSpy secondChanged(swatch(second.get()), &LTColorField::colorChanged);

    ScopedColorAnswer answer(Qt::blue);
    sendMouse(first.get(), QEvent::MouseButtonPress, QPointF(3, 3));
    ASSERT_EQ(answer.asked, 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(swatch(first.get())->color(), QColor(Qt::blue));
    EXPECT_EQ(swatch(second.get())->color(), QColor(Qt::blue));
    EXPECT_EQ(secondChanged.count(), 0);
    EXPECT_EQ(option.color(), QColor(Qt::blue));

    // The colour already shown: nothing.
    sendMouse(second.get(), QEvent::MouseButtonPress, QPointF(3, 3));
    // The count of 2 proves the dialog did open again, so the silence checked below comes from the
    // equal colour and not from a missed press.
    EXPECT_EQ(answer.asked, 2);
    option.setColor(Qt::blue);
    EXPECT_EQ(changed.count(), 1);
}

TEST(ColorOption, TheStateIsTheColourAndLoadingShowsAndAnnouncesIt)
{
    ColorOption option(QStringLiteral("Grid Color"));
    option.setColor(QColor(1, 2, 3, 4));
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    option.serialize(&out);
    QByteArray expected;
    // Both streams use the same default version, so the comparison holds whichever Qt writes them.
    // Equality also shows that nothing but the colour is stored, not even the option's name.
    QDataStream colour(&expected, QIODevice::WriteOnly);
    colour << QColor(1, 2, 3, 4);
    EXPECT_EQ(bytes, expected);

    ColorOption other(QStringLiteral("Grid Color"));
    std::unique_ptr<QWidget> first(other.makeWidget());
    std::unique_ptr<QWidget> second(other.makeWidget());
    QSignalSpy changed(&other, &ColorOption::changed);
    QDataStream in(bytes);
    other.deserialize(&in);
    EXPECT_EQ(other.color(), QColor(1, 2, 3, 4));
    EXPECT_EQ(swatch(first.get())->color(), QColor(1, 2, 3, 4));
    EXPECT_EQ(swatch(second.get())->color(), QColor(1, 2, 3, 4));
    // One announcement for the load, although two swatches were updated.
    EXPECT_EQ(changed.count(), 1);
}

// A damaged state (a colour model Qt does not know, whose colour would not even be safe to copy,
// or a cut record) leaves the colour and the swatches as they were, announces nothing and fails
// the stream for what follows.
TEST(ColorOption, ADamagedStateLeavesTheColourAsItWas)
{
    QByteArray sound;
    {
        QDataStream out(&sound, QIODevice::WriteOnly);
        out << QColor(10, 20, 30);
    }
    QByteArray unknownModel = sound;
    // The first byte of a streamed QColor is its colour model. Writing to it detaches this copy,
    // so the sound bytes stay intact for the cases below.
    unknownModel[0] = char(8);
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"an unknown colour model", unknownModel},
        {"a negative colour model", [sound] {
             QByteArray bytes = sound;
             bytes[0] = char(-1);
             return bytes;
         }()},
        {"a cut record", sound.left(sound.size() - 1)},
    };
    for (const auto &c : cases) {
        ColorOption option(QStringLiteral("Grid Color"));
        // Differs from the streamed colour in every channel, so even a partial load would show.
        option.setColor(QColor(1, 2, 3, 4));
        std::unique_ptr<QWidget> field(option.makeWidget());
        QSignalSpy changed(&option, &ColorOption::changed);
        QDataStream in(c.bytes);
        option.deserialize(&in);
        EXPECT_EQ(option.color(), QColor(1, 2, 3, 4)) << c.what;
        EXPECT_EQ(swatch(field.get())->color(), QColor(1, 2, 3, 4)) << c.what;
        EXPECT_EQ(changed.count(), 0) << c.what;
        EXPECT_NE(in.status(), QDataStream::Ok) << c.what;
    }
}

} // namespace
