// Fuzz target of a parameter container's stored section (the "param" elements inside every node
// of a scene): a container holding one parameter of every kind loads the input as its section,
// moves through some frames and stores its state with embedded data; the stored text is loaded
// into a second such container, and what that stores into a third. Numbers are stored with six
// significant digits, so a value computed from keys may differ in its last digit after the first
// round (the keys it comes from were rounded); from then on, what a container writes it must read
// back unchanged.

#include "fuzz_support.h"

#include "ltu_params.h"

#include <QDialogButtonBox>
#include <QDomDocument>
#include <QDomElement>
#include <QImage>

#include <cstddef>
#include <cstdint>

using namespace VAZevir;

namespace {

// Frames the container offers; keys beyond it are stored but never current.
constexpr int FrameCount = 32;

// A container with one parameter of every kind, bound to the fields declared before it (so the
// container, and with it the parameters, go first).
struct AllKinds
{
    AllKinds()
        : container(QStringLiteral("section"), QStringLiteral("Section"))
    {
        container.setNumFrames(FrameCount);
        container.paramLists().append(ParameterList(QStringLiteral("main"), true));
        add(new GroupBoxParameter(
            QStringLiteral("head"), QStringLiteral("Head"), &container, 1, false));
        add(new NumGroupParameter<float>(QStringLiteral("vec"), QStringLiteral("Vector"),
            &container, vec, NumGroupRangeDefs3<float>(-10.0f, 10.0f, 0.0f, 1.0f, 2.0f), false, 1));
        add(new NumGroupParameter<float>(QStringLiteral("open"), QStringLiteral("Open range"),
            &container, &open, 1, 1.0f, 0.0f, 0.5f, true, 1));
        add(new NumGroupParameter<int>(QStringLiteral("count"), QStringLiteral("Count"), &container,
            &count, 1, 0, 100, 1, true, 1));
        add(new NumGroupParameter<int>(QStringLiteral("pair"), QStringLiteral("Pair"), &container,
            pair, NumGroupRangeDefs2<int>(-5, 5, 1, -1), false, 1));
        add(new CheckParameter(
            QStringLiteral("flag"), QStringLiteral("Flag"), &container, &flag, 0, 1));
        add(new ColorParameter(QStringLiteral("tint"), QStringLiteral("Tint"), &container, &color,
            Color(0.5f, 0.5f, 0.5f, 1.0f), 1));
        const ListItem items[] = {{0, QStringLiteral("Linear")}, {1, QStringLiteral("Smooth")},
            {7, QStringLiteral("Cubic")}};
        add(new ListParameter(
            QStringLiteral("mode"), QStringLiteral("Mode"), &container, &mode, items, 3, 0, 1));
        add(new StringParameter(QStringLiteral("title"), QStringLiteral("Title"), &container,
            &title, QStringLiteral("untitled"), false, 1));

        container.paramLists().append(ParameterList(QStringLiteral("files"), false));
        add(new StringParameter(
            QStringLiteral("texture"), QStringLiteral("Texture"), &container, &path, true, 1));
        const QList<ButtonGroupItem *> buttons = {new Button(QStringLiteral("Show"), 1, QString(),
                                                      QString(), QDialogButtonBox::ActionRole),
            new ButtonGroupVertSeparator,
            new Button(
                QStringLiteral("Lock"), 2, QString(), QString(), QDialogButtonBox::ActionRole)};
        add(new ButtonGroupParameter(QStringLiteral("visibility"), QStringLiteral("Visibility"),
            &container, &pressed, &enabled, buttons, ButtonGroupParameter::Toggle, 1));
        add(new ImageParameter(
            QStringLiteral("preview"), QStringLiteral("Preview"), &container, &image));
    }

    template<typename T>
    void add(T *parameter)
    {
        container.paramLists().last().parameters.append(parameter);
    }

    // The section, stored with embedded data into a document of its own.
    QDomDocument stored() const
    {
        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("state"));
        document.appendChild(root);
        container.storeState(document, root, false, true);
        return document;
    }

    // Loads the section stored in document from its text, as a saved file is read, and stores
    // it again.
    QDomDocument reload(const QDomDocument &document)
    {
        QDomDocument written;
        FuzzSupport::require(
            written.setContent(document.toString()), "the stored section is well-formed XML");
        container.loadState(written.documentElement().firstChildElement());
        return stored();
    }

    float vec[3] = {0.0f, 1.0f, 2.0f};
    float open = 0.5f;
    int count = 1;
    int pair[2] = {1, -1};
    int flag = 0;
    Color color {0.5f, 0.5f, 0.5f, 1.0f};
    int mode = 0;
    QString title;
    QString path;
    unsigned int pressed = 0;
    unsigned int enabled = 3;
    QImage image;
    ParameterContainer container;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    QDomDocument input;
    if (!FuzzSupport::parseXml(data, size, input))
        return 0;

    AllKinds first;
    first.container.loadState(input.documentElement());
    // The keyframed kinds take their values from the keys the section brought.
    const int loadedFrame = first.container.currentFrame();
    for (int frame : {0, 3, FrameCount - 1, loadedFrame})
        first.container.setCurrentFrame(frame);
    first.container.keyframes();
    const QDomDocument firstStored = first.stored();

    AllKinds second;
    const QDomDocument secondStored = second.reload(firstStored);
    AllKinds third;
    FuzzSupport::require(FuzzSupport::canonicalText(third.reload(secondStored).documentElement())
            == FuzzSupport::canonicalText(secondStored.documentElement()),
        "a stored section reads back unchanged");
    return 0;
}
