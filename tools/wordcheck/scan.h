// Reads one translation unit and notes how it touches each word of the covered folders.
#pragma once

#include <string>
#include <vector>

#include "tools/wordcheck/words.h"

namespace clang::tooling {
class CompileCommand;
}

namespace wordcheck {

// Which files are the project's own: a path under the root whose relative form begins with
// one of the covered folders and with none of the skipped ones.
struct Scope {
  std::string root;  // absolute, without the trailing slash
  std::vector<std::string> covered;
  std::vector<std::string> skipped;

  // The path relative to the root when the file is covered; empty otherwise.
  std::string relative(const std::string& absolutePath) const;
};

struct ScanResult {
  Words words;
  Functions functions;
  Calls calls;
  // For the lifetime check: (a virtual function, an override of it), and (the function
  // that takes a function's address, "" outside any function; the function).
  Calls overrides;
  Calls taken;
  std::vector<std::string> errors;  // the compiler's errors: a unit that fails to parse
};

ScanResult scanUnit(const clang::tooling::CompileCommand& command, const Scope& scope,
                    const std::string& resourceDir);

}  // namespace wordcheck
