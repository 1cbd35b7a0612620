#pragma once
// The demo scenario's books, read from tools/databuild/sources ("books.txt"): the book
// contents the project file carries.
#include <string>
#include <vector>

#include "testkit/data_writers.h"

namespace databuild {

// The books with their chapters and pages; false when the file does not open or a book holds
// more chapters (18) or a chapter more pages (8) than the table keeps.
bool readDemoBooks(const std::string& sourceFolder, std::vector<testkit::BookContent>& books);

}  // namespace databuild
