#pragma once
// The names the server gives the client's item tables.
#include <cstdint>

constexpr int kItemSubjectNameLimit = 256;
constexpr uint32_t kItemSubjectTextField = 32;  // 31 characters and a terminating zero
// What an item shows for a name the server sent empty.
constexpr const char* kUnknownItemSubjectName = "????????";

// 0x124d: u16 name number at 6 (below 256), the name at 8; an empty name is stored as
// "????????". The name goes to the item tables through s_netServices.storeItemSubjectName.
void onItemSubjectName(const uint8_t* frame);
void registerItemNameHandlers();
