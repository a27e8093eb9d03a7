/*
 * Walks each column's bindings (k, k+width, ...) until its first exception, requiring each to lie
 * after its predecessor, then sorts every named object and checks that each step's target is the
 * first named object after its start, so nothing named was skipped.
 */
#include "hostlib/snmp/snmp_read_ahead_check.h"

#include <algorithm>

#include "hostapi/asn_types.h"

namespace {

using Oid = std::vector<uint32_t>;

bool isException(unsigned char type) {
    return type == SNMP_EXCEPTION_NOSUCHOBJECT || type == SNMP_EXCEPTION_NOSUCHINSTANCE ||
           type == SNMP_EXCEPTION_ENDOFMIBVIEW;
}

struct Step {
    const Oid* from;
    const Oid* to;
};

}  // namespace

bool bulkAnswerUsable(const std::vector<Oid>& columns, int repetitions, const std::vector<TransportBinding>& bindings) {
    const size_t width = columns.size();
    // An empty column list or no repetitions asks for nothing, so only an empty answer fits.
    if (width == 0 || repetitions < 1) return bindings.empty();
    if (bindings.size() > width * static_cast<size_t>(repetitions)) return false;

    std::vector<Step> steps;
    std::vector<const Oid*> named;  // every object the answer states a value of
    for (size_t column = 0; column < width; ++column) {
        const Oid* previous = &columns[column];
        for (size_t at = column; at < bindings.size(); at += width) {
            const TransportBinding& binding = bindings[at];
            if (isException(binding.type)) break;
            if (!(*previous < binding.name)) return false;
            steps.push_back({previous, &binding.name});
            named.push_back(&binding.name);
            previous = &binding.name;
        }
    }
    const auto before = [](const Oid* a, const Oid* b) { return *a < *b; };
    std::sort(named.begin(), named.end(), before);
    // The first named object after a step's start must be where the step
    // lands; any earlier one was skipped.
    for (const Step& step : steps) {
        // Example: column 1.1 gives 1.3 while another column names 1.2; upper_bound after 1.1
        // finds 1.2, not 1.3, so the answer is rejected.
        const auto first = std::upper_bound(named.begin(), named.end(), step.from, before);
        if (first == named.end() || **first != *step.to) return false;
    }
    return true;
}
