// The sky's radiance: the per-render preparation of the daylight model (Perez distribution with
// the turbidity fits of Preetham, Shirley and Smits), the sun disc and its glow, the moon with its
// albedo image and phase, the star field, the clouds, and the cheap look-up through the coarse
// importance map.

#include "skylight.h"

#include "tracerecords.h"

#include "ltu_noise.h"
#include "ltu_random.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace LTTracer {

namespace {

const float Pi = 3.14159265358979f;
const float HalfPi = 1.57079632679490f;

// Radius of the moon in metres and its square.
const float MoonRadius = 1737100.0f;
const float MoonRadiusSq = 3.0175165e12f;
// The square of one astronomical unit in square metres.
const float AstronomicalUnitSq = 2.2379521e22f;
// The square of the fixed sun radius of the geographic mode: the sun's total power does not
// change with its apparent size.
const float ReferenceSunRadiusSq = 2.1661685e-5f;

// The colour of a black body from 1000 K to 25000 K in steps of 500 K, each normalised so that its
// largest channel is 1.
const VAZevir::Color bb_radiation_rgb[49] = {
    {1.0000f, 0.0275f, 0.0000f, 1.0f}, // 1000 K
    {1.0000f, 0.1496f, 0.0000f, 1.0f}, // 1500 K
    {1.0000f, 0.2564f, 0.0081f, 1.0f}, // 2000 K
    {1.0000f, 0.3715f, 0.0675f, 1.0f}, // 2500 K
    {1.0000f, 0.4763f, 0.1536f, 1.0f}, // 3000 K
    {1.0000f, 0.5699f, 0.2593f, 1.0f}, // 3500 K
    {1.0000f, 0.6529f, 0.3772f, 1.0f}, // 4000 K
    {1.0000f, 0.7263f, 0.5017f, 1.0f}, // 4500 K
    {1.0000f, 0.7909f, 0.6281f, 1.0f}, // 5000 K
    {1.0000f, 0.8477f, 0.7533f, 1.0f}, // 5500 K
    {1.0000f, 0.8978f, 0.8750f, 1.0f}, // 6000 K
    {1.0000f, 0.9419f, 0.9917f, 1.0f}, // 6500 K
    {0.9069f, 0.8896f, 1.0000f, 1.0f}, // 7000 K
    {0.8282f, 0.8410f, 1.0000f, 1.0f}, // 7500 K
    {0.7657f, 0.8011f, 1.0000f, 1.0f}, // 8000 K
    {0.7152f, 0.7678f, 1.0000f, 1.0f}, // 8500 K
    {0.6737f, 0.7396f, 1.0000f, 1.0f}, // 9000 K
    {0.6390f, 0.7156f, 1.0000f, 1.0f}, // 9500 K
    {0.6096f, 0.6949f, 1.0000f, 1.0f}, // 10000 K
    {0.5846f, 0.6768f, 1.0000f, 1.0f}, // 10500 K
    {0.5630f, 0.6609f, 1.0000f, 1.0f}, // 11000 K
    {0.5443f, 0.6469f, 1.0000f, 1.0f}, // 11500 K
    {0.5278f, 0.6344f, 1.0000f, 1.0f}, // 12000 K
    {0.5133f, 0.6233f, 1.0000f, 1.0f}, // 12500 K
    {0.5003f, 0.6133f, 1.0000f, 1.0f}, // 13000 K
    {0.4888f, 0.6043f, 1.0000f, 1.0f}, // 13500 K
    {0.4784f, 0.5961f, 1.0000f, 1.0f}, // 14000 K
    {0.4690f, 0.5886f, 1.0000f, 1.0f}, // 14500 K
    {0.4605f, 0.5818f, 1.0000f, 1.0f}, // 15000 K
    {0.4528f, 0.5755f, 1.0000f, 1.0f}, // 15500 K
    {0.4457f, 0.5697f, 1.0000f, 1.0f}, // 16000 K
    {0.4393f, 0.5644f, 1.0000f, 1.0f}, // 16500 K
    {0.4333f, 0.5595f, 1.0000f, 1.0f}, // 17000 K
    {0.4279f, 0.5549f, 1.0000f, 1.0f}, // 17500 K
    {0.4228f, 0.5506f, 1.0000f, 1.0f}, // 18000 K
    {0.4181f, 0.5466f, 1.0000f, 1.0f}, // 18500 K
    {0.4137f, 0.5429f, 1.0000f, 1.0f}, // 19000 K
    {0.4096f, 0.5395f, 1.0000f, 1.0f}, // 19500 K
    {0.4058f, 0.5362f, 1.0000f, 1.0f}, // 20000 K
    {0.4022f, 0.5331f, 1.0000f, 1.0f}, // 20500 K
    {0.3989f, 0.5303f, 1.0000f, 1.0f}, // 21000 K
    {0.3957f, 0.5276f, 1.0000f, 1.0f}, // 21500 K
    {0.3927f, 0.5250f, 1.0000f, 1.0f}, // 22000 K
    {0.3899f, 0.5226f, 1.0000f, 1.0f}, // 22500 K
    {0.3873f, 0.5203f, 1.0000f, 1.0f}, // 23000 K
    {0.3848f, 0.5181f, 1.0000f, 1.0f}, // 23500 K
    {0.3824f, 0.5160f, 1.0000f, 1.0f}, // 24000 K
    {0.3801f, 0.5141f, 1.0000f, 1.0f}, // 24500 K
    {0.3780f, 0.5122f, 1.0000f, 1.0f}, // 25000 K
};

// The stars: unit vectors spread over the whole sphere. The star test reads the table backwards
// too (entry 63 - i gives star i its colour), so the order matters.
const float base_stars[64][3] = {
    {-0.61810f, 0.05807f, -0.78395f},
    {0.25033f, -0.70666f, -0.66179f},
    {0.36277f, -0.89997f, 0.24175f},
    {-0.60007f, 0.18502f, -0.77826f},
    {-0.26537f, 0.48433f, -0.83367f},
    {-0.12560f, 0.51761f, 0.84635f},
    {0.74567f, 0.15359f, -0.64837f},
    {0.82371f, -0.44193f, -0.35523f},
    {-0.55831f, 0.60662f, 0.56596f},
    {-0.99937f, -0.03205f, -0.01497f},
    {0.25445f, -0.85284f, -0.45599f},
    {0.68424f, 0.58733f, 0.43227f},
    {-0.15513f, 0.04949f, 0.98665f},
    {0.03906f, 0.86616f, -0.49824f},
    {-0.69817f, -0.33999f, -0.63005f},
    {0.41375f, 0.30207f, 0.85882f},
    {0.66876f, 0.53389f, -0.51741f},
    {0.06323f, 0.91202f, 0.40525f},
    {-0.83641f, -0.21605f, 0.50373f},
    {0.76784f, -0.53400f, 0.35393f},
    {-0.98023f, 0.02849f, -0.19578f},
    {-0.06181f, -0.90757f, 0.41533f},
    {-0.11331f, -0.98564f, 0.12523f},
    {-0.24001f, -0.91051f, -0.33671f},
    {-0.92254f, -0.07228f, 0.37908f},
    {-0.98793f, 0.05402f, -0.14515f},
    {0.68860f, -0.46794f, 0.55395f},
    {-0.67791f, -0.44079f, 0.58834f},
    {-0.82361f, 0.56385f, -0.06119f},
    {-0.04935f, 0.96571f, -0.25489f},
    {-0.05088f, 0.91645f, 0.39690f},
    {-0.99922f, 0.01308f, -0.03724f},
    {0.39833f, 0.91124f, 0.10472f},
    {-0.61313f, -0.65257f, -0.44522f},
    {0.44505f, -0.39042f, -0.80592f},
    {0.01781f, -0.70735f, 0.70663f},
    {-0.56602f, -0.55853f, -0.60636f},
    {0.10207f, 0.21463f, -0.97135f},
    {0.33009f, -0.48678f, 0.80876f},
    {-0.11195f, -0.44205f, 0.88998f},
    {-0.72408f, 0.66115f, -0.19644f},
    {0.40466f, 0.86017f, 0.31042f},
    {-0.57961f, -0.28220f, 0.76447f},
    {-0.28720f, 0.84275f, -0.45530f},
    {-0.98915f, 0.14541f, -0.02107f},
    {-0.16772f, 0.61178f, 0.77304f},
    {0.73467f, -0.66420f, 0.13818f},
    {0.40500f, 0.80499f, 0.43354f},
    {-0.27722f, 0.81399f, -0.51047f},
    {-0.97400f, -0.08892f, 0.20835f},
    {-0.51379f, -0.58729f, -0.62539f},
    {-0.24102f, -0.68656f, 0.68596f},
    {-0.55751f, 0.30796f, -0.77094f},
    {-0.02117f, -0.87490f, -0.48384f},
    {-0.56105f, 0.15037f, -0.81401f},
    {-0.51631f, -0.80502f, -0.29218f},
    {0.91182f, 0.33198f, 0.24161f},
    {0.81757f, 0.53760f, -0.20632f},
    {0.93082f, -0.31368f, -0.18753f},
    {-0.28390f, -0.68986f, 0.66596f},
    {-0.40854f, 0.84853f, -0.33630f},
    {0.95566f, 0.23191f, -0.18147f},
    {-0.80016f, -0.32263f, 0.50562f},
    {0.19354f, 0.44918f, -0.87222f},
};

// Sixteen rotations of unrelated orientation that turn the star table into further star fields;
// row-major, determinant 1.
const float star_rotations[16][9] = {
    {-0.03150f, 0.44968f, 0.89263f, 0.98818f, -0.12001f, 0.09533f, 0.15000f, 0.88509f, -0.44059f},
    {-0.93082f, -0.31344f, -0.18794f, -0.32569f, 0.47811f, 0.81568f, -0.16581f, 0.82047f,
        -0.54712f},
    {0.70008f, -0.71388f, 0.01634f, -0.65954f, -0.63768f, 0.39795f, -0.27367f, -0.28937f,
        -0.91726f},
    {-0.44190f, -0.61053f, 0.65725f, 0.06416f, 0.70928f, 0.70200f, -0.89477f, 0.35239f, -0.27426f},
    {0.50625f, 0.62308f, 0.59623f, 0.59310f, 0.25036f, -0.76522f, -0.62606f, 0.74101f, -0.24280f},
    {0.13513f, -0.23055f, 0.96363f, -0.98931f, 0.02247f, 0.14411f, -0.05488f, -0.97280f, -0.22505f},
    {-0.16211f, -0.62280f, -0.76540f, 0.35097f, -0.76133f, 0.54516f, -0.92225f, -0.18025f,
        0.34200f},
    {0.95181f, -0.05769f, -0.30120f, 0.07966f, 0.99495f, 0.06114f, 0.29615f, -0.08218f, 0.95160f},
    {0.35043f, 0.00020f, -0.93659f, 0.33341f, 0.93447f, 0.12495f, 0.87523f, -0.35605f, 0.32740f},
    {-0.12176f, -0.43822f, -0.89058f, -0.96441f, -0.15993f, 0.21055f, -0.23470f, 0.88453f,
        -0.40315f},
    {-0.06152f, 0.57345f, -0.81692f, 0.79549f, -0.46617f, -0.38715f, -0.60284f, -0.67367f,
        -0.42749f},
    {0.63823f, -0.73004f, -0.24436f, -0.38699f, -0.57863f, 0.71793f, -0.66551f, -0.36364f,
        -0.65181f},
    {-0.53797f, -0.28389f, -0.79372f, 0.58007f, -0.80787f, -0.10421f, -0.61164f, -0.51648f,
        0.59929f},
    {0.78153f, 0.44773f, 0.43444f, -0.36202f, -0.24167f, 0.90030f, 0.50808f, -0.86089f, -0.02678f},
    {-0.55990f, -0.68405f, 0.46753f, 0.56197f, -0.72817f, -0.39239f, 0.60885f, 0.04304f, 0.79211f},
    {-0.05152f, -0.70211f, -0.71020f, -0.29634f, -0.66837f, 0.68225f, -0.95369f, 0.24561f,
        -0.17363f},
};

// A value that varies continuously along a regular grid of samples.
template<typename Value>
class IContinuous
{
public:
    virtual ~IContinuous() = default;
    virtual Value value(float t) const = 0;
};

// A curve sampled at count regular steps from start; between samples it is linear, before the
// first and after the last sample it is constant. The samples are not owned.
template<typename Value>
class RegularCurve : public IContinuous<Value>
{
public:
    RegularCurve(const Value *samples, int count, float start, float step)
    {
        set(samples, count, start, step);
    }

    void set(const Value *samples, int count, float start, float step)
    {
        m_samples = samples;
        m_count = count;
        m_start = start;
        m_step = step;
    }

    Value value(float t) const override
    {
        const float a = (t - m_start) / m_step;
        if (!(a >= 0.0f))
            return m_samples[0];
        if (a >= static_cast<float>(m_count - 1))
            return m_samples[m_count - 1];
        const int i = static_cast<int>(a);
        const float f = a - static_cast<float>(i);
        return m_samples[i] * (1.0f - f) + m_samples[i + 1] * f;
    }

private:
    const Value *m_samples;
    int m_count;
    float m_start;
    float m_step;
};

// The Perez all-weather distribution (1 + A e^(B / cos theta)) (1 + C e^(D gamma) + E cos^2 gamma).
float Perez(const float *coeffs, float theta, float gamma)
{
    const float cosGamma = std::cos(gamma);
    return (1.0f + coeffs[0] * std::exp(coeffs[1] / std::cos(theta)))
        * (1.0f + coeffs[2] * std::exp(coeffs[3] * gamma) + coeffs[4] * cosGamma * cosGamma);
}

// The three distributions (luminance, chromaticity x and y) at once, each scaled by its zenith
// value. Every B coefficient is negative for the sky's turbidities, so at and below the horizon
// (cos theta <= 0) the exponential term vanishes.
void Perez(const float *coeffs15, const float *zenith3, float cosTheta, float gamma,
    float cosGammaSq, float *out3)
{
    for (int i = 0; i < 3; ++i) {
        const float *c = coeffs15 + 5 * i;
        const float horizonTerm = cosTheta > 0.0f ? std::exp(c[1] / cosTheta) : 0.0f;
        out3[i] = (1.0f + c[0] * horizonTerm)
            * (1.0f + c[2] * std::exp(c[3] * gamma) + c[4] * cosGammaSq) * zenith3[i];
    }
}

// Luminance and chromaticity to linear RGB.
void YxyToRgb(const float *Yxy, float *rgb)
{
    const float Y = Yxy[0];
    const float x = Yxy[1];
    const float y = Yxy[2];
    const float X = x * Y / y;
    const float Z = (1.0f - x - y) * Y / y;
    rgb[0] = 0.002f * (2.565f * X - 1.167f * Y - 0.398f * Z);
    rgb[1] = 0.002f * (-1.022f * X + 1.978f * Y + 0.044f * Z);
    rgb[2] = 0.002f * (0.075f * X - 0.252f * Y + 1.177f * Z);
}

const int MoonImageSize = 128;

// A dark ellipse of the moon's near side (a mare), in disc coordinates -1..1 (x right, y up).
struct MoonMare
{
    float x, y, rx, ry, depth;
};

// A bright crater with its ray system.
struct MoonCrater
{
    float x, y, radius, brightness;
};

// The albedo image of the moon's near side, 128 by 128, row 0 at the top of the disc: bright
// highlands, the dark maria, a few bright craters, fine relief from noise; 0 outside the disc.
// Computed once; constant afterwards.
const float *moonAlbedoImage()
{
    static const std::vector<float> image = [] {
        static const MoonMare maria[] = {
            {-0.45f, 0.35f, 0.32f, 0.28f, 0.075f}, // Imbrium
            {-0.05f, 0.30f, 0.20f, 0.18f, 0.070f}, // Serenitatis
            {0.20f, 0.05f, 0.24f, 0.20f, 0.065f}, // Tranquillitatis
            {0.55f, 0.25f, 0.13f, 0.11f, 0.070f}, // Crisium
            {-0.60f, -0.05f, 0.28f, 0.45f, 0.070f}, // Procellarum
            {-0.25f, -0.35f, 0.20f, 0.15f, 0.060f}, // Nubium
            {0.35f, -0.25f, 0.16f, 0.14f, 0.060f}, // Fecunditatis
            {0.12f, -0.20f, 0.12f, 0.10f, 0.055f}, // Nectaris
        };
        static const MoonCrater craters[] = {
            {-0.15f, -0.72f, 0.05f, 0.47f}, // Tycho
            {-0.40f, 0.12f, 0.04f, 0.30f}, // Copernicus
            {-0.75f, 0.30f, 0.03f, 0.35f}, // Aristarchus
            {-0.55f, -0.10f, 0.03f, 0.22f}, // Kepler
        };
        std::vector<float> values(MoonImageSize * MoonImageSize, 0.0f);
        for (int row = 0; row < MoonImageSize; ++row) {
            for (int column = 0; column < MoonImageSize; ++column) {
                const float x = (static_cast<float>(column) + 0.5f) / 64.0f - 1.0f;
                const float y = 1.0f - (static_cast<float>(row) + 0.5f) / 64.0f;
                const float r2 = x * x + y * y;
                if (r2 >= 1.0f)
                    continue;
                float albedo = 0.15f
                    + 0.03f
                        * VAZevir::fractalNoiseAdd3D(x * 6.0f, y * 6.0f, 0.5f,
                            &VAZevir::perlinNoise3D, 4.0f, 0.6f, 2.1f, 7u);
                for (const MoonMare &mare : maria) {
                    const float dx = (x - mare.x) / mare.rx;
                    const float dy = (y - mare.y) / mare.ry;
                    const float d2 = dx * dx + dy * dy;
                    if (d2 < 1.0f)
                        albedo -= mare.depth * (1.0f - d2 * d2);
                }
                for (const MoonCrater &crater : craters) {
                    const float d = std::sqrt(
                        (x - crater.x) * (x - crater.x) + (y - crater.y) * (y - crater.y));
                    if (d < crater.radius)
                        albedo += crater.brightness * (1.0f - d / crater.radius);
                    else if (d < crater.radius * 5.0f)
                        albedo += 0.05f * crater.brightness * (1.0f - d / (crater.radius * 5.0f));
                }
                values[row * MoonImageSize + column] = std::min(0.6f, std::max(0.02f, albedo));
            }
        }
        return values;
    }();
    return image.data();
}

// The moon's albedo at disc coordinates u, v in [0, 1] (v up).
float moonAlbedo(float u, float v)
{
    const int i = std::clamp(static_cast<int>(u * 128.0f), 0, MoonImageSize - 1);
    const int j = std::clamp(static_cast<int>((1.0f - v) * 128.0f), 0, MoonImageSize - 1);
    return moonAlbedoImage()[j * MoonImageSize + i];
}

// The angle whose cosine is c, with c limited to [-1, 1]; also the squared cosine used by the
// Perez distribution (1 at the limits).
void angleFromCosine(float c, float &angle, float &cosSq)
{
    if (c >= 1.0f) {
        angle = 0.0f;
        cosSq = 1.0f;
    } else if (c <= -1.0f) {
        angle = Pi;
        cosSq = 1.0f;
    } else {
        angle = std::acos(c);
        cosSq = c * c;
    }
}

// The sine of an elevation from its cosine, never NaN for a unit vector that rounding left a
// little longer than 1.
float horizontalLength(float z)
{
    return std::sqrt(std::max(0.0f, 1.0f - z * z));
}

} // namespace

int SkyLight::onTraceStart()
{
    updateSunMoonPositions();
    // The albedo image is built once, before any render thread reads it.
    moonAlbedoImage();

    const float thetaS = m_sunZenith;

    m_moonSunDistanceSq = m_moonCentre.distTo2(m_sunCentre) / AstronomicalUnitSq;
    const VAZevir::Vector moonCentre(m_moonCentre.x(), m_moonCentre.y(), m_moonCentre.z());
    m_moonAxisU = VAZevir::crossProduct(moonCentre, VAZevir::Vector(0.0f, 0.0f, 1.0f));
    // A moon at the zenith has no horizontal direction of its own: its disc frame takes east.
    if (m_moonAxisU.magnitude2() > 0.0f)
        m_moonAxisU.normalize();
    else
        m_moonAxisU.set(1.0f, 0.0f, 0.0f);
    m_moonAxisV = VAZevir::crossProduct(m_moonAxisU, moonCentre).normalized();

    m_twilightTint = VAZevir::Color(1.0f, 1.0f, 1.0f, 1.0f);
    if (thetaS > HalfPi) {
        m_sunZenithClamped = HalfPi;
        const float e = std::exp((HalfPi - thetaS) * (22.0f - m_haze));
        m_twilightTint
            = VAZevir::Color(e, 0.5f * e, std::min(std::max(50.0f * e, 0.0f), 1.0f), 1.0f);
    } else {
        m_sunZenithClamped = thetaS;
    }

    m_starVisibility = std::exp(-0.8f * m_haze);
    m_sunNearHorizon = thetaS > 1.4137167f;

    m_sunZenithCos = std::cos(thetaS);
    m_sunZenithSin = std::sin(thetaS);
    m_sunZenithClampedCos = std::cos(m_sunZenithClamped);
    m_sunZenithClampedSin = std::sin(m_sunZenithClamped);

    const float oneMinusSin = 1.0f - m_sunZenithSin;
    const float k = 2.5f * std::exp(-50.0f * oneMinusSin * oneMinusSin);
    m_sunsetGain = std::max(1.0f, std::pow(0.55f, -k));
    m_sunsetGamma = std::max(1.0f, k);

    m_moonZenithCos = std::cos(m_moonZenith);
    m_moonZenithSin = std::sin(m_moonZenith);

    m_sunTintScaled = m_sunTint * 2.44006f;
    m_skyTintScaled = m_skyTint * 20.931099f;
    m_cloudTintScaled = m_cloudTint * 6.27933f;
    // A high sun brightens the sky and the clouds.
    if (thetaS < 1.2566371f) {
        const float f = static_cast<float>(std::pow(2.0, 2.0 * (1.2566371 - thetaS)));
        m_skyTintScaled *= f * f;
        m_cloudTintScaled *= f;
    }

    const float T = m_haze + 1.8f;
    float *luminance = m_perezCoefficients[PerezLuminance];
    float *chromaX = m_perezCoefficients[PerezChromaX];
    float *chromaY = m_perezCoefficients[PerezChromaY];
    luminance[0] = 0.17872f * T - 1.46303f;
    luminance[1] = -0.3554f * T + 0.42749f;
    luminance[2] = -0.02266f * T + 5.32505f;
    luminance[3] = 0.12064f * T - 2.57705f;
    luminance[4] = -0.06696f * T + 0.37027f;
    chromaX[0] = -0.01925f * T - 0.25922f;
    chromaX[1] = -0.06651f * T + 0.00081f;
    chromaX[2] = -0.00041f * T + 0.21247f;
    chromaX[3] = -0.06409f * T - 0.89887f;
    chromaX[4] = -0.00325f * T + 0.04517f;
    chromaY[0] = -0.01669f * T - 0.26078f;
    chromaY[1] = -0.09495f * T + 0.00921f;
    chromaY[2] = -0.00792f * T + 0.21023f;
    chromaY[3] = -0.04405f * T - 1.65369f;
    chromaY[4] = -0.01092f * T + 0.05291f;

    const float thetaC = m_sunZenithClamped;
    const float chi = (4.0f / 9.0f - T / 120.0f) * (Pi - 2.0f * thetaC);
    const float Yz = (4.0453f * T - 4.9710f) * std::tan(chi) - 0.2155f * T + 2.4192f;
    m_zenithValues[PerezLuminance] = Yz / Perez(luminance, 0.0f, thetaC);

    const float t = thetaC;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float T2 = T * T;
    const float xz = T2 * (0.00165f * t3 - 0.00374f * t2 + 0.00208f * t)
        + T * (-0.02902f * t3 + 0.06377f * t2 - 0.03202f * t + 0.00394f)
        + (0.11693f * t3 - 0.21196f * t2 + 0.06052f * t + 0.25885f);
    const float yz = T2 * (0.00275f * t3 - 0.0061f * t2 + 0.00316f * t)
        + T * (-0.04214f * t3 + 0.0897f * t2 - 0.04153f * t + 0.00515f)
        + (0.15346f * t3 - 0.26756f * t2 + 0.06669f * t + 0.26688f);
    m_zenithValues[PerezChromaX] = xz / Perez(chromaX, 0.0f, thetaC);
    m_zenithValues[PerezChromaY] = yz / Perez(chromaY, 0.0f, thetaC);

    // The sun: black-body colour at its temperature, dimmed by the air mass it shines through.
    const float h = std::min(std::max(90.0f - thetaC * 57.295776f, 0.01f), 90.0f);
    const float airMass = (1.0f + 0.15f * T)
        / std::sin((h + 244.0f / (165.0f + 47.0f * std::pow(h, 1.1f))) * 0.017453292f);
    const float irradiance
        = (1.0f + 0.033412f * std::cos(static_cast<float>(m_day - 3) * 2.0f * Pi / 365.0f))
        * 300000.0f / (T + 1.0f);
    const float temperature = 5800.0f + 2.0f * m_haze * h;
    m_sunColor
        = RegularCurve<VAZevir::Color>(bb_radiation_rgb, 49, 1000.0f, 500.0f).value(temperature)
        * irradiance;
    m_sunColor.a = 1.0f;
    m_sunExtinction = VAZevir::Color(std::exp(-0.0823f * (airMass - 1.0f)),
        std::exp(-0.121f * (airMass - 1.0f)), std::exp(-0.209f * (airMass - 1.0f)), 1.0f);
    m_sunColor *= m_sunExtinction;
    float r = m_sunAngularRadius;
    m_sunColor *= ReferenceSunRadiusSq / (r * r);
    m_sunColor *= m_sunTintScaled;

    // The disc looks smaller near the horizon.
    r = r * (1.0f - 0.08f * thetaC * thetaC);
    m_sunAngularRadius = r;
    m_sunDiscWeight = (2.0f * r / Pi) * (2.0f * r / Pi) * Pi * Pi;
    const float edgeZenith = thetaS - r;
    m_sunUpperEdgeDir = VAZevir::Vector(std::sin(m_sunAzimuth) * std::sin(edgeZenith),
        std::cos(m_sunAzimuth) * std::sin(edgeZenith), std::cos(edgeZenith));

    const float sigma = 0.01f * std::sqrt(T);
    m_haloRadius = r + 4.0f * sigma;
    m_haloFalloff = 0.5f / (sigma * sigma);
    const float haloBase = 0.3f + 0.8f * thetaS;
    m_haloIntensity
        = 0.05f * haloBase * haloBase * haloBase * haloBase * sigma * sigma * (0.3989423f / sigma);

    calcImportanceMap();
    return 0;
}

VAZevir::Color SkyLight::color(const SolidRay &ray) const
{
    // Below the horizon the sky shows the horizon's colour in the ray's own azimuth. A ray
    // pointing straight down has no azimuth and takes north.
    const VAZevir::Vector &direction = ray.direction;
    VAZevir::Vector d;
    if (direction.z() > 0.0f) {
        d = direction.normalized();
    } else {
        d.set(direction.x(), direction.y(), 0.0f);
        if (d.magnitude2() > 0.0f)
            d.normalize();
        else
            d.set(0.0f, 1.0f, 0.0f);
    }

    const float phi = std::atan2(d.x(), d.y());
    const float horizontal = horizontalLength(d.z());
    const float sunCosine = d.z() * m_sunZenithClampedCos
        + horizontal * m_sunZenithClampedSin * std::cos(phi - m_sunAzimuth);
    const float moonCosine
        = d.z() * m_moonZenithCos + horizontal * m_moonZenithSin * std::cos(phi - m_moonAzimuth);

    float gammaSun;
    float sunCosineSq;
    angleFromCosine(sunCosine, gammaSun, sunCosineSq);
    float gammaMoon;
    float moonCosineSq;
    angleFromCosine(moonCosine, gammaMoon, moonCosineSq);

    float Yxy[3];
    Perez(&m_perezCoefficients[0][0], m_zenithValues, d.z(), gammaSun, sunCosineSq, Yxy);
    float rgb[3];
    YxyToRgb(Yxy, rgb);
    VAZevir::Color c(rgb[0], rgb[1], rgb[2], 1.0f);

    // A low sun reddens the sky near the horizon.
    if (m_sunZenithClamped > 1.35f) {
        const float g = 1.2f - d.z();
        const float w = 5.0f * (m_sunZenithClamped - 1.35f);
        const float g3 = g * g * g;
        c.r *= 1.0f + g3 * g3 * w * w;
    }

    c *= m_skyTintScaled;

    if (m_twilightTint.r < 1.0f) {
        c *= m_twilightTint;
        // The disc and glow follow the true sun below the horizon.
        const float trueCosine
            = d.z() * m_sunZenithCos + horizontal * m_sunZenithSin * std::cos(phi - m_sunAzimuth);
        float unused;
        angleFromCosine(trueCosine, gammaSun, unused);
    }

    c += 0.0002f;

    VAZevir::Color starLight(0.0f, 0.0f, 0.0f, 1.0f);
    if (gammaMoon < m_moonAngularRadius) {
        // The moon hides the sun.
        if (!m_buildingImportanceMap) {
            float u;
            float v;
            const float lit = moonReflection(ray, u, v);
            const float albedo = moonAlbedo(u, v);
            const VAZevir::Color moonTint(1.0f, 1.0f, 0.8f, 1.0f);
            if (lit > 0.0f)
                c += moonTint * (lit * m_moonSunDistanceSq * albedo);
            // Earthshine lights the dark part faintly.
            c += moonTint * (0.01f * albedo);
        }
    } else if (gammaSun < m_sunAngularRadius) {
        if (!m_buildingImportanceMap)
            c += m_sunColor;
    } else if (gammaSun < m_haloRadius) {
        const float offset = gammaSun - m_sunAngularRadius;
        c += m_sunColor * (m_haloIntensity * std::exp(-offset * offset * m_haloFalloff));
    } else if (m_sunNearHorizon && !m_buildingImportanceMap) {
        const VAZevir::Vector s = direction.normalized();
        starLight = stars(s) * (std::fabs(s.z()) * 1.5f);
    }

    c.clipNegative();

    if (m_enableClouds != 0 && m_clearOvercast >= 1)
        addClouds(ray, sunCosine, c, starLight);

    c += starLight;

    if (m_sunsetGain > 1.0f) {
        for (int i = 0; i < 3; ++i) {
            float channel = std::min(std::max(c[i], 0.0f), 1.0f) * m_sunsetGain;
            if (m_sunsetGamma > 1.0f)
                channel = std::pow(channel, m_sunsetGamma);
            c[i] = channel;
        }
    }

    c *= m_lightPower;
    c.a = 1.0f;
    return c;
}

void SkyLight::addClouds(
    const VAZevir::Ray &ray, float sunCosine, VAZevir::Color &c, VAZevir::Color &starLight) const
{
    float t = 0.0f;
    const VAZevir::Point p = VAZevir::rayPlaneIntersection(
        ray, VAZevir::Point(0.0f, 0.0f, 500.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f), &t);
    if (!(t > 0.0f))
        return;

    const float base = m_basisFunc == 3 ? static_cast<float>(m_clearOvercast + 20) * 0.005f - 0.2f
                                        : static_cast<float>(m_clearOvercast) * 0.007f - 0.2f;
    const float fade = std::pow(1.6f, -t * 0.0001f * (m_haze + 1.0f));
    const float fadeCover = std::pow(fade, 20.0f) * 10.0f;
    const float time = m_hour + static_cast<float>(m_day) / 24.0f;
    const float noise = VAZevir::fractalNoiseAdd3D(p.x() * 0.001f, p.y() * 0.001f, time * 0.1f,
        m_cloudNoise, 7.0f, 0.65f, 2.3f, static_cast<unsigned int>(m_seed));
    const float density = base + noise;
    const float cover = fadeCover * density;
    if (!(cover > 0.00001f))
        return;

    // Clouds facing the sun get a bright lining.
    const float lining
        = (sunCosine <= 0.0f ? -sunCosine : 3.0f * std::pow(sunCosine, 30.0f)) + 0.5f;
    VAZevir::Color cloud = m_sunExtinction + 0.01f;
    cloud += m_sunColor
        * (std::pow(3.0f, lining) * 0.00001f
            * std::pow(2.0f, -density * std::sqrt(static_cast<float>(m_clearOvercast + 20))));
    cloud *= m_cloudTintScaled;
    if (cover < 0.99999f) {
        c = VAZevir::weightColors(c, 1.0f - cover, cloud, cover);
        const float thickness = 1.0f + 10.0f * density;
        starLight *= (1.0f - cover) / (thickness * thickness);
    } else {
        c = cloud;
        c.a = 1.0f;
        starLight = VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

VAZevir::Color SkyLight::stars(const VAZevir::Vector &dir) const
{
    VAZevir::Color c(0.0f, 0.0f, 0.0f, 1.0f);
    // Each call draws the same numbers: the star field does not change between calls or threads.
    VAZevir::UniformRandomGen gen(1, 1.0f, 0.0f);
    for (int pass = 0; pass < 17; ++pass) {
        float w[3] = {dir.x(), dir.y(), dir.z()};
        if (pass > 0) {
            const float *m = star_rotations[pass - 1];
            for (int row = 0; row < 3; ++row)
                w[row] = m[3 * row] * dir.x() + m[3 * row + 1] * dir.y() + m[3 * row + 2] * dir.z();
        }
        const float tol = (gen.get() + 0.3f) * 0.0002f;
        const auto near = [tol](float a, float b) { return std::fabs(a - b) < tol; };
        for (int i = 0; i < 64; ++i) {
            const float *s = base_stars[i];
            const bool hit = (near(w[0], s[0]) && near(w[1], s[1]) && near(w[2], s[2]))
                || (near(w[0], s[0]) && near(w[1], s[2]) && near(w[2], s[1]))
                || (near(w[0], s[1]) && near(w[1], s[0]) && near(w[2], s[2]));
            if (!hit)
                continue;
            const float *tint = base_stars[63 - i];
            const float b = (std::fabs(tint[0]) + 0.25f) * m_starVisibility;
            c.r += b * (std::fabs(tint[1]) + 0.2f);
            c.g += 0.7f * b;
            c.b += b * (std::fabs(tint[2]) + 0.5f);
        }
    }
    return c;
}

float SkyLight::moonReflection(const VAZevir::Ray &ray, float &u, float &v) const
{
    const VAZevir::Vector towardsOrigin(-m_moonCentre.x(), -m_moonCentre.y(), -m_moonCentre.z());
    const VAZevir::Point p
        = VAZevir::rayPlaneIntersection(ray, m_moonCentre, towardsOrigin, nullptr);
    const VAZevir::Vector q = VAZevir::Vector(m_moonCentre, p) / MoonRadius;
    const auto toUnit = [](float x) { return (std::min(std::max(x, -1.0f), 1.0f) + 1.0f) * 0.5f; };
    u = toUnit(VAZevir::dotProduct(q, m_moonAxisU));
    v = toUnit(VAZevir::dotProduct(q, m_moonAxisV));

    const VAZevir::Vector oc(m_moonCentre, ray.origin);
    const float b = VAZevir::dotProduct(ray.direction, oc);
    const float dirSq = ray.direction.magnitude2();
    const float disc = b * b - dirSq * (oc.magnitude2() - MoonRadiusSq);
    if (disc < 0.0f)
        return 0.0f;
    const float t = (-b - std::sqrt(disc)) / dirSq;
    const VAZevir::Vector normal(m_moonCentre, ray(t));
    const VAZevir::Vector towardsSun(m_moonCentre, m_sunCentre);
    const float c = VAZevir::cosVectors(normal, towardsSun);
    return c > 0.0f ? 0.3f * c : 0.0f;
}

VAZevir::Color SkyLight::colorFast(const VAZevir::Vector &dir) const
{
    if (!(dir.z() > 0.0f) || !m_importanceColors)
        return VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f);
    // The sun's own sample direction, exactly as sample wrote it.
    if (dir == m_sunUpperEdgeDir)
        return sunSampleColor();
    int row;
    int column;
    mapCell(dir.normalized(), row, column);
    return cellColor(row, column);
}

VAZevir::Color SkyLight::sunSampleColor() const
{
    VAZevir::Color sun = m_sunColor * m_lightPower;
    sun.a = 1.0f;
    return sun;
}

VAZevir::Color SkyLight::cellColor(int row, int column) const
{
    VAZevir::Color c = m_importanceColors[row * 32 + column] * (m_lightPower * m_sunsetGain);
    c.a = 1.0f;
    return c;
}

} // namespace LTTracer
