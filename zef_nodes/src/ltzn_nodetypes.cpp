/*
 * Turns a constant table of type names, uuids, display names and factories into node descriptors
 * and hands them out as one ordered list or singly by uuid. Both public calls go through
 * records(), whose first call builds the descriptors, so no set-up call is needed and the order in
 * which source files are initialised does not matter. The list holds plain pointers to descriptors
 * kept beside it, and later calls give the same pointers again. A lookup is a scan of that list
 * and ends in null for a uuid that is not in the table.
 */
#include "ltzn_nodetypes.h"

#include "ltzn_autoadjust.h"
#include "ltzn_bilateral.h"
#include "ltzn_blend.h"
#include "ltzn_brightnesscontrast.h"
#include "ltzn_channelnodes.h"
#include "ltzn_checker.h"
#include "ltzn_chromaticaberration.h"
#include "ltzn_colouradjustment.h"
#include "ltzn_edgedetection.h"
#include "ltzn_emboss.h"
#include "ltzn_flip.h"
#include "ltzn_frame.h"
#include "ltzn_gradient3color.h"
#include "ltzn_gradient5color.h"
#include "ltzn_hsynode.h"
#include "ltzn_lookup.h"
#include "ltzn_noisereduction.h"
#include "ltzn_pointillism.h"
#include "ltzn_rotate.h"
#include "ltzn_script.h"
#include "ltzn_sharpen.h"
#include "ltzn_sourcenodes.h"
#include "ltzn_transnodes.h"

// Conversion, curve and maths nodes.
#include "ltzn_conversion.h"
#include "ltzn_gammacurve.h"
#include "ltzn_mathsnodes.h"
#include "ltzn_powernodes.h"

#include <QCoreApplication>

#include <deque>

namespace LTZEFNodes {

namespace {

// Display names are translated in this context.
const char *const TranslationContext = "LTZEFNodes::BuiltinZefNodeTypes";

// One type as the list writes it; the comment names the class that implements it. A class that is
// not part of the program yet has no factory.
struct TypeText
{
    // Becomes the path of the descriptor. It need not agree with the display name or the class:
    // "operator.splitHSV" makes NodeSplitHSY and is shown as "Split HSY", and "operator.deform"
    // makes NodeLookup. Bringing such an id into line with its class would break projects that
    // have it stored.
    const char *typeName;
    // Written without braces, which QUuid accepts; text that it cannot parse would give the null
    // uuid, for which find returns no record. NodeNoiseReduction repeats its uuid text from this
    // table to fetch its own descriptor, so the two places have to stay equal.
    const char *uuid;
    // The text to show and at the same time the key by which a translation is looked up in
    // TranslationContext. After a change here, a translation entered under the old text is no
    // longer found and the new text appears as it stands.
    const char *displayName;
    // Takes the uid of the new node and returns the node as its base type, as
    // NodeNoiseReduction::create does.
    LTNodes::NodeDescriptor::CreateFunction create;
};

// The types in their fixed order.
const TypeText Types[] = {
    {"orgimage", "015c44e2-0c3a-46fa-9e92-c472d43bc65b", "Original Image",
        NodeOriginalImage::create}, // NodeOriginalImage
    {"filtimage", "01be3c9a-497b-4146-9198-810f0e4e0d0e", "Filtered Image",
        NodeFilteredImage::create}, // NodeFilteredImage
    {"operator.script", "c1ddf186-9bb1-4894-982d-7f137306138b", "Script",
        NodeScript::create}, // NodeScript
    {"generator.noise", "010616d2-04c6-17a6-1727-5732c20636f6", "Noise",
        NodeNoise::create}, // NodeNoise
    {"generator.const", "011dbb7e-5306-409f-931e-706c1ce64824", "Const",
        NodeConst::create}, // NodeConst
    {"generator.sine", "015edfcd-90f5-4da2-8622-6be6071b41e0", "Sine Wave",
        NodeSine::create}, // NodeSine
    {"generator.pulse", "01e18908-537d-4f5f-95a2-d6ef649def8c", "Pulse Wave",
        NodePulse::create}, // NodePulse
    {"generator.triangle", "01944473-ad13-4fbc-9ff0-26d539cdf93e", "Triangle Wave",
        NodeTriangle::create}, // NodeTriangle
    {"operator.weightmix", "01657420-6661-6c6c-2075-706f6e206974", "Weighted Mix",
        NodeWeightedMix::create}, // NodeWeightedMix
    {"operator.arithmix", "01935383-fb71-48e3-94e5-33277f71d160", "Arithmetic Mix",
        NodeArithmeticMix::create}, // NodeArithmeticMix
    {"operator.join", "01686572-6520-7769-6c6c-206265207469", "Join", NodeJoin::create}, // NodeJoin
    {"operator.split", "01b8e9be-d98c-4800-a85b-c263dc5d0914", "Split",
        NodeSplit::create}, // NodeSplit
    {"operator.grayscale", "01c0434d-8c0d-427d-b561-d5fe5c2765d1", "Grayscale",
        NodeGrayscale::create}, // NodeGrayscale
    {"operator.blur", "0101b22f-5696-4cc7-83b8-7980aa6c078e", "Blur", NodeBlur::create}, // NodeBlur
    {"operator.sharpen", "7c519af2-b693-467e-8c0d-81641a8c0fc5", "Sharpen",
        NodeSharpen::create}, // NodeSharpen
    {"operator.emboss", "de658df6-3845-454c-8f00-5dfa3cf0d264", "Emboss",
        NodeEmboss::create}, // NodeEmboss
    {"operator.edgedetection", "b4bc225d-5bfc-4283-a815-0bada95eff01", "Edge Detection",
        NodeEdgeDetection::create}, // NodeEdgeDetection
    {"operator.rgba", "054b2fdc-02c0-42ed-abf7-9a782d18dfd7", "RGBA", NodeRGBA::create}, // NodeRGBA
    {"operator.hsv", "0439d18f-779c-4657-9434-6fc51db08b8d", "HSV", NodeHSV::create}, // NodeHSV
    {"operator.inversion", "21051af5-3c09-487b-ab7b-e4a35fdff084", "Inversion",
        NodeInversion::create}, // NodeInversion
    {"operator.levels", "262aed10-f3a4-4e4a-b535-de2ed9d10c3d", "Levels",
        NodeLevels::create}, // NodeLevels
    {"operator.splitRGBtoHSV", "c72eab13-df9e-4ce2-b6ef-590db646136d", "Split RGB to HSV",
        NodeSplitRGBtoHSV::create}, // NodeSplitRGBtoHSV
    {"operator.joinHSVtoRGB", "283b1005-6df0-45eb-ba94-b31a525a3efc", "Join HSV to RGB",
        NodeJoinHSVtoRGB::create}, // NodeJoinHSVtoRGB
    {"operator.splitRGBtoCMYK", "1f13f82c-92c1-4ede-9082-1295b52a09f1", "Split RGB to CMYK",
        NodeSplitRGBtoCMYK::create}, // NodeSplitRGBtoCMYK
    {"operator.joinCMYKtoRGB", "eb98f359-9b00-4f32-a3f1-bbbfd9bdd9db", "Join CMYK to RGB",
        NodeJoinCMYKtoRGB::create}, // NodeJoinCMYKtoRGB
    {"operator.convert1dto3d", "0ff6a076-ea8e-4c74-a51c-2e3a5ec43f8b", "Convert 1D to 3D",
        NodeConvert1Dto3D::create}, // NodeConvert1Dto3D
    {"operator.convert3dto1d", "8f73ad54-adad-4d8d-bd5c-50e381f05796", "Convert 3D to 1D",
        NodeConvert3Dto1D::create}, // NodeConvert3Dto1D
    {"operator.threshold", "5b766fd3-d3e0-4fa2-87f9-5a07989c1756", "Threshold",
        NodeThreshold::create}, // NodeThreshold
    {"operator.gradient3color", "86c10fcd-620c-4b99-9f53-24176c915569", "Gradient3Color",
        NodeGradient3Color::create}, // NodeGradient3Color
    {"operator.blend", "2111d67d-216c-4efa-9c25-481184bec8cf", "Blend",
        NodeBlend::create}, // NodeBlend
    {"operator.hsy", "4fec0da3-06f4-428f-96ca-60c0dc9620eb", "HSY", NodeHSY::create}, // NodeHSY
    {"operator.joinHSYtoRGB", "e642e7d2-0185-4c06-b29f-bac0d7e9852e", "Join HSY",
        NodeJoinHSY::create}, // NodeJoinHSY
    {"operator.splitHSV", "47261635-6bb2-4cc1-a8d6-596826e73ff6", "Split HSY",
        NodeSplitHSY::create}, // NodeSplitHSY
    {"operator.flip", "9fdc9bc2-78b4-487a-8d1a-32d0b55c539f", "Flip", NodeFlip::create}, // NodeFlip
    {"operator.gradient5color", "04dbb59f-2862-427c-b9de-4c76c298c84b", "Gradient5Color",
        NodeGradient5Color::create}, // NodeGradient5Color
    {"operator.deform", "aef97532-8980-41db-bc88-e5710b12768e", "Deform",
        NodeLookup::create}, // NodeLookup
    {"operator.chromaaber", "05f97532-8980-41db-bc88-e5710b12768e", "Chromatic Aberration",
        NodeChromaticAberration::create}, // NodeChromaticAberration
    {"operator.gammacurve", "e8cd6000-5ae1-4588-bef5-b5be009a6db8", "GammaCurve",
        NodeGammaCurve::create}, // NodeGammaCurve
    {"operator.Maths.trigonometric", "3ac3bfe4-4102-460e-842d-cd0de4ae1a66", "Trigonometric Curve",
        NodeTrigonometric::create}, // NodeTrigonometric
    {"operator.Maths.max", "0c2fd228-501e-4ac1-bf73-8c65efa7e3bc", "Max",
        NodeMax::create}, // NodeMax
    {"operator.Maths.min", "ffee4e43-3908-4312-8820-bdec1513b14a", "Min",
        NodeMin::create}, // NodeMin
    {"operator.Maths.ceil", "938d038c-a0d1-45d4-8871-8cdb9380a530", "Ceil",
        NodeCeil::create}, // NodeCeil
    {"operator.Maths.floor", "c335508b-6f5b-43dd-ae03-dd0e37017e0a", "Floor",
        NodeFloor::create}, // NodeFloor
    {"operator.Maths.round", "46ca812e-8fe7-422c-a6a0-81a00d24749c", "Round",
        NodeRound::create}, // NodeRound
    {"operator.Maths.logarithm", "14903361-8a1a-4f73-9840-725916cc81ff", "Logarithm",
        NodeLogarithm::create}, // NodeLogarithm
    {"operator.Maths.if", "8648fa19-68af-4fc3-a679-547907cfce52", "If", NodeIf::create}, // NodeIf
    {"operator.Maths.power", "8916f89d-d81a-4091-9eaf-de13323e5e25", "Power",
        NodePower::create}, // NodePower
    {"operator.Maths.root", "55777c31-5595-4cc4-8dd9-eea5566293b5", "Root",
        NodeRoot::create}, // NodeRoot
    {"operator.noiseReduction", "9fac9fc2-78b4-457a-8d1a-32d0b77c537f", "Noise Reduction",
        NodeNoiseReduction::create}, // NodeNoiseReduction
    {"operator.logarithmicCorrection", "00ac9fc2-78dd-457a-8d1a-00d1b77c43fa",
        "Logarithmic Correction", NodeLogarithmicCorrection::create}, // NodeLogarithmicCorrection
    {"operator.autocontrast", "cb747dc6-1914-4b2e-8d12-55a28e2d7681", "Autocontrast",
        NodeAutocontrast::create}, // NodeAutocontrast
    {"operator.rotate", "df0ed41c-9890-4b95-a5e1-0f35e19999ec", "Rotate",
        NodeRotate::create}, // NodeRotate
    {"operator.autolevels", "677625e0-5099-4905-9d22-ae4b48db9c4a", "Autolevels",
        NodeAutolevels::create}, // NodeAutolevels
    {"operator.normalize", "d806d9e3-e4f0-433e-a3a4-133351a103c4", "Normalize",
        NodeNormalize::create}, // NodeNormalize
    {"operator.equalize", "b3f83011-fe9a-410f-835b-301928dd0b8f", "Equalize",
        NodeEqualize::create}, // NodeEqualize
    {"operator.brightness_contrast", "5a4a7be6-7a00-4364-8786-26e2bb3b1102",
        "Brightness / Contrast", NodeBrightnessContrast::create}, // NodeBrightnessContrast
    {"operator.frame", "5fbdd53a-7cd5-46fb-9214-860eabbf5c77", "Frame",
        NodeFrame::create}, // NodeFrame
    {"operator.checker", "f5d8218a-2622-43da-b712-674d09401130", "Checker",
        NodeChecker::create}, // NodeChecker
    {"operator.pointillism", "40a40fdd-b664-4e84-adc0-d46cb3c1f77c", "Pointillism Artistic Filter",
        NodePointillism::create}, // NodePointillism
    {"operator.bilateral", "f2ddfcc0-ba77-4a8f-b2ea-a50d00f6ac93", "Bilateral Filter",
        NodeBilateral::create}, // NodeBilateral
};

// The records; a deque keeps every record at its address while the others are added.
class Records
{
public:
    // Fills both containers in step, so entry i of the list points at the record made from row i
    // of Types. The pointers lead into this very object: the list in a copy of it would still
    // point at the records of the first one, so it has to be used by reference.
    Records()
    {
        for (const TypeText &text : Types) {
            // The order is path, uuid, caption, info, factory, with the info left empty. The
            // caption is looked up here once and is not looked up again by later calls.
            m_records.emplace_back(QLatin1String(text.typeName), QUuid(QLatin1String(text.uuid)),
                QCoreApplication::translate(TranslationContext, text.displayName), QString(),
                text.create);
            // The address is taken only once the record has its final place; the address of a
            // temporary or of the table row would not do.
            m_list.append(&m_records.back());
        }
    }

    const QList<const LTNodes::NodeDescriptor *> &list() const { return m_list; }

private:
    std::deque<LTNodes::NodeDescriptor> m_records;
    QList<const LTNodes::NodeDescriptor *> m_list;
};

// A static inside a function is built when control first reaches it, and only once even if several
// threads arrive together. This matters before main: NodeNoiseReduction::m_descriptor is
// initialised through find, in an order relative to other source files that the language leaves
// open. Types and TranslationContext hold nothing but constant addresses, so they are ready by
// then.
const Records &records()
{
    static const Records instance;
    return instance;
}

} // namespace

const QList<const LTNodes::NodeDescriptor *> &BuiltinZefNodeTypes::list()
{
    return records().list();
}

// Returns at the first match, so of two rows with the same uuid the later one could never be found
// here. For the uuid of "operator.noiseReduction" the scan passes 48 records and returns the 49th.
// The record stays the property of the table; callers must not delete it.
const LTNodes::NodeDescriptor *BuiltinZefNodeTypes::find(const QUuid &typeUuid)
{
    // QUuid makes a null uuid of malformed text, so it is turned away before the scan, where it
    // could match a row whose own text had failed to parse.
    if (typeUuid.isNull())
        return nullptr;
    for (const LTNodes::NodeDescriptor *record : list()) {
        if (record->uuid == typeUuid)
            return record;
    }
    // The initialiser of NodeNoiseReduction::m_descriptor dereferences the result without a test,
    // so it depends on its uuid being in the table.
    return nullptr;
}

} // namespace LTZEFNodes
