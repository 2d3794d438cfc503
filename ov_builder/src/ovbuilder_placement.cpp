// Placement of a built child relative to its parent: on top of it (edge or centre alignment along
// x and y, resting on or hanging below it along z), against one of its named face areas, embedded
// into a face area with a hole cut for it, or left where it is; then the child's rotation. All
// arithmetic in single precision, in the order the rules are written.

#include "ovbuilder.h"

#include "lton_geometricnode.h"
#include "lton_mesh_utils.h"
#include "lton_mesheditor.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"

#include "ltu_boundingbox.h"
#include "ltu_params_container.h"

namespace {

// The language extension that relates an object standing on another; children placed on the
// sides of or inside their parent name it, so that the text-to-scene engine treats them alike.
const QString OnRelationUuid = QStringLiteral("{a8e3a887-6754-4525-8153-15d2140fc4d6}");

void setPosition(LTNodes::Node *transform, int axis, float value)
{
    if (transform)
        transform->setFloatParam(QStringLiteral("position"), value, axis);
}

// The keys the text-to-scene engine reads back when it re-embeds the objects of a rebuilt
// component.
void writeEmbeddingKeys(OVComponent *child, float xoff, float yoff)
{
    QMap<QString, QVariant> &aux = child->graph()->graphAuxData();
    aux.insert(QStringLiteral("Noun...Noun"), OnRelationUuid);
    aux.insert(QStringLiteral("embeddedXPos"), xoff);
    aux.insert(QStringLiteral("embeddedZPos"), yoff);
    aux.insert(QStringLiteral("embeddedAreaName"), child->placementFaceName());
}

} // namespace

void OVBuilder::placeChild(OVComponent *parent, OVComponent *child,
    const VAZevir::BoundingBox &parentBox, QList<LTOVNodes::ObjectEmbedData> &embedList,
    QString &embedAreaName)
{
    if (!parent || !child || !child->graph())
        return;
    LTNodes::Node *local = child->localTransform();
    LTNodes::Node *master = child->masterTransform();
    if (!local)
        buildWarning(child, QStringLiteral("local transform"));
    const float xoff = getValueFromString(child->relXPosOffset());
    const float yoff = getValueFromString(child->relYPosOffset());

    switch (child->placementMode()) {
    case OVComponent::PlaceOnTop: {
        for (int axis = 0; axis < 3; ++axis)
            setPosition(local, axis, 0.0f);
        for (int axis = 0; axis < 3; ++axis)
            setPosition(master, axis, 0.0f);

        float offX = 0.0f;
        float offY = 0.0f;
        float offZ = 0.0f;
        if (LTTracer::BaseGeometricNode *geometry = LTOVNodes::geometricNodeOf(local)) {
            refreshBaseGraph();
            const VAZevir::BoundingBox box = geometry->worldBox();
            // A Static child measures as it is: the rules below read its real extents.
            if (child->meshType() == OVComponent::Static) {
                VAZevir::IParameterContainer *attributes = child->paramContainer();
                attributes->setStringParam(QStringLiteral("wide"),
                    getStringFromValue(box.max.x() - box.min.x(), m_defaultUnit));
                attributes->setStringParam(QStringLiteral("deep"),
                    getStringFromValue(box.max.y() - box.min.y(), m_defaultUnit));
                attributes->setStringParam(QStringLiteral("high"),
                    getStringFromValue(box.max.z() - box.min.z(), m_defaultUnit));
            }
            offX = (parentBox.min.x() + (parentBox.max.x() - parentBox.min.x()) / 2.0f)
                - (box.min.x() + (box.max.x() - box.min.x()) / 2.0f);
            offY = (parentBox.min.y() + (parentBox.max.y() - parentBox.min.y()) / 2.0f)
                - (box.min.y() + (box.max.y() - box.min.y()) / 2.0f);
            offZ = 0.0f - box.min.z();
        }

        const float parentWide = getAttributeValue(parent, QStringLiteral("wide"));
        const float parentDeep = getAttributeValue(parent, QStringLiteral("deep"));
        const float childWide = getAttributeValue(child, QStringLiteral("wide"));
        const float childDeep = getAttributeValue(child, QStringLiteral("deep"));
        const float childHigh = getAttributeValue(child, QStringLiteral("high"));

        // Mode 0 of x lies at smaller x, mode 0 of y at greater y.
        switch (child->relXPosMode()) {
        case 0:
            setPosition(master, 0, parentWide / -2.0f + childWide / 2.0f + xoff + offX);
            break;
        case 1:
            setPosition(master, 0, xoff + offX);
            break;
        case 2:
            setPosition(master, 0, parentWide / 2.0f + childWide / -2.0f + xoff + offX);
            break;
        default:
            break;
        }
        switch (child->relYPosMode()) {
        case 0:
            setPosition(master, 1, parentDeep / 2.0f + childDeep / -2.0f + yoff + offY);
            break;
        case 1:
            setPosition(master, 1, yoff + offY);
            break;
        case 2:
            setPosition(master, 1, parentDeep / -2.0f + childDeep / 2.0f + yoff + offY);
            break;
        default:
            break;
        }
        switch (child->relZPosMode()) {
        case 0:
            setPosition(master, 2,
                parentBox.max.z() + getValueWithPossibleVariableFromString(child->relZPosOffset())
                    + offZ);
            break;
        case 1:
            setPosition(master, 2, -childHigh - getValueFromString(child->relZPosOffset()));
            break;
        default:
            break;
        }
        break;
    }
    case OVComponent::PlaceOnTheSides: {
        refreshBaseGraph();
        LTOVNodes::NodeMeshEditor *editor = parent->mesh();
        if (!editor) {
            buildWarning(parent, QStringLiteral("mesh node"));
            break;
        }
        VAZevir::BoundingBox area;
        VAZevir::Vector normal;
        if (editor->areaBox(child->placementFaceName(), area, &normal) >= 0) {
            LTOVNodes::matchToFace(static_cast<LTNodes::NodeGraph *>(child->graph()),
                area.centroid(), normal, yoff, xoff);
            writeEmbeddingKeys(child, xoff, yoff);
        }
        break;
    }
    case OVComponent::PlaceInside: {
        // Every child placed inside goes into the area the last of them names.
        embedAreaName = child->placementFaceName();
        float adjustment = 0.0f;
        const QString templateName = child->getAttributeValueString(QStringLiteral("templateName"));
        LTTracer::BaseGeometricNode *geometry = LTOVNodes::geometricNodeOf(local);
        if (!templateName.isEmpty() && templateName.contains(QLatin1String("door"), Qt::CaseInsensitive)
            && geometry) {
            refreshBaseGraph();
            const VAZevir::BoundingBox box = geometry->worldBox();
            adjustment = (box.span(2) - parentBox.span(2)) * 0.5f;
        }
        embedList.append(LTOVNodes::ObjectEmbedData(static_cast<LTNodes::NodeGraph *>(child->graph()),
            adjustment + yoff, xoff, nullptr, QString()));
        writeEmbeddingKeys(child, xoff, yoff);
        break;
    }
    case OVComponent::PlaceBelow:
        break;
    }

    if (local) {
        local->setFloatParam(QStringLiteral("rotation"), child->rotationX(), 0);
        local->setFloatParam(QStringLiteral("rotation"), child->rotationY(), 1);
        local->setFloatParam(QStringLiteral("rotation"), child->rotationZ(), 2);
    }
}

void OVBuilder::embedChildren(OVComponent *parent, QList<LTOVNodes::ObjectEmbedData> &embedList,
    const QString &embedAreaName)
{
    if (!parent || embedList.isEmpty())
        return;
    LTOVNodes::NodeMeshEditor *editor = parent->mesh();
    if (!editor) {
        buildWarning(parent, QStringLiteral("mesh node"));
        return;
    }
    refreshBaseGraph();
    LTOVNodes::putInside(embedList, editor, embedAreaName);
}
