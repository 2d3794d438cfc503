#pragma once

// The generator nodes of material graphs: sources without inputs that answer a scalar or a colour
// sample for a surface point. Const answers one value everywhere; Noise evaluates one of the
// seeded noise kernels of the utility library over the point's position or its texture
// coordinates; the three waves (sine, pulse, triangle) repeat along one coordinate. All settle
// their kind (open, scalar, colour) with their consumers as every BaseGeneratorNode does.
//
// Threads: sampling (getSample, getSample3, getDerivatives) is const, takes no lock, allocates
// nothing and reads plain members, so render and preview threads call it at once; everything it
// reads that depends on parameters is derived in paramChanged, on the thread that owns the graph,
// by writing those members in place.

#include "lton_descriptors.h"
#include "lton_generators.h"

#include "ltn_node.h"
#include "ltu_color.h"
#include "ltu_noise.h"
#include "ltu_vector.h"

#include <QCoreApplication>

namespace VAZevir {
class ListParameter;
class Parameter;
} // namespace VAZevir

namespace LTOVNodes {

// A constant source ("material.generator.const"): every scalar sample is "value1d", every colour
// sample the red, green and blue of "value3d", whatever the point, coordinates or footprint. The
// parameter of the kind the output no longer serves is greyed out.
//
// Ownership: the node owns its container, and through it its parameters; its output terminal
// belongs to it as to every node.
class NodeConst : public BaseGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeConst)

public:
    // The built-in record of the type, whose create function registerTracerTypes() supplies.
    static const OVNodeDescriptor &m_descriptor;
    // The descriptor's factory: a new node with that graph uid.
    static LTNodes::Node *create(int uid);

    // Output "out" (open), "value1d" 0.5 and "value3d" the grey 128 under gamma 2.2.
    explicit NodeConst(int uid);
    ~NodeConst() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const OVNodeDescriptor *descriptor() const override;
    // The base's hook, then the parameters' activity from the output's kind; the base's result.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    // "value1d"; the arguments are not read (the footprint may be null).
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    // (0, 0): a constant does not change. The footprint is not read and may be null.
    void getDerivatives(const VAZevir::Point &p, const float (&uv)[2], float *out,
        const VAZevir::Vector *footprint) const override;
    // The red, green and blue of "value3d"; the other arguments are not read.
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    void *objectPtr() override { return this; }

private:
    // "value1d" active while the output offers scalars, "value3d" while it offers colours.
    void updateParamStates();

    LTNodes::NodeParameterContainer m_params;
    float m_value;
    VAZevir::Parameter *m_valueParam;
    VAZevir::Color m_colour;
    VAZevir::Parameter *m_colourParam;
};

// The mean of a 3D kernel over the four corners of the footprint parallelogram around p (p - a -
// b, p - a + b, p + a - b, p + a + b, with a and b the footprint's vectors), each corner scaled by
// scale after the offset; the centre is not sampled. footprint and scale must not be null.
float calcNoiseAntialised(VAZevir::NoiseFunction3D noise, const VAZevir::Point &p,
    const VAZevir::Vector *footprint, const float *scale, unsigned seed);
// As calcNoiseAntialised with the fractal sum of the kernel (fractalNoiseAdd3D) at each corner.
float calcFractalNoiseAntialised(VAZevir::NoiseFunction3D noise, const VAZevir::Point &p,
    const VAZevir::Vector *footprint, const float *scale, float octaves, float increment,
    float lacunarity, unsigned seed);

// A noise source ("material.generator.noise"): amplitude x noise(scaled coordinates) + offset,
// over the position ("XYZ") or the texture coordinates ("UV"), optionally summed over octaves,
// and averaged over the footprint's corners when a spatial sample comes with one. Colour samples
// take the seeds s, s + 1, s + 2 for red, green and blue ("RGB") or one channel composed by
// "output".
//
// Ownership: as NodeConst. The two kernel pointers are never null.
class NodeNoise : public BaseGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeNoise)

public:
    // The kernels by noise type ("type" ids 0 to 11); another id means Perlin.
    enum NoiseType : int {
        Random,
        RandomFiltered,
        Perlin,
        Simplex,
        Musgrave,
        CellularF1,
        CellularF2,
        ManhattanF1,
        ManhattanF2,
        Voronoi,
        VoronoiF1F2,
        VoronoiCracks,
        NoiseTypeCount
    };
    // The compositions of colour samples ("output" ids).
    enum Output : int { OutputRgb, OutputGrayscale, OutputRed, OutputGreen, OutputBlue };

    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);
    // The kernel pair of a noise type; any id outside 0..11 gives the Perlin pair.
    static VAZevir::NoiseFunction3D kernel3D(int type);
    static VAZevir::NoiseFunction2D kernel2D(int type);

    // Output "out" (open); Perlin over "XYZ", amplitude 1, offset 0.5, seed 0, scale 1 x (10,
    // 10, 10), fractal sum off; everything derived is computed before the constructor returns.
    explicit NodeNoise(int uid);
    ~NodeNoise() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const OVNodeDescriptor *descriptor() const override;
    // The base's hook, then "output" active only while the output offers colours.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    float getSampleAt(float x, float y, float z, float u, float v,
        const VAZevir::Vector *footprint) const override;
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // Renews what derives from the parameter (null: from all of them): the kernels for "type",
    // the fractal parameters' activity for "enableFrac", the effective scale for "scale" and
    // "scaleGlobal", the octave count for "octaves"; then sends ValuesChanged whatever the
    // parameter was.
    void paramChanged(VAZevir::Parameter *changed) override;
    void *objectPtr() override { return this; }

    // scale[i] x scaleGlobal, as sampling uses it.
    const float *effectiveScale() const { return m_effectiveScale; }

private:
    // The sample of one seed at the point (x, y, z) and the coordinates (u, v), amplitude and
    // offset applied.
    float sampleWithSeed(float x, float y, float z, float u, float v,
        const VAZevir::Vector *footprint, unsigned seed) const;
    void updateOutputState();

    LTNodes::NodeParameterContainer m_params;
    int m_noiseType;
    int m_domain;
    int m_output;
    VAZevir::Parameter *m_outputParam;
    float m_amplitude;
    float m_offset;
    int m_seed;
    float m_scaleGlobal;
    float m_scale[3];
    float m_effectiveScale[3];
    int m_fractalEnabled;
    float m_octaves;
    // The octave count the fractal sums take: "octaves" within its range 1..15. A stored scene
    // may hold any number (values are read unclamped), and every octave costs each sample one
    // kernel call, so a hostile count would stall the render threads.
    float m_octaveCount;
    VAZevir::Parameter *m_octavesParam;
    float m_increment;
    VAZevir::Parameter *m_incrementParam;
    float m_lacunarity;
    VAZevir::Parameter *m_lacunarityParam;
    VAZevir::NoiseFunction3D m_kernel3D;
    VAZevir::NoiseFunction2D m_kernel2D;
};

// The coordinate a wave runs along ("dirAxis" ids): x, y or z of the point, u or v of the
// texture coordinates.
enum WaveDirection : int { WaveX, WaveY, WaveZ, WaveU, WaveV };

// What the three waves share: the direction, the frequency, the phase and the footprint filter.
// A sample without a footprint is the wave at the centre c (the coordinate, in the subclass's
// units); with one it is the mean of the wave at c - g - e, c - g + e, c + g - e and c + g + e,
// where g and e are the footprint vectors' components along a spatial axis (scaled into the
// subclass's units), or both 0.05 x frequency x the sum of the vectors' absolute components for
// U and V. A colour sample is the scalar in red, green and blue.
//
// Ownership: the node owns its container, and through it its parameters.
class BaseWaveNode : public BaseGeneratorNode
{
public:
    ~BaseWaveNode() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    // This node's getSample in red, green and blue; nothing else is written.
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    void *objectPtr() override { return this; }

protected:
    // Output "out" only; typeId names the container.
    BaseWaveNode(int uid, const QString &typeId);

    // Appends "dirAxis" to list.
    void appendDirection(VAZevir::ParameterList &list);
    // The list appended to the container, the change callback registered and paramChanged(null)
    // run: the end of every wave's construction.
    void finishConstruction(const VAZevir::ParameterList &list);

    // The coordinate of the sample along the direction.
    float coordinate(const VAZevir::Point &p, const float (&uv)[2]) const
    {
        return unsigned(m_direction) <= unsigned(WaveZ) ? p[m_direction]
                                                         : uv[m_direction == WaveU ? 0 : 1];
    }
    // The same from the values of getSampleAt.
    float coordinate(float x, float y, float z, float u, float v) const
    {
        switch (m_direction) {
        case WaveX:
            return x;
        case WaveY:
            return y;
        case WaveZ:
            return z;
        case WaveU:
            return u;
        default:
            return v;
        }
    }
    // The offsets g and e of a footprint (see the class comment); spatialScale multiplies the
    // spatial components (1 for the sine, the frequency for the others).
    void footprintOffsets(
        const VAZevir::Vector *footprint, float spatialScale, float *g, float *e) const;

    LTNodes::NodeParameterContainer m_params;
    int m_direction;
    float m_frequency;
    float m_phase;
};

// A sine wave ("material.generator.sin"): amplitude x sin(a x 2 pi x frequency + phase) + offset
// along the coordinate a. For U and V the footprint offsets, which already hold the frequency,
// are multiplied by 2 pi x frequency again, so the filter there widens with the frequency
// squared.
class NodeSin : public BaseWaveNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeSin)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    // Amplitude 0.5, offset 0.5, along X, frequency 1, phase 0.
    explicit NodeSin(int uid);
    ~NodeSin() override;

    const OVNodeDescriptor *descriptor() const override;
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    float getSampleAt(float x, float y, float z, float u, float v,
        const VAZevir::Vector *footprint) const override;
    // The phase in radians, from "phase" (degrees).
    void paramChanged(VAZevir::Parameter *changed) override;

private:
    // The sample at the coordinate a along the direction.
    float sampleAlong(float a, const VAZevir::Vector *footprint) const;
    float m_amplitude;
    float m_offset;
    float m_phaseRadians;
};

// A pulse wave ("material.generator.pulse"): x = a x frequency + phase / 360 in periods; the one
// level while the fraction of x (x minus its integer part, which is truncation minus 1 below 0)
// is at most the duty cycle, else the zero level. The zero level is kept at or below the one
// level: raising one past the other moves the other along.
class NodePulse : public BaseWaveNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodePulse)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    // Along X, frequency 1, duty cycle 0.5, phase 0, levels 0 and 1.
    explicit NodePulse(int uid);
    ~NodePulse() override;

    const OVNodeDescriptor *descriptor() const override;
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    float getSampleAt(float x, float y, float z, float u, float v,
        const VAZevir::Vector *footprint) const override;
    // Keeps the levels in order (setting the other level, with notification), then the phase in
    // periods.
    void paramChanged(VAZevir::Parameter *changed) override;

private:
    // The sample at the coordinate a along the direction.
    float sampleAlong(float a, const VAZevir::Vector *footprint) const;
    float level(float t) const;

    float m_duty;
    float m_phasePeriods;
    float m_zeroLevel;
    float m_oneLevel;
    VAZevir::Parameter *m_zeroLevelParam;
    VAZevir::Parameter *m_oneLevelParam;
};

// A triangle or sawtooth wave ("material.generator.triangle"): over each period (x as for the
// pulse) it rises from the zero level at the start to the one level at "peak" and falls back to
// the zero level at the end. Peak 1 is a rising sawtooth, 0 a falling one: a slope that is no
// finite number (a run of 0) is kept as 0, so no sample is infinite or NaN, and with peak 0 a
// fraction of exactly 0 answers the one level, where the falling ramp starts.
class NodeTriangle : public BaseWaveNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeTriangle)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    // Along X, frequency 1, peak 0.5, phase 0, levels 0 and 1.
    explicit NodeTriangle(int uid);
    ~NodeTriangle() override;

    const OVNodeDescriptor *descriptor() const override;
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    float getSampleAt(float x, float y, float z, float u, float v,
        const VAZevir::Vector *footprint) const override;
    // Keeps the levels in order as the pulse does, then the phase in periods, then the slopes.
    void paramChanged(VAZevir::Parameter *changed) override;

private:
    // The sample at the coordinate a along the direction.
    float sampleAlong(float a, const VAZevir::Vector *footprint) const;
    float ramp(float t) const;

    float m_peak;
    float m_phasePeriods;
    float m_zeroLevel;
    float m_oneLevel;
    VAZevir::Parameter *m_zeroLevelParam;
    VAZevir::Parameter *m_oneLevelParam;
    float m_risingSlope;
    float m_fallingSlope;
    // Where the rising ramp starts: the zero level, or the one level when its slope is no finite
    // number (peak 0).
    float m_risingStart;
};

} // namespace LTOVNodes
