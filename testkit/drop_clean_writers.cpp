/*
 * Formats the drop-clean files and writes them to disk. Every writer that takes a path or folder
 * ends in writeBytes, which makes the folders and replaces the file, while the keyed text can also
 * be had in memory without touching the disk. The demo wording is a plain list of entries that can
 * be passed straight to the keyed text writer.
 */
#include "testkit/drop_clean_writers.h"

#include <filesystem>
#include <fstream>

namespace testkit {

namespace {
// An error while making the folders is not reported by itself: the stream then fails to open, the
// write does nothing and the result is false.
bool writeBytes(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Binary mode keeps CR LF and raw flag bytes as given; text mode on Windows would put a second
    // CR before each LF.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
}  // namespace

// Entries keep their order and duplicates stay. Nothing is escaped, so a line break inside a value
// would start a new line of the file. An empty list gives an empty text.
std::string makeKeyedText(const KeyedTexts& entries) {
    std::string text;
    for (const auto& [key, value] : entries) text += key + "=" + value + "\r\n";
    return text;
}

bool writeKeyedTextFile(const std::string& path, const KeyedTexts& entries) {
    return writeBytes(path, makeKeyedText(entries));
}

const KeyedTexts& demoDropCleanTexts() {
    // Built on the first call and then shared by reference for the rest of the run; a test that
    // wants other wording changes a copy.
    static const KeyedTexts texts = {
        {"DROP_CLEAN", "Loot Filter"},
        {"DROP_CLEAN_TOOLTIP", "Choose which loot is not shown on the ground"},
        {"NEW_PROFILE", "<New profile>"},
        {"PROFILE_LABEL", "Profile"},
        {"CATEGORY_LABEL", "Category"},
        {"SEARCH_LABEL", "Search"},
        {"BULK_LABEL", "All at once"},
        {"COL_EXCLUDE", "Hide"},
        {"COL_ICON", "Icon"},
        {"COL_NAME", "Name"},
        {"COL_CATEGORY", "Category"},
        {"STATUS_COUNT", "Shown: %d   Hidden: %d"},
        {"STATUS_PROFILE", "Profile %s: %d items listed"},
        {"NOTE_CHECK", "Ticked items are not shown on the ground. Changes are saved at once."},
        {"SAVED_CAT", "Saved for the listed items."},
        {"SAVED_ALL", "Saved for all items."},
        {"SAVE_FAILED", "Could not save: the change is undone."},
        {"BULK_VISIBLE_OFF", "Hide list"},
        {"BULK_VISIBLE_ON", "Show list"},
        {"BULK_ALL_OFF", "Hide all"},
        {"BULK_ALL_ON", "Show all"},
        {"CONFIRM_CAT_OFF", "Hide every listed item?"},
        {"CONFIRM_CAT_ON", "Show every listed item?"},
        {"CONFIRM_ALL_OFF", "Hide every item of every category?"},
        {"CONFIRM_ALL_ON", "Show every item of every category?"},
        {"CAT_HEADER_WEAPON", "- Weapons -"},
        {"CAT_HEADER_ARMOR", "- Armour -"},
        {"CAT_HEADER_OTHER", "- Other -"},
        {"TYPE_0", "Helmets"},
        {"TYPE_1", "Armour"},
        {"TYPE_2", "Gloves"},
        {"TYPE_3", "Boots"},
        {"TYPE_18", "Swords"},
        {"TYPE_20", "Weapons"},
        {"TYPE_21", "Staves"},
        {"TYPE_34", "Potions"},
        {"TYPE_35", "Scrolls"},
        {"TYPE_36", "Materials"},
        {"TYPE_37", "Gems"},
        {"TYPE_38", "Keys"},
        {"NEWNAME_TITLE", "New profile"},
        {"NEWNAME_PROMPT", "Name of the new profile (it starts as a copy of the current one):"},
        {"NEWNAME_EMPTY", "Type a name."},
        {"NEWNAME_BAD_CHARS", "The name holds a character a folder name cannot hold."},
        {"NEWNAME_RESERVED", "That name is reserved by the system."},
        {"NEWNAME_TOO_LONG", "The name is longer than 63 characters."},
        {"NEWNAME_EXISTS", "A profile of that name exists."},
        {"NEWNAME_FAILED", "The profile could not be made."},
        {"FILTER_VALID_NAME", "(unused)"},
        {"FILTER_KEEP_TAG_RMU", "[R]"},
        {"FILTER_KEEP_TAG_JMU", "[J]"},
        {"FILTER_INFINITY", "Infinite"},
        {"FILTER_GRADE", "Grade Token"},
        {"FILTER_RANK", "Rank Token"},
        {"FILTER_IF_PREFIX", "IF_"},
    };
    return texts;
}

// The string is built from a range, so zero flags do not end it: {1, 0, 1} gives a file of three
// bytes, the flag's position being its index.
bool writeProfileFile(const std::string& dcFolder, const std::string& name, const std::vector<uint8_t>& flags) {
    return writeBytes(dcFolder + "/" + name + "/DC.dat", std::string(flags.begin(), flags.end()));
}

// Does not look at whether the named profile exists, so a test may name a missing one.
bool writeActiveProfile(const std::string& dcFolder, const std::string& content) {
    return writeBytes(dcFolder + "/active.txt", content);
}

}  // namespace testkit
