/*
 * Formats a pair of amounts with their unit texts into a static buffer.
 */
#include "client/hero/two_unit_amount.h"

#include <cstdio>

#include "client/net/net_services.h"

namespace {
constexpr int kFirstUnitText = 687;
constexpr int kSecondUnitText = 688;
char s_twoUnitAmount[128];
}  // namespace

const char* formatTwoUnitAmount(int a, int b) {
    // A zero a is still written: 0 and 5 gives both units, while 3 and 0 gives the first alone.
    if (b != 0)
        std::snprintf(s_twoUnitAmount, sizeof s_twoUnitAmount, "%d%s %d%s", a, netText(kFirstUnitText), b,
                      netText(kSecondUnitText));
    else
        std::snprintf(s_twoUnitAmount, sizeof s_twoUnitAmount, "%d%s", a, netText(kFirstUnitText));
    return s_twoUnitAmount;
}
