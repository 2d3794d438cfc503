#pragma once

#include "ovcoreaccessor.h"

// The objects accessor of template mode: the main window points the core at it while one object
// or material template is edited, so views, tools and panels see only the template's instance.
// It keeps its lists exactly as the project's accessor does (borrowed pointers, objects in
// insertion order, selection in selection order); it never creates, deletes or parents an object
// and notifies nobody. The main window holds one by value for its whole life. Interface thread
// only.
class OVTemplateAccessor : public OVCoreAccessor
{
public:
    OVTemplateAccessor();
    ~OVTemplateAccessor() override;
};
