// Travel time lists: per pair of names, the records of a town log in time order with the
// seconds between them.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/error_box.h"
#include "engine/core/strings.h"
#include "engine/core/tokenizer.h"
#include "platform/fs.h"
#include "tools/devutil/devutil.h"

namespace {

const char* const kTownLogs[4] = {
    "\xb5\xbf\xc2\xca\xb8\xb6\xc0\xbb.txt",  // 동쪽마을.txt
    "\xbc\xad\xc2\xca\xb8\xb6\xc0\xbb.txt",  // 서쪽마을.txt
    "\xb3\xb2\xc2\xca\xb8\xb6\xc0\xbb.txt",  // 남쪽마을.txt
    "\xba\xcf\xc2\xca\xb8\xb6\xc0\xbb.txt",  // 북쪽마을.txt
};
// Parallel to kTownLogs: the list at an index is made from the log at the same index, so the order
// of both tables must match.
const char* const kTownLists[4] = {
    "\xb5\xbf\xc2\xca\xb8\xb6\xc0\xbblist.txt",  // 동쪽마을list.txt
    "\xbc\xad\xc2\xca\xb8\xb6\xc0\xbblist.txt",  // 서쪽마을list.txt
    "\xb3\xb2\xc2\xca\xb8\xb6\xc0\xbblist.txt",  // 남쪽마을list.txt
    "\xba\xcf\xc2\xca\xb8\xb6\xc0\xbblist.txt",  // 북쪽마을list.txt
};
// "    [%.2d %.2d:%.2d:%.2d] %8d [%d 초 걸림]\n"
const char kRecordLine[] = "    [%.2d %.2d:%.2d:%.2d] %8d [%d \xc3\xca \xb0\xc9\xb8\xb2]\n";

std::string inFolder(const std::string& folder, const char* name) {
    return folder.empty() ? std::string(name) : folder + "\\" + name;
}

void copyName(char (&to)[20], const char* from) {
    // strncpy adds no terminator when the source fills the count, so the last byte is set by hand.
    // At most 19 bytes of a name are kept.
    std::strncpy(to, from != nullptr ? from : "", sizeof to - 1);
    to[sizeof to - 1] = '\0';
}

}  // namespace

// Counts 31 days to each month (31 * 86400 = 2678400) and 12 such months to a year (32140800). For
// valid dates, later times therefore get larger keys, and within one month the difference is in
// true seconds: 10:00:30 to 10:02:00 gives 90. The sum needs 64 bits, since the year 2000 alone
// contributes 64281600000.
uint64_t travelTimeKey(const TravelRecord& r) {
    return uint64_t(r.year) * 32140800 + uint64_t(r.month) * 2678400 + uint64_t(r.day) * 86400 +
           uint64_t(r.hour) * 3600 + uint64_t(r.minute) * 60 + r.second;
}

bool TravelTable::add(const char* first, const char* second, const TravelRecord& record) {
    TravelEntry* entry = nullptr;
    for (TravelEntry& e : entries)
        if (compareTextNoCase(e.first, first) == 0 && compareTextNoCase(e.second, second) == 0) entry = &e;
    if (entry == nullptr) {
        if (entries.size() >= static_cast<size_t>(kTravelMaxEntries)) return false;
        entries.emplace_back();
        // The pointer into the vector stays good because nothing is added to entries after this.
        entry = &entries.back();
        copyName(entry->first, first);
        copyName(entry->second, second);
    }
    if (entry->records.size() >= static_cast<size_t>(kTravelMaxRecords)) return false;
    const uint64_t key = travelTimeKey(record);
    // Finds the place after the last record whose key is not larger, which keeps the list sorted
    // and leaves records of equal time in the order they came. Adding 20 to 10, 20, 30 puts it
    // between the old 20 and 30.
    auto at = entry->records.begin();
    while (at != entry->records.end() && travelTimeKey(*at) <= key) ++at;
    entry->records.insert(at, record);
    return true;
}

// Each town is finished before the next is begun, so an early stop leaves the earlier lists in
// place: if the third log is missing, two lists exist and the result is 2.
int buildTravelLists(const std::string& folder) {
    int written = 0;
    for (int town = 0; town < 4; ++town) {
        CDecoder d;
        const std::string logPath = inFolder(folder, kTownLogs[town]);
        if (!d.Upload(logPath.c_str(), nullptr)) {
            showErrorMessage("\xbe\xf8\xbe\xee!!", "%s", kTownLogs[town]);  // "없어!!"
            return written;
        }
        TravelTable table;
        for (;;) {
            // Probe for the next record: the stream read here only tells whether one is left.
            const int start = d.position();
            if (std::strcmp(d.GetStream(), kStreamNotFound) == 0) break;
            // Goes back over the probed text so that the record is read from its start. With start
            // 100 and the position now 112, the skip is -12.
            d.skip(start - d.position());
            int status = 0;
            TravelRecord r{};
            // The order of the pointers is the order of the columns in the log: year first, second
            // last. The two names and the value follow.
            uint16_t* parts[6] = {&r.year, &r.month, &r.day, &r.hour, &r.minute, &r.second};
            for (uint16_t* p : parts) *p = static_cast<uint16_t>(d.GetNumber(&status, 0));
            const std::string first = d.GetStream();
            const std::string second = d.GetStream();
            r.value = d.GetNumber(&status, 0);
            // The status seen here is that of the value, the last column, so a record cut off
            // before it is not added and ends the reading.
            if (status == kNumberNone) break;
            // The result is not looked at: a record beyond the table's limits is left out and
            // reading goes on.
            table.add(first.c_str(), second.c_str(), r);
        }
        // The list is created only after its log has been read to the end, so a missing log does
        // not empty an older list.
        FILE* out = plat::openFile(inFolder(folder, kTownLists[town]).c_str(), "wb");
        if (out == nullptr) {
            showErrorMessage("\xbe\xf8\xbe\xee!!", "%s", kTownLists[town]);  // "없어!!"
            return written;
        }
        for (const TravelEntry& e : table.entries) {
            std::fputs("---------------------------------------\n", out);
            std::fprintf(out, "[%s/%s]\n", e.first, e.second);
            uint64_t previous = 0;
            for (size_t i = 0; i < e.records.size(); ++i) {
                const TravelRecord& r = e.records[i];
                const uint64_t key = travelTimeKey(r);
                // The first record of a pair has nothing before it and shows 0. The others show
                // the distance to the record above, which cannot be negative because add keeps
                // them sorted.
                const int elapsed = i == 0 ? 0 : static_cast<int>(key - previous);
                std::fprintf(out, kRecordLine, r.day, r.hour, r.minute, r.second, r.value, elapsed);
                previous = key;
            }
            std::fputs("\n", out);
        }
        // A list that was not written whole is not counted, and the towns after it are not tried.
        if (!closeWrittenFile(out)) return written;
        ++written;
    }
    return written;
}
