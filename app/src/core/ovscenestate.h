#pragma once

// A whole scene of a core kept aside as text, to be put back later: what a project file holds
// (the root scene graph with its objects' view state, the render and world settings, the snap
// settings and the render range), with the scene's name, its saved and modified state and the
// uids of its selected objects. The text-to-scene editors keep the user's scene this way while a
// text runs into a new scene, so that a run that does not finish gives it back, and their undo
// step of a finished run swaps the two scenes.
//
// A plain value; it holds no pointer into the scene (objects are found again by their graphs'
// uids, which the scene keeps when it is read back). Interface thread only.

#include <QByteArray>
#include <QList>
#include <QString>

class OVCore;

class OVSceneState
{
public:
    // An empty state: restore does nothing.
    OVSceneState() = default;

    // The scene of core as it is now.
    static OVSceneState take(OVCore *core);

    bool isEmpty() const { return m_text.isEmpty(); }
    // The project text of the scene, as a project file would hold it uncompressed.
    QByteArray text() const { return m_text; }
    // Bytes held.
    qint64 size() const { return m_text.size(); }
    // Whether the scene kept was modified.
    bool isModified() const { return m_modified; }
    // The scene's name, its saved and its modified state become those the core has now: the
    // scene kept was saved since it was taken (its content is the same).
    void takeDocumentState(OVCore *core);

    // Replaces the scene of core with this one: the host's new-scene action empties the scene
    // (the question whether to save is not asked: the scene left is the core's to replace), every
    // object still listed goes, and the kept scene is read in as a project is opened; then the
    // name, the saved and modified state and the selection are those kept. False, with the scene
    // emptied, when the text does not read (it always reads when take made it).
    bool restore(OVCore *core) const;

private:
    QByteArray m_text;
    QString m_name;
    bool m_modified = false;
    bool m_hasBeenSaved = false;
    QList<int> m_selectedUids;
};
