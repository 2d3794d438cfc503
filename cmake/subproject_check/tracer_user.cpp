// Links the tracer from outside the project: registers its node types, as a program would
// before building a scene graph.
#include "tracertypes.h"

int main()
{
    LTTracer::registerTracerTypes();
    return 0;
}
