/*
 * Defines the one shared set of zone lists, empty at start.
 */
#include "client/field/map_zones.h"

MapZoneLists s_mapZones;
