// Generated from the list of translated format texts: each group names the conversions
// the code passes for the texts listed under it.
#include "client/data/format_guard_list.h"

namespace {

// Message-table texts that take one plain integer. The numbers must stay ascending, and the length
// of the list is repeated in its group row below, because the pointer stored there no longer
// carries it. Adding or removing a number here means changing that count too.
constexpr int kNumbers0[] = {126, 127, 128, 167, 190, 267, 302, 336, 337, 448, 449, 461, 483, 485, 567, 597, 657, 658, 697, 698, 759, 766, 834, 835, 853, 905, 906, 929, 932, 933, 937, 938, 939, 940, 941, 942, 945, 946, 948, 1048, 1049, 1050, 1051, 1113, 1170, 1180, 1184, 1212, 1243, 1248, 1250, 1327, 1328, 1329, 1338, 1351, 1352, 1353, 1354, 1355, 1356, 1357, 1362, 1367, 1374, 1379, 1394, 1403, 1409, 1417, 1418, 1430, 1432, 1433, 1434, 1435, 1438, 1440, 1456, 1457, 1459, 1460, 1476, 1560, 1567, 1621, 1638, 1650, 1663, 1693, 1696, 1697, 1698, 1737, 1739, 1751, 1752, 1753, 1757, 1758, 1761, 1762, 1765, 1770, 1771, 1773, 1775, 1778, 1779, 1780, 1781, 1782, 1785, 1789, 1790, 1820, 1821, 1825, 1826, 1827, 1847, 1859, 1860, 1881, 1882, 1883, 1884, 1885, 1888, 1941, 2005, 2006, 2007, 2010, 2026, 2041, 2047, 2059, 2133, 2134, 2151, 2154, 2155, 2156, 2157, 2179, 2200, 2201, 2234, 2235, 2236, 2237, 2238, 2239, 2264, 2268};
// Texts that receive one string pointer. With a number filed on the wrong side of this list and
// kNumbers0, the group would describe an integer where printf follows an address, or the reverse.
constexpr int kNumbers1[] = {45, 80, 122, 136, 171, 187, 191, 193, 194, 214, 217, 218, 228, 236, 315, 316, 319, 329, 330, 375, 389, 423, 426, 427, 428, 438, 440, 471, 472, 473, 484, 502, 503, 509, 520, 524, 528, 573, 579, 591, 594, 741, 747, 748, 781, 782, 794, 821, 871, 878, 879, 893, 925, 936, 1043, 1044, 1045, 1072, 1073, 1074, 1106, 1111, 1121, 1122, 1142, 1151, 1171, 1199, 1200, 1201, 1204, 1210, 1219, 1232, 1252, 1256, 1257, 1275, 1287, 1289, 1290, 1291, 1300, 1305, 1314, 1318, 1344, 1369, 1376, 1383, 1385, 1386, 1389, 1396, 1397, 1406, 1461, 1484, 1485, 1496, 1499, 1573, 1574, 1575, 1576, 1579, 1582, 1583, 1587, 1605, 1612, 1620, 1626, 1627, 1671, 1724, 1740, 1741, 1850, 1858, 1862, 1874, 1875, 1903, 1931, 1940, 1952, 1953, 1959, 1963, 1967, 1977, 2018, 2024, 2025, 2028, 2036, 2050, 2055, 2125, 2173, 2198, 2199, 2207, 2213, 2246};
constexpr int kNumbers2[] = {648, 650, 652, 684, 744, 947, 949, 959, 1157, 1181, 1317, 1343, 1458, 1472, 1623, 1767, 1768, 1769, 1772, 1837, 1838, 1841, 1843, 1845, 1893, 1970, 2042, 2046, 2131, 2167, 2168, 2169, 2170, 2171, 2265, 2266, 2267};
constexpr int kNumbers3[] = {303, 321, 376, 689, 695, 702, 839, 855, 875, 903, 950, 1021, 1046, 1227, 1230, 1237, 1239, 1326, 1393, 1471, 1691, 1817, 1866, 1868, 1921, 1971, 1976, 2017, 2039, 2072, 2094, 2175};
// The string comes before the number here, while kNumbers10 holds the reverse order. printf reads
// its arguments by position, so the two lists cannot be merged.
constexpr int kNumbers4[] = {907, 1037, 1313, 1360, 1586, 1611, 1624, 1625, 1629, 1685, 1686, 1744, 1745, 1766, 1774, 1776, 1783, 1784, 1787, 1788, 1857, 1877, 1878, 2060, 2083, 2227, 2228, 2245};
// A precision on %d sets the least number of digits: arguments 5 and 7 come out as 5 and 07. The
// argument types equal those of kNumbers2, but the precision is part of the group's conversions
// and keeps the two apart.
constexpr int kNumbers5[] = {140, 505, 522, 626, 627, 645, 943, 944, 1154, 1330, 1419, 1422, 1423, 1425, 1426, 1455, 1746, 1747, 1748, 1749, 1750, 1763, 1777, 1879, 1880, 2040, 2062};
constexpr int kNumbers6[] = {670, 854, 917, 1439, 1651, 1652, 1734, 1755, 1756, 1840, 1842, 1876, 1894, 1960};
constexpr int kNumbers7[] = {129, 211, 212, 1224, 1225, 1468, 2146, 2147, 2148, 2149};
constexpr int kNumbers8[] = {155, 237, 1483, 1869, 1956, 2021, 2084, 2172};
constexpr int kNumbers9[] = {161, 555, 582, 1032, 1208, 1437, 1852, 1853};
constexpr int kNumbers10[] = {411, 412, 429, 756, 924, 2079, 2082, 2121};
constexpr int kNumbers11[] = {1178, 1818, 1819, 1915, 1917, 1919, 2038};
constexpr int kNumbers12[] = {699, 852, 1904, 1932, 1933, 2263};
constexpr int kNumbers13[] = {832, 833, 840, 1867};
constexpr int kNumbers14[] = {1420, 1424, 1754, 1764};
constexpr int kNumbers15[] = {1083, 1177, 1498};
constexpr int kNumbers16[] = {1442, 1508, 1509};
constexpr int kNumbers17[] = {1634, 1635, 1636};
constexpr int kNumbers18[] = {680, 838};
constexpr int kNumbers19[] = {743, 1870};
constexpr int kNumbers20[] = {888, 890};
constexpr int kNumbers21[] = {891, 1760};
constexpr int kNumbers22[] = {1033, 1238};
// These two texts are formatted with no arguments, so their group has an empty conversion string.
// A conversion in either text would read an argument that was not passed.
constexpr int kNumbers23[] = {1096, 1097};
constexpr int kNumbers24[] = {1358, 2061};
constexpr int kNumbers25[] = {1436, 1895};
constexpr int kNumbers26[] = {1462, 1463};
constexpr int kNumbers27[] = {1812, 1816};
// %4d pads with spaces to a width of four, while %.2d pads with zeros: a 7 in each place gives
// three spaces and 7, then 07 and 07.
constexpr int kNumbers28[] = {2196, 2197};
constexpr int kNumbers29[] = {311};
constexpr int kNumbers30[] = {312};
constexpr int kNumbers31[] = {468};
constexpr int kNumbers32[] = {479};
constexpr int kNumbers33[] = {535};
constexpr int kNumbers34[] = {681};
constexpr int kNumbers35[] = {742};
constexpr int kNumbers36[] = {795};
constexpr int kNumbers37[] = {1176};
constexpr int kNumbers38[] = {1293};
// Width counts as part of the conversion: 7 becomes one space and 7 here, and two spaces and 7
// with the %3d of kNumbers40.
constexpr int kNumbers39[] = {1377};
constexpr int kNumbers40[] = {1378};
constexpr int kNumbers41[] = {1421};
constexpr int kNumbers42[] = {1431};
constexpr int kNumbers43[] = {1441};
constexpr int kNumbers44[] = {1491};
constexpr int kNumbers45[] = {1630};
// Texts 1630 to 1633 are neighbours in the message table but take seven, ten, nine and seven
// arguments, in differing orders, so each has a group of its own.
constexpr int kNumbers46[] = {1631};
constexpr int kNumbers47[] = {1632};
constexpr int kNumbers48[] = {1633};
constexpr int kNumbers49[] = {1637};
constexpr int kNumbers50[] = {1694};
constexpr int kNumbers51[] = {1759};
constexpr int kNumbers52[] = {1786};
constexpr int kNumbers53[] = {1839};
constexpr int kNumbers54[] = {1896};
constexpr int kNumbers55[] = {1912};
constexpr int kNumbers56[] = {1957};
constexpr int kNumbers57[] = {2058};
// The second and third arguments must be floating point. A float passed as a variable argument
// becomes the double that %.2f expects; an integer in its place is undefined behaviour.
constexpr int kNumbers58[] = {2135};
constexpr int kNumbers59[] = {2152};
constexpr int kNumbers60[] = {2180};
// From here on the numbers index table 17 and not the message table, so they start low again. A
// number has a meaning only together with its group's table.
constexpr int kNumbers61[] = {11, 12, 14, 15, 31, 34, 35, 39};
constexpr int kNumbers62[] = {32, 33, 36, 37, 38};
constexpr int kNumbers63[] = {13, 20, 21, 22};
constexpr int kNumbers64[] = {23, 30};

}  // namespace

// Each row ties a table, the conversions in argument order and a number list together; its last
// field must equal the length of that list. Within each table the groups run from the largest to
// the smallest. For example, the row with kNumbers10 says that text 411 of table 0 gets an integer
// and then a string. The header's extern declaration gives this const array external linkage,
// which it would otherwise lack.
const FormatGuardGroup g_formatGuardGroups[] = {
    {0, "%d", kNumbers0, 156},
    {0, "%s", kNumbers1, 146},
    {0, "%d|%d", kNumbers2, 37},
    {0, "%s|%s", kNumbers3, 32},
    {0, "%s|%d", kNumbers4, 28},
    {0, "%d|%.2d", kNumbers5, 27},
    {0, "%d|%d|%d", kNumbers6, 14},
    {0, "%s|%s|%d", kNumbers7, 10},
    {0, "%s|%d|%s", kNumbers8, 8},
    {0, "%s|%d|%d", kNumbers9, 8},
    {0, "%d|%s", kNumbers10, 8},
    {0, "%.2d", kNumbers11, 7},
    {0, "%d|%d|%d|%d", kNumbers12, 6},
    {0, "%s|%s|%s", kNumbers13, 4},
    {0, "%d|%d|%.2d", kNumbers14, 4},
    {0, "%.2d|%.2d", kNumbers15, 3},
    {0, "%d|%.2d|%s", kNumbers16, 3},
    {0, "%d|%d|%.2d|%d|%.2d", kNumbers17, 3},
    {0, "%d|%d|%d|%d|%d|%s", kNumbers18, 2},
    {0, "%s|%s|%d|%d", kNumbers19, 2},
    {0, "%.2d|%.2d|%s|%s", kNumbers20, 2},
    {0, "%d|%.2d|%d", kNumbers21, 2},
    {0, "%s|%d|%d|%s", kNumbers22, 2},
    {0, "", kNumbers23, 2},
    {0, "%d|%s|%d", kNumbers24, 2},
    {0, "%s|%d|%d|%d", kNumbers25, 2},
    {0, "%x", kNumbers26, 2},
    {0, "%d|%d|%d|%d|%d", kNumbers27, 2},
    {0, "%4d|%.2d|%.2d", kNumbers28, 2},
    {0, "%c", kNumbers29, 1},
    {0, "%d|%d|%d|%d|%s", kNumbers30, 1},
    {0, "%d|%d|%d|%d|%.2d", kNumbers31, 1},
    {0, "%d|%s|%s", kNumbers32, 1},
    {0, "%d|%.2d|%d|%.2d", kNumbers33, 1},
    {0, "%d|%d|%d|%d|%d|%s|%s", kNumbers34, 1},
    {0, "%s|%s|%s|%s", kNumbers35, 1},
    {0, "%s|%d|%.2d|%d|%.2d|%d|%.2d", kNumbers36, 1},
    {0, "%d|%.2d|%.2d", kNumbers37, 1},
    {0, "%s|%s|%s|%d", kNumbers38, 1},
    {0, "%2d", kNumbers39, 1},
    {0, "%3d", kNumbers40, 1},
    {0, "%d|%d|%.2d|%d|%.2d|%d|%.2d", kNumbers41, 1},
    {0, "%d|%.2d|%d|%d", kNumbers42, 1},
    {0, "%s|%d|%d|%.2d|%s", kNumbers43, 1},
    {0, "%d|%.2d|%d|%.2d|%s|%d", kNumbers44, 1},
    {0, "%d|%.2d|%d|%.2d|%d|%d|%.2d", kNumbers45, 1},
    {0, "%d|%.2d|%d|%.2d|%d|%d|%.2d|%d|%.2d|%d", kNumbers46, 1},
    {0, "%d|%.2d|%d|%.2d|%d|%d|%.2d|%d|%.2d", kNumbers47, 1},
    {0, "%d|%.2d|%d|%d|%d|%d|%.2d", kNumbers48, 1},
    {0, "%d|%.2d|%d|%.2d|%d|%.2d|%d|%.2d|%d", kNumbers49, 1},
    {0, "%.2d|%s|%d", kNumbers50, 1},
    {0, "%d|%.2d|%d|%.2d|%d", kNumbers51, 1},
    {0, "%s|%d|%.2d", kNumbers52, 1},
    {0, "%d|%d|%d|%.2d|%.2d", kNumbers53, 1},
    {0, "%s|%d|%d|%d|%d|%d|%d", kNumbers54, 1},
    {0, "%s|%.3d|%.2d|%.2d", kNumbers55, 1},
    {0, "%.3d|%.2d|%.2d", kNumbers56, 1},
    {0, "%d|%s|%s|%d", kNumbers57, 1},
    {0, "%d|%.2f|%.2f", kNumbers58, 1},
    {0, "%.2f", kNumbers59, 1},
    {0, "%.2f|%d|%d", kNumbers60, 1},
    {17, "%d|%d", kNumbers61, 8},
    {17, "%d|%d|%d", kNumbers62, 5},
    {17, "%d", kNumbers63, 4},
    {17, "%s", kNumbers64, 2},
};
// Taken here because the header declares the array without a size, so sizeof cannot be applied to
// it from there. The 65 rows above give 65, and the value follows when a row is added.
const int g_formatGuardGroupCount = static_cast<int>(sizeof g_formatGuardGroups / sizeof g_formatGuardGroups[0]);
