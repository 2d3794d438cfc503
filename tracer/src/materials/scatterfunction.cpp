#include "scatterfunction.h"

namespace LTTracer {

ScatterFunction::~ScatterFunction() = default;

} // namespace LTTracer
