/*
 * Construction and destruction add nothing to what the base accessor does.
 */
#include "ovtemplateaccessor.h"

OVTemplateAccessor::OVTemplateAccessor() = default;

OVTemplateAccessor::~OVTemplateAccessor() = default;
