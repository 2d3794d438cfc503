#pragma once

// Parameters and parameter containers: the one header that users of the parameter system
// include. The declarations are split by concept into the ltu_params_* headers.

#include "ltu_params_base.h"
#include "ltu_params_numgroup.h"
#include "ltu_params_color.h"
#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_xml.h"
