/*
 * Writes each adjustment's description on its own line, flushes, and says whether a strict caller
 * may continue.
 */
#include "cli/valueReport.h"

#include <ostream>

namespace cli {

bool reportAdjusted(const std::vector<settings::adjustment>& adjusted, bool strict,
                    std::ostream& out) {
    for (const settings::adjustment& a : adjusted)
        out << settings::describe(a) << '\n';
    out.flush();
    return !strict || adjusted.empty();
}

} // namespace cli
