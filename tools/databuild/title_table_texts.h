#pragma once
// The title bonus description templates of the demo set (the text data's bonus table):
// {bonus kind, template}, the templates' "[n]" and "[+n]" naming the level's values.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace databuild {

std::vector<std::pair<uint32_t, std::string>> demoTitleBonusTexts();

}  // namespace databuild
