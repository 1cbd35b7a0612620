#pragma once
// An amount of two units ("3 h 5 min"): "%d%s %d%s" with the unit texts 687 and 688, or
// "%d%s" with text 687 alone when b is 0. One shared buffer, overwritten by the next call.
const char* formatTwoUnitAmount(int a, int b);
