#pragma once
// The extra bag's usable row count (bits 10-15 of CHero::m_packedFlags) has one writer: the
// character record, the inventory message and an extension taken from the second storage all
// set it here. The count is six bits and wraps as the record's field does.
class CHero;

void setExtraBagRows(CHero& hero, int rows);
