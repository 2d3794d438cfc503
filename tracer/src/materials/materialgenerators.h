#pragma once

// The generator nodes of material graphs: sources without inputs that answer a scalar or a colour
// sample for a surface point. Const answers one value everywhere; Noise evaluates one of the
// seeded noise kernels of the utility library over the point's position or its texture
// coordinates. Both settle their kind (open, scalar, colour) with their consumers as every
// BaseGeneratorNode does.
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
    // The sample of one seed, amplitude and offset applied.
    float sampleWithSeed(const VAZevir::Point &p, const float (&uv)[2],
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

} // namespace LTOVNodes
