// Arbitrary bytes as "item.dat": the section readers over a memory file with small tables,
// and now and then the whole loader over a scratch scenario folder (old and new form). A
// reader must refuse or accept without reading outside the file or writing outside a table.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_file.h"
#include "engine/core/file.h"
#include "tests/fuzz/fuzz_input.h"
#include "platform/fs.h"
#include "platform/msgbox.h"

namespace {

// Builds the folder tree on the first call and returns the same path for the rest of the process.
// Headless mode is switched on here, before the loader can run. mkdtemp replaces the X characters
// in place, so templ holds the real name afterwards.
const std::string& scratchFolder() {
    static const std::string folder = [] {
        plat::setHeadless(true);
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/item-fuzz-XXXXXX";
        if (!mkdtemp(templ.data())) std::abort();
        plat::makeFolder(templ + "/data");
        plat::makeFolder(templ + "/data/scenario");
        plat::makeFolder(templ + "/data/scenario/F");
        return templ;
    }();
    return folder;
}

}  // namespace

// A first byte whose low three bits are all set (7, 15, 23 and so on, one value in eight) goes to
// the whole loader through a real file; the others call the section readers directly.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t choice = data[0];
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    if ((choice & 7) == 7) {
        const std::string& folder = scratchFolder();
        // Opening with "wb" truncates the file, so a shorter input leaves no tail of the previous
        // one.
        FILE* f = std::fopen((folder + "/data/scenario/F/item.dat").c_str(), "wb");
        if (!f) return 0;
        if (length) std::fwrite(body, 1, length, f);
        // Closing flushes the buffered bytes, which the loader needs before it opens the file.
        std::fclose(f);
        static const bool entered = plat::setCurrentFolder(plat::toGamePath(folder));
        if (!entered) std::abort();
        plat::clearRecordedMessageBoxes();
        loadItemDatabase("F");
        return 0;
    }
    cFILE file;
    if (!fuzzinput::openMemoryCopy(file, body, length)) return 0;
    static std::vector<ItemTemplate> templates(32);
    static std::vector<ItemOptionRecord> options(16);
    static std::vector<ItemListingEntry> listing(8);
    static std::vector<uint8_t> pieces(8 * kItemPieceRecordSize);
    int count = 0;
    uint64_t end = 0;
    // end carries the position from one reader to the next. The result isn't tested, so the later
    // readers also run after a refusal, with end possibly still 0.
    readItemRecords(file, templates.data(), static_cast<int>(templates.size()), &count, &end);
    if (count > static_cast<int>(templates.size())) __builtin_trap();
    readItemPrefixTable(file, end, options.data(), static_cast<int>(options.size()), &count);
    ItemTailDirectory dir;
    char message[256];
    if (readItemTail(file, end, static_cast<uint64_t>(length), dir, message, sizeof message)) {
        // An accepted tail must finish exactly at the end of the file.
        if (dir.setEnd + kItemTailEndSize != length) __builtin_trap();
        readItemListingSection(file, dir.containerEnd, listing.data(), kItemListingEntrySize,
                               static_cast<int>(listing.size()), &count);
        readItemPieceSection(file, dir.f8cEnd, pieces.data(), 8, &count);
    }
    // This runs even when the tail was refused, at an offset the input picks: choice 200 gives
    // 3200, which may lie far beyond a short body.
    readItemListingSection(file, choice * 16u, listing.data(), kItemListingEntrySize, static_cast<int>(listing.size()),
                           &count);
    return 0;
}
