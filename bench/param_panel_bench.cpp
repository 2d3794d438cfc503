// The parameter panel over a large container against a plain form of the same rows.
//
// Inputs: containers of "113" and "300" number parameters, one element each, shown with a slider
// (even ones float groups in 0..100, odd ones int groups in 0..100), with a group box before every
// 25th, so the panel has one folding page per 25 rows (the last page of "113" holds 13).
//
// - panel_build/<size>: an LTParam over the whole container (no settings bar) and its size hint,
//   which lays out every page; the panel's destruction is not timed.
// - plain_build/<size>: the comparison point, a QWidget with one QFormLayout of as many rows, each
//   a QLabel and a horizontal layout of a QLineEdit and a QSlider, and its size hint.
// - panel_refresh/<size>: LTParam::applyParamStateToUI after every value of the container changed
//   (the change itself, made silently, is not timed).
// - plain_refresh/<size>: the comparison point, the same new values written into the plain form's
//   line edits (as text with 3 decimals, or as integers) and sliders, signals blocked.
//
// After the run a table gives the best times and the ratios panel / plain; the goal is at most 2
// for both. The grey skin is loaded from the build's resources folder, as the program loads it,
// so that the panel reads the values it reads in the program.

#include "bench_support.h"

#include "ltparam.h"
#include "ltu_params.h"
#include "ltui_paths.h"
#include "ltui_resources.h"
#include "ltui_styleconfig.h"
#include "ltui_styleparser.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using BenchSupport::Clock;
using BenchSupport::secondsSince;

struct Size
{
    const char *name;
    int parameters;
};

const Size sizes[] = {{"113", 113}, {"300", 300}};

// Rows per folding page of the panel.
constexpr int rowsPerPage = 25;

void makeApplication()
{
    static int argc = 1;
    static char name[] = "param_panel_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    initLtUiResources();
    // Debug notes (a skin key missing) would be timed with the panel; warnings still show.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    const QString previous = QDir::currentPath();
    QDir::setCurrent(resourcesPath() + QStringLiteral("/skin_gray"));
    static LTStyleParser parser;
    if (!LTStyleConfig::initialize(QStringLiteral("styles.xml"), &parser, false))
        std::fprintf(stderr, "the grey skin did not load from %s\n", qPrintable(resourcesPath()));
    QDir::setCurrent(previous);
}

// The container of a size: number parameters with sliders, a group box before every 25th.
class NumberContainer : public VAZevir::ParameterContainer
{
public:
    explicit NumberContainer(int count)
        : VAZevir::ParameterContainer(QStringLiteral("numbers"), QStringLiteral("Numbers"))
    {
        paramLists().append(VAZevir::ParameterList(QStringLiteral("Numbers"), true));
        QList<VAZevir::Parameter *> &list = paramLists().last().parameters;
        for (int i = 0; i < count; ++i) {
            if (i % rowsPerPage == 0)
                list << new VAZevir::GroupBoxParameter(QStringLiteral("page%1").arg(i),
                    QStringLiteral("Page %1").arg(i / rowsPerPage), this, 1, false);
            const QString name = QStringLiteral("value%1").arg(i);
            const QString text = QStringLiteral("Value %1").arg(i);
            if (i % 2 == 0) {
                auto *group = new VAZevir::NumGroupParameter<float>(
                    name, text, this, nullptr, 1, 0.0f, 100.0f, 50.0f, true, 1);
                floats.push_back(group);
                list << group;
            } else {
                auto *group = new VAZevir::NumGroupParameter<int>(
                    name, text, this, nullptr, 1, 0, 100, 50, true, 1);
                ints.push_back(group);
                list << group;
            }
        }
    }

    // Sets every value silently to one of two sets, by round.
    void change(int round)
    {
        for (std::size_t i = 0; i < floats.size(); ++i)
            floats[i]->setValue(float((i + round) % 100) + 0.25f, 0, true);
        for (std::size_t i = 0; i < ints.size(); ++i)
            ints[i]->setValue(int((i + round) % 100), 0, true);
    }

    std::vector<VAZevir::NumGroupParameter<float> *> floats;
    std::vector<VAZevir::NumGroupParameter<int> *> ints;
};

// The plain form of count rows.
struct PlainForm
{
    explicit PlainForm(int count)
        : widget(new QWidget)
    {
        auto *form = new QFormLayout(widget.get());
        for (int i = 0; i < count; ++i) {
            auto *edit = new QLineEdit(QStringLiteral("50.000"));
            edit->setMaximumWidth(80);
            auto *slider = new QSlider(Qt::Horizontal);
            slider->setRange(0, i % 2 == 0 ? 1000 : 100);
            slider->setMinimumWidth(100);
            slider->setTracking(false);
            auto *row = new QHBoxLayout;
            row->addWidget(edit);
            row->addWidget(slider);
            form->addRow(new QLabel(QStringLiteral("Value %1").arg(i)), row);
            edits.push_back(edit);
            sliders.push_back(slider);
        }
    }

    // Writes the values of a round, as NumberContainer::change sets them, into the rows.
    void refresh(int round)
    {
        int floatIndex = 0;
        int intIndex = 0;
        for (std::size_t row = 0; row < edits.size(); ++row) {
            const QSignalBlocker editBlocker(edits[row]);
            const QSignalBlocker sliderBlocker(sliders[row]);
            if (row % 2 == 0) {
                const float value = float((floatIndex++ + round) % 100) + 0.25f;
                edits[row]->setText(QString::number(value, 'f', 3));
                sliders[row]->setValue(int(value * 10.0f));
            } else {
                const int value = (intIndex++ + round) % 100;
                edits[row]->setText(QStringLiteral("%1").arg(value));
                sliders[row]->setValue(value);
            }
        }
    }

    std::unique_ptr<QWidget> widget;
    std::vector<QLineEdit *> edits;
    std::vector<QSlider *> sliders;
};

void panelBuild(benchmark::State &state, const Size &size)
{
    NumberContainer container(size.parameters);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto panel = std::make_unique<LTParam>(&container, 0, -1, true);
        benchmark::DoNotOptimize(panel->sizeHint());
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
}

void plainBuild(benchmark::State &state, const Size &size)
{
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto form = std::make_unique<PlainForm>(size.parameters);
        benchmark::DoNotOptimize(form->widget->sizeHint());
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
}

void panelRefresh(benchmark::State &state, const Size &size)
{
    NumberContainer container(size.parameters);
    LTParam panel(&container, 0, -1, true);
    int round = 0;
    for (auto _ : state) {
        container.change(++round);
        const Clock::time_point start = Clock::now();
        panel.applyParamStateToUI();
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
}

void plainRefresh(benchmark::State &state, const Size &size)
{
    PlainForm form(size.parameters);
    int round = 0;
    for (auto _ : state) {
        ++round;
        const Clock::time_point start = Clock::now();
        form.refresh(round);
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
}

class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printTable() const
    {
        std::printf(
            "\n%-6s %-8s %12s %12s %14s\n", "size", "step", "panel ms", "plain ms", "panel/plain");
        for (const Size &size : sizes) {
            for (const char *step : {"build", "refresh"}) {
                const std::string panelCase = std::string("panel_") + step + "/" + size.name;
                const std::string plainCase = std::string("plain_") + step + "/" + size.name;
                if (printFailed(std::string(size.name) + " " + step, {panelCase, plainCase}, "",
                        BenchSupport::RatioSpacing::None))
                    continue;
                const auto panel = best.find(panelCase);
                const auto plain = best.find(plainCase);
                if (panel == best.end() || plain == best.end())
                    continue;
                std::printf("%-6s %-8s %12.3f %12.3f %14.3f\n", size.name, step,
                    panel->second * 1e3, plain->second * 1e3, panel->second / plain->second);
            }
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    makeApplication();
    for (const Size &size : sizes) {
        const std::string suffix = std::string("/") + size.name;
        BenchSupport::registerTimed(("panel_build" + suffix).c_str(),
            [&size](benchmark::State &state) { panelBuild(state, size); });
        BenchSupport::registerTimed(("plain_build" + suffix).c_str(),
            [&size](benchmark::State &state) { plainBuild(state, size); });
        BenchSupport::registerTimed(("panel_refresh" + suffix).c_str(),
            [&size](benchmark::State &state) { panelRefresh(state, size); });
        BenchSupport::registerTimed(("plain_refresh" + suffix).c_str(),
            [&size](benchmark::State &state) { plainRefresh(state, size); });
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    benchmark::Shutdown();
    return reporter.finish();
}
