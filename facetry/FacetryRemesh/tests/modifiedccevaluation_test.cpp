#include "FacetryModifiedCCSubdivisionImpl.h"

#include <gtest/gtest.h>
