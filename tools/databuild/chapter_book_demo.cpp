/*
 * Builds the books from the records of books.txt. The order of the records carries the structure:
 * a CHAPTER joins the newest book and a PAGE that book's newest chapter, and one with nothing to
 * join is dropped. The size limits are checked once the whole list is built.
 */
#include "tools/databuild/chapter_book_demo.h"

#include <cstdio>

#include "testkit/chapter_book_writers.h"
#include "tools/databuild/source_lines.h"

namespace databuild {

namespace {

constexpr size_t kBookChapters = 18, kBookPages = 8;

// A source's "\n" becomes a line break.
std::string unescaped(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // The bound check keeps a lone backslash at the end as it is.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

bool readDemoBooks(const std::string& sourceFolder, std::vector<testkit::BookContent>& books) {
    std::vector<std::vector<std::string>> lines;
    if (!readSourceRecords(sourceFolder + "/books.txt", lines)) return false;
    books.clear();
    for (const std::vector<std::string>& f : lines) {
        if (f.size() < 2) continue;
        if (f[0] == "BOOK") {
            books.emplace_back();
            books.back().name = f[1];
        } else if (!books.empty() && f[0] == "CHAPTER") {
            books.back().steps.push_back({unescaped(f[1]), {}});
        } else if (!books.empty() && !books.back().steps.empty() && f[0] == "PAGE") {
            testkit::BookEntryContent page;
            page.text = unescaped(f[1]);
            books.back().steps.back().entries.push_back(page);
        }
    }
    // A false from here leaves books filled, while a failed read returns before the list is
    // cleared.
    for (const testkit::BookContent& b : books) {
        if (b.steps.size() > kBookChapters) return false;
        for (const testkit::BookStepContent& s : b.steps)
            if (s.entries.size() > kBookPages) return false;
    }
    return true;
}

}  // namespace databuild
