/*
 * Zeroes the whole account name before the copy, so no tail of a longer earlier name stays, then
 * lets the hero's load replace the default "0".
 */
#include "client/app/account_user_file.h"

#include <cstdio>
#include <cstring>

#include "client/hero/hero.h"
#include "engine/core/text_bytes.h"

int loadAccountUserFile(const char* account, char* name) {
    std::memset(s_hero.m_accountName, 0, sizeof s_hero.m_accountName);
    copyTextDbcs(s_hero.m_accountName, account ? account : "", sizeof s_hero.m_accountName);
    std::snprintf(name, 18, "0");
    return s_hero.loadUserFile(name);
}
