#pragma once
// The translated texts that the code uses as printf formats, with the conversions it
// passes: table 0 is the message table, table 17 the status window's information texts.

struct FormatGuardGroup {
    int table;
    const char* conversions;  // printf conversions separated by '|'; "" = none
    const int* numbers;       // text numbers, ascending
    int count;
};
extern const FormatGuardGroup g_formatGuardGroups[];
extern const int g_formatGuardGroupCount;
