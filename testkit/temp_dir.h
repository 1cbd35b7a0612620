#pragma once
// A fresh folder for one test, removed with everything in it when the test ends.
#include <string>

namespace testkit {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }  // native, '/' separators
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes a file below the folder, creating its folders; name uses '/'.
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

private:
    std::string path_;
};

// Makes the folder current for the lifetime of the object and restores the old one.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::string& path);
    ~ScopedCurrentDir();

private:
    std::string old_;
};

}  // namespace testkit
