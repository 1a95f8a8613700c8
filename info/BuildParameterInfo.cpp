#include "core/FgQdxWrapperImpl.h"

namespace qvex {

void FgQdxWrapperImpl::buildParameterInfo() {}

}  // namespace qvex
