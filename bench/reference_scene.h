#pragma once

// The render benchmarks' reference scene (OVBENCH_REFERENCE_SCENE, a project file written by the
// program): its graph read into a root and rendered by a tracer with the file's settings.

#include "mcpathtracer.h"

#include "lton_nodegraph.h"

#include <QDomDocument>
#include <QFile>

#include <cstdio>

namespace BenchSupport {

// Reads the scene into root, hands it to tracer with the file's render settings and turns the
// tracer's progress lines off. False, with a message, when the file cannot be read or the scene
// has no camera.
inline bool loadReferenceScene(LTOVNodes::OVNodeGraph &root, LTTracer::MCPathTracer &tracer)
{
    QFile file(QStringLiteral(OVBENCH_REFERENCE_SCENE));
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file)) {
        std::fprintf(stderr, "cannot read %s\n", OVBENCH_REFERENCE_SCENE);
        return false;
    }
    const QDomElement top = document.documentElement();
    const QDomElement settings = top.firstChildElement(QStringLiteral("basetracer"));
    if (root.load(top, true, LTNodes::LoadAllConnections, nullptr, nullptr) < 0
        || tracer.setGraph(&root) != 0 || settings.isNull() || !tracer.cameraNode()) {
        std::fprintf(stderr, "cannot load the scene of %s\n", OVBENCH_REFERENCE_SCENE);
        return false;
    }
    tracer.paramContainer()->loadState(settings);
    tracer.setCallback(nullptr);
    return true;
}

} // namespace BenchSupport
