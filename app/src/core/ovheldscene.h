#pragma once

// A whole scene taken out of a core as it stands, to be put back later: the root graph's nodes
// themselves (with their objects, links, uids and view state; nothing is copied), the root
// graph's own state and the scene's settings as a project file stores them (small), the scene's
// name, its saved and modified state and its selection. The text-to-scene editors keep the user's
// scene this way while a text runs into a new scene, so that a run that does not finish gives it
// back at once, and their undo step of a finished run swaps the two scenes: however large a
// scene, taking it out and putting it back costs what adding its objects to a scene costs, with
// no project text written or read. File > New lets the scene it replaces go the same way, to be
// deleted in slices (OVSceneRelease).
//
// Owns what it holds while it holds it; the destructor deletes it without the core (the held
// graphs have no parent and reach nobody). The core it was taken from must outlive it only
// while it is put back. Interface thread only.

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

class LTNGObject;
class LTSceneView;
class OVCore;
class QTimer;

namespace LTNodes {
class Node;
}

class OVHeldScene
{
public:
    ~OVHeldScene();
    OVHeldScene(const OVHeldScene &) = delete;
    OVHeldScene &operator=(const OVHeldScene &) = delete;

    // Takes the scene of core out whole: the selection, a tool and the material previews let go
    // of it, the window and the core are told of each root node as of one that goes (so that
    // nothing they show keeps pointing at it), and the core is left with the scene a new one
    // starts with (see OVCore::setUpNewScene), with no objects listed; its name and flags stay.
    // Null without a core, a tracer or a root graph.
    //
    // earlier (may be null): how the same scene looked a moment before, whose selection and
    // layout-less nodes the scene is to come back with (the save question asked in between may
    // change what the window selects and shows, but deletes nothing).
    struct Look
    {
        QList<QPointer<LTNGObject>> selected;
        QList<LTNodes::Node *> withoutLayout;
    };
    static Look look(OVCore *core);
    static std::unique_ptr<OVHeldScene> takeOut(OVCore *core, const Look *earlier = nullptr);
    // takeOut for a scene that goes for good (to be deleted): nothing that only putting it back
    // reads is kept (its selection, its layout-less nodes, its settings), and putBack refuses it.
    static std::unique_ptr<OVHeldScene> takeAway(OVCore *core);

    // Replaces the scene of core with the one held: the host's new-scene action empties the
    // scene (the question whether to save is not asked, and the history stays: the scene left is
    // the caller's to replace), every object still listed goes, and the held nodes and objects
    // are the root graph's again, with its own state and the scene's settings read back as a
    // project is opened; then the name, the saved and modified state and the selection are those
    // held. Afterwards this holds nothing. False, leaving the core's scene as it was, when
    // nothing is held or the core has no root graph.
    bool putBack(OVCore *core);

    // Deletes up to count of the held objects (each with its graph and what is nested in it),
    // then, once no object is left, the other held nodes; true once nothing is held. A scene
    // taken away first deletes what the panels, the views and the graph editors showed of it.
    // With a budget (milliseconds, not negative) it stops once that time is spent, after one
    // deletion at least. For letting go of a large scene in slices between the events of the
    // interface.
    // Nothing may be put back after the first slice.
    bool deleteSome(int count, int budgetMs = -1);

    bool isEmpty() const { return m_settings.isEmpty(); }
    // Whether the scene held was modified.
    bool isModified() const { return m_modified; }
    // The number of scene objects held (those the core listed).
    int objectCount() const { return m_objects.size(); }

private:
    OVHeldScene() = default;
    // takeOut and takeAway: earlier as for takeOut; with toComeBack false nothing of what putBack
    // reads is kept.
    static std::unique_ptr<OVHeldScene> take(OVCore *core, const Look *earlier, bool toComeBack);
    // Deletes the held objects and nodes.
    void deleteHeld();
    // The first step of any deletion: the links between held nodes cut.
    void cutLinks();

    // Of a scene that goes for good: the panels' rows of its objects, taken out of the panels, and
    // what the views and graph editors showed of its nodes, to be deleted before the objects and
    // nodes, and the root's path list, freed after them.
    struct Retired;
    std::unique_ptr<Retired> m_retired;
    QByteArray m_settings;
    QList<LTNodes::Node *> m_nodes;
    QList<LTNGObject *> m_objects;
    QList<QPointer<LTNGObject>> m_selected;
    // The held nodes (at any depth) that had no layout in the graph view.
    QList<LTNodes::Node *> m_withoutLayout;
    // The project file the scene was named by; giving it back to the core gives its name too.
    QString m_fileName;
    int m_nextUid = 0;
    bool m_modified = false;
    bool m_hasBeenSaved = false;
    bool m_linksCut = false;
};

// Deletes held scenes in slices between the interface's events, one after the other in the order
// they came, and gives the memory the slices freed back to the system. A scene of thousands of
// objects takes a second or two to delete; a slice takes at most SliceObjects objects and stops
// once SliceMs are spent (objects of large meshes take milliseconds each), so that the interface
// answers meanwhile. The memory goes back after every SlicesPerGivingBack slices (and after the
// last), in an event of its own, not once at the end: given back in one go, the gigabyte of a
// 10,000-word text's scene held the interface for 150 ms; three slices' share takes 10 to 45 ms.
// Each giving back walks every free block of the heap, whatever the slices freed: after every
// slice (8 to 27 ms each) it took a third of such a scene's release. The scene views' frames
// drawn after the last slice (the scene that replaced it) take their working memory from the
// freed memory and hand it back to the heap, not to the system: about 6 MiB over four views; the
// memory goes back once more when they are drawn. After the last scene, when one of those released
// had objects, the scene views that drew large frames have their contexts made anew, one a turn
// (30 to 55 ms each under a software renderer, which kept up to about 70 MiB of a large scene's
// frames in each) while no frame is queued and no modal dialog is open, and the memory goes back
// after the last; the release is pending until then. The destructor deletes what is left.
// Interface thread only.
class OVSceneRelease
{
public:
    static constexpr int SliceObjects = 200;
    static constexpr int SliceMs = 30;
    static constexpr int SlicesPerGivingBack = 3;

    OVSceneRelease();
    ~OVSceneRelease();
    OVSceneRelease(const OVSceneRelease &) = delete;
    OVSceneRelease &operator=(const OVSceneRelease &) = delete;

    // Deletes scene from the next event on, after those still going; null is ignored.
    void release(std::unique_ptr<OVHeldScene> scene);
    // Whether a scene is still being deleted, the memory of the last slices is still to be given
    // back, or the views' contexts are still to be made anew after them.
    bool pending() const
    {
        return !m_scenes.empty() || m_giveBackNext || !m_renewing.empty() || m_giveBackRenewed;
    }

private:
    void nextSlice();
    // Gives the free memory back once more when the scene views' queued frames are drawn; with
    // none queued, the last slice's giving back was the last.
    void releaseAfterFrames();

    std::deque<std::unique_ptr<OVHeldScene>> m_scenes;
    std::unique_ptr<QTimer> m_timer;
    QMetaObject::Connection m_afterFrames;
    // The slices since the memory was last given back, and whether the next event gives it back.
    int m_slicesKept = 0;
    bool m_giveBackNext = false;
    // Whether a scene released since the views' contexts were last made anew had objects, the
    // scene views whose contexts are still to be made anew after the last scene went, and
    // whether the next event gives back what the old contexts kept.
    bool m_renewAfter = false;
    std::vector<QPointer<LTSceneView>> m_renewing;
    bool m_giveBackRenewed = false;
};
