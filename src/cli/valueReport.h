#pragma once

#include "settings/valueRules.h"

#include <iosfwd>
#include <vector>

namespace cli {

// Prints one line per value that was brought into its range ("mode A, X axis,
// sensitivity 99 → 10 (range 0.1 to 10)"). Returns true when the model may be used:
// always, unless `strict` and something was brought in.
bool reportAdjusted(const std::vector<settings::adjustment>& adjusted, bool strict,
                    std::ostream& out);

} // namespace cli
