// Text objects: the cap triangulation of glyph outlines against the GLU tessellator on the same
// polygons, and the text node's rebuild at its most detailed settings.
//
// Input: the outlines of "Ovaldra" (7 characters) and of a 40-character line, in DejaVu Sans at
// font size 200, split factor 1 (the node's default), scaled to height 2 as the node scales them.
//
// - ours/<text>: PolygonTriangulation::triangulatePolygons of the outlines (sorting, hole
//   linking, validity tests and ear clipping), as a rebuild runs it.
// - glu/<text>: gluTessBeginPolygon .. gluTessEndPolygon over the same outlines, one contour
//   each, odd winding, triangles only (GL_TRUE edge flags), the vertices collected.
// - rebuild/detailed: NodeText::rebuildMesh of "Ovaldra" at split factor 0.01 and font size 200,
//   bold and italic (every curve at its 256 samples): outlines, triangulation, caps and walls.
//
// After the run: ours / glu for each text, which should stay at or below 4, and the detailed
// rebuild's best time, which should stay within 2 s.

#include "bench_support.h"

#include "lton_modellingtypes.h"
#include "lton_text.h"
#include "lton_textoutline.h"

#include "tracertypes.h"

#include <GL/glu.h>

#include <QFont>
#include <QGuiApplication>
#include <QPainterPath>

#include <cstdio>
#include <vector>

namespace {

const char LongLine[] = "Sphinx of black quartz, judge my vow 123";

void ensureApplication()
{
    static QGuiApplication *application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "text_bench";
        static char *argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(application)
}

QList<QPolygonF> outlines(const char *text)
{
    ensureApplication();
    QFont font;
    font.setFamily(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(200);
    QPainterPath path;
    path.addText(QPointF(0, 0), font, QLatin1String(text));
    LTOVNodes::PainterPathConverter converter;
    converter.setMaximumHeight(2.0);
    converter.setSplitFactor(1.0);
    return converter.convertPath(path);
}

const QList<QPolygonF> &wordOutlines()
{
    static const QList<QPolygonF> polygons = outlines("Ovaldra");
    return polygons;
}

const QList<QPolygonF> &lineOutlines()
{
    static const QList<QPolygonF> polygons = outlines(LongLine);
    return polygons;
}

void ours(benchmark::State &state, const QList<QPolygonF> &polygons)
{
    const LTOVNodes::PolygonTriangulation triangulation;
    int triangles = 0;
    for (auto _ : state) {
        const QList<QPolygonF> result = triangulation.triangulatePolygons(polygons, nullptr);
        triangles = result.size();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = triangles;
}

// What the GLU callbacks fill: the corners of every triangle, and the vertices it made anew.
struct TessellationOutput
{
    std::vector<const GLdouble *> corners;
    std::vector<std::vector<GLdouble>> combined;
};

void GLAPIENTRY tessVertex(void *vertex, void *data)
{
    static_cast<TessellationOutput *>(data)->corners.push_back(static_cast<GLdouble *>(vertex));
}

void GLAPIENTRY tessCombine(GLdouble coords[3], void *[4], GLfloat[4], void **out, void *data)
{
    auto *output = static_cast<TessellationOutput *>(data);
    output->combined.emplace_back(coords, coords + 3);
    *out = output->combined.back().data();
}

void GLAPIENTRY tessEdgeFlag(GLboolean, void *) { }
void GLAPIENTRY tessBegin(GLenum, void *) { }
void GLAPIENTRY tessEnd(void *) { }

void glu(benchmark::State &state, const QList<QPolygonF> &polygons)
{
    // The coordinates as GLU takes them, made once, outside the timing.
    std::vector<std::vector<GLdouble>> coordinates;
    for (const QPolygonF &polygon : polygons) {
        std::vector<GLdouble> contour;
        for (const QPointF &point : polygon) {
            contour.push_back(point.x());
            contour.push_back(point.y());
            contour.push_back(0.0);
        }
        coordinates.push_back(std::move(contour));
    }
    GLUtesselator *tessellator = gluNewTess();
    gluTessProperty(tessellator, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tessellator, 0, 0, 1);
    using Callback = void(GLAPIENTRY *)();
    gluTessCallback(tessellator, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(tessBegin));
    gluTessCallback(tessellator, GLU_TESS_END_DATA, reinterpret_cast<Callback>(tessEnd));
    gluTessCallback(tessellator, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(tessVertex));
    gluTessCallback(tessellator, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(tessCombine));
    gluTessCallback(
        tessellator, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(tessEdgeFlag));
    std::size_t triangles = 0;
    for (auto _ : state) {
        TessellationOutput output;
        output.combined.reserve(4096);
        gluTessBeginPolygon(tessellator, &output);
        for (std::vector<GLdouble> &contour : coordinates) {
            gluTessBeginContour(tessellator);
            for (std::size_t i = 0; i + 2 < contour.size(); i += 3)
                gluTessVertex(tessellator, &contour[i], &contour[i]);
            gluTessEndContour(tessellator);
        }
        gluTessEndPolygon(tessellator);
        triangles = output.corners.size() / 3;
        benchmark::DoNotOptimize(triangles);
    }
    gluDeleteTess(tessellator);
    state.counters["triangles"] = static_cast<double>(triangles);
}

void detailedRebuild(benchmark::State &state)
{
    ensureApplication();
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    LTOVNodes::NodeText node(1);
    VAZevir::IParameterContainer *params = node.paramContainer();
    params->setListParam(QStringLiteral("font"), QStringLiteral("DejaVu Sans"));
    params->setFloatParam(QStringLiteral("split_factor"), 0.01f);
    params->setIntParam(QStringLiteral("font_size"), 200);
    params->setIntParam(QStringLiteral("bold"), 1);
    params->setIntParam(QStringLiteral("italic"), 1);
    for (auto _ : state)
        node.rebuildMesh(nullptr);
    state.counters["faces"] = node.mesh()->faceCount();
}

class TextReporter : public BenchSupport::BestTimeReporter
{
public:
    void printSummary() const
    {
        printRatio("triangulation / GLU, \"Ovaldra\"", "ours/Ovaldra", "glu/Ovaldra", "goal <= 4");
        printRatio("triangulation / GLU, 40 characters", "ours/line40", "glu/line40", "goal <= 4",
            BenchSupport::RatioSpacing::None);
        const auto rebuild = best.find("rebuild/detailed");
        if (printFailed("detailed rebuild of \"Ovaldra\"", {"rebuild/detailed"}, "goal <= 2000 ms",
                BenchSupport::RatioSpacing::None))
            return;
        if (rebuild != best.end())
            std::printf("detailed rebuild of \"Ovaldra\": %.3f ms (goal <= 2000 ms)\n",
                rebuild->second * 1e3);
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    benchmark::RegisterBenchmark("ours/Ovaldra", [](benchmark::State &state) {
        ours(state, wordOutlines());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("glu/Ovaldra", [](benchmark::State &state) {
        glu(state, wordOutlines());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ours/line40", [](benchmark::State &state) {
        ours(state, lineOutlines());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("glu/line40", [](benchmark::State &state) {
        glu(state, lineOutlines());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("rebuild/detailed", detailedRebuild)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    TextReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return reporter.finish();
}
