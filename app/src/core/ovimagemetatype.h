#pragma once

// Images cross threads as QImage* in queued signals (the receiver takes the image). Declared in
// this one place, so that every file that registers or queues the type sees the same declaration.

#include <QImage>
#include <QMetaType>

Q_DECLARE_METATYPE(QImage *)
