// The UV atlas editor's hover test over the step it stands on.
// - Hover: one pointer move over a layout of 50,000 faces (a 250 x 200 grid of UV quads on a
//   4096 x 4096 document, and an odd 241 x 207 grid of 49,887 faces), the editor not active, the
//   pointer alternating between two faces so that each move changes the highlight; against
//   QPainterPath::contains of the pointer on every face's path, the paths built beforehand.
//   Goal: at most 2.
// - Hover after an edit: the first move after the layout changed, which builds the faces' paths
//   again, against building the paths and testing them once (the cost of building them per move).

#include "bench_support.h"
#include "skin_bench_support.h"

#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "uv/uvatlaseditor.h"

#include "khv_path.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainterPath>

#include <memory>

namespace {

const QSize Document(4096, 4096);
const int Moves = 20;

// The chain's root: it gives the document rectangle and drops what reaches it.
class DocumentRoot : public VectorPaintTarget
{
public:
    QImage input() override { return QImage(); }
    QRect inputRect() const override { return QRect(QPoint(), Document); }
    void chain(const QImage &, const QRect &) override { }
    QImage output(const QRect &) override { return QImage(); }
    QList<QRect> affectedArea() override { return {}; }
    QByteArray vectorInput() override { return QByteArray(); }
    void vectorChain(const QByteArray &, const QRect &) override { }
    QList<QRect> vectorAffectedArea() override { return {}; }
    QByteArray vectorOutput() override { return QByteArray(); }
};

// columns x rows unit quads of the UV square, corners shared between neighbours.
kh_vector::Graph grid(int columns, int rows)
{
    QVector<QSharedPointer<kh_vector::Point>> corners;
    corners.reserve((columns + 1) * (rows + 1));
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            QSharedPointer<kh_vector::Point> point(
                new kh_vector::Point(QPointF(double(i) / columns, double(j) / rows)));
            point->setVertexIdx(j * (columns + 1) + i);
            corners.append(point);
        }
    }
    kh_vector::Graph graph;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const int a = j * (columns + 1) + i;
            const int loop[4] = {a, a + 1, a + columns + 2, a + columns + 1};
            kh_vector::Path path;
            for (int k = 0; k < 4; ++k)
                path.addAtEnd(kh_vector::Curve(
                    corners.at(loop[k]), corners.at(loop[(k + 1) % 4]), {}, {}));
            path.setFaceIdx(j * columns + i);
            graph.addPath(path);
        }
    }
    return graph;
}

// The editor laid out on the document, and the two pointer positions (face centres).
struct Layout
{
    DocumentRoot root;
    VectorPaintChain chain;
    UvAtlasEditor editor;
    QPointF positions[2];

    Layout(int columns, int rows)
    {
        chain.addVectorTarget(&root);
        chain.addVectorTarget(&editor);
        editor.setGraph({grid(columns, rows)});
        // Faces (columns / 3, rows / 3) and (2 columns / 3, 2 rows / 3), in document pixels.
        const QTransform toDocument = editor.uvToDocument(Document);
        positions[0]
            = toDocument.map(QPointF((columns / 3 + 0.5) / columns, (rows / 3 + 0.5) / rows));
        positions[1] = toDocument.map(
            QPointF((2 * columns / 3 + 0.5) / columns, (2 * rows / 3 + 0.5) / rows));
    }
};

Layout &layout(bool odd)
{
    static Layout *round = new Layout(250, 200);
    static Layout *oddSized = new Layout(241, 207);
    return odd ? *oddSized : *round;
}

void hoverOnce(UvAtlasEditor &editor, const QPointF &position)
{
    const QMouseEvent move(QEvent::MouseMove, position, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    PaintMouseEvent event(move);
    editor.mouseMoveEvent(event);
}

void editorHover(benchmark::State &state, bool odd)
{
    Layout &view = layout(odd);
    hoverOnce(view.editor, view.positions[1]);
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        for (int n = 0; n < Moves; ++n)
            hoverOnce(view.editor, view.positions[n % 2]);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start) / Moves);
        if (view.editor.currentHighlight().size() != 1)
            state.SkipWithError("the pointer is not over exactly one face");
    }
}

// The faces' paths of the editor's layout, built once.
QVector<QPainterPath> &builtPaths(bool odd)
{
    static QVector<QPainterPath> round;
    static QVector<QPainterPath> oddSized;
    QVector<QPainterPath> &paths = odd ? oddSized : round;
    if (paths.isEmpty()) {
        const kh_vector::Graph faces = layout(odd).editor.items().first().graph();
        for (const kh_vector::Path &path : faces.pathes())
            paths.append(path.toPainterPath());
    }
    return paths;
}

void prebuiltContains(benchmark::State &state, bool odd)
{
    Layout &view = layout(odd);
    const QVector<QPainterPath> &paths = builtPaths(odd);
    for (auto _ : state) {
        int hits = 0;
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        for (int n = 0; n < Moves; ++n) {
            const QPointF position = view.positions[n % 2];
            for (const QPainterPath &path : paths)
                hits += path.contains(position) ? 1 : 0;
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start) / Moves);
        if (hits != Moves)
            state.SkipWithError("the pointer is not over exactly one face");
    }
}

// The first move after an edit: the editor builds its faces again.
void editorHoverAfterEdit(benchmark::State &state)
{
    Layout &view = layout(false);
    for (auto _ : state) {
        // A new layout of the same faces (outside the timing) leaves no face built.
        hoverOnce(view.editor, view.positions[1]);
        view.editor.setGraph(view.editor.graph());
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        hoverOnce(view.editor, view.positions[0]);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
    }
}

void buildAndContains(benchmark::State &state)
{
    Layout &view = layout(false);
    const kh_vector::Graph graph = view.editor.items().first().graph();
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        int hits = 0;
        for (const kh_vector::Path &path : graph.pathes())
            hits += path.toPainterPath().contains(view.positions[0]) ? 1 : 0;
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        benchmark::DoNotOptimize(hits);
    }
}

void hoverRound(benchmark::State &state) { editorHover(state, false); }
void containsRound(benchmark::State &state) { prebuiltContains(state, false); }
void hoverOdd(benchmark::State &state) { editorHover(state, true); }
void containsOdd(benchmark::State &state) { prebuiltContains(state, true); }

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BenchSupport::useProgramSkin();
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"hoverRound", hoverRound, 10},
        {"containsRound", containsRound, 10},
        {"hoverOdd", hoverOdd, 10},
        {"containsOdd", containsOdd, 10},
        {"hoverAfterEdit", editorHoverAfterEdit, 5},
        {"buildAndContains", buildAndContains, 5},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("one move over 50,000 faces / contains on the prebuilt paths",
        "hoverRound", "containsRound", "goal: at most 2");
    reporter.printRatio("one move over 49,887 faces / contains on the prebuilt paths", "hoverOdd",
        "containsOdd", "goal: at most 2", BenchSupport::RatioSpacing::None);
    reporter.printRatio("the first move after an edit / building and testing every path",
        "hoverAfterEdit", "buildAndContains", "");
    benchmark::Shutdown();
    return reporter.finish();
}
