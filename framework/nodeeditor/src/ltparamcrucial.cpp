#include "ltparamcrucial.h"

#include "ltnodedescriptiontitle.h"
#include "ltparamatom.h"

#include "ltf_ngobject.h"
#include "ltui_synchronizedformlayout.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltu_params.h"

#include <QBuffer>
#include <QGroupBox>
#include <QSpacerItem>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// Display flag of a parameter that the node's author marked as important.
const int importantFlag = 4;
const int titleHeight = 19;

// The 2-pixel gap around a node heading.
QSpacerItem *headingSpacer()
{
    return new QSpacerItem(0, 2, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

// The type of node as the uuid text that tells types apart; nodes without descriptor all share
// the null uuid.
QString typeOf(const LTNodes::Node *node)
{
    const LTNodes::NodeDescriptor *descriptor = node->descriptor();
    return (descriptor ? descriptor->uuid : QUuid()).toString();
}

} // namespace

LTParamCrucial::LTParamCrucial(LTNGObject *object, QWidget *parent, bool withTitle)
    : QWidget(parent)
    , m_object(object)
    , m_innerWidget(new QWidget(this))
    , m_withTitle(withTitle)
{
    createUI();
}

LTParamCrucial::~LTParamCrucial()
{
    // Off the list before each goes, so that nothing reached while an atom is destroyed finds it.
    while (!m_atoms.isEmpty())
        delete m_atoms.takeFirst();
    delete m_innerWidget;
}

void LTParamCrucial::createUI()
{
    if (m_built)
        return;
    m_built = true;
    m_atoms.clear();
    m_seenNodeTypes.clear();
    collectAtoms(m_object);
    buildLayout();
}

void LTParamCrucial::collectAtoms(LTNGObject *object)
{
    if (!object || !object->nodeGraph())
        return;

    const QList<LTNodes::Node *> nodes = object->nodeGraph()->nodeList();
    for (int n = nodes.size() - 1; n >= 0; --n) {
        LTNodes::Node *node = nodes.at(n);
        const QString type = typeOf(node);
        // The first node of a type met in this walk stands for every other of its type.
        if (m_seenNodeTypes.contains(type))
            continue;
        m_seenNodeTypes.append(type);

        VAZevir::IParameterContainer *container = node->paramContainer();
        if (!container)
            continue;
        const QList<VAZevir::ParameterList> lists = container->paramLists();
        for (int i = 0; i < lists.size(); ++i) {
            for (VAZevir::Parameter *parameter : lists.at(i).parameters) {
                if (!parameter || !(parameter->displayFlags() & importantFlag))
                    continue;
                auto *atom = new LTParamAtom(parameter, m_innerWidget);
                atom->setOwnsParameter(false);
                atom->setNode(node);
                atom->setParameterListOffset(i);
                connect(atom, &LTParamAtom::addParamUndo, this, &LTParamCrucial::addParamUndo);
                connect(atom, &LTParamAtom::updateStatusForDependencies, this,
                    &LTParamCrucial::updateStatusForDependencies);
                m_atoms.append(atom);
            }
        }
    }

    for (LTNGObject *child : object->getChildObjectList(false))
        collectAtoms(child);
}

void LTParamCrucial::buildLayout()
{
    auto *vertical = new QVBoxLayout(this);
    vertical->setSpacing(0);
    vertical->setContentsMargins(0, 0, 0, 0);
    auto *form = new KDSynchronizedFormLayout(m_innerWidget);

    if (m_withTitle) {
        auto *title = new LTNodeDescriptionTitle(this);
        title->setTitle(tr("%1 Parameters").arg(m_object ? m_object->name() : QString()));
        title->setFixedHeight(titleHeight);
        vertical->addWidget(title);
    }
    vertical->addWidget(m_innerWidget);

    LTNodes::Node *previous = nullptr;
    for (LTParamAtom *atom : qAsConst(m_atoms)) {
        LTNodes::Node *node = atom->node();
        if (node != previous) {
            if (previous)
                form->addItem(headingSpacer());
            auto *heading = new QGroupBox(tr(" Node %1").arg(node->name()), m_innerWidget);
            heading->setFlat(true);
            form->insertRow(form->rowCount(), heading);
            form->addItem(headingSpacer());
            previous = node;
        }
        atom->setExternalLayout(form);
        atom->createUI();
    }
}

void LTParamCrucial::checkUpdateNodeParameters(LTNodes::Node *node)
{
    // Atoms taken off their nodes have none; a null node names none of them.
    if (!node)
        return;
    for (LTParamAtom *atom : qAsConst(m_atoms)) {
        if (atom->node() == node)
            atom->paramChanged(atom->parameter());
    }
}

bool LTParamCrucial::containsNodeParameter(LTNodes::Node *node) const
{
    if (!node)
        return false;
    for (const LTParamAtom *atom : m_atoms) {
        if (atom->node() == node)
            return true;
    }
    return false;
}

void LTParamCrucial::setInDestruction()
{
    for (LTParamAtom *atom : qAsConst(m_atoms))
        atom->setInDestruction(true);
}

void LTParamCrucial::updateStatusForDependencies(LTNodes::Node *node, int listOffset)
{
    Q_UNUSED(listOffset)
    // Atoms taken off their nodes have none; a null node names none of them.
    if (!node)
        return;
    for (LTParamAtom *atom : qAsConst(m_atoms)) {
        if (atom->node() == node)
            atom->updateVisibilityStatus();
    }
}
