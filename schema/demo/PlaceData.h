#pragma once

#include "PlaceCatalogue.h"

namespace tolma::demo {

/// A district, or a town of regional rank, of the demo regions.
struct District {
    int prefix;  ///< the first five digits of the ОКТМО code
    const char* name;  ///< empty for a town of regional rank
    int postcode;
};

/// Every district the settlements lie in.
const QList<District>& districts();

} // namespace tolma::demo
