#pragma once
// The demo scenario's chapters and books, read from tools/databuild/sources ("chapters.txt",
// "books.txt"): the chapter records and the book contents the project file carries.
#include <string>
#include <vector>

#include "testkit/data_writers.h"

namespace databuild {

// The chapter records (title, opening and ending text) in source order; false when the file
// does not open or names more chapters than the table holds (32).
bool readDemoChapters(const std::string& sourceFolder, std::vector<testkit::Bytes>& records);
// The books with their chapters and pages; false when the file does not open or a book holds
// more chapters (18) or a chapter more pages (8) than the table keeps.
bool readDemoBooks(const std::string& sourceFolder, std::vector<testkit::BookContent>& books);

}  // namespace databuild
