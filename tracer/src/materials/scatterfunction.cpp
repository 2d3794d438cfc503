/*
 * Supplies the base class's destructor and the zero inverse density used by kinds that do not
 * override it.
 */
#include "scatterfunction.h"

#include <QtGlobal>

namespace LTTracer {

ScatterFunction::~ScatterFunction() = default;

float ScatterFunction::inverseDensity(
    const LocalScatterProps &props, const VAZevir::Vector &wo, const VAZevir::Vector &wi) const
{
    Q_UNUSED(props)
    Q_UNUSED(wo)
    Q_UNUSED(wi)
    return 0.0f;
}

} // namespace LTTracer
